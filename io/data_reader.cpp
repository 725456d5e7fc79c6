/*
 * Checked wrappers that dispatch through a reader's vtable, plus a helper that opens a URL through
 * the process-wide reader factory and reads it whole into memory.
 */
#include "io/data_reader.h"

#include "core/mem.h"
#include "io/data_factory.h"

int32_t data_reader_read(data_reader_t* reader, uint64_t offset, void* data, uint32_t size) {
  return_value_if_fail(reader != NULL && reader->vt != NULL && reader->vt->read != NULL, -1);
  // A NULL buffer or a zero size is refused with -1 before the reader is called.
  return_value_if_fail(data != NULL && size > 0, -1);
  return reader->vt->read(reader, offset, data, size);
}

uint64_t data_reader_get_size(data_reader_t* reader) {
  // A reader without get_size reports 0, the same as an empty source.
  return_value_if_fail(reader != NULL && reader->vt != NULL && reader->vt->get_size != NULL, 0);
  return reader->vt->get_size(reader);
}

ret_t data_reader_destroy(data_reader_t* reader) {
  return_value_if_fail(reader != NULL && reader->vt != NULL && reader->vt->destroy != NULL,
                       RET_BAD_PARAMS);
  return reader->vt->destroy(reader);
}

void* data_reader_read_all(const char* url, uint32_t* size_out) {
  data_reader_t* reader = data_reader_factory_create_reader(data_reader_factory(), url);
  return_value_if_fail(reader != NULL, NULL);
  uint64_t size = data_reader_get_size(reader);
  // The size is capped at UINT32_MAX - 1, so n + 1 for the terminator still fits in 32 bits.
  uint32_t n = size < UINT32_MAX ? (uint32_t)size : UINT32_MAX - 1;
  // The block is zeroed and one byte longer than n, so the text stays terminated after a short
  // read, and an empty source gives a one-byte empty string. A failed allocation returns NULL with
  // *size_out 0.
  uint8_t* data = (uint8_t*)VE_MEM_ALLOC((uint64_t)n + 1);
  int32_t count = 0;
  if (data != NULL) {
    memset(data, 0, (size_t)n + 1);
    count = n > 0 ? data_reader_read(reader, 0, data, n) : 0;
  }
  // An empty source or a failed read holds no bytes: a negative count must never reach a
  // caller that sizes its parse by it.
  if (size_out != NULL) *size_out = count > 0 ? (uint32_t)count : 0;
  data_reader_destroy(reader);
  return data;
}
