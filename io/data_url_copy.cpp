#include "io/data_url_copy.h"

#include "core/log.h"
#include "core/mem.h"
#include "io/data_factory.h"

// Writes the count bytes read into buf to dst_url. The writer is made only now, after the
// source was read: a file writer empties its file, which may be the source itself.
static ret_t write_copy(const char* dst_url, const uint8_t* buf, int32_t count) {
  data_writer_t* writer = data_writer_factory_create_writer(data_writer_factory(), dst_url);
  if (writer == NULL) {
    log_debug("open dst(%s) failed\n", dst_url);
    return RET_FAIL;
  }
  int32_t written = count > 0 ? data_writer_write(writer, 0, buf, (uint32_t)count) : -1;
  data_writer_destroy(writer);
  return count > 0 && written == count ? RET_OK : RET_FAIL;
}

ret_t data_url_copy(const char* dst_url, const char* src_url) {
  return_value_if_fail(dst_url != NULL && src_url != NULL, RET_BAD_PARAMS);
  data_reader_t* reader = data_reader_factory_create_reader(data_reader_factory(), src_url);
  return_value_if_fail(reader != NULL, RET_FAIL);
  uint64_t size = data_reader_get_size(reader);
  if (size == 0) {
    log_debug("open src(%s) failed\n", src_url);
    data_reader_destroy(reader);
    return RET_OK;
  }
  ret_t ret = RET_FAIL;
  uint8_t* buf = size < UINT32_MAX
                     ? (uint8_t*)ve_mem_calloc(1, (uint32_t)size + 1, "data_url_copy", __LINE__)
                     : NULL;
  if (buf != NULL) {
    int32_t count = data_reader_read(reader, 0, buf, (uint32_t)size);
    ret = write_copy(dst_url, buf, count);
    ve_mem_free(buf);
  }
  if (ret == RET_OK) log_debug("copy: %s=>%s\n", src_url, dst_url);
  data_reader_destroy(reader);
  return ret;
}
