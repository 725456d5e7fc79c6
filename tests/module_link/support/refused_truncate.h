#pragma once
// A file system that takes writes but no truncate (some network and user-space ones), for as
// long as the object lives: every file the OS file system opens meanwhile refuses to be cut to a
// length, after fs_file_truncate has moved its position to the start as it always does.
#include "io/fs.h"

class RefusedTruncate {
 public:
  RefusedTruncate() : open_(os_fs()->open_file) {
    s_open = open_;
    os_fs()->open_file = open_refusing_truncate;
  }
  ~RefusedTruncate() { os_fs()->open_file = open_; }
  RefusedTruncate(const RefusedTruncate&) = delete;
  RefusedTruncate& operator=(const RefusedTruncate&) = delete;

 private:
  static ret_t refuse(fs_file_t*, int32_t) { return RET_FAIL; }
  static fs_file_t* open_refusing_truncate(fs_t* fs, const char* name, const char* mode) {
    static fs_file_vtable_t vt;
    fs_file_t* file = s_open(fs, name, mode);
    if (file != NULL) {
      vt = *file->vt;
      vt.truncate = refuse;
      file->vt = &vt;
    }
    return file;
  }

  inline static fs_file_t* (*s_open)(fs_t*, const char*, const char*) = nullptr;
  fs_file_t* (*open_)(fs_t*, const char*, const char*);
};
