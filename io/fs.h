#pragma once
// The file-system interface: a constant table of operations for files and folders, its
// dispatchers, composite operations on top of it, and the operating system's file system.
// Every path is UTF-8; '/' and '\' are both accepted as separators.
#include "core/types_def.h"

#include <cstdio>

// Path buffers filled by an operation hold 260 characters and the terminator.
#define FS_PATH_SIZE 261

typedef struct _fs_stat_info_t {
  uint32_t dev;
  uint16_t ino;
  uint16_t mode;
  int16_t nlink;
  int16_t uid;
  int16_t gid;
  uint32_t rdev;
  uint64_t size;
  uint64_t atime;
  uint64_t mtime;
  uint64_t ctime;
  uint8_t is_dir;
  uint8_t is_link;
  uint8_t is_reg_file;
} fs_stat_info_t;

typedef struct _fs_item_t {
  uint8_t is_dir;
  uint8_t is_link;
  uint8_t is_reg_file;
  char name[FS_PATH_SIZE];
} fs_item_t;

typedef struct _fs_file_t fs_file_t;
typedef struct _fs_dir_t fs_dir_t;
typedef struct _fs_t fs_t;

typedef struct _fs_file_vtable_t {
  int32_t (*read)(fs_file_t* file, void* buf, uint32_t size);
  int32_t (*write)(fs_file_t* file, const void* buf, uint32_t size);
  int32_t (*printf)(fs_file_t* file, const char* format, va_list args);
  ret_t (*seek)(fs_file_t* file, int32_t offset);
  ret_t (*truncate)(fs_file_t* file, int32_t size);
  bool (*eof)(fs_file_t* file);
  int64_t (*tell)(fs_file_t* file);
  int64_t (*size)(fs_file_t* file);
  ret_t (*sync)(fs_file_t* file);
  ret_t (*stat)(fs_file_t* file, fs_stat_info_t* info);
  ret_t (*close)(fs_file_t* file);
} fs_file_vtable_t;

struct _fs_file_t {
  const fs_file_vtable_t* vt;
  FILE* data;
};

typedef struct _fs_dir_vtable_t {
  ret_t (*rewind)(fs_dir_t* dir);
  ret_t (*read)(fs_dir_t* dir, fs_item_t* item);
  ret_t (*close)(fs_dir_t* dir);
} fs_dir_vtable_t;

struct _fs_dir_t {
  const fs_dir_vtable_t* vt;
  void* data;
};

struct _fs_t {
  fs_file_t* (*open_file)(fs_t* fs, const char* name, const char* mode);
  ret_t (*remove_file)(fs_t* fs, const char* name);
  bool (*file_exist)(fs_t* fs, const char* name);
  ret_t (*file_rename)(fs_t* fs, const char* name, const char* new_name);
  fs_dir_t* (*open_dir)(fs_t* fs, const char* name);
  ret_t (*create_dir)(fs_t* fs, const char* name);
  ret_t (*change_dir)(fs_t* fs, const char* name);
  ret_t (*remove_dir)(fs_t* fs, const char* name);
  bool (*dir_exist)(fs_t* fs, const char* name);
  ret_t (*dir_rename)(fs_t* fs, const char* name, const char* new_name);
  int32_t (*get_file_size)(fs_t* fs, const char* name);
  ret_t (*get_disk_info)(fs_t* fs, const char* volume, uint32_t* free_kb, uint32_t* total_kb);
  ret_t (*get_cwd)(fs_t* fs, char* path);
  ret_t (*get_exe)(fs_t* fs, char* path);
  ret_t (*get_user_storage_path)(fs_t* fs, char* path);
  ret_t (*stat)(fs_t* fs, const char* name, fs_stat_info_t* info);
  ret_t (*get_temp_path)(fs_t* fs, char* path);
};

// The operating system's file system (one process-wide instance).
fs_t* os_fs(void);
// True when both names reach one file of the OS file system (the same name, another spelling
// of it, a link or a second hard link).
bool os_fs_same_file(const char* a, const char* b);
// Wraps an open C stream; NULL for a NULL stream (or, after closing it, when out of memory).
fs_file_t* fs_file_create(FILE* fp);
// Wraps an open folder listing of the OS file system.
fs_dir_t* fs_dir_create(void* dir);

fs_file_t* fs_open_file(fs_t* fs, const char* name, const char* mode);
ret_t fs_remove_file(fs_t* fs, const char* name);
bool fs_file_exist(fs_t* fs, const char* name);
ret_t fs_file_rename(fs_t* fs, const char* name, const char* new_name);
fs_dir_t* fs_open_dir(fs_t* fs, const char* name);
ret_t fs_create_dir(fs_t* fs, const char* name);
ret_t fs_change_dir(fs_t* fs, const char* name);
ret_t fs_remove_dir(fs_t* fs, const char* name);
bool fs_dir_exist(fs_t* fs, const char* name);
ret_t fs_dir_rename(fs_t* fs, const char* name, const char* new_name);
int32_t fs_get_file_size(fs_t* fs, const char* name);
ret_t fs_get_disk_info(fs_t* fs, const char* volume, uint32_t* free_kb, uint32_t* total_kb);
ret_t fs_get_cwd(fs_t* fs, char* path);
ret_t fs_get_exe(fs_t* fs, char* path);
ret_t fs_get_user_storage_path(fs_t* fs, char* path);
ret_t fs_stat(fs_t* fs, const char* name, fs_stat_info_t* info);
ret_t fs_get_temp_path(fs_t* fs, char* path);

int32_t fs_file_read(fs_file_t* file, void* buf, uint32_t size);
int32_t fs_file_write(fs_file_t* file, const void* buf, uint32_t size);
int32_t fs_file_printf(fs_file_t* file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
ret_t fs_file_seek(fs_file_t* file, int32_t offset);
// Seeks to the start first, then cuts the file to size bytes.
ret_t fs_file_truncate(fs_file_t* file, int32_t size);
bool fs_file_eof(fs_file_t* file);
int64_t fs_file_tell(fs_file_t* file);
int64_t fs_file_size(fs_file_t* file);
ret_t fs_file_sync(fs_file_t* file);
ret_t fs_file_stat(fs_file_t* file, fs_stat_info_t* info);
ret_t fs_file_close(fs_file_t* file);

ret_t fs_dir_rewind(fs_dir_t* dir);
ret_t fs_dir_read(fs_dir_t* dir, fs_item_t* item);
ret_t fs_dir_close(fs_dir_t* dir);

ret_t fs_create_dir_r(fs_t* fs, const char* path);
ret_t fs_remove_dir_r(fs_t* fs, const char* path);
bool fs_dir_is_empty(fs_t* fs, const char* path);
ret_t fs_copy_file(fs_t* fs, const char* src, const char* dst);
ret_t fs_copy_file_fd(fs_file_t* src, fs_file_t* dst);
ret_t fs_copy_dir(fs_t* fs, const char* src, const char* dst);
ret_t fs_copy_dir_ex(fs_t* fs, const char* src, const char* dst, bool overwrite);
ret_t fs_copy_dir_entry(fs_t* fs, fs_item_t* item, const char* src, const char* dst,
                        bool overwrite);
// Reads one text line (without its terminator) from the current position.
int32_t fs_file_read_line(fs_file_t* file, char* buf, uint32_t size);

// Walks every regular file below folder; a non-zero answer of on_file stops the walk of the
// folder it was given from.
typedef int (*fs_on_file_t)(void* ctx, const char* path);
ret_t fs_foreach_file(const char* folder, fs_on_file_t on_file, void* ctx);
ret_t fs_build_user_storage_file_path(char* path, const char* app_name, const char* name);

bool file_exist(const char* name);
bool dir_exist(const char* name);
ret_t file_remove(const char* name);
int32_t file_get_size(const char* name);
// A new NUL-terminated block holding the whole file, freed with ve_mem_free; NULL for an
// empty or unreadable file.
void* file_read(const char* name, uint32_t* out_len);
int32_t file_read_part(const char* name, void* buf, uint32_t size, uint32_t offset);
// Creates or replaces the file with buf; RET_FAIL when the system refused any of it, at the
// write, the flush or the close.
ret_t file_write(const char* name, const void* buf, uint32_t size);
