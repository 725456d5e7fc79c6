#pragma once
// Finds the resources of the application (fonts, images, styles, UI descriptions, strings,
// scripts, data) in the resource folder by theme, pixel ratio and locale, loads them through an
// exchangeable loader, caches fonts, styles and string tables, and tells listeners when assets
// are loaded or dropped (EVT_ASSET_LOADED, EVT_ASSET_REMOVED, EVT_ASSET_CACHE_CLEARED).
#include "core/asset_info.h"
#include "core/darray.h"
#include "core/emitter.h"
#include "core/system_info.h"

typedef struct _locale_info_t locale_info_t;

// Asset subtypes; 0 asks for any.
enum {
  ASSET_TYPE_IMAGE_RAW = 1,  // pre-converted bitmap as the image manager reads it
  ASSET_TYPE_IMAGE_BMP = 2,
  ASSET_TYPE_IMAGE_PNG = 3,
  ASSET_TYPE_IMAGE_JPG = 4,
  ASSET_TYPE_IMAGE_BSVG = 5,
  ASSET_TYPE_IMAGE_GIF = 6,
  ASSET_TYPE_IMAGE_RAW_FILE = 9,  // an image file found without extension
};
enum {
  ASSET_TYPE_FONT_TTF = 1,
  ASSET_TYPE_FONT_BMP = 2,
};
enum {
  ASSET_TYPE_SCRIPT_JS = 1,
  ASSET_TYPE_SCRIPT_LUA = 2,
};

typedef struct _asset_loader_t asset_loader_t;

typedef struct _asset_loader_vtable_t {
  asset_info_t* (*load)(asset_loader_t* loader, uint16_t type, uint16_t subtype, const char* path,
                        const char* name);
  bool (*exist)(asset_loader_t* loader, const char* path);
  ret_t (*destroy)(asset_loader_t* loader);
} asset_loader_vtable_t;

struct _asset_loader_t {
  const asset_loader_vtable_t* vt;
};

// Reads whole files through SDL's file streams.
asset_loader_t* asset_loader_default_create(void);
asset_info_t* asset_loader_load(asset_loader_t* loader, uint16_t type, uint16_t subtype,
                                const char* path, const char* name);
bool asset_loader_exist(asset_loader_t* loader, const char* path);
ret_t asset_loader_destroy(asset_loader_t* loader);

// Replaces all loading (load hook) or is asked when the search finds nothing (fallback).
typedef asset_info_t* (*assets_manager_load_asset_t)(void* ctx, uint16_t type, uint16_t subtype,
                                                     const char* name);
// Writes the folder part of an asset path for a theme, a ratio folder (NULL when the candidate
// has none) and a sub-folder.
typedef ret_t (*assets_manager_build_asset_dir_t)(void* ctx, char* path, uint32_t size,
                                                  const char* theme, const char* ratio,
                                                  const char* subpath);

typedef struct _assets_manager_t {
  emitter_t emitter;
  int32_t ref_count;
  char* name;      // applet name; NULL for the global manager
  char* theme;     // "default" after creation
  char* res_root;  // NULL: the system information's app_root
  darray_t assets;
  locale_info_t* locale_info;  // borrowed; NULL means the global one
  system_info_t* system_info;  // borrowed; NULL means the global one
  void* load_hook_ctx;
  assets_manager_load_asset_t load_hook;
  void* fallback_ctx;
  assets_manager_load_asset_t fallback_load;
  void* dir_builder_ctx;
  assets_manager_build_asset_dir_t dir_builder;
  asset_loader_t* loader;  // owned
} assets_manager_t;

assets_manager_t* assets_manager(void);
ret_t assets_manager_set(assets_manager_t* am);
assets_manager_t* assets_manager_create(uint32_t init_nr);
ret_t assets_manager_destroy(assets_manager_t* am);

ret_t assets_manager_set_res_root(assets_manager_t* am, const char* res_root);
const char* assets_manager_get_res_root(assets_manager_t* am);
ret_t assets_manager_set_theme(assets_manager_t* am, const char* theme);
const char* assets_manager_get_theme_name(assets_manager_t* am);
ret_t assets_manager_set_system_info(assets_manager_t* am, system_info_t* system_info);
ret_t assets_manager_set_locale_info(assets_manager_t* am, locale_info_t* locale_info);
ret_t assets_manager_set_loader(assets_manager_t* am, asset_loader_t* loader);
ret_t assets_manager_set_load_hook(assets_manager_t* am, assets_manager_load_asset_t hook,
                                   void* ctx);
ret_t assets_manager_set_fallback_loader(assets_manager_t* am, assets_manager_load_asset_t load,
                                         void* ctx);
ret_t assets_manager_set_dir_builder(assets_manager_t* am, assets_manager_build_asset_dir_t builder,
                                     void* ctx);

// The asset with one reference for the caller, or NULL. "$locale$" in the name is tried as
// language_COUNTRY, language, and nothing.
asset_info_t* assets_manager_ref(assets_manager_t* am, asset_type_t type, const char* name);
asset_info_t* assets_manager_ref_ex(assets_manager_t* am, asset_type_t type, uint16_t subtype,
                                    const char* name);
// Drops the caller's reference; the last one emits EVT_ASSET_REMOVED first.
ret_t assets_manager_unref(assets_manager_t* am, asset_info_t* info);
asset_info_t* assets_manager_load(assets_manager_t* am, asset_type_t type, const char* name);
// The file the search would read for an asset that is not an image, for readers that open it
// themselves (size bytes at path). RET_NOT_FOUND when the asset comes from memory (the cache
// or a load hook) or from no file.
ret_t assets_manager_get_asset_path(assets_manager_t* am, asset_type_t type, const char* name,
                                    char* path, uint32_t size);
ret_t assets_manager_preload(assets_manager_t* am, asset_type_t type, const char* name);
asset_info_t* assets_manager_find_in_cache(assets_manager_t* am, asset_type_t type,
                                           uint16_t subtype, const char* name);
ret_t assets_manager_add(assets_manager_t* am, asset_info_t* info);
ret_t assets_manager_add_data(assets_manager_t* am, const char* name, uint16_t type,
                              uint16_t subtype, const uint8_t* data, uint32_t size);
ret_t assets_manager_clear_type(assets_manager_t* am, asset_type_t type);
ret_t assets_manager_clear_asset(assets_manager_t* am, asset_type_t type, const char* name);
ret_t assets_manager_clear_all(assets_manager_t* am);

// Only fonts, styles and string tables stay in the cache.
bool asset_type_is_cached(asset_type_t type);
// "font", "image", ...; NULL for an unknown type.
const char* asset_type_to_name(asset_type_t type);
// ASSET_TYPE_NONE for an unknown name.
asset_type_t asset_type_from_name(const char* name);

// Per-applet managers, shared by applet name.
ret_t assets_managers_set_applets_root(const char* path);
bool assets_managers_has_applets_root(void);
assets_manager_t* assets_managers_ref(const char* name);
ret_t assets_managers_unref(assets_manager_t* am);
ret_t assets_managers_set_theme(const char* theme);
