#pragma once
// The current language and country, the string table of that locale and the listeners of
// locale changes (EVT_LOCALE_CHANGED).
#include "core/asset_info.h"
#include "core/emitter.h"

typedef struct _assets_manager_t assets_manager_t;

// Sent on the locale's emitter after the locale and its string table changed.
#define EVT_LOCALE_CHANGED 291

// Asked for ids the string table lacks; NULL when it has no answer either.
typedef const char* (*locale_info_tr_t)(const char* text);

typedef struct _locale_info_t {
  char country[3];
  char language[3];
  assets_manager_t* assets_manager;  // borrowed; NULL means the global assets manager
  char* name;                        // applet name; NULL for the global locale
  int32_t ref_count;
  asset_info_t* strings;  // one reference held; NULL when no table was found
  emitter_t* emitter;
  locale_info_tr_t custom_tr;
} locale_info_t;

locale_info_t* locale_info(void);
ret_t locale_info_set(locale_info_t* locale_info);
// NULL language and country give "en" "US".
locale_info_t* locale_info_create(const char* language, const char* country);
locale_info_t* locale_info_create_internal(const char* language, const char* country,
                                           assets_manager_t* am);
ret_t locale_info_destroy(locale_info_t* locale_info);

// The translation of text, or text itself.
const char* locale_info_tr(locale_info_t* locale_info, const char* text);
ret_t locale_info_change(locale_info_t* locale_info, const char* language, const char* country);
ret_t locale_info_reload(locale_info_t* locale_info);
uint32_t locale_info_on(locale_info_t* locale_info, uint32_t type, event_handler_t on_event,
                        void* ctx);
ret_t locale_info_off(locale_info_t* locale_info, uint32_t id);
ret_t locale_info_set_assets_manager(locale_info_t* locale_info, assets_manager_t* am);
ret_t locale_info_set_custom_tr(locale_info_t* locale_info, locale_info_tr_t custom_tr);

// Per-applet locale informations, shared by applet name: each follows the global locale, reads
// the applet's string table and translates what that lacks through the global one.
locale_info_t* locale_infos_ref(const char* name);
ret_t locale_infos_unref(locale_info_t* locale_info);
ret_t locale_infos_change(const char* language, const char* country);
ret_t locale_infos_reload_all(void);
