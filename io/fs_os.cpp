// The operating system's file system over the C library's streams and POSIX calls.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "core/mem.h"
#include "core/path.h"
#include "io/fs.h"

// An OS name on the stack: every '\' turned into '/'.
struct os_name_t {
  char text[PATH_MAX];
  bool ok;
  explicit os_name_t(const char* name)
      : ok(name != NULL && path_to_os(name, text, sizeof(text)) == RET_OK) {}
};

static void fs_stat_info_from(fs_stat_info_t* info, const struct stat* st) {
  memset(info, 0, sizeof(*info));
  info->dev = (uint32_t)st->st_dev;
  info->ino = (uint16_t)st->st_ino;
  info->mode = (uint16_t)st->st_mode;
  info->nlink = (int16_t)st->st_nlink;
  info->uid = (int16_t)st->st_uid;
  info->gid = (int16_t)st->st_gid;
  info->rdev = (uint32_t)st->st_rdev;
  info->size = (uint64_t)st->st_size;
  info->atime = (uint64_t)st->st_atime;
  info->mtime = (uint64_t)st->st_mtime;
  info->ctime = (uint64_t)st->st_ctime;
  info->is_dir = S_ISDIR(st->st_mode) ? 1 : 0;
  info->is_link = S_ISLNK(st->st_mode) ? 1 : 0;
  info->is_reg_file = S_ISREG(st->st_mode) ? 1 : 0;
}

static bool os_stat(const char* name, struct stat* st) {
  os_name_t os(name);
  return os.ok && stat(os.text, st) == 0;
}

bool os_fs_same_file(const char* a, const char* b) {
  struct stat sa;
  struct stat sb;
  return os_stat(a, &sa) && os_stat(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

/* Open files */

static int32_t os_file_read(fs_file_t* file, void* buf, uint32_t size) {
  return (int32_t)fread(buf, 1, size, file->data);
}

static int32_t os_file_write(fs_file_t* file, const void* buf, uint32_t size) {
  return (int32_t)fwrite(buf, 1, size, file->data);
}

static int32_t os_file_printf(fs_file_t* file, const char* format, va_list args) {
  return vfprintf(file->data, format, args);
}

static ret_t os_file_seek(fs_file_t* file, int32_t offset) {
  return fseek(file->data, offset, SEEK_SET) == 0 ? RET_OK : RET_FAIL;
}

static ret_t os_file_truncate(fs_file_t* file, int32_t size) {
  return_value_if_fail(size >= 0, RET_FAIL);
  fflush(file->data);
  return ftruncate(fileno(file->data), size) == 0 ? RET_OK : RET_FAIL;
}

static bool os_file_eof(fs_file_t* file) {
  return feof(file->data) != 0;
}

static int64_t os_file_tell(fs_file_t* file) {
  return ftello(file->data);
}

static int64_t os_file_size(fs_file_t* file) {
  struct stat st;
  // Data still in the stream's buffer belongs to the file's size.
  fflush(file->data);
  return_value_if_fail(fstat(fileno(file->data), &st) == 0 && S_ISREG(st.st_mode), -1);
  return st.st_size;
}

static ret_t os_file_sync(fs_file_t* file) {
  return fflush(file->data) == 0 ? RET_OK : RET_FAIL;
}

static ret_t os_file_stat(fs_file_t* file, fs_stat_info_t* info) {
  struct stat st;
  if (fstat(fileno(file->data), &st) != 0) {
    memset(info, 0, sizeof(*info));
    return RET_FAIL;
  }
  fs_stat_info_from(info, &st);
  return RET_OK;
}

// A file system may tell a refused write only at the close (a network one does): RET_FAIL then.
static ret_t os_file_close(fs_file_t* file) {
  int closed = fclose(file->data);
  int error = errno;  // why, for the caller
  memset(file, 0, sizeof(*file));
  ve_mem_free(file);
  errno = error;
  return closed == 0 ? RET_OK : RET_FAIL;
}

static const fs_file_vtable_t s_os_file_vtable = {
    .read = os_file_read,
    .write = os_file_write,
    .printf = os_file_printf,
    .seek = os_file_seek,
    .truncate = os_file_truncate,
    .eof = os_file_eof,
    .tell = os_file_tell,
    .size = os_file_size,
    .sync = os_file_sync,
    .stat = os_file_stat,
    .close = os_file_close,
};

fs_file_t* fs_file_create(FILE* fp) {
  return_value_if_fail(fp != NULL, NULL);
  fs_file_t* file = VE_ZALLOC(fs_file_t);
  if (file == NULL) {
    fclose(fp);
    return NULL;
  }
  file->vt = &s_os_file_vtable;
  file->data = fp;
  return file;
}

/* Folder listings */

static ret_t os_dir_rewind(fs_dir_t* dir) {
  rewinddir((DIR*)dir->data);
  return RET_OK;
}

static ret_t os_dir_read(fs_dir_t* dir, fs_item_t* item) {
  memset(item, 0, sizeof(*item));
  errno = 0;
  struct dirent* entry = readdir((DIR*)dir->data);
  return_value_if_fail(entry != NULL, RET_FAIL);
  // The entry itself is described, not what a link points to: a walk that removes or copies
  // a tree never follows a link out of it.
  struct stat st;
  if (fstatat(dirfd((DIR*)dir->data), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
    item->is_dir = S_ISDIR(st.st_mode) ? 1 : 0;
    item->is_reg_file = S_ISREG(st.st_mode) ? 1 : 0;
    item->is_link = S_ISLNK(st.st_mode) ? 1 : 0;
  }
  strncpy(item->name, entry->d_name, sizeof(item->name) - 1);
  return RET_OK;
}

static ret_t os_dir_close(fs_dir_t* dir) {
  closedir((DIR*)dir->data);
  memset(dir, 0, sizeof(*dir));
  ve_mem_free(dir);
  return RET_OK;
}

static const fs_dir_vtable_t s_os_dir_vtable = {
    .rewind = os_dir_rewind,
    .read = os_dir_read,
    .close = os_dir_close,
};

fs_dir_t* fs_dir_create(void* data) {
  return_value_if_fail(data != NULL, NULL);
  fs_dir_t* dir = VE_ZALLOC(fs_dir_t);
  if (dir == NULL) {
    closedir((DIR*)data);
    return NULL;
  }
  dir->vt = &s_os_dir_vtable;
  dir->data = data;
  return dir;
}

/* The file system */

static fs_file_t* os_fs_open_file(fs_t*, const char* name, const char* mode) {
  os_name_t os(name);
  return_value_if_fail(os.ok && mode != NULL, NULL);
  return fs_file_create(fopen(os.text, mode));
}

static ret_t os_fs_remove_file(fs_t*, const char* name) {
  os_name_t os(name);
  return_value_if_fail(os.ok, RET_FAIL);
  // A name that is already gone counts as removed; any other refusal is a failure.
  return (unlink(os.text) == 0 || errno == ENOENT) ? RET_OK : RET_FAIL;
}

static bool os_fs_file_exist(fs_t*, const char* name) {
  struct stat st;
  return os_stat(name, &st) && S_ISREG(st.st_mode);
}

static ret_t os_fs_rename(fs_t*, const char* name, const char* new_name) {
  os_name_t from(name);
  os_name_t to(new_name);
  return_value_if_fail(name != NULL && new_name != NULL, RET_BAD_PARAMS);
  return_value_if_fail(from.ok && to.ok, RET_FAIL);
  return rename(from.text, to.text) == 0 ? RET_OK : RET_FAIL;
}

static fs_dir_t* os_fs_open_dir(fs_t*, const char* name) {
  os_name_t os(name);
  return_value_if_fail(os.ok, NULL);
  return fs_dir_create(opendir(os.text));
}

// Runs a folder call on the OS name; on failure prints the system's error for the name.
static ret_t os_fs_dir_call(const char* name, int (*call)(const char*)) {
  os_name_t os(name);
  return_value_if_fail(os.ok, RET_FAIL);
  if (call(os.text) != 0) {
    perror(name);
    return RET_FAIL;
  }
  return RET_OK;
}

static int os_mkdir(const char* name) {
  return mkdir(name, 0777);
}

static ret_t os_fs_create_dir(fs_t*, const char* name) {
  return os_fs_dir_call(name, os_mkdir);
}

static ret_t os_fs_change_dir(fs_t*, const char* name) {
  return os_fs_dir_call(name, chdir);
}

static ret_t os_fs_remove_dir(fs_t*, const char* name) {
  return os_fs_dir_call(name, rmdir);
}

static bool os_fs_dir_exist(fs_t*, const char* name) {
  return path_exist(name);
}

static int32_t os_fs_get_file_size(fs_t*, const char* name) {
  return_value_if_fail(name != NULL, 0);
  struct stat st;
  return_value_if_fail(os_stat(name, &st) && S_ISREG(st.st_mode), -1);
  return st.st_size <= INT32_MAX ? (int32_t)st.st_size : -1;
}

// Kilobytes in count blocks of block_size bytes, held at the largest count that fits.
static uint32_t os_blocks_to_kb(uint64_t count, uint64_t block_size) {
  const uint64_t kb_size = 1024;
  uint64_t kb = block_size >= kb_size ? count * (block_size / kb_size)
                                      : count / (kb_size / (block_size > 0 ? block_size : 1));
  return kb > UINT32_MAX ? UINT32_MAX : (uint32_t)kb;
}

// The volume is any path on the file system to measure; free space is what an unprivileged
// user may still write.
static ret_t os_fs_get_disk_info(fs_t*, const char* volume, uint32_t* free_kb,
                                 uint32_t* total_kb) {
  *free_kb = 0;
  *total_kb = 0;
  os_name_t os(volume);
  struct statvfs vfs;
  return_value_if_fail(os.ok && statvfs(os.text, &vfs) == 0, RET_FAIL);
  *free_kb = os_blocks_to_kb(vfs.f_bavail, vfs.f_frsize);
  *total_kb = os_blocks_to_kb(vfs.f_blocks, vfs.f_frsize);
  return RET_OK;
}

static ret_t os_fs_get_cwd(fs_t*, char* path) {
  return path_cwd(path);
}

static ret_t os_fs_get_exe(fs_t*, char* path) {
  return path_exe(path);
}

// Copies text and an optional suffix into path (FS_PATH_SIZE bytes); RET_FAIL when it does
// not fit.
static ret_t os_fs_copy_path(char* path, const char* text, const char* suffix) {
  memset(path, 0, FS_PATH_SIZE);
  return_value_if_fail(text != NULL && text[0] != '\0', RET_FAIL);
  size_t len = strlen(text);
  size_t extra = strlen(suffix);
  return_value_if_fail(len + extra < FS_PATH_SIZE, RET_FAIL);
  memcpy(path, text, len);
  memcpy(path + len, suffix, extra);
  return RET_OK;
}

// The per-user folder for application data: $XDG_DATA_HOME, else ~/.local/share.
static ret_t os_fs_get_user_storage_path(fs_t*, char* path) {
  const char* data_home = getenv("XDG_DATA_HOME");
  if (data_home != NULL && data_home[0] == '/') return os_fs_copy_path(path, data_home, "");
  return os_fs_copy_path(path, getenv("HOME"), "/.local/share");
}

// What the name leads to, and whether the name itself is a symbolic link (a dangling link is
// described by itself).
static ret_t os_fs_stat(fs_t*, const char* name, fs_stat_info_t* info) {
  return_value_if_fail(name != NULL && info != NULL, RET_BAD_PARAMS);
  os_name_t os(name);
  struct stat link_st;
  return_value_if_fail(os.ok && lstat(os.text, &link_st) == 0, RET_FAIL);
  struct stat st;
  fs_stat_info_from(info, stat(os.text, &st) == 0 ? &st : &link_st);
  info->is_link = S_ISLNK(link_st.st_mode) ? 1 : 0;
  return RET_OK;
}

static ret_t os_fs_get_temp_path(fs_t*, char* path) {
  const char* tmp = getenv("TMPDIR");
  return os_fs_copy_path(path, tmp != NULL && tmp[0] == '/' ? tmp : "/tmp", "");
}

static fs_t s_os_fs = {
    .open_file = os_fs_open_file,
    .remove_file = os_fs_remove_file,
    .file_exist = os_fs_file_exist,
    .file_rename = os_fs_rename,
    .open_dir = os_fs_open_dir,
    .create_dir = os_fs_create_dir,
    .change_dir = os_fs_change_dir,
    .remove_dir = os_fs_remove_dir,
    .dir_exist = os_fs_dir_exist,
    .dir_rename = os_fs_rename,
    .get_file_size = os_fs_get_file_size,
    .get_disk_info = os_fs_get_disk_info,
    .get_cwd = os_fs_get_cwd,
    .get_exe = os_fs_get_exe,
    .get_user_storage_path = os_fs_get_user_storage_path,
    .stat = os_fs_stat,
    .get_temp_path = os_fs_get_temp_path,
};

fs_t* os_fs(void) {
  return &s_os_fs;
}
