/*
 * Reads a file of the OS file system through the reader table. Creation stats the file for its
 * size and then opens it for reading. Each read seeks to its own offset first, so reads need not
 * come in order. Destroy closes the file and frees the reader.
 */
#include "io/data_reader_file.h"

#include "core/mem.h"
#include "io/fs.h"

namespace {

typedef struct _data_reader_file_t {
  data_reader_t data_reader;
  fs_file_t* file;
  uint64_t size;
} data_reader_file_t;

int32_t file_read(data_reader_t* reader, uint64_t offset, void* data, uint32_t size) {
  data_reader_file_t* r = (data_reader_file_t*)reader;
  // The file layer seeks by a signed 32-bit offset: farther offsets are out of reach.
  if (offset > INT32_MAX || fs_file_seek(r->file, (int32_t)offset) != RET_OK) return 0;
  // Answers whatever the file layer reads, which can be short near the end or -1 on failure.
  return fs_file_read(r->file, data, size);
}

uint64_t file_get_size(data_reader_t* reader) {
  return ((data_reader_file_t*)reader)->size;
}

ret_t file_destroy(data_reader_t* reader) {
  data_reader_file_t* r = (data_reader_file_t*)reader;
  fs_file_close(r->file);
  ve_mem_free(r);
  return RET_OK;
}

const data_reader_vtable_t s_file_vtable = {
    .read = file_read,
    .get_size = file_get_size,
    .destroy = file_destroy,
};

}  // namespace

data_reader_t* data_reader_file_create(const char* path) {
  return_value_if_fail(path != NULL, NULL);
  fs_stat_info_t st;
  // A path that can't be stat'ed makes no reader, and nothing is allocated for it.
  return_value_if_fail(fs_stat(os_fs(), path, &st) == RET_OK, NULL);
  data_reader_file_t* r = VE_ZALLOC(data_reader_file_t);
  return_value_if_fail(r != NULL, NULL);
  r->size = st.size;
  r->file = fs_open_file(os_fs(), path, "rb");
  if (r->file == NULL) {
    ve_mem_free(r);
    return NULL;
  }
  r->data_reader.vt = &s_file_vtable;
  return &r->data_reader;
}
