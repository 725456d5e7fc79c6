/*
 * Keeps settings as a list of key/value items backed by a file in the config directory. The file
 * is one run of space-separated tokens, read in pairs as key then value. config_init_data loads
 * it, and the getters look up an item by key and fall back to the caller's default. The setters
 * change a value in place or append a new item. config_save writes the whole list to a side file
 * and renames it over the original.
 */
#include "module_link/config_data.h"

#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "io/fs.h"

static const char* CONFIG_DIR = "config";

static ret_t config_item_destroy(void* data) {
  config_item_t* item = (config_item_t*)data;
  str_reset(&item->key);
  str_reset(&item->value);
  VE_FREE(item);
  return RET_OK;
}

// Registered as the list's compare function, which config_find relies on to match an item against
// a key string.
static int config_item_compare_key(const void* element, const void* key) {
  return ve_strcmp(((const config_item_t*)element)->key.str, (const char*)key);
}

static config_item_t* config_find(config_data_t* store, const char* key) {
  return_value_if_fail(store != NULL && key != NULL, NULL);
  return (config_item_t*)slist_find(&store->items, (void*)key);
}

static ret_t config_append(config_data_t* store, const char* key, const char* value) {
  config_item_t* item = VE_ZALLOC(config_item_t);
  return_value_if_fail(item != NULL, RET_OOM);
  // On any failure the item is freed here, since the list takes it over only once slist_append
  // succeeds.
  if (str_set(&item->key, key) != RET_OK || str_set(&item->value, value) != RET_OK ||
      slist_append(&store->items, item) != RET_OK) {
    config_item_destroy(item);
    return RET_OOM;
  }
  return RET_OK;
}

ret_t config_data_parse(config_data_t* store, char* data, uint32_t len) {
  return_value_if_fail(store != NULL && (data != NULL || len == 0), RET_BAD_PARAMS);
  for (uint32_t i = 0; i < len; i++) {
    // Spaces become terminators in the caller's buffer, so each token ends at a NUL. The
    // ve_strnlen limit keeps the scan inside len even without a final terminator. Two spaces in a
    // row make an empty token: "a  b" gives a with value "" and b with value "".
    if (data[i] == ' ') data[i] = '\0';
  }
  uint32_t pos = 0;
  while (pos < len) {
    uint32_t key_len = ve_strnlen(data + pos, len - pos);
    str_t key;
    str_init(&key, 0);
    ret_t ret = str_set_with_len(&key, data + pos, key_len);
    pos += key_len + 1;
    // A last key without a value gets an empty one.
    uint32_t value_len = pos < len ? ve_strnlen(data + pos, len - pos) : 0;
    str_t value;
    str_init(&value, 0);
    if (ret == RET_OK) ret = str_set_with_len(&value, pos < len ? data + pos : "", value_len);
    pos += value_len + 1;
    // Every pair is appended, so a key repeated in the file gives two items.
    if (ret == RET_OK) ret = config_append(store, key.str, value.str);
    str_reset(&key);
    str_reset(&value);
    return_value_if_fail(ret == RET_OK, ret);
  }
  return RET_OK;
}

static ret_t config_load_file(config_data_t* store) {
  // A missing or unreadable file leaves an empty store and still counts as success.
  if (!file_exist(store->path.str)) return RET_OK;
  uint32_t len = 0;
  char* data = (char*)file_read(store->path.str, &len);
  if (data == NULL) return RET_OK;
  ret_t ret = config_data_parse(store, data, len);
  ve_mem_free(data);
  return ret;
}

config_data_t* config_init_data(const char* name) {
  return_value_if_fail(name != NULL, NULL);
  config_data_t* store = VE_ZALLOC(config_data_t);
  return_value_if_fail(store != NULL, NULL);
  slist_init(&store->items, config_item_destroy, config_item_compare_key);
  // The config directory is created when missing; the path becomes "config/" followed by name.
  if (!fs_dir_exist(os_fs(), CONFIG_DIR)) fs_create_dir_r(os_fs(), CONFIG_DIR);
  if (str_set(&store->path, CONFIG_DIR) != RET_OK ||
      str_append_more(&store->path, "/", name, NULL) != RET_OK ||
      config_load_file(store) != RET_OK) {
    config_deinit_data(store);
    return NULL;
  }
  return store;
}

ret_t config_deinit_data(config_data_t* store) {
  return_value_if_fail(store != NULL, RET_BAD_PARAMS);
  str_reset(&store->path);
  slist_deinit(&store->items);
  VE_FREE(store);
  return RET_OK;
}

int32_t config_get_key_val_int(config_data_t* store, const char* key, int32_t defval) {
  config_item_t* item = config_find(store, key);
  return item != NULL ? ve_atoi(item->value.str) : defval;
}

int32_t config_get_key_val_u8(config_data_t* store, const char* key, uint8_t defval) {
  // No range check is made: a stored "300" comes back as 300.
  return config_get_key_val_int(store, key, defval);
}

float config_get_key_val_float(config_data_t* store, const char* key, float defval) {
  config_item_t* item = config_find(store, key);
  return item != NULL ? (float)ve_atof(item->value.str) : defval;
}

const char* config_get_key_val_str(config_data_t* store, const char* key, const char* defval) {
  config_item_t* item = config_find(store, key);
  if (item == NULL) return defval;
  // The pointer is the item's own string, not a copy.
  return item->value.str != NULL ? item->value.str : "";
}

ret_t config_set_key_val_str(config_data_t* store, const char* key, const char* value) {
  return_value_if_fail(store != NULL && key != NULL && value != NULL, RET_BAD_PARAMS);
  config_item_t* item = config_find(store, key);
  return item != NULL ? str_set(&item->value, value) : config_append(store, key, value);
}

ret_t config_set_key_val_int(config_data_t* store, const char* key, int32_t value) {
  char text[32];
  ve_snprintf(text, sizeof(text), "%d", value);
  return config_set_key_val_str(store, key, text);
}

ret_t config_set_key_val_u8(config_data_t* store, const char* key, uint8_t value) {
  return config_set_key_val_int(store, key, value);
}

ret_t config_set_key_val_float(config_data_t* store, const char* key, float value) {
  char text[64];
  ve_snprintf(text, sizeof(text), "%lf", (double)value);
  return config_set_key_val_str(store, key, text);
}

typedef struct _config_text_t {
  str_t text;
  ret_t ret;
} config_text_t;

// Each item adds "key value " with a trailing space, the form config_data_parse splits, so keys
// and values must hold no space or they come back as extra tokens. After the first failure the
// rest are skipped while the walk still runs to the end.
static ret_t config_append_item(void* ctx, const void* element) {
  config_text_t* out = (config_text_t*)ctx;
  const config_item_t* item = (const config_item_t*)element;
  if (out->ret == RET_OK) {
    out->ret = str_append_more(&out->text, item->key.str != NULL ? item->key.str : "", " ",
                               item->value.str != NULL ? item->value.str : "", " ", NULL);
  }
  return RET_OK;
}

ret_t config_save(config_data_t* store) {
  return_value_if_fail(store != NULL && store->path.str != NULL, RET_BAD_PARAMS);
  // A text cut short by a failed append is never written.
  config_text_t out = {.text = {}, .ret = RET_OK};
  str_init(&out.text, 256);
  slist_foreach(&store->items, config_append_item, &out);
  str_t tmp_path;
  str_init(&tmp_path, 0);
  ret_t ret = out.ret;
  if (ret == RET_OK) ret = str_set(&tmp_path, store->path.str);
  if (ret == RET_OK) ret = str_append(&tmp_path, ".new");
  if (ret == RET_OK) {
    const char* text = out.text.str != NULL ? out.text.str : "";
    // Writing to path plus ".new" and then renaming keeps the old file whole if the write fails;
    // the side file is removed on any failure.
    ret = file_write(tmp_path.str, text, out.text.size);
    if (ret == RET_OK) ret = fs_file_rename(os_fs(), tmp_path.str, store->path.str);
    if (ret != RET_OK) file_remove(tmp_path.str);
  }
  str_reset(&out.text);
  str_reset(&tmp_path);
  return ret;
}
