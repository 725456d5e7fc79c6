#pragma once
// A small key/value settings file: "key value key value ... " with one space after every token.
// The store reads the whole file when it is created and writes it whole on each save; entries
// keep their file order and new keys go to the end.
#include "core/slist.h"
#include "core/str.h"

typedef struct _config_item_t {
  str_t key;
  str_t value;
} config_item_t;

typedef struct _config_data_t {
  str_t path;     // "config/" and the store name
  slist_t items;  // config_item_t, file order then first-set order
} config_data_t;

// Creates the folder "config" when missing and reads config/<name> when it exists; a missing
// or unreadable file gives an empty store. NULL for a NULL name or without memory.
config_data_t* config_init_data(const char* name);
// Releases the path, every entry and the store.
ret_t config_deinit_data(config_data_t* store);

// Getters answer the first entry with that key, or the default.
int32_t config_get_key_val_int(config_data_t* store, const char* key, int32_t defval);
int32_t config_get_key_val_u8(config_data_t* store, const char* key, uint8_t defval);
float config_get_key_val_float(config_data_t* store, const char* key, float defval);
// Valid until the value of that key changes.
const char* config_get_key_val_str(config_data_t* store, const char* key, const char* defval);

// Setters replace the first entry with that key or append a new one.
ret_t config_set_key_val_str(config_data_t* store, const char* key, const char* value);
ret_t config_set_key_val_int(config_data_t* store, const char* key, int32_t value);
ret_t config_set_key_val_u8(config_data_t* store, const char* key, uint8_t value);
ret_t config_set_key_val_float(config_data_t* store, const char* key, float value);

// Writes every entry to the file. The text goes to a new file beside the old one first, which
// then replaces it, so a failed save leaves the previous file whole.
ret_t config_save(config_data_t* store);

// Appends the entries held in data (len bytes, the file format) to the store.
ret_t config_data_parse(config_data_t* store, char* data, uint32_t len);
