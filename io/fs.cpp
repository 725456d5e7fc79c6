/*
 * Puts a uniform front over a file system table and over file and folder objects. The wrappers
 * call a slot only when the object and the slot exist; otherwise they answer a fixed fallback such
 * as NULL, false, -1 or RET_BAD_PARAMS. On top of these wrappers sit recursive folder creation,
 * removal and copying, line reading that seeks back to the line's end, a recursive file walk, and
 * whole-file helpers bound to os_fs(). The recursive helpers build child paths with path_build
 * into buffers one byte short of FS_PATH_SIZE. When a path can't be built, that entry is skipped
 * or the walk stops.
 */
#include "io/fs.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/path.h"

// Calls a slot of the file system when it exists, else answers the fallback.
#define FS_CALL(fs, slot, fallback, ...) \
  ((fs) != NULL && (fs)->slot != NULL ? (fs)->slot((fs), __VA_ARGS__) : (fallback))
// Unlike FS_CALL, this goes through the object's table and passes the object itself; __VA_OPT__
// drops the comma for slots that take no other argument, such as close or eof.
#define FS_OBJ_CALL(obj, slot, fallback, ...)                                           \
  ((obj) != NULL && (obj)->vt != NULL && (obj)->vt->slot != NULL                        \
       ? (obj)->vt->slot((obj) __VA_OPT__(, ) __VA_ARGS__)                              \
       : (fallback))

fs_file_t* fs_open_file(fs_t* fs, const char* name, const char* mode) {
  return_value_if_fail(name != NULL && mode != NULL, NULL);
  return FS_CALL(fs, open_file, NULL, name, mode);
}

ret_t fs_remove_file(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, remove_file, RET_BAD_PARAMS, name);
}

bool fs_file_exist(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, false);
  return FS_CALL(fs, file_exist, false, name);
}

ret_t fs_file_rename(fs_t* fs, const char* name, const char* new_name) {
  return_value_if_fail(name != NULL && new_name != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, file_rename, RET_BAD_PARAMS, name, new_name);
}

fs_dir_t* fs_open_dir(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, NULL);
  return FS_CALL(fs, open_dir, NULL, name);
}

ret_t fs_create_dir(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, create_dir, RET_BAD_PARAMS, name);
}

ret_t fs_change_dir(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, change_dir, RET_BAD_PARAMS, name);
}

ret_t fs_remove_dir(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, remove_dir, RET_BAD_PARAMS, name);
}

bool fs_dir_exist(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, false);
  return FS_CALL(fs, dir_exist, false, name);
}

ret_t fs_dir_rename(fs_t* fs, const char* name, const char* new_name) {
  return_value_if_fail(name != NULL && new_name != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, dir_rename, RET_BAD_PARAMS, name, new_name);
}

int32_t fs_get_file_size(fs_t* fs, const char* name) {
  return_value_if_fail(name != NULL, -1);
  return FS_CALL(fs, get_file_size, -1, name);
}

ret_t fs_get_disk_info(fs_t* fs, const char* volume, uint32_t* free_kb, uint32_t* total_kb) {
  return_value_if_fail(free_kb != NULL && total_kb != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, get_disk_info, RET_BAD_PARAMS, volume, free_kb, total_kb);
}

ret_t fs_get_cwd(fs_t* fs, char* path) {
  return_value_if_fail(path != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, get_cwd, RET_BAD_PARAMS, path);
}

ret_t fs_get_exe(fs_t* fs, char* path) {
  return_value_if_fail(path != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, get_exe, RET_BAD_PARAMS, path);
}

ret_t fs_get_user_storage_path(fs_t* fs, char* path) {
  return_value_if_fail(path != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, get_user_storage_path, RET_BAD_PARAMS, path);
}

ret_t fs_stat(fs_t* fs, const char* name, fs_stat_info_t* info) {
  return_value_if_fail(name != NULL && info != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, stat, RET_BAD_PARAMS, name, info);
}

ret_t fs_get_temp_path(fs_t* fs, char* path) {
  return_value_if_fail(path != NULL, RET_BAD_PARAMS);
  return FS_CALL(fs, get_temp_path, RET_BAD_PARAMS, path);
}

int32_t fs_file_read(fs_file_t* file, void* buf, uint32_t size) {
  return_value_if_fail(buf != NULL, -1);
  return FS_OBJ_CALL(file, read, -1, buf, size);
}

int32_t fs_file_write(fs_file_t* file, const void* buf, uint32_t size) {
  return_value_if_fail(buf != NULL, -1);
  return FS_OBJ_CALL(file, write, -1, buf, size);
}

int32_t fs_file_printf(fs_file_t* file, const char* format, ...) {
  return_value_if_fail(file != NULL && file->vt != NULL && file->vt->printf != NULL, -1);
  return_value_if_fail(format != NULL, -1);
  va_list args;
  va_start(args, format);
  int32_t ret = file->vt->printf(file, format, args);
  va_end(args);
  return ret;
}

ret_t fs_file_seek(fs_file_t* file, int32_t offset) {
  return FS_OBJ_CALL(file, seek, RET_BAD_PARAMS, offset);
}

ret_t fs_file_truncate(fs_file_t* file, int32_t size) {
  return_value_if_fail(file != NULL && file->vt != NULL && file->vt->truncate != NULL,
                       RET_BAD_PARAMS);
  // The position is moved to 0 before the cut, and the seek's result does not change the answer.
  fs_file_seek(file, 0);
  return file->vt->truncate(file, size);
}

bool fs_file_eof(fs_file_t* file) {
  // A missing file or slot reads as end of file, so a read loop on it ends at once.
  return FS_OBJ_CALL(file, eof, true);
}

int64_t fs_file_tell(fs_file_t* file) {
  return FS_OBJ_CALL(file, tell, -1);
}

int64_t fs_file_size(fs_file_t* file) {
  return FS_OBJ_CALL(file, size, -1);
}

ret_t fs_file_sync(fs_file_t* file) {
  return FS_OBJ_CALL(file, sync, RET_BAD_PARAMS);
}

ret_t fs_file_stat(fs_file_t* file, fs_stat_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  return FS_OBJ_CALL(file, stat, RET_BAD_PARAMS, info);
}

ret_t fs_file_close(fs_file_t* file) {
  return FS_OBJ_CALL(file, close, RET_BAD_PARAMS);
}

ret_t fs_dir_rewind(fs_dir_t* dir) {
  return FS_OBJ_CALL(dir, rewind, RET_BAD_PARAMS);
}

ret_t fs_dir_read(fs_dir_t* dir, fs_item_t* item) {
  return_value_if_fail(item != NULL, RET_BAD_PARAMS);
  return FS_OBJ_CALL(dir, read, RET_BAD_PARAMS, item);
}

ret_t fs_dir_close(fs_dir_t* dir) {
  return FS_OBJ_CALL(dir, close, RET_BAD_PARAMS);
}

static bool fs_item_is_dots(const fs_item_t* item) {
  return strcmp(item->name, ".") == 0 || strcmp(item->name, "..") == 0;
}

static inline bool fs_is_sep(char c) {
  return c == '/' || c == '\\';
}

ret_t fs_create_dir_r(fs_t* fs, const char* path) {
  return_value_if_fail(fs != NULL && path != NULL, RET_BAD_PARAMS);
  char prefix[FS_PATH_SIZE];
  // Every separator run closes one level: a/b/c gives a, a/b and a/b/c.
  for (uint32_t i = 0; path[i]; i++) {
    // Only the last character of a name closes a level: "/usr//lib/" gives "/usr" and "/usr//lib",
    // and the leading and trailing separators make none.
    if (fs_is_sep(path[i]) || !(fs_is_sep(path[i + 1]) || path[i + 1] == '\0')) continue;
    uint32_t len = i + 1;
    // A level that does not fit would create a folder of another name.
    return_value_if_fail(len < sizeof(prefix), RET_FAIL);
    memcpy(prefix, path, len);
    prefix[len] = '\0';
    // Levels that already exist are passed over, so a path that exists in full answers RET_OK
    // without creating anything.
    if (fs_dir_exist(fs, prefix)) continue;
    ret_t ret = fs_create_dir(fs, prefix);
    if (ret != RET_OK) {
      log_debug("create %s failed\n", prefix);
      return ret;
    }
  }
  return RET_OK;
}

ret_t fs_remove_dir_r(fs_t* fs, const char* path) {
  return_value_if_fail(fs != NULL && path != NULL, RET_BAD_PARAMS);
  fs_dir_t* dir = fs_open_dir(fs, path);
  return_value_if_fail(dir != NULL, RET_BAD_PARAMS);
  fs_item_t item;
  char sub[FS_PATH_SIZE - 1];
  ret_t ret = RET_OK;
  // Children go first, folders by recursion and files by removal; the first failure or unbuildable
  // path stops the walk.
  while (ret == RET_OK && fs_dir_read(dir, &item) == RET_OK) {
    if (fs_item_is_dots(&item)) continue;
    ret = path_build(sub, sizeof(sub), path, item.name, NULL);
    if (ret != RET_OK) break;
    ret = item.is_dir ? fs_remove_dir_r(fs, sub) : fs_remove_file(fs, sub);
  }
  fs_dir_close(dir);
  // The folder itself is removed even after a stopped walk, and only this removal's result is
  // answered.
  return fs_remove_dir(fs, path);
}

bool fs_dir_is_empty(fs_t* fs, const char* path) {
  return_value_if_fail(fs != NULL && path != NULL, true);
  fs_dir_t* dir = fs_open_dir(fs, path);
  // A folder that can't be opened counts as empty.
  return_value_if_fail(dir != NULL, true);
  fs_item_t item;
  bool empty = true;
  while (empty && fs_dir_read(dir, &item) == RET_OK) {
    // The loop ends at the first entry other than "." and "..", which makes the answer false.
    empty = fs_item_is_dots(&item);
  }
  fs_dir_close(dir);
  return empty;
}

ret_t fs_copy_file(fs_t* fs, const char* src, const char* dst) {
  return_value_if_fail(fs != NULL && src != NULL && dst != NULL, RET_BAD_PARAMS);
  return_value_if_fail(fs_file_exist(fs, src), RET_BAD_PARAMS);
  // Opening the destination empties it: a file copied onto itself already holds the data.
  if (fs == os_fs() && os_fs_same_file(src, dst)) return RET_OK;
  char folder[FS_PATH_SIZE];
  // The destination's folder chain is made when it is missing; when path_dirname fails, no folder
  // is made and the open below decides.
  if (path_dirname(dst, folder, sizeof(folder)) == RET_OK && !fs_dir_exist(fs, folder)) {
    return_value_if_fail(fs_create_dir_r(fs, folder) == RET_OK, RET_IO);
  }
  // The destination is opened, and so emptied, before the source; if the source then can't be
  // opened, the answer is RET_FAIL and dst stays empty.
  fs_file_t* out = fs_open_file(fs, dst, "wb+");
  return_value_if_fail(out != NULL, RET_IO);
  ret_t ret = RET_FAIL;
  fs_file_t* in = fs_open_file(fs, src, "rb");
  if (in != NULL) {
    ret = fs_copy_file_fd(in, out);
    fs_file_close(in);
  }
  fs_file_close(out);
  return ret;
}

ret_t fs_copy_file_fd(fs_file_t* src, fs_file_t* dst) {
  return_value_if_fail(src != NULL && dst != NULL, RET_BAD_PARAMS);
  const uint32_t chunk = 4096;
  char* buf = (char*)VE_MEM_ALLOC(chunk + 1);
  return_value_if_fail(buf != NULL, RET_OOM);
  ret_t ret = RET_OK;
  for (;;) {
    int32_t n = fs_file_read(src, buf, chunk);
    // A read of 0 or less ends the copy; only a short write turns the answer into RET_IO.
    if (n < 1) break;
    if (fs_file_write(dst, buf, n) < n) {
      log_debug("write file failed\n");
      ret = RET_IO;
      break;
    }
  }
  VE_FREE(buf);
  return ret;
}

ret_t fs_copy_dir(fs_t* fs, const char* src, const char* dst) {
  return fs_copy_dir_ex(fs, src, dst, true);
}

ret_t fs_copy_dir_ex(fs_t* fs, const char* src, const char* dst, bool overwrite) {
  return_value_if_fail(fs != NULL && src != NULL && dst != NULL, RET_BAD_PARAMS);
  return_value_if_fail(fs_dir_exist(fs, src), RET_BAD_PARAMS);
  if (!fs_dir_exist(fs, dst)) {
    return_value_if_fail(fs_create_dir_r(fs, dst) == RET_OK, RET_IO);
  }
  fs_dir_t* dir = fs_open_dir(fs, src);
  return_value_if_fail(dir != NULL, RET_BAD_PARAMS);
  fs_item_t item;
  ret_t ret = RET_OK;
  // Entries are copied in listing order; the first one that does not answer RET_OK stops the copy,
  // and its result is answered.
  while (ret == RET_OK && fs_dir_read(dir, &item) == RET_OK) {
    if (!fs_item_is_dots(&item)) ret = fs_copy_dir_entry(fs, &item, src, dst, overwrite);
  }
  fs_dir_close(dir);
  return ret;
}

ret_t fs_copy_dir_entry(fs_t* fs, fs_item_t* item, const char* src, const char* dst,
                        bool overwrite) {
  return_value_if_fail(fs != NULL && item != NULL && src != NULL && dst != NULL,
                       RET_BAD_PARAMS);
  char from[FS_PATH_SIZE - 1];
  char to[FS_PATH_SIZE - 1];
  return_value_if_fail(path_build(from, sizeof(from), src, item->name, NULL) == RET_OK,
                       RET_FAIL);
  return_value_if_fail(path_build(to, sizeof(to), dst, item->name, NULL) == RET_OK, RET_FAIL);
  // Makes dst when this entry is copied on its own, outside fs_copy_dir_ex.
  if (!fs_dir_exist(fs, dst) && fs_create_dir_r(fs, dst) != RET_OK) return RET_IO;
  // Folders are always merged into the target; overwrite decides only whether an existing file is
  // replaced.
  if (item->is_dir) {
    log_debug("%s ==> %s\n", from, to);
    return fs_copy_dir_ex(fs, from, to, overwrite);
  }
  if (!fs_file_exist(fs, to) || overwrite) {
    log_debug("%s ==> %s\n", from, to);
    return fs_copy_file(fs, from, to);
  }
  log_debug("%s ==> %s(skipped)\n", from, to);
  return RET_OK;
}

int32_t fs_file_read_line(fs_file_t* file, char* buf, uint32_t size) {
  return_value_if_fail(file != NULL && buf != NULL && size >= 2, 0);
  const uint32_t chunk_size = 127;
  char chunk[chunk_size];
  uint32_t stored = 0;
  bool done = false;
  int64_t pos = fs_file_tell(file);
  // Copies characters until a line end, the end of the file or a full buf, keeping one byte for
  // the NUL; pos follows the file offset of the next unused character.
  while (!done && stored + 1 < size) {
    // Each chunk starts from the real position, since the previous read moved the file past bytes
    // that were counted into pos one by one.
    pos = fs_file_tell(file);
    int32_t n = fs_file_read(file, chunk, chunk_size);
    if (n <= 0) break;
    for (int32_t i = 0; i < n && !done && stored + 1 < size; i++) {
      char c = chunk[i];
      pos++;
      if (c == '\n') {
        done = true;
      } else if (c == '\r') {
        done = true;
        if (i + 1 < n) {
          if (chunk[i + 1] == '\n') pos++;
        } else {
          // A \r at the end of a chunk needs one more byte to see whether \n follows; pos, not
          // this read, decides where the file is left.
          char next = 0;
          if (fs_file_read(file, &next, 1) == 1 && next == '\n') pos++;
        }
      } else {
        buf[stored++] = c;
      }
    }
    // A short read means the end of the file was reached, so there is nothing more to fetch.
    if (n < (int32_t)chunk_size) break;
  }
  buf[stored] = '\0';
  // Rewinds past bytes read ahead but not used, so the next call starts where this one stopped; a
  // line longer than buf comes back in pieces. The answer is the number of characters stored,
  // which is 0 both for an empty line and at the end of the file.
  fs_file_seek(file, (int32_t)pos);
  return (int32_t)stored;
}

ret_t fs_foreach_file(const char* folder, fs_on_file_t on_file, void* ctx) {
  return_value_if_fail(folder != NULL && on_file != NULL, RET_BAD_PARAMS);
  fs_t* fs = os_fs();
  fs_dir_t* dir = fs_open_dir(fs, folder);
  return_value_if_fail(dir != NULL, RET_BAD_PARAMS);
  fs_item_t item;
  char path[FS_PATH_SIZE - 1];
  // Regular files go to on_file and folders are walked by recursion; other entries, and paths that
  // can't be built, are skipped.
  while (fs_dir_read(dir, &item) == RET_OK) {
    if (fs_item_is_dots(&item)) continue;
    if (path_build(path, sizeof(path), folder, item.name, NULL) != RET_OK) continue;
    if (item.is_reg_file) {
      // A non-zero answer ends the listing of the current folder only; a folder further up keeps
      // walking, and RET_OK is answered either way.
      if (on_file(ctx, path) != 0) break;
    } else if (item.is_dir) {
      fs_foreach_file(path, on_file, ctx);
    }
  }
  fs_dir_close(dir);
  return RET_OK;
}

ret_t fs_build_user_storage_file_path(char* path, const char* app_name, const char* name) {
  return_value_if_fail(path != NULL && app_name != NULL && name != NULL, RET_FAIL);
  fs_t* fs = os_fs();
  char home[FS_PATH_SIZE];
  char folder[FS_PATH_SIZE - 1];
  return_value_if_fail(fs_get_user_storage_path(fs, home) == RET_OK, RET_FAIL);
  return_value_if_fail(path_build(folder, sizeof(folder), home, app_name, NULL) == RET_OK,
                       RET_FAIL);
  // Only the app folder under the storage path is made, one level deep, and the result of creating
  // it is not part of the answer.
  if (!fs_dir_exist(fs, folder)) fs_create_dir(fs, folder);
  return path_build(path, FS_PATH_SIZE - 1, folder, name, NULL);
}

bool file_exist(const char* name) {
  return fs_file_exist(os_fs(), name);
}

bool dir_exist(const char* name) {
  return fs_dir_exist(os_fs(), name);
}

ret_t file_remove(const char* name) {
  return fs_remove_file(os_fs(), name);
}

int32_t file_get_size(const char* name) {
  return fs_get_file_size(os_fs(), name);
}

void* file_read(const char* name, uint32_t* out_len) {
  if (out_len != NULL) *out_len = 0;
  return_value_if_fail(name != NULL, NULL);
  int32_t size = file_get_size(name);
  // A missing or empty file answers NULL, with *out_len left at 0.
  return_value_if_fail(size > 0, NULL);
  // One extra byte holds the NUL, so a 5-byte file gives a 6-byte block with buf[5] set to '\0'
  // and can be used as a string.
  char* buf = (char*)VE_MEM_ALLOC((uint32_t)size + 1);
  return_value_if_fail(buf != NULL, NULL);
  // A read shorter than the size just reported frees the block and answers NULL.
  if (file_read_part(name, buf, (uint32_t)size, 0) != size) {
    VE_FREE(buf);
    return NULL;
  }
  buf[size] = '\0';
  if (out_len != NULL) *out_len = (uint32_t)size;
  return buf;
}

// Answers -1 for a NULL name or buf, and 0 when the offset is out of seek range, the file can't be
// opened or the seek fails; otherwise it answers the read's count.
int32_t file_read_part(const char* name, void* buf, uint32_t size, uint32_t offset) {
  return_value_if_fail(name != NULL && buf != NULL, -1);
  // Offsets beyond the 32-bit signed range can't be reached through a file's seek.
  return_value_if_fail(offset <= INT32_MAX, 0);
  fs_file_t* file = fs_open_file(os_fs(), name, "rb");
  return_value_if_fail(file != NULL, 0);
  int32_t n = 0;
  if (fs_file_seek(file, (int32_t)offset) == RET_OK) n = fs_file_read(file, buf, size);
  fs_file_close(file);
  return n;
}

ret_t file_write(const char* name, const void* buf, uint32_t size) {
  return_value_if_fail(name != NULL && buf != NULL, RET_BAD_PARAMS);
  // "wb+" creates or empties the file before anything is written.
  fs_file_t* file = fs_open_file(os_fs(), name, "wb+");
  return_value_if_fail(file != NULL, RET_FAIL);
  int32_t n = fs_file_write(file, buf, size);
  // Buffered data can be refused at the flush, and some file systems (network ones) tell a
  // refused write only at the close: either leaves the file short.
  ret_t synced = fs_file_sync(file);
  ret_t closed = fs_file_close(file);
  // Success needs the full count written and both the sync and the close to succeed.
  return n == (int32_t)size && synced == RET_OK && closed == RET_OK ? RET_OK : RET_FAIL;
}
