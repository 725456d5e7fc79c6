/*
 * Keeps the global locale and per-applet locales, each a language and country code with a
 * ref-counted string table asset fetched from an assets manager. Changing the codes drops the held
 * table, clears the manager's cached string tables, loads "language_COUNTRY" or else "language",
 * then emits EVT_LOCALE_CHANGED. Translation binary-searches the table and falls back to a custom
 * translator. Applet locales are shared by name and copy the global codes when made. Each holds a
 * reference on its applet's assets manager and falls back to the global locale's translation.
 */
#include "io/resources/locale_info.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "io/resources/assets_manager.h"

namespace {

// Length passed to ve_strncpy for the language and country codes.
const uint32_t CODE_LEN = 2;
// Big enough for names such as "en_US"; ve_snprintf truncates longer names to fit.
const uint32_t TABLE_NAME_SIZE = 15;
// A string table: 2 unread bytes, the entry count, then (id offset, text offset) per entry.
const uint32_t TABLE_HEAD_SIZE = 4;
// Two little-endian 32-bit offsets, id then text, each counted from the start of the table data.
const uint32_t TABLE_ENTRY_SIZE = 8;

// The global locale; read by system info through read_global_locale once locale_info_set has run.
locale_info_t* s_locale_info = NULL;

assets_manager_t* locale_assets(locale_info_t* info) {
  // Locales made without a manager use the global one, both for loading and for returning tables.
  return info->assets_manager != NULL ? info->assets_manager : assets_manager();
}

uint32_t read_u32_le(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

uint32_t table_count(const asset_info_t* table) {
  // Little-endian 16-bit count in bytes 2 and 3; bytes 03 00 give 3 entries.
  return (uint32_t)table->data[2] | (uint32_t)table->data[3] << 8;
}

// The zero-terminated text at offset, or NULL when it does not end inside the table.
const char* table_text(const asset_info_t* table, uint32_t offset) {
  if (offset >= table->size) return NULL;
  const char* text = (const char*)table->data + offset;
  // Searching only up to the table's end means a text that runs past it is refused instead of read
  // beyond the data.
  return memchr(text, '\0', table->size - offset) != NULL ? text : NULL;
}

const char* table_lookup(const asset_info_t* table, const char* id) {
  // Entries must be sorted by id in strcmp order. For ids "cancel", "ok", "save", looking up "ok"
  // gives low 0, high 2, mid 1, found at once. With n 0, high is -1 and the loop never runs.
  if (table->size < TABLE_HEAD_SIZE) return NULL;
  uint32_t n = table_count(table);
  // With 3 entries the table must hold at least 4 + 3 * 8 = 28 bytes before any entry is read.
  if ((uint64_t)TABLE_HEAD_SIZE + (uint64_t)n * TABLE_ENTRY_SIZE > table->size) return NULL;
  int64_t low = 0, high = (int64_t)n - 1;
  while (low <= high) {
    int64_t mid = low + (high - low) / 2;
    const uint8_t* entry = table->data + TABLE_HEAD_SIZE + mid * TABLE_ENTRY_SIZE;
    const char* key = table_text(table, read_u32_le(entry));
    // A broken id offset ends the search with no result.
    if (key == NULL) return NULL;
    int cmp = strcmp(key, id);
    if (cmp == 0) return table_text(table, read_u32_le(entry + 4));
    if (cmp < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return NULL;
}

// Every entry lies inside the table and each of its two texts ends inside it.
bool table_is_sound(const asset_info_t* table) {
  if (table->size < TABLE_HEAD_SIZE) return false;
  uint32_t n = table_count(table);
  if ((uint64_t)TABLE_HEAD_SIZE + (uint64_t)n * TABLE_ENTRY_SIZE > table->size) return false;
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* entry = table->data + TABLE_HEAD_SIZE + (uint64_t)i * TABLE_ENTRY_SIZE;
    if (table_text(table, read_u32_le(entry)) == NULL) return false;
    if (table_text(table, read_u32_le(entry + 4)) == NULL) return false;
  }
  return true;
}

// The strings asset of that name; a damaged one is reported with its name and not kept, so that
// the locale goes on as without a table. *damaged is set when one was refused.
asset_info_t* load_table(assets_manager_t* am, const char* name, bool* damaged) {
  asset_info_t* table = assets_manager_ref(am, ASSET_TYPE_STRINGS, name);
  // A sound table is returned with the reference the caller now owns.
  if (table == NULL || table_is_sound(table)) return table;
  log_warn("string table %s is damaged: not used\n", name);
  assets_manager_unref(am, table);
  *damaged = true;
  return NULL;
}

const char* read_global_locale(bool country) {
  // NULL lets system info know no global locale is set.
  if (s_locale_info == NULL) return NULL;
  return country ? s_locale_info->country : s_locale_info->language;
}

}  // namespace

locale_info_t* locale_info(void) { return s_locale_info; }

ret_t locale_info_set(locale_info_t* locale_info) {
  s_locale_info = locale_info;
  // Makes system info take its language and country from whichever locale is global at read time.
  system_info_set_locale_reader(read_global_locale);
  return RET_OK;
}

locale_info_t* locale_info_create(const char* language, const char* country) {
  return locale_info_create_internal(language, country, NULL);
}

locale_info_t* locale_info_create_internal(const char* language, const char* country,
                                           assets_manager_t* am) {
  // Zeroed codes differ from any non-empty code, so the change below always loads the first table.
  locale_info_t* info = VE_ZALLOC(locale_info_t);
  return_value_if_fail(info != NULL, NULL);
  info->assets_manager = am;
  info->ref_count = 1;
  info->emitter = emitter_create();
  if (info->emitter == NULL) {
    ve_mem_free(info);
    return NULL;
  }
  locale_info_change(info, language, country);
  return info;
}

ret_t locale_info_destroy(locale_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  // Must run while the manager still exists, since the table's reference belongs to it.
  if (info->strings != NULL) assets_manager_unref(locale_assets(info), info->strings);
  emitter_destroy(info->emitter);
  ve_mem_free(info->name);
  // Clears the global pointer so later readers see no locale instead of freed memory.
  if (s_locale_info == info) s_locale_info = NULL;
  ve_mem_free(info);
  return RET_OK;
}

const char* locale_info_tr(locale_info_t* info, const char* text) {
  if (info == NULL || text == NULL || info->strings == NULL) return text;
  const char* tr = table_lookup(info->strings, text);
  // The custom translator is asked only when a table is loaded but has no entry for the text.
  if (tr == NULL && info->custom_tr != NULL) tr = info->custom_tr(text);
  // A found string points into the table and stays valid only until the next reload or change.
  return tr != NULL ? tr : text;
}

ret_t locale_info_reload(locale_info_t* info) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  assets_manager_t* am = locale_assets(info);
  if (info->strings != NULL) {
    assets_manager_unref(am, info->strings);
    info->strings = NULL;
    // Dropping cached string tables makes the next load read the table again from its source.
    assets_manager_clear_type(am, ASSET_TYPE_STRINGS);
  }
  char name[TABLE_NAME_SIZE];
  ve_snprintf(name, sizeof(name), "%s_%s", info->language, info->country);
  bool damaged = false;
  info->strings = load_table(am, name, &damaged);
  if (info->strings == NULL) info->strings = load_table(am, info->language, &damaged);
  // A damaged first table still reports RET_BAD_PARAMS even if the language-only table then loads.
  return damaged ? RET_BAD_PARAMS : RET_OK;
}

ret_t locale_info_change(locale_info_t* info, const char* language, const char* country) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  // NULL codes default to en and US.
  if (country == NULL) country = "US";
  if (language == NULL) language = "en";
  if (strcmp(info->country, country) == 0 && strcmp(info->language, language) == 0) {
    return RET_OK;
  }
  // Dispatched only after the reload, so listeners see the new codes and table.
  event_t e = event_init(EVT_LOCALE_CHANGED, info);
  ve_strncpy(info->country, country, CODE_LEN);
  ve_strncpy(info->language, language, CODE_LEN);
  locale_info_reload(info);
  emitter_dispatch(info->emitter, &e);
  return RET_OK;
}

uint32_t locale_info_on(locale_info_t* info, uint32_t type, event_handler_t on_event, void* ctx) {
  (void)type;
  return_value_if_fail(info != NULL && on_event != NULL, 0);
  // The type argument is ignored; only EVT_LOCALE_CHANGED is subscribed. Returns 0 on bad
  // parameters.
  return emitter_on(info->emitter, EVT_LOCALE_CHANGED, on_event, ctx);
}

ret_t locale_info_off(locale_info_t* info, uint32_t id) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  return emitter_off(info->emitter, id);
}

ret_t locale_info_set_assets_manager(locale_info_t* info, assets_manager_t* am) {
  return_value_if_fail(info != NULL && am != NULL, RET_BAD_PARAMS);
  // Only later reloads use the new manager; the table now held is not reloaded.
  info->assets_manager = am;
  return RET_OK;
}

ret_t locale_info_set_custom_tr(locale_info_t* info, locale_info_tr_t custom_tr) {
  return_value_if_fail(info != NULL, RET_BAD_PARAMS);
  info->custom_tr = custom_tr;
  return RET_OK;
}

namespace {

darray_t* s_applet_locales = NULL;

const char* tr_with_global(const char* text) {
  locale_info_t* global = locale_info();
  // NULL when no global locale exists, so locale_info_tr returns the text unchanged.
  return global != NULL ? locale_info_tr(global, text) : NULL;
}

locale_info_t* find_applet_locale(const char* name) {
  for (uint32_t i = 0; s_applet_locales != NULL && i < s_applet_locales->size; i++) {
    locale_info_t* info = (locale_info_t*)s_applet_locales->elms[i];
    if (info->name != NULL && strcmp(info->name, name) == 0) return info;
  }
  return NULL;
}

}  // namespace

locale_info_t* locale_infos_ref(const char* name) {
  // A global locale is required because a new applet locale starts from its codes.
  return_value_if_fail(name != NULL && locale_info() != NULL, NULL);
  locale_info_t* info = find_applet_locale(name);
  if (info != NULL) {
    info->ref_count++;
    return info;
  }
  if (s_applet_locales == NULL) s_applet_locales = darray_create(3, NULL, NULL);
  return_value_if_fail(s_applet_locales != NULL, NULL);
  // This manager reference is held until the last locale_infos_unref for this name.
  assets_manager_t* am = assets_managers_ref(name);
  return_value_if_fail(am != NULL, NULL);
  locale_info_t* global = locale_info();
  info = locale_info_create_internal(global->language, global->country, am);
  if (info != NULL) info->name = ve_strdup(name);
  // Each failure undoes what was made, including the manager reference.
  if (info == NULL || info->name == NULL || darray_push(s_applet_locales, info) != RET_OK) {
    if (info != NULL) locale_info_destroy(info);
    assets_managers_unref(am);
    return NULL;
  }
  // Set after creation, so applet lookups that miss fall back to the global table.
  info->custom_tr = tr_with_global;
  // Lets the applet's manager resolve "$locale$" names with this locale's codes.
  assets_manager_set_locale_info(am, info);
  return info;
}

ret_t locale_infos_unref(locale_info_t* info) {
  return_value_if_fail(info != NULL && s_applet_locales != NULL, RET_BAD_PARAMS);
  if (info->ref_count > 1) {
    info->ref_count--;
    return RET_OK;
  }
  // Taken out of the list first so find_applet_locale cannot return it once destroyed.
  darray_remove(s_applet_locales, info);
  assets_manager_t* am = info->assets_manager;
  // The string table goes back to the applet's manager before that manager is released.
  locale_info_destroy(info);
  assets_managers_unref(am);
  // The list is freed once empty and made again by the next locale_infos_ref.
  if (s_applet_locales->size == 0) {
    darray_destroy(s_applet_locales);
    s_applet_locales = NULL;
  }
  return RET_OK;
}

ret_t locale_infos_change(const char* language, const char* country) {
  // Global first, then every applet locale; each reloads from its own manager, and failures are
  // ignored.
  locale_info_change(locale_info(), language, country);
  for (uint32_t i = 0; s_applet_locales != NULL && i < s_applet_locales->size; i++) {
    locale_info_change((locale_info_t*)s_applet_locales->elms[i], language, country);
  }
  return RET_OK;
}

ret_t locale_infos_reload_all(void) {
  // Forces each locale to drop and read again its string table even when the codes are unchanged.
  locale_info_reload(locale_info());
  for (uint32_t i = 0; s_applet_locales != NULL && i < s_applet_locales->size; i++) {
    locale_info_reload((locale_info_t*)s_applet_locales->elms[i]);
  }
  return RET_OK;
}
