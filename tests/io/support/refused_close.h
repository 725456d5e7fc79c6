#pragma once
// A file system that tells a refused write only at the close (some network ones do), for as long
// as the object lives: every file the OS file system opens meanwhile is closed as usual, and the
// close answers RET_FAIL with errno EIO.
#include <cerrno>

#include "io/fs.h"

class RefusedClose {
 public:
  RefusedClose() : open_(os_fs()->open_file) {
    s_open = open_;
    os_fs()->open_file = open_refusing_close;
  }
  ~RefusedClose() { os_fs()->open_file = open_; }
  RefusedClose(const RefusedClose&) = delete;
  RefusedClose& operator=(const RefusedClose&) = delete;

 private:
  static ret_t refuse(fs_file_t* file) {
    s_close(file);
    errno = EIO;
    return RET_FAIL;
  }
  static fs_file_t* open_refusing_close(fs_t* fs, const char* name, const char* mode) {
    static fs_file_vtable_t vt;
    fs_file_t* file = s_open(fs, name, mode);
    if (file != NULL) {
      vt = *file->vt;
      s_close = vt.close;
      vt.close = refuse;
      file->vt = &vt;
    }
    return file;
  }

  inline static fs_file_t* (*s_open)(fs_t*, const char*, const char*) = nullptr;
  inline static ret_t (*s_close)(fs_file_t*) = nullptr;
  fs_file_t* (*open_)(fs_t*, const char*, const char*);
};
