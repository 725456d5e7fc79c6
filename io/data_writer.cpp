/*
 * Front functions for the writer table. Each checks the writer, its table and the needed slot
 * before calling, so a writer that leaves truncate or flush empty gets RET_BAD_PARAMS instead of a
 * call. The two URL helpers make a writer through the process-wide factory, do one operation and
 * destroy it.
 */
#include "io/data_writer.h"

#include "io/data_factory.h"

int32_t data_writer_write(data_writer_t* writer, uint64_t offset, const void* data, uint32_t size) {
  return_value_if_fail(writer != NULL && writer->vt != NULL && writer->vt->write != NULL, -1);
  // An empty write is refused with -1 before the implementation sees it, so data_writer_write_all
  // with size 0 also answers -1.
  return_value_if_fail(data != NULL && size > 0, -1);
  return writer->vt->write(writer, offset, data, size);
}

ret_t data_writer_truncate(data_writer_t* writer, uint64_t size) {
  return_value_if_fail(writer != NULL && writer->vt != NULL && writer->vt->truncate != NULL,
                       RET_BAD_PARAMS);
  return writer->vt->truncate(writer, size);
}

ret_t data_writer_flush(data_writer_t* writer) {
  return_value_if_fail(writer != NULL && writer->vt != NULL && writer->vt->flush != NULL,
                       RET_BAD_PARAMS);
  return writer->vt->flush(writer);
}

ret_t data_writer_destroy(data_writer_t* writer) {
  return_value_if_fail(writer != NULL && writer->vt != NULL && writer->vt->destroy != NULL,
                       RET_BAD_PARAMS);
  return writer->vt->destroy(writer);
}

ret_t data_writer_clear(const char* url) {
  data_writer_t* writer = data_writer_factory_create_writer(data_writer_factory(), url);
  return_value_if_fail(writer != NULL, RET_BAD_PARAMS);
  // A writer whose table has no truncate slot makes this RET_BAD_PARAMS; the writer is still
  // destroyed afterwards.
  ret_t ret = data_writer_truncate(writer, 0);
  data_writer_destroy(writer);
  return ret;
}

int32_t data_writer_write_all(const char* url, const void* data, uint32_t size) {
  data_writer_t* writer = data_writer_factory_create_writer(data_writer_factory(), url);
  return_value_if_fail(writer != NULL, -1);
  int32_t count = data_writer_write(writer, 0, data, size);
  data_writer_destroy(writer);
  return count;
}
