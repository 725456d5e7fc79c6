/*
 * Reads a memory block that its owner keeps. The builder registers the block and prints its
 * address and size into a mem URL. Create parses that text back and takes the block only while the
 * registry still lists it with that size. The reader keeps only the pointer and size, and destroy
 * frees the reader alone.
 */
#include "io/data_reader_mem.h"

#include "core/mem.h"
#include "core/url_block.h"
#include "core/utils.h"

namespace {

typedef struct _data_reader_mem_t {
  data_reader_t data_reader;
  uint32_t size;
  const uint8_t* data;
} data_reader_mem_t;

int32_t mem_read(data_reader_t* reader, uint64_t offset, void* data, uint32_t size) {
  data_reader_mem_t* r = (data_reader_mem_t*)reader;
  // Offsets at or past the size answer 0; with size 10, offset 4 and a request of 100, 6 bytes are
  // copied.
  if (r->data == NULL || offset >= r->size) return 0;
  uint64_t count = r->size - offset;
  if (count > size) count = size;
  // Keeps the count inside the range of the int32_t result.
  if (count > INT32_MAX) count = INT32_MAX;
  memcpy(data, r->data + offset, (size_t)count);
  return (int32_t)count;
}

uint64_t mem_get_size(data_reader_t* reader) {
  return ((data_reader_mem_t*)reader)->size;
}

ret_t mem_destroy(data_reader_t* reader) {
  // Only the reader struct is freed; the block stays with its owner.
  ve_mem_free(reader);
  return RET_OK;
}

const data_reader_vtable_t s_mem_vtable = {
    .read = mem_read,
    .get_size = mem_get_size,
    .destroy = mem_destroy,
};

}  // namespace

data_reader_t* data_reader_mem_create(const char* args) {
  return_value_if_fail(args != NULL, NULL);
  void* data = NULL;
  unsigned int size = 0;
  int end = 0;
  // The whole text must be the builder's form: anything else names no block.
  if (sscanf(args, "%p:%u%n", &data, &size, &end) != 2 || args[end] != '\0') return NULL;
  return_value_if_fail(data != NULL && url_block_is_live(URL_BLOCK_MEM, data, size), NULL);
  data_reader_mem_t* r = VE_ZALLOC(data_reader_mem_t);
  return_value_if_fail(r != NULL, NULL);
  r->data_reader.vt = &s_mem_vtable;
  r->data = (const uint8_t*)data;
  r->size = size;
  return &r->data_reader;
}

const char* data_reader_mem_build_url(const void* data, uint32_t size, char* url) {
  return_value_if_fail(data != NULL && url != NULL, NULL);
  return_value_if_fail(url_block_register(URL_BLOCK_MEM, data, size) == RET_OK, NULL);
  ve_snprintf(url, DATA_URL_SIZE, "mem://%p:%u", data, size);
  return url;
}
