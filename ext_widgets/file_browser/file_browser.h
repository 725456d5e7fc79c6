#pragma once
// The file browser model: a current folder, an optional top folder the user may not leave, and
// the sorted entries of the current folder read through a file system; it also creates folders
// and files in the current folder and removes entries with everything below them.
#include <climits>

#include "io/fs.h"

typedef struct _file_browser_item_t {
  char* name;  // the entry's own name; slots past items_nr keep theirs for reuse
  uint8_t is_dir;
  uint8_t is_reg_file;
  uint64_t size;
  int64_t mtime;
  int64_t ctime;
} file_browser_item_t;

typedef bool (*file_browser_filter_t)(void* ctx, const void* data);
typedef int (*file_browser_compare_t)(const void* a, const void* b);

typedef struct _file_browser_t {
  char cwd[PATH_MAX];
  char* top_dir;
  fs_t* fs;
  file_browser_item_t* items;
  uint32_t items_nr;
  uint32_t items_capacity;
  file_browser_filter_t filter;  // takes the fs_item_t of an entry
  void* filter_ctx;
  file_browser_compare_t compare;
  bool ignore_hidden_files;
} file_browser_t;

file_browser_t* file_browser_create(fs_t* fs);
ret_t file_browser_set_cwd(file_browser_t* fb, const char* path);
ret_t file_browser_set_top_dir(file_browser_t* fb, const char* path);
ret_t file_browser_enter(file_browser_t* fb, const char* name);
ret_t file_browser_up(file_browser_t* fb);
ret_t file_browser_refresh(file_browser_t* fb);
ret_t file_browser_create_dir(file_browser_t* fb, const char* name);
ret_t file_browser_create_file(file_browser_t* fb, const char* name, const void* data,
                               uint32_t size);
ret_t file_browser_remove(file_browser_t* fb, const char* name);
ret_t file_browser_remove_item_recursive(file_browser_t* fb, const char* path);
ret_t file_browser_set_filter(file_browser_t* fb, file_browser_filter_t filter, void* ctx);
ret_t file_browser_set_compare(file_browser_t* fb, file_browser_compare_t compare);
ret_t file_browser_sort_by_name(file_browser_t* fb, bool ascending);
ret_t file_browser_sort_by_type(file_browser_t* fb, bool ascending);
ret_t file_browser_sort_by_size(file_browser_t* fb, bool ascending);
ret_t file_browser_sort_by_mtime(file_browser_t* fb, bool ascending);
ret_t file_browser_set_ignore_hidden_files(file_browser_t* fb, bool ignore_hidden_files);
uint32_t file_browser_get_items_nr(file_browser_t* fb);
file_browser_item_t* file_browser_get_item(file_browser_t* fb, uint32_t index);
ret_t file_browser_destroy(file_browser_t* fb);

// Ready-made filters; the context is the filter text.
bool file_browser_filter_files_only(void* ctx, const void* data);
bool file_browser_filter_dirs_only(void* ctx, const void* data);
// Every folder, and the entries whose extension (with its dot) occurs in the filter text.
bool file_browser_filter_by_ext_name(void* ctx, const void* data);
