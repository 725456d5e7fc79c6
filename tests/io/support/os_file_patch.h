#pragma once
// For as long as the object lives, every file the OS file system opens has its operations
// changed by one patch (a file system that refuses some operation), and is otherwise the OS file.
#include "io/fs.h"

class OsFilePatch {
 public:
  explicit OsFilePatch(void (*patch)(fs_file_vtable_t* vt)) : open_(os_fs()->open_file) {
    s_open = open_;
    s_patch = patch;
    os_fs()->open_file = open_patched;
  }
  ~OsFilePatch() { os_fs()->open_file = open_; }
  OsFilePatch(const OsFilePatch&) = delete;
  OsFilePatch& operator=(const OsFilePatch&) = delete;

 private:
  static fs_file_t* open_patched(fs_t* fs, const char* name, const char* mode) {
    static fs_file_vtable_t vt;
    fs_file_t* file = s_open(fs, name, mode);
    if (file != NULL) {
      vt = *file->vt;
      s_patch(&vt);
      file->vt = &vt;
    }
    return file;
  }

  inline static fs_file_t* (*s_open)(fs_t*, const char*, const char*) = nullptr;
  inline static void (*s_patch)(fs_file_vtable_t*) = nullptr;
  fs_file_t* (*open_)(fs_t*, const char*, const char*);
};
