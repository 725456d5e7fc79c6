// The file browser model. Paths use '/' and hold up to PATH_MAX bytes.
#include "ext_widgets/file_browser/file_browser.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "core/path.h"
#include "core/utils.h"

namespace {

// Folders come before everything else, in either direction.
int compare_class(const file_browser_item_t* a, const file_browser_item_t* b) {
  // Two regular files or two folders share a class. Otherwise a folder comes first, and two items
  // that are both non-folders rank equal.
  if ((a->is_reg_file && b->is_reg_file) || (a->is_dir && b->is_dir)) return 0;
  if (a->is_dir) return -1;
  if (b->is_dir) return 1;
  return 0;
}

// Items that are neither regular files nor folders never share a class, even with each other.
// compare_by then hands them to compare_class, which ranks them equal to every non-folder.
bool same_class(const file_browser_item_t* a, const file_browser_item_t* b) {
  return (a->is_reg_file && b->is_reg_file) || (a->is_dir && b->is_dir);
}

int compare_names(const file_browser_item_t* a, const file_browser_item_t* b) {
  return strcmp(a->name, b->name);
}

// Files without an extension come first; two such files are equal.
int compare_types(const file_browser_item_t* a, const file_browser_item_t* b) {
  // Two folders sort by name, since compare_by calls this only within one class.
  if (a->is_dir) return compare_names(a, b);
  const char* ea = strrchr(a->name, '.');
  const char* eb = strrchr(b->name, '.');
  // Example: "a" against "b.txt" gives 0 - 1 = -1, so "a" comes first; "a" against "b" gives 0.
  if (ea == NULL || eb == NULL) return (ea != NULL) - (eb != NULL);
  // Compared after the last dot, ignoring case: "x.PNG" and "y.png" are equal, and "a.tar.gz"
  // sorts by "gz".
  return strcasecmp(ea + 1, eb + 1);
}

// Gives -1, 0 or 1 by comparison rather than by subtraction, which could overflow an int.
int compare_sizes(const file_browser_item_t* a, const file_browser_item_t* b) {
  return (a->size > b->size) - (a->size < b->size);
}

int compare_mtimes(const file_browser_item_t* a, const file_browser_item_t* b) {
  return (a->mtime > b->mtime) - (a->mtime < b->mtime);
}

// The class decides first in both directions. Descending order swaps the arguments of same.
template <int (*same)(const file_browser_item_t*, const file_browser_item_t*), bool ascending>
int compare_by(const void* pa, const void* pb) {
  const file_browser_item_t* a = (const file_browser_item_t*)pa;
  const file_browser_item_t* b = (const file_browser_item_t*)pb;
  if (!same_class(a, b)) return compare_class(a, b);
  return ascending ? same(a, b) : same(b, a);
}

ret_t sort_items(file_browser_t* fb) {
  // Fewer than two items, or no comparison set, leaves the array as it is.
  if (fb->items_nr < 2 || fb->compare == NULL) return RET_OK;
  file_browser_compare_t compare = fb->compare;
  // std::sort is not stable, so items that compare equal, such as two with the same extension,
  // come in no fixed order.
  std::sort(fb->items, fb->items + fb->items_nr,
            [compare](const file_browser_item_t& a, const file_browser_item_t& b) {
              return compare(&a, &b) < 0;
            });
  return RET_OK;
}

ret_t sort_with(file_browser_t* fb, file_browser_compare_t compare) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  fb->compare = compare;
  return sort_items(fb);
}

// cwd and a name joined; FAIL when the path would not fit.
ret_t join(const file_browser_t* fb, const char* name, char* out) {
  return path_build(out, PATH_MAX, fb->cwd, name, NULL) == RET_OK ? RET_OK : RET_FAIL;
}

// One entry of the current folder: not empty, not "." or "..", no separator.
bool is_plain_name(const char* name) {
  // Keeps names given to create and remove inside cwd.
  return name[0] != '\0' && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
         strchr(name, '/') == NULL;
}

// The absolute, normalised form of a path, without trailing separators.
ret_t absolute_form(const char* path, char* out) {
  char abs[PATH_MAX];
  if (path_abs(path, abs, sizeof(abs)) != RET_OK) return RET_BAD_PARAMS;
  if (path_normalize(abs, out, PATH_MAX) != RET_OK) return RET_BAD_PARAMS;
  // A path normalised down to nothing stands for the root.
  if (out[0] == '\0') strcpy(out, "/");
  return path_remove_last_slash(out);
}

ret_t extend_items(file_browser_t* fb) {
  // Grows by half plus ten: 0 becomes 10, 10 becomes 25, and 25 becomes 47.
  uint32_t capacity = fb->items_capacity + fb->items_capacity / 2 + 10;
  file_browser_item_t* items =
      (file_browser_item_t*)ve_mem_realloc(fb->items, capacity * sizeof(file_browser_item_t),
                                           "file_browser_extend_items", __LINE__);
  return_value_if_fail(items != NULL, RET_OOM);
  // New slots are zeroed so their name pointers start NULL. add_item copies into a slot's existing
  // name, and destroy walks every slot up to the capacity.
  memset(items + fb->items_capacity, 0,
         (capacity - fb->items_capacity) * sizeof(file_browser_item_t));
  fb->items = items;
  fb->items_capacity = capacity;
  return RET_OK;
}

ret_t add_item(file_browser_t* fb, const char* name, const fs_stat_info_t* st) {
  if (fb->items_nr >= fb->items_capacity && extend_items(fb) != RET_OK) return RET_OOM;
  file_browser_item_t* item = fb->items + fb->items_nr;
  // Reuses the string the slot held from an earlier refresh, since refresh only resets items_nr.
  // The comparison checks that the copy holds the whole name.
  char* copy = ve_str_copy(item->name, name);
  return_value_if_fail(copy != NULL && strcmp(copy, name) == 0, RET_OOM);
  item->name = copy;
  item->size = st->size;
  item->mtime = (int64_t)st->mtime;
  item->ctime = (int64_t)st->ctime;
  item->is_dir = st->is_dir;
  item->is_reg_file = st->is_reg_file;
  fb->items_nr++;
  return RET_OK;
}

// "." and ".." are always skipped. With ignore_hidden_files, every name starting with a dot is
// skipped too. The filter gets the directory entry and drops it by returning false.
bool skipped(const file_browser_t* fb, fs_item_t* entry) {
  const char* name = entry->name;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return true;
  if (fb->ignore_hidden_files && name[0] == '.') return true;
  return fb->filter != NULL && !fb->filter(fb->filter_ctx, entry);
}

// True when cwd is the top folder or one of its ancestors, comparing whole components.
bool at_or_above_top(const file_browser_t* fb) {
  // Without a top folder there is no limit.
  if (fb->top_dir == NULL) return false;
  size_t n = strlen(fb->cwd);
  // cwd must be a prefix of top_dir ending on a component boundary. With top "/home/u": "/home"
  // and "/home/u" are true, and "/" is true through its trailing '/'. "/ho" stops inside a
  // component and is false, and "/home/u/docs" is not a prefix, so it is false.
  if (strncmp(fb->top_dir, fb->cwd, n) != 0) return false;
  char next = fb->top_dir[n];
  return next == '\0' || next == '/' || (n > 0 && fb->cwd[n - 1] == '/');
}

// A link is removed itself: the walk never follows one out of the tree it removes.
bool is_link(fs_t* fs, const char* path) {
  struct stat st;
  // Only the operating-system file system is checked; lstat reports the link itself, not its
  // target.
  return fs == os_fs() && lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

ret_t remove_children(file_browser_t* fb, const char* path) {
  fs_dir_t* dir = fs_open_dir(fb->fs, path);
  if (dir == NULL) return RET_FAIL;
  fs_item_t entry;
  // Failures are logged and the walk goes on. The function reports OK once the folder opened, so
  // the caller's fs_remove_dir decides the overall result.
  while (fs_dir_read(dir, &entry) == RET_OK) {
    if (strcmp(entry.name, ".") == 0 || strcmp(entry.name, "..") == 0) continue;
    char child[PATH_MAX];
    if (path_build(child, sizeof(child), path, entry.name, NULL) != RET_OK ||
        file_browser_remove_item_recursive(fb, child) != RET_OK) {
      log_warn("file_browser_remove_item_recursive failed\n");
    }
  }
  fs_dir_close(dir);
  return RET_OK;
}

}  // namespace

file_browser_t* file_browser_create(fs_t* fs) {
  return_value_if_fail(fs != NULL, NULL);
  file_browser_t* fb = VE_ZALLOC(file_browser_t);
  return_value_if_fail(fb != NULL, NULL);
  fb->fs = fs;
  // Starts at the root without reading it; the list stays empty until set_cwd or refresh.
  strcpy(fb->cwd, "/");
  fb->ignore_hidden_files = true;
  fb->compare = compare_by<compare_names, true>;
  return fb;
}

ret_t file_browser_set_cwd(file_browser_t* fb, const char* path) {
  return_value_if_fail(fb != NULL && path != NULL, RET_BAD_PARAMS);
  char cwd[PATH_MAX];
  // cwd changes only once the new path has been made absolute, and then the list is reread.
  ret_t ret = absolute_form(path, cwd);
  if (ret != RET_OK) return ret;
  strcpy(fb->cwd, cwd);
  return file_browser_refresh(fb);
}

ret_t file_browser_set_top_dir(file_browser_t* fb, const char* path) {
  return_value_if_fail(fb != NULL && path != NULL, RET_BAD_PARAMS);
  char top[PATH_MAX];
  ret_t ret = absolute_form(path, top);
  if (ret != RET_OK) return ret;
  // Copies into the former top_dir string, replacing it.
  char* copy = ve_str_copy(fb->top_dir, top);
  return_value_if_fail(copy != NULL, RET_OOM);
  fb->top_dir = copy;
  return RET_OK;
}

ret_t file_browser_enter(file_browser_t* fb, const char* name) {
  return_value_if_fail(fb != NULL && name != NULL, RET_BAD_PARAMS);
  char path[PATH_MAX];
  // name may be any relative path, such as "..", which set_cwd normalises. The top folder is not
  // checked here.
  if (join(fb, name, path) != RET_OK) return RET_FAIL;
  return file_browser_set_cwd(fb, path);
}

ret_t file_browser_up(file_browser_t* fb) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  // At or above the top folder it reports FAIL and leaves cwd unchanged.
  if (at_or_above_top(fb)) return RET_FAIL;
  char* cwd = fb->cwd;
  // Trailing '/' and "/." are stripped before the last component is cut. "/a/b/" becomes "/a/b",
  // then "/a"; "/a" becomes "" and then "/".
  for (;;) {
    char* last = strrchr(cwd, '/');
    if (last == NULL || !(last[1] == '\0' || strcmp(last + 1, ".") == 0)) break;
    *last = '\0';
  }
  char* last = strrchr(cwd, '/');
  if (last != NULL) *last = '\0';
  if (cwd[0] == '\0') strcpy(cwd, "/");
  return file_browser_refresh(fb);
}

ret_t file_browser_refresh(file_browser_t* fb) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  // The list is emptied first, so a folder that cannot be opened leaves an empty list.
  fb->items_nr = 0;
  if (fb->cwd[0] == '\0') return RET_BAD_PARAMS;
  fs_dir_t* dir = fs_open_dir(fb->fs, fb->cwd);
  if (dir == NULL) return RET_BAD_PARAMS;
  ret_t ret = RET_OK;
  fs_item_t entry;
  // Reading stops at the first failure to add an item. An entry whose path or stat fails is only
  // skipped.
  while (ret == RET_OK && fs_dir_read(dir, &entry) == RET_OK) {
    if (skipped(fb, &entry)) continue;
    char path[PATH_MAX];
    fs_stat_info_t st;
    if (join(fb, entry.name, path) != RET_OK || fs_stat(os_fs(), path, &st) != RET_OK) {
      log_debug("stat file failed:%s\n", path);
      continue;
    }
    ret = add_item(fb, entry.name, &st);
  }
  fs_dir_close(dir);
  // Sorted even after a failure, using the items read so far.
  sort_items(fb);
  return ret;
}

ret_t file_browser_create_dir(file_browser_t* fb, const char* name) {
  return_value_if_fail(fb != NULL && name != NULL, RET_BAD_PARAMS);
  if (!is_plain_name(name)) return RET_BAD_PARAMS;
  // Checked against the list from the last refresh: an entry of any kind with this name gives
  // FOUND. The list is not refreshed after creating.
  for (uint32_t i = 0; i < fb->items_nr; i++) {
    if (strcmp(fb->items[i].name, name) == 0) return RET_FOUND;
  }
  char path[PATH_MAX];
  if (join(fb, name, path) != RET_OK) return RET_FAIL;
  return fs_create_dir(fb->fs, path);
}

ret_t file_browser_create_file(file_browser_t* fb, const char* name, const void* data,
                               uint32_t size) {
  return_value_if_fail(fb != NULL && name != NULL && (data != NULL || size == 0),
                       RET_BAD_PARAMS);
  if (!is_plain_name(name)) return RET_BAD_PARAMS;
  for (uint32_t i = 0; i < fb->items_nr; i++) {
    const file_browser_item_t* item = fb->items + i;
    // An existing regular file of this name is opened with "wb+" and written again; only another
    // kind of entry gives FOUND.
    if (strcmp(item->name, name) == 0 && !item->is_reg_file) return RET_FOUND;
  }
  char path[PATH_MAX];
  if (join(fb, name, path) != RET_OK) return RET_FAIL;
  fs_file_t* file = fs_open_file(fb->fs, path, "wb+");
  if (file == NULL) return RET_FAIL;
  // A size of 0 writes nothing and leaves an empty file. The result is OK only when every byte was
  // written.
  int32_t written = size > 0 ? fs_file_write(file, data, size) : 0;
  fs_file_close(file);
  return written == (int32_t)size ? RET_OK : RET_FAIL;
}

ret_t file_browser_remove(file_browser_t* fb, const char* name) {
  return_value_if_fail(fb != NULL && name != NULL, RET_BAD_PARAMS);
  if (!is_plain_name(name)) return RET_BAD_PARAMS;
  char path[PATH_MAX];
  if (join(fb, name, path) != RET_OK) return RET_FAIL;
  return file_browser_remove_item_recursive(fb, path);
}

ret_t file_browser_remove_item_recursive(file_browser_t* fb, const char* path) {
  return_value_if_fail(fb != NULL && path != NULL, RET_BAD_PARAMS);
  fs_stat_info_t st;
  // Links are checked before stat, because stat follows a link to its target.
  if (is_link(fb->fs, path)) return fs_remove_file(fb->fs, path);
  if (fs_stat(fb->fs, path, &st) != RET_OK) return RET_BAD_PARAMS;
  if (!st.is_dir) return fs_remove_file(fb->fs, path);
  // The result of removing the children is ignored; fs_remove_dir then fails if anything is left
  // inside.
  remove_children(fb, path);
  return fs_remove_dir(fb->fs, path);
}

// Stored only; it takes effect at the next refresh.
ret_t file_browser_set_filter(file_browser_t* fb, file_browser_filter_t filter, void* ctx) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  fb->filter = filter;
  fb->filter_ctx = ctx;
  return RET_OK;
}

ret_t file_browser_set_compare(file_browser_t* fb, file_browser_compare_t compare) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  fb->compare = compare;
  // Unlike the sort_by functions, this stores the comparison without sorting; it applies at the
  // next refresh.
  return RET_OK;
}

ret_t file_browser_sort_by_name(file_browser_t* fb, bool ascending) {
  return sort_with(fb, ascending ? compare_by<compare_names, true>
                                 : compare_by<compare_names, false>);
}

ret_t file_browser_sort_by_type(file_browser_t* fb, bool ascending) {
  return sort_with(fb, ascending ? compare_by<compare_types, true>
                                 : compare_by<compare_types, false>);
}

ret_t file_browser_sort_by_size(file_browser_t* fb, bool ascending) {
  return sort_with(fb, ascending ? compare_by<compare_sizes, true>
                                 : compare_by<compare_sizes, false>);
}

ret_t file_browser_sort_by_mtime(file_browser_t* fb, bool ascending) {
  return sort_with(fb, ascending ? compare_by<compare_mtimes, true>
                                 : compare_by<compare_mtimes, false>);
}

ret_t file_browser_set_ignore_hidden_files(file_browser_t* fb, bool ignore_hidden_files) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  fb->ignore_hidden_files = ignore_hidden_files;
  return RET_OK;
}

uint32_t file_browser_get_items_nr(file_browser_t* fb) {
  return fb != NULL ? fb->items_nr : 0;
}

// Points into the item array and stays valid until the next refresh, which may reallocate it.
file_browser_item_t* file_browser_get_item(file_browser_t* fb, uint32_t index) {
  return fb != NULL && index < fb->items_nr ? fb->items + index : NULL;
}

ret_t file_browser_destroy(file_browser_t* fb) {
  return_value_if_fail(fb != NULL, RET_BAD_PARAMS);
  if (fb->items != NULL) {
    log_debug("items_capacity=%u\n", fb->items_capacity);
    // Frees every slot up to the capacity, not just items_nr, because slots past items_nr keep
    // names from earlier reads.
    for (uint32_t i = 0; i < fb->items_capacity; i++) VE_FREE(fb->items[i].name);
    VE_FREE(fb->items);
  }
  VE_FREE(fb->top_dir);
  VE_FREE(fb);
  return RET_OK;
}

bool file_browser_filter_files_only(void*, const void* data) {
  return ((const fs_item_t*)data)->is_reg_file;
}

bool file_browser_filter_dirs_only(void*, const void* data) {
  return ((const fs_item_t*)data)->is_dir;
}

// ctx is a string of dotted extensions searched as a substring. The filter ".png.jpg" keeps
// "a.jpg" and "b.png" and drops "c.gif" and names without a dot. Folders, and any entry when ctx
// is NULL, are kept.
bool file_browser_filter_by_ext_name(void* ctx, const void* data) {
  const fs_item_t* item = (const fs_item_t*)data;
  const char* filter = (const char*)ctx;
  if (item->is_dir || filter == NULL) return true;
  const char* ext = strrchr(item->name, '.');
  return ext != NULL && strstr(filter, ext) != NULL;
}
