#include "io/data_url_copy.h"

#include "core/log.h"
#include "core/mem.h"
#include "io/data_factory.h"

static ret_t copy_data(data_writer_t* writer, data_reader_t* reader, uint32_t size) {
  uint8_t* buf = (uint8_t*)ve_mem_calloc(1, size + 1, "data_url_copy", __LINE__);
  return_value_if_fail(buf != NULL, RET_FAIL);
  int32_t count = data_reader_read(reader, 0, buf, size);
  int32_t written = count > 0 ? data_writer_write(writer, 0, buf, (uint32_t)count) : -1;
  ve_mem_free(buf);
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
  data_writer_t* writer = data_writer_factory_create_writer(data_writer_factory(), dst_url);
  if (writer == NULL) {
    log_debug("open dst(%s) failed\n", dst_url);
    data_reader_destroy(reader);
    return RET_FAIL;
  }
  ret_t ret = size < UINT32_MAX ? copy_data(writer, reader, (uint32_t)size) : RET_FAIL;
  if (ret == RET_OK) log_debug("copy: %s=>%s\n", src_url, dst_url);
  data_writer_destroy(writer);
  data_reader_destroy(reader);
  return ret;
}
