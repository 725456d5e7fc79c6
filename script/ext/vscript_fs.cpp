// File and folder functions for scripts, all on the operating system's file system. Scripts
// may read, write and remove any path: that is what the module is for. Failures of the file
// system are answers (false, -1, no result), not error records; only wrong arguments are
// recorded.
#include "script/ext/vscript_fs.h"

#include "core/mem.h"
#include "core/object_array.h"
#include "core/object_default.h"
#include "core/path.h"
#include "io/fs.h"
#include "script/ext/vscript_fargs.h"

namespace {

// The shape shared by fs_get_exe, fs_get_cwd, fs_get_temp_path and fs_get_user_storage_path, so
// path_result serves all four.
typedef ret_t (*fs_get_path_t)(fs_t* fs, char* path);

// Bytes a write takes from its arguments; given is false when they name nothing to write.
typedef struct _fs_data_t {
  const void* data;
  uint32_t size;
  // False when the arguments name nothing to write, which callers answer as a false result, not as
  // an error.
  bool given;
} fs_data_t;

const char* string_arg(const value_t* v) { return value_str(v); }

// Declares filename in the calling function, so each handler uses it once, at its start, before
// any use of filename.
#define CHECK_ONE_NAME(func_name)                        \
  VSCRIPT_FUNC_CHECK(args->size == 1, func_name);        \
  const char* filename = string_arg(args->args);         \
  VSCRIPT_FUNC_CHECK(filename != NULL, func_name)

// More than two arguments are allowed and the extra ones ignored; the second name's variable is
// called as the caller says.
#define CHECK_TWO_NAMES(func_name, second)               \
  VSCRIPT_FUNC_CHECK(args->size > 1, func_name);         \
  const char* filename = string_arg(args->args);         \
  VSCRIPT_FUNC_CHECK(filename != NULL, func_name);       \
  const char* second = string_arg(args->args + 1);       \
  VSCRIPT_FUNC_CHECK(second != NULL, func_name)

// Answers RET_OK, so a handler can return its call directly.
ret_t set_bool(value_t* result, bool value) {
  value_set_bool(result, value);
  return RET_OK;
}

ret_t set_owned_object(value_t* result, ve_object_t* obj) {
  value_set_object(result, obj);
  result->owns_payload = 1;
  return RET_OK;
}

// data [, size]: with two arguments a string without its terminator or a binary; with more an
// address and a byte count, used only inside the block the address belongs to.
ret_t data_from_args(vscript_t* vscript, vscript_args_t* args, const char* func_name,
                     fs_data_t* out) {
  // Zeroing leaves given false for every case below that does not set it.
  memset(out, 0, sizeof(*out));
  const value_t* v = args->args + 1;
  if (args->size == 2) {
    // With two arguments, values other than a string or binary with a payload leave given false
    // with RET_OK rather than an error.
    if (v->type == VALUE_TYPE_STRING && v->value.str != NULL) {
      *out = {v->value.str, (uint32_t)strlen(v->value.str), true};
    } else if (v->type == VALUE_TYPE_BINARY && v->value.binary_data.data != NULL) {
      *out = {v->value.binary_data.data, v->value.binary_data.size, true};
    }
    return RET_OK;
  }
  // With a third argument the second is read as an address and the third as its byte count: a
  // string "abc" with size 4 writes its text and terminator, while size 5 fails the check.
  uint32_t size = value_uint32(args->args + 2);
  const uint8_t* data = NULL;
  VSCRIPT_FUNC_CHECK(fargs_get_pointer_block(v, size, &data) == RET_OK, func_name);
  *out = {data, size, data != NULL && size > 0};
  return RET_OK;
}

bool write_all(fs_file_t* fp, const fs_data_t* d) {
  // A short write counts as failure, as does any negative answer from fs_file_write.
  return fs_file_write(fp, d->data, d->size) == (int32_t)d->size;
}

ret_t func_file_read_text(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_file_read_text");
  // Passing NULL for the size asks file_read for the content alone, taken as text and owned by the
  // result.
  char* content = (char*)file_read(filename, NULL);
  // An unreadable file goes through VSCRIPT_FUNC_CHECK like a wrong argument, not as a false
  // answer.
  VSCRIPT_FUNC_CHECK(content != NULL, "func_file_read_text");
  value_set_str(result, content);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_file_read_binary(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_file_read_binary");
  uint32_t size = 0;
  void* content = file_read(filename, &size);
  VSCRIPT_FUNC_CHECK(content != NULL, "func_file_read_binary");
  value_set_binary(result, content, size);
  result->owns_payload = 1;
  return RET_OK;
}

ret_t func_file_write(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size > 1, "func_file_write");
  const char* filename = string_arg(args->args);
  VSCRIPT_FUNC_CHECK(filename != NULL, "func_file_write");
  fs_data_t d;
  ret_t ret = data_from_args(vscript, args, "func_file_write", &d);
  if (ret != RET_OK) return ret;
  bool ok = false;
  if (d.given) {
    // The file is opened only when there is data, so nothing to write leaves any existing file
    // untouched; "wb+" empties the file first, and an empty string writes 0 bytes and answers
    // true, leaving an empty file.
    fs_file_t* fp = fs_open_file(os_fs(), filename, "wb+");
    if (fp != NULL) {
      ok = write_all(fp, &d);
      fs_file_close(fp);
    }
  }
  set_bool(result, ok);
  return ok ? RET_OK : RET_FAIL;
}

ret_t func_file_write_append(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size > 1, "func_file_write_append");
  const char* filename = string_arg(args->args);
  VSCRIPT_FUNC_CHECK(filename != NULL, "func_file_write_append");
  // The file is opened before the data arguments are read, so "ab+" creates it even when those
  // arguments are then rejected; it is closed on every path before returning.
  fs_file_t* fp = fs_open_file(os_fs(), filename, "ab+");
  VSCRIPT_FUNC_CHECK(fp != NULL, "func_file_write_append");
  fs_data_t d;
  ret_t ret = data_from_args(vscript, args, "func_file_write_append", &d);
  // Unlike file_write, appending no bytes answers false.
  bool ok = ret == RET_OK && d.given && d.size > 0 && write_all(fp, &d);
  fs_file_close(fp);
  if (ret != RET_OK) return ret;
  set_bool(result, ok);
  return ok ? RET_OK : RET_FAIL;
}

ret_t func_file_exist(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_file_exist");
  return set_bool(result, fs_file_exist(os_fs(), filename));
}

ret_t func_file_get_size(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_file_get_size");
  value_set_int32(result, fs_get_file_size(os_fs(), filename));
  return RET_OK;
}

// The file system counts a name that is already gone as removed; a script is told it was not.
ret_t func_file_remove(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_file_remove");
  bool ok = fs_file_exist(os_fs(), filename) && fs_remove_file(os_fs(), filename) == RET_OK;
  return set_bool(result, ok);
}

ret_t func_file_rename(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_TWO_NAMES("func_file_rename", new_name);
  return set_bool(result, fs_file_rename(os_fs(), filename, new_name) == RET_OK);
}

ret_t func_file_copy(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_TWO_NAMES("func_file_copy", dst_name);
  return set_bool(result, fs_copy_file(os_fs(), filename, dst_name) == RET_OK);
}

ret_t func_file_stat(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_file_stat");
  fs_stat_info_t st;
  // A path that cannot be examined answers RET_FAIL and leaves the result unset.
  if (fs_stat(os_fs(), filename, &st) != RET_OK) return RET_FAIL;
  ve_object_t* obj = object_default_create();
  if (obj == NULL) {
    vscript_set_error(vscript, RET_OOM, "func_file_stat", "obj != NULL not satisfied.");
    return RET_OOM;
  }
  ve_object_set_prop_uint32(obj, "dev", st.dev);
  // ino and mode are stored as 16-bit properties and nlink, uid and gid as signed 16-bit ones, so
  // larger numbers keep only their low 16 bits: an inode of 70000 reads as 4464.
  ve_object_set_prop_uint16(obj, "ino", st.ino);
  ve_object_set_prop_uint16(obj, "mode", st.mode);
  ve_object_set_prop_int16(obj, "nlink", st.nlink);
  ve_object_set_prop_int16(obj, "uid", st.uid);
  ve_object_set_prop_int16(obj, "gid", st.gid);
  ve_object_set_prop_uint32(obj, "rdev", st.rdev);
  ve_object_set_prop_uint64(obj, "size", st.size);
  ve_object_set_prop_uint64(obj, "atime", st.atime);
  ve_object_set_prop_uint64(obj, "mtime", st.mtime);
  ve_object_set_prop_uint64(obj, "ctime", st.ctime);
  ve_object_set_prop_bool(obj, "is_dir", st.is_dir);
  ve_object_set_prop_bool(obj, "is_link", st.is_link);
  ve_object_set_prop_bool(obj, "is_reg_file", st.is_reg_file);
  return set_owned_object(result, obj);
}

ret_t func_path_create(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_path_create");
  return set_bool(result, fs_create_dir_r(os_fs(), filename) == RET_OK);
}

ret_t func_path_remove(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_path_remove");
  return set_bool(result, fs_remove_dir_r(os_fs(), filename) == RET_OK);
}

ret_t func_path_exist(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_path_exist");
  return set_bool(result, path_exist(filename));
}

ret_t func_path_rename(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_TWO_NAMES("func_path_rename", new_name);
  return set_bool(result, fs_dir_rename(os_fs(), filename, new_name) == RET_OK);
}

// Used to leave the "." and ".." entries out of listings.
bool is_dots(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

ret_t append_entry(ve_object_t* array, const fs_item_t* item) {
  ve_object_t* entry = object_default_create();
  if (entry == NULL) return RET_OOM;  // skipped
  ve_object_set_prop_bool(entry, "is_dir", item->is_dir);
  ve_object_set_prop_bool(entry, "is_link", item->is_link);
  ve_object_set_prop_bool(entry, "is_reg_file", item->is_reg_file);
  ve_object_set_prop_str(entry, "name", item->name);
  value_t v;
  value_set_object(&v, entry);
  ret_t ret = object_array_push(array, &v);
  // The reference from object_default_create is dropped whether or not the push succeeded.
  ve_object_unref(entry);
  return ret;
}

ret_t func_path_list(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  CHECK_ONE_NAME("func_path_list");
  fs_dir_t* dir = fs_open_dir(os_fs(), filename);
  VSCRIPT_FUNC_CHECK(dir != NULL, "func_path_list");
  ve_object_t* array = object_array_create();
  if (array == NULL) {
    fs_dir_close(dir);
    vscript_set_error(vscript, RET_OOM, "func_path_list", "array != NULL not satisfied.");
    return RET_OOM;
  }
  fs_item_t item;
  while (fs_dir_read(dir, &item) == RET_OK) {
    // The answer of append_entry is not looked at: an entry that cannot be added is left out and
    // the listing goes on.
    if (!is_dots(item.name)) append_entry(array, &item);
  }
  fs_dir_close(dir);
  // Entries appear in the order fs_dir_read gives them.
  return set_owned_object(result, array);
}

ret_t path_result(value_t* result, fs_get_path_t get) {
  // Each getter fills a buffer of FS_PATH_SIZE; a failure answers RET_FAIL and leaves the result
  // unset.
  char path[FS_PATH_SIZE];
  if (get(os_fs(), path) != RET_OK) return RET_FAIL;
  value_dup_str(result, path);
  return RET_OK;
}

ret_t func_path_get_exe(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  return path_result(result, fs_get_exe);
}

ret_t func_path_get_cwd(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  return path_result(result, fs_get_cwd);
}

ret_t func_path_get_temp(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  return path_result(result, fs_get_temp_path);
}

ret_t func_path_get_user_storage_root(vscript_t* vscript, vscript_args_t* args,
                                      value_t* result) {
  (void)vscript;
  (void)args;
  return path_result(result, fs_get_user_storage_path);
}

ret_t func_path_get_app_root(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  (void)vscript;
  (void)args;
  // The app root comes from path_app_root into a PATH_BUF_SIZE buffer rather than through the file
  // system object.
  char path[PATH_BUF_SIZE];
  if (path_app_root(path) != RET_OK) return RET_FAIL;
  value_dup_str(result, path);
  return RET_OK;
}

ret_t func_fs_get_disk_info(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_fs_get_disk_info");
  const char* volume = string_arg(args->args);
  VSCRIPT_FUNC_CHECK(volume != NULL, "func_fs_get_disk_info");
  uint32_t free_kb = 0;
  uint32_t total_kb = 0;
  // A volume the file system cannot measure answers RET_FAIL with no result.
  if (fs_get_disk_info(os_fs(), volume, &free_kb, &total_kb) != RET_OK) return RET_FAIL;
  ve_object_t* obj = object_default_create();
  return_value_if_fail(obj != NULL, RET_OOM);
  // The counts are int32 kilobytes: a disk of 2 TiB or more shows as the largest count.
  ve_object_set_prop_int32(obj, "free_kb", free_kb > INT32_MAX ? INT32_MAX : (int32_t)free_kb);
  ve_object_set_prop_int32(obj, "total_kb", total_kb > INT32_MAX ? INT32_MAX : (int32_t)total_kb);
  return set_owned_object(result, obj);
}

// The NULL pair ends the table.
const vscript_func_table_item_t s_fs_funcs[] = {
    {"file_read_text", func_file_read_text},
    {"file_read_binary", func_file_read_binary},
    {"file_write", func_file_write},
    {"file_write_append", func_file_write_append},
    {"file_exist", func_file_exist},
    {"file_get_size", func_file_get_size},
    {"file_remove", func_file_remove},
    {"file_rename", func_file_rename},
    {"file_copy", func_file_copy},
    {"file_stat", func_file_stat},
    {"path_create", func_path_create},
    {"path_remove", func_path_remove},
    {"path_exist", func_path_exist},
    {"path_rename", func_path_rename},
    {"path_list", func_path_list},
    {"path_get_exe", func_path_get_exe},
    {"path_get_cwd", func_path_get_cwd},
    {"path_get_temp", func_path_get_temp},
    {"path_get_app_root", func_path_get_app_root},
    {"path_get_user_storage_root", func_path_get_user_storage_root},
    {"fs_get_disk_info", func_fs_get_disk_info},
    {NULL, NULL},
};

}  // namespace

ret_t vscript_fs_register(void) { return vscript_register_funcs(s_fs_funcs); }
