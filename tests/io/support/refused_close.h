#pragma once
// A file system that tells a refused write only at the close (some network ones do), for as long
// as the object lives: every file the OS file system opens meanwhile is closed as usual, and the
// close answers RET_FAIL with errno EIO.
#include <cerrno>

#include "io/support/os_file_patch.h"

class RefusedClose : OsFilePatch {
 public:
  RefusedClose()
      : OsFilePatch([](fs_file_vtable_t* vt) {
          s_close = vt->close;
          vt->close = refuse;
        }) {}

 private:
  static ret_t refuse(fs_file_t* file) {
    s_close(file);
    errno = EIO;
    return RET_FAIL;
  }

  inline static ret_t (*s_close)(fs_file_t*) = nullptr;
};
