#pragma once
// String operations on file-system paths, on caller buffers (never allocating). Paths are
// UTF-8; '/' is written, '/' and '\' are both accepted when read.
#include "core/types_def.h"

// Size of the fixed buffers used for intermediate paths (260 characters and a terminator).
#define PATH_BUF_SIZE 261

ret_t path_basename(const char* path, char* out, uint32_t size);
ret_t path_basename_ex(const char* path, bool remove_ext, char* out, uint32_t size);
ret_t path_extname(const char* path, char* out, uint32_t size);
bool path_extname_is(const char* path, const char* ext);
ret_t path_dirname(const char* path, char* out, uint32_t size);
ret_t path_normalize(const char* path, char* out, uint32_t size);
bool path_is_abs(const char* path);
ret_t path_abs(const char* path, char* out, uint32_t size);
// Joins the parts (a NULL-terminated list of texts) with '/' between them.
ret_t path_build(char* out, uint32_t size, ...);
ret_t path_replace_basename(char* out, uint32_t size, const char* filename, const char* basename);
ret_t path_replace_extname(char* out, uint32_t size, const char* filename, const char* ext);
ret_t path_remove_last_slash(char* path);
// out holds at least PATH_BUF_SIZE bytes.
ret_t path_cwd(char* out);
// out holds at least 260 bytes.
ret_t path_exe(char* out);
// True only for an existing directory.
bool path_exist(const char* path);
ret_t path_app_root(char* out);
ret_t path_prepend_app_root(char* out, const char* name);
char* path_from_app_root(char* out, const char* name);

// The name as the operating system takes it: every '\' becomes '/'. RET_FAIL when it does
// not fit in size bytes.
ret_t path_to_os(const char* path, char* out, uint32_t size);
