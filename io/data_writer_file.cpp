/*
 * Writes a file of the OS file system through the writer table. Create opens the path with "wb+",
 * which creates or empties it, and the writer owns that open file until destroy closes it. Writes
 * seek to their offset first, while truncate and flush pass through to the file layer.
 */
#include "io/data_writer_file.h"

#include "core/mem.h"
#include "io/fs.h"

namespace {

typedef struct _data_writer_file_t {
  data_writer_t data_writer;
  fs_file_t* file;
} data_writer_file_t;

fs_file_t* file_of(data_writer_t* writer) {
  return ((data_writer_file_t*)writer)->file;
}

int32_t file_write(data_writer_t* writer, uint64_t offset, const void* data, uint32_t size) {
  // The file layer seeks by a signed 32-bit offset: farther offsets are out of reach.
  if (offset > INT32_MAX || fs_file_seek(file_of(writer), (int32_t)offset) != RET_OK) return 0;
  // Answers the file layer's count, which can be short or -1; an unreachable offset has already
  // answered 0.
  return fs_file_write(file_of(writer), data, size);
}

ret_t file_truncate(data_writer_t* writer, uint64_t size) {
  // Sizes beyond the signed 32-bit range of the file layer are refused.
  return_value_if_fail(size <= INT32_MAX, RET_BAD_PARAMS);
  // fs_file_truncate also moves the file position to 0 before cutting.
  return fs_file_truncate(file_of(writer), (int32_t)size);
}

ret_t file_flush(data_writer_t* writer) {
  // Any sync answer other than RET_OK becomes RET_FAIL.
  return fs_file_sync(file_of(writer)) == RET_OK ? RET_OK : RET_FAIL;
}

ret_t file_destroy(data_writer_t* writer) {
  fs_file_close(file_of(writer));
  ve_mem_free(writer);
  return RET_OK;
}

const data_writer_vtable_t s_file_vtable = {
    .write = file_write,
    .truncate = file_truncate,
    .flush = file_flush,
    .destroy = file_destroy,
};

}  // namespace

data_writer_t* data_writer_file_create(const char* path) {
  return_value_if_fail(path != NULL, NULL);
  fs_file_t* file = fs_open_file(os_fs(), path, "wb+");
  return_value_if_fail(file != NULL, NULL);
  data_writer_file_t* w = VE_ZALLOC(data_writer_file_t);
  // If the writer can't be allocated, the open file is closed; the path has already been emptied
  // by the open.
  if (w == NULL) {
    fs_file_close(file);
    return NULL;
  }
  w->data_writer.vt = &s_file_vtable;
  w->file = file;
  return &w->data_writer;
}
