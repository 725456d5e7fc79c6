#pragma once
// A file system that takes writes but no truncate (some network and user-space ones), for as
// long as the object lives: every file the OS file system opens meanwhile refuses to be cut to a
// length, after fs_file_truncate has moved its position to the start as it always does.
#include "io/support/os_file_patch.h"

class RefusedTruncate : OsFilePatch {
 public:
  RefusedTruncate() : OsFilePatch([](fs_file_vtable_t* vt) { vt->truncate = refuse; }) {}

 private:
  static ret_t refuse(fs_file_t*, int32_t) { return RET_FAIL; }
};
