/*
 * Helpers for file paths that accept both '/' and '\' as separators and write into caller buffers
 * of a given size, cleared before use. path_normalize turns separators into '/', collapses runs of
 * them and resolves "." and ".." segments, and path_build joins parts with single '/'. The replace
 * helpers normalize first and then rebuild, and the app-root helpers start from the executable's
 * link under /proc.
 */
#include "core/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

static inline bool path_is_sep(char c) {
  return c == '/' || c == '\\';
}

static const char* path_last_sep(const char* path) {
  const char* last = NULL;
  for (const char* p = path; *p; p++) {
    if (path_is_sep(*p)) last = p;
  }
  return last;
}

// Copies len characters of src into out (size bytes, cleared first); RET_BAD_PARAMS when
// they do not fit with the terminator.
static ret_t path_copy_part(const char* src, uint32_t len, char* out, uint32_t size) {
  // Clearing before the size check leaves out empty when the part does not fit; len must stay
  // under size for the terminator, so 5 characters need size 6.
  memset(out, 0, size);
  return_value_if_fail(len < size, RET_BAD_PARAMS);
  memcpy(out, src, len);
  return RET_OK;
}

ret_t path_basename(const char* path, char* out, uint32_t size) {
  return path_basename_ex(path, false, out, size);
}

ret_t path_basename_ex(const char* path, bool remove_ext, char* out, uint32_t size) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  const char* sep = path_last_sep(path);
  const char* name = sep != NULL ? sep + 1 : path;
  ret_t ret = path_copy_part(name, (uint32_t)strlen(name), out, size);
  if (ret == RET_OK && remove_ext) {
    // Only from the last '.': "a/b.tar.gz" gives "b.tar", and ".rc" gives an empty name.
    char* dot = strrchr(out, '.');
    if (dot != NULL) *dot = '\0';
  }
  return ret;
}

ret_t path_extname(const char* path, char* out, uint32_t size) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  memset(out, 0, size);
  // The dot is kept: "x/y.png" gives ".png"; with no dot, out stays empty and RET_FAIL is
  // returned.
  const char* dot = strrchr(path, '.');
  return_value_if_fail(dot != NULL, RET_FAIL);
  return path_copy_part(dot, (uint32_t)strlen(dot), out, size);
}

bool path_extname_is(const char* path, const char* ext) {
  return_value_if_fail(path != NULL && ext != NULL, false);
  const char* dot = strrchr(path, '.');
  // Case-insensitive and including the dot, so ".PNG" matches "y.png".
  return dot != NULL && strcasecmp(dot, ext) == 0;
}

ret_t path_dirname(const char* path, char* out, uint32_t size) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  memset(out, 0, size);
  const char* sep = path_last_sep(path);
  return_value_if_fail(sep != NULL, RET_FAIL);
  // The trailing separator is kept: "a/b/c.txt" gives "a/b/"; a path with no separator fails.
  return path_copy_part(path, (uint32_t)(sep - path + 1), out, size);
}

// Drops the last segment of the len characters written to out; answers the new length.
// The root separator of an absolute path is kept.
static uint32_t path_drop_last_segment(char* out, uint32_t len) {
  // Empty output or a lone root stays as is, so ".." never climbs past the start. E.g. "/a/b" (len
  // 4) drops to "/a/" (len 3), and "/a/" to "/" (len 1).
  if (len == 0 || (len == 1 && path_is_sep(out[0]))) return len;
  if (path_is_sep(out[len - 1])) len--;
  while (len > 0 && !path_is_sep(out[len - 1])) len--;
  memset(out + len, 0, 1);
  return len;
}

ret_t path_normalize(const char* path, char* out, uint32_t size) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  memset(out, 0, size);
  uint32_t len = 0;
  const char* p = path;
  while (*p) {
    char c = *p;
    // A run of separators of either kind becomes one '/', and none is written right after a '/'.
    if (path_is_sep(c)) {
      while (path_is_sep(*p)) p++;
      if (len > 0 && out[len - 1] == '/') continue;
      c = '/';
    } else if (c == '.' && path_is_sep(p[1])) {
      p += 2;
      continue;
    } else if (c == '.' && p[1] == '.') {
      return_value_if_fail(p[2] == '\0' || path_is_sep(p[2]), RET_FAIL);
      len = path_drop_last_segment(out, len);
      p += p[2] ? 3 : 2;
      continue;
    } else {
      p++;
    }
    // A path cut short would name another file: refuse instead.
    return_value_if_fail(len + 1 < size, RET_FAIL);
    out[len++] = c;
    out[len] = '\0';
  }
  return RET_OK;
}

bool path_is_abs(const char* path) {
  return_value_if_fail(path != NULL && path[0] != '\0', false);
  return path_is_sep(path[0]) || path[1] == ':';
}

ret_t path_abs(const char* path, char* out, uint32_t size) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  memset(out, 0, size);
  uint32_t len = (uint32_t)strlen(path);
  return_value_if_fail(len < size, RET_BAD_PARAMS);
  if (path_is_abs(path)) return path_copy_part(path, len, out, size);
  char cwd[PATH_BUF_SIZE];
  return_value_if_fail(path_cwd(cwd) == RET_OK, RET_FAIL);
  return path_build(out, size, cwd, path, NULL);
}

// Parts end with NULL; empty ones are skipped, and '/' is inserted only where the text so far
// lacks a separator: "a", "b/", "c" give "a/b/c".
ret_t path_build(char* out, uint32_t size, ...) {
  return_value_if_fail(out != NULL && size > 0, RET_BAD_PARAMS);
  memset(out, 0, size);
  uint32_t len = 0;
  ret_t ret = RET_OK;
  va_list args;
  va_start(args, size);
  for (const char* part = va_arg(args, const char*); part != NULL;
       part = va_arg(args, const char*)) {
    uint32_t part_len = (uint32_t)strlen(part);
    if (part_len == 0) continue;
    bool need_sep = len > 0 && !path_is_sep(out[len - 1]);
    // The +1 keeps the terminator: out was zeroed and writes stay below it, so out stays
    // terminated even when a part is refused.
    if (len + need_sep + part_len + 1 > size) {
      ret = RET_FAIL;
      break;
    }
    if (need_sep) out[len++] = '/';
    memcpy(out + len, part, part_len);
    len += part_len;
  }
  va_end(args);
  return ret;
}

ret_t path_replace_basename(char* out, uint32_t size, const char* filename,
                            const char* basename) {
  return_value_if_fail(out != NULL && filename != NULL && basename != NULL, RET_BAD_PARAMS);
  ret_t ret = path_normalize(filename, out, size);
  return_value_if_fail(ret == RET_OK, ret);
  char dir[PATH_BUF_SIZE - 1];
  // dir is taken out of out because path_build clears out before writing; with no directory part
  // the result is basename alone.
  if (path_dirname(out, dir, sizeof(dir)) != RET_OK) dir[0] = '\0';
  return path_build(out, size, dir, basename, NULL);
}

ret_t path_replace_extname(char* out, uint32_t size, const char* filename, const char* ext) {
  return_value_if_fail(out != NULL && filename != NULL && ext != NULL, RET_BAD_PARAMS);
  ret_t ret = path_normalize(filename, out, size);
  return_value_if_fail(ret == RET_OK, ret);
  // Only a '.' of the file's own name starts its extension, never one in a folder name.
  const char* sep = path_last_sep(out);
  // E.g. "a.d/b.txt" with "png" gives "a.d/b.png"; a file name without a dot leaves the normalized
  // path unchanged with RET_OK.
  char* dot = strrchr(out + (sep != NULL ? sep - out : 0), '.');
  if (dot == NULL) return RET_OK;
  uint32_t stem = (uint32_t)(dot + 1 - out);
  uint32_t ext_len = (uint32_t)strlen(ext);
  return_value_if_fail(stem + ext_len < size, RET_FAIL);
  memcpy(dot + 1, ext, ext_len + 1);
  return RET_OK;
}

ret_t path_remove_last_slash(char* path) {
  return_value_if_fail(path != NULL, RET_BAD_PARAMS);
  // len > 1 keeps a lone "/"; "a//" becomes "a".
  size_t len = strlen(path);
  while (len > 1 && path_is_sep(path[len - 1])) path[--len] = '\0';
  return RET_OK;
}

ret_t path_cwd(char* out) {
  return_value_if_fail(out != NULL, RET_BAD_PARAMS);
  memset(out, 0, PATH_BUF_SIZE);
  return getcwd(out, PATH_BUF_SIZE) != NULL ? RET_OK : RET_FAIL;
}

ret_t path_exe(char* out) {
  return_value_if_fail(out != NULL, RET_BAD_PARAMS);
  const uint32_t size = PATH_BUF_SIZE - 1;
  memset(out, 0, size);
  // readlink does not terminate; the zeroed buffer does, and a result that fills size may be cut,
  // so it is refused.
  ssize_t len = readlink("/proc/self/exe", out, size);
  if (len <= 0 || len >= (ssize_t)size) {
    memset(out, 0, size);
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t path_to_os(const char* path, char* out, uint32_t size) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  uint32_t i = 0;
  for (; path[i]; i++) {
    return_value_if_fail(i + 1 < size, RET_FAIL);
    out[i] = path[i] == '\\' ? '/' : path[i];
  }
  out[i] = '\0';
  return RET_OK;
}

bool path_exist(const char* path) {
  // True only for an existing directory, not for a file.
  char name[PATH_MAX];
  struct stat st;
  return path_to_os(path, name, sizeof(name)) == RET_OK && stat(name, &st) == 0 &&
         S_ISDIR(st.st_mode);
}

ret_t path_app_root(char* out) {
  return_value_if_fail(out != NULL, RET_BAD_PARAMS);
  char exe[PATH_BUF_SIZE];
  memset(out, 0, PATH_BUF_SIZE);
  return_value_if_fail(path_exe(exe) == RET_OK, RET_FAIL);
  return_value_if_fail(path_normalize(exe, out, PATH_BUF_SIZE) == RET_OK, RET_FAIL);
  char* sep = strrchr(out, '/');
  return_value_if_fail(sep != NULL, RET_FAIL);
  *sep = '\0';
  // An executable kept in a "bin" folder has the folder above it as its root.
  char* last = strrchr(out, '/');
  const char* segment = last != NULL ? last + 1 : out;
  // E.g. "/opt/app/bin/tool" gives "/opt/app", and "/bin/tool" gives "/", keeping the root
  // separator.
  if (strcmp(segment, "bin") == 0) {
    if (last == NULL) {
      out[0] = '\0';
    } else {
      last[last == out ? 1 : 0] = '\0';
    }
  }
  return RET_OK;
}

ret_t path_prepend_app_root(char* out, const char* name) {
  return_value_if_fail(out != NULL && name != NULL, RET_BAD_PARAMS);
  char root[PATH_BUF_SIZE];
  return_value_if_fail(path_app_root(root) == RET_OK, RET_BAD_PARAMS);
  return path_build(out, PATH_BUF_SIZE - 1, root, name, NULL);
}

char* path_from_app_root(char* out, const char* name) {
  return path_prepend_app_root(out, name) == RET_OK ? out : NULL;
}
