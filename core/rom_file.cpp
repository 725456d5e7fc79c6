/*
 * Implements rom_file_t as a cursor over a borrowed byte block. Opening records the pointer and
 * length without copying, reading copies from the cursor and advances it, seeking only moves the
 * cursor, and closing frees the handle alone.
 */
#include "core/rom_file.h"

#include "core/mem.h"

rom_file_t* rom_fopen_buff(const uint8_t* data, uint32_t capacity) {
  return_value_if_fail(data != NULL, NULL);
  rom_file_t* f = VE_ZALLOC(rom_file_t);
  return_value_if_fail(f != NULL, NULL);
  f->data = data;
  f->capacity = capacity;
  return f;
}

rom_file_t* rom_fopen(const asset_info_t* asset, const char* mode) {
  return_value_if_fail(asset != NULL && mode != NULL, NULL);
  return rom_fopen_buff(asset->data, asset->size);
}

size_t rom_fread(void* dst, size_t size, size_t nmemb, rom_file_t* f) {
  return_value_if_fail(dst != NULL && f != NULL && size > 0, 0);
  if (f->cursor >= f->capacity) return 0;
  size_t left = f->capacity - f->cursor;
  // When fewer than nmemb items remain, every remaining byte is copied, partial item included, yet
  // only whole items are counted: capacity 10, cursor 0, size 4 and nmemb 3 copy 10 bytes, move
  // the cursor to 10 and answer 2.
  size_t count = nmemb > left / size ? left : size * nmemb;  // no overflow in size * nmemb
  memcpy(dst, f->data + f->cursor, count);
  f->cursor += (uint32_t)count;
  return count / size;
}

size_t rom_fwrite(const void* src, size_t size, size_t nmemb, rom_file_t* f) {
  (void)size;
  return src != NULL && f != NULL ? nmemb : 0;
}

int rom_fseek(rom_file_t* f, long offset, int origin) {
  return_value_if_fail(f != NULL, 1);
  // Any origin other than SEEK_SET and SEEK_END counts as the current position; SEEK_END with
  // offset -4 on 10 bytes gives cursor 6.
  uint32_t base = origin == SEEK_SET ? 0 : (origin == SEEK_END ? f->capacity : f->cursor);
  f->cursor = (uint32_t)(base + offset);
  return 0;
}

long rom_ftell(rom_file_t* f) {
  return f != NULL ? (long)f->cursor : -1;
}

bool rom_feof(rom_file_t* f) {
  // A NULL file counts as being at its end.
  return f == NULL || f->cursor >= f->capacity;
}

int rom_ferror(rom_file_t* f) {
  (void)f;
  return 0;
}

ret_t rom_fclose(rom_file_t* f) {
  return_value_if_fail(f != NULL, RET_BAD_PARAMS);
  ve_mem_free(f);
  return RET_OK;
}
