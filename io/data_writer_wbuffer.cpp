/*
 * Writes into a wbuffer_t that its owner keeps. The builder registers the buffer and prints its
 * address into a wbuffer URL. Create accepts the text only while the registry still lists that
 * buffer. Each write grows the capacity to cover offset plus size, moves the cursor to the offset
 * and writes there. Truncate and flush are left empty, so those front calls answer RET_BAD_PARAMS.
 */
#include "io/data_writer_wbuffer.h"

#include "core/mem.h"
#include "core/url_block.h"
#include "core/utils.h"

namespace {

typedef struct _data_writer_wbuffer_t {
  data_writer_t data_writer;
  wbuffer_t* wbuffer;
} data_writer_wbuffer_t;

// Afterwards the cursor stands behind the written bytes, so after writes at rising offsets it
// is the length of the data.
int32_t wbuffer_write(data_writer_t* writer, uint64_t offset, const void* data, uint32_t size) {
  wbuffer_t* wb = ((data_writer_wbuffer_t*)writer)->wbuffer;
  // The sum is taken in 64 bits: offset 4294967280 with size 32 reaches 4294967312 and is refused
  // with 0.
  if (offset + size > UINT32_MAX) return 0;
  // Capacity is grown to the end of the write first, so the write at the moved cursor has room.
  if (wbuffer_extend_capacity(wb, (uint32_t)(offset + size)) != RET_OK) return 0;
  uint32_t cursor = wb->cursor;
  wb->cursor = (uint32_t)offset;
  // On failure the old cursor is put back, so a refused write leaves the position as it was.
  if (wbuffer_write_binary(wb, data, size) != RET_OK) {
    wb->cursor = cursor;
    return 0;
  }
  return (int32_t)size;
}

ret_t wbuffer_destroy(data_writer_t* writer) {
  // Only the writer struct is freed; the buffer stays with its owner.
  ve_mem_free(writer);
  return RET_OK;
}

const data_writer_vtable_t s_wbuffer_vtable = {
    .write = wbuffer_write,
    .truncate = NULL,
    .flush = NULL,
    .destroy = wbuffer_destroy,
};

}  // namespace

data_writer_t* data_writer_wbuffer_create(const char* args) {
  return_value_if_fail(args != NULL, NULL);
  void* wbuffer = NULL;
  int end = 0;
  // The whole text must be the builder's form: anything else names no buffer.
  if (sscanf(args, "%p%n", &wbuffer, &end) != 1 || args[end] != '\0') return NULL;
  // Size 0 matches what the builder registers for a buffer.
  return_value_if_fail(wbuffer != NULL && url_block_is_live(URL_BLOCK_WBUFFER, wbuffer, 0), NULL);
  data_writer_wbuffer_t* w = VE_ZALLOC(data_writer_wbuffer_t);
  return_value_if_fail(w != NULL, NULL);
  w->data_writer.vt = &s_wbuffer_vtable;
  w->wbuffer = (wbuffer_t*)wbuffer;
  return &w->data_writer;
}

const char* data_writer_wbuffer_build_url(wbuffer_t* wbuffer, char* url) {
  return_value_if_fail(wbuffer != NULL && url != NULL, NULL);
  return_value_if_fail(url_block_register(URL_BLOCK_WBUFFER, wbuffer, 0) == RET_OK, NULL);
  ve_snprintf(url, DATA_URL_SIZE, "wbuffer://%p", (void*)wbuffer);
  return url;
}
