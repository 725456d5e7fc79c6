#include "io/resources/assets_manager.h"

#include <strings.h>

#include "core/log.h"
#include "core/mem.h"
#include "core/path.h"
#include "core/utils.h"
#include "io/resources/locale_info.h"

namespace {

// Path buffers hold 260 characters plus the terminator, hence the `PATH_MAX_LEN + 1` sizes below.
const uint32_t PATH_MAX_LEN = 260;
const uint32_t APPLET_CACHE_CAPACITY = 5;
const uint32_t APPLETS_INIT_CAPACITY = 3;
const uint32_t LOCALE_NAME_SIZE = 32;
const char* const DEFAULT_THEME = "default";
const char* const FILE_PREFIX = "file://";

// `s_assets_manager` is the global manager, which applet managers fall back to.
// `s_applet_managers` is the registry of named applet managers, created on first use.
// `s_applets_root` is the folder that holds one sub-folder per applet.
assets_manager_t* s_assets_manager = NULL;
darray_t* s_applet_managers = NULL;
char* s_applets_root = NULL;

typedef struct _asset_type_row_t {
  const char* name;
  asset_type_t type;
} asset_type_row_t;

// Maps type names both ways, used by `asset_type_to_name` and `asset_type_from_name`.
const asset_type_row_t s_type_names[] = {
    {"font", ASSET_TYPE_FONT},       {"image", ASSET_TYPE_IMAGE}, {"style", ASSET_TYPE_STYLE},
    {"ui", ASSET_TYPE_UI},           {"strings", ASSET_TYPE_STRINGS}, {"xml", ASSET_TYPE_XML},
    {"flow", ASSET_TYPE_FLOW},       {"data", ASSET_TYPE_DATA},   {"script", ASSET_TYPE_SCRIPT},
};

// One place an asset may be: a sub-folder of the theme's "raw" folder and an extension.
typedef struct _candidate_t {
  const char* subpath;
  const char* ext;   // "" for none
  uint16_t subtype;  // given to the asset found here
  bool ratio;        // inside the pixel-ratio folder
} candidate_t;

typedef struct _extension_subtype_t {
  const char* ext;
  uint16_t subtype;
} extension_subtype_t;

const extension_subtype_t s_file_subtypes[] = {
    {".gif", ASSET_TYPE_IMAGE_GIF}, {".png", ASSET_TYPE_IMAGE_PNG},
    {".bmp", ASSET_TYPE_IMAGE_BMP}, {".bsvg", ASSET_TYPE_IMAGE_BSVG},
    {".jpg", ASSET_TYPE_IMAGE_JPG}, {".jpeg", ASSET_TYPE_IMAGE_JPG},
    {".ttf", ASSET_TYPE_FONT_TTF},
};

// A manager's own system and locale info override the process-wide ones.
system_info_t* manager_system_info(assets_manager_t* am) {
  return am->system_info != NULL ? am->system_info : system_info_get_global();
}

locale_info_t* manager_locale_info(assets_manager_t* am) {
  return am->locale_info != NULL ? am->locale_info : locale_info();
}

void emit(assets_manager_t* am, uint32_t type, int32_t asset_type, asset_info_t* info) {
  assets_event_t e;
  assets_event_init(&e, am, type, asset_type, info);
  emitter_dispatch(&am->emitter, &e.e);
}

// The cache owns one reference per entry, so removing an entry releases exactly that reference.
ret_t asset_cache_destroy(void* data) { return asset_info_unref((asset_info_t*)data); }

// These comparers answer only "match" (0) or "no match" (-1). They serve find and remove-all, not
// ordering.
int asset_compare_type(const void* element, const void* data) {
  return ((const asset_info_t*)element)->type == ((const asset_info_t*)data)->type ? 0 : -1;
}

int asset_compare_type_and_name(const void* element, const void* data) {
  const asset_info_t* a = (const asset_info_t*)element;
  const asset_info_t* key = (const asset_info_t*)data;
  return a->type == key->type && strcmp(a->name, key->name) == 0 ? 0 : -1;
}

// The pixel ratio picks the folder: 3.0 gives "x3", 2.5 gives "x2", 1.5 gives "x1". With no system
// info, the NULL answer makes `build_path` fail with `RET_BAD_PARAMS`.
const char* ratio_folder(assets_manager_t* am) {
  system_info_t* info = manager_system_info(am);
  if (info == NULL) return NULL;
  if (info->device_pixel_ratio >= 3) return "x3";
  if (info->device_pixel_ratio >= 2) return "x2";
  return "x1";
}

// The extension is not doubled when the name already ends with it.
ret_t append_name(char* path, const char* name, const char* ext) {
  uint32_t len = (uint32_t)strlen(path);
  // Writes "/name" after the folder. Overflow is checked against the 260-character limit, not only
  // against `snprintf`'s own truncation.
  int n = ve_snprintf(path + len, PATH_MAX_LEN + 1 - len, "/%s", name);
  if (n < 0 || len + (uint32_t)n > PATH_MAX_LEN) return RET_FAIL;
  const char* dot = strrchr(name, '.');
  // With extension ".png", "logo" becomes "logo.png" and "logo.png" stays as it is. An empty
  // extension leaves the name alone.
  if (*ext == '\0' || (dot != NULL && strcmp(dot, ext) == 0)) return RET_OK;
  return ve_str_append(path, PATH_MAX_LEN + 1, ext);
}

ret_t build_path(assets_manager_t* am, const char* theme, const candidate_t* c, const char* name,
                 char* path) {
  const char* ratio = ratio_folder(am);
  return_value_if_fail(ratio != NULL, RET_BAD_PARAMS);
  // A directory builder, when set, gets the first chance to produce the folder. It receives the
  // ratio folder only for ratio candidates. Its path gets name and extension appended directly,
  // without the check against a doubled extension.
  if (am->dir_builder != NULL &&
      am->dir_builder(am->dir_builder_ctx, path, PATH_MAX_LEN + 1, theme, c->ratio ? ratio : NULL,
                      c->subpath) == RET_OK) {
    uint32_t len = (uint32_t)strlen(path);
    int n = ve_snprintf(path + len, PATH_MAX_LEN + 1 - len, "/%s%s", name, c->ext);
    return n >= 0 && len + (uint32_t)n <= PATH_MAX_LEN ? RET_OK : RET_FAIL;
  }
  // The default layout is root, "assets", theme, "raw", sub-folder and, for ratio candidates, the
  // ratio folder. With no root, an empty string stands in for it.
  const char* root = assets_manager_get_res_root(am);
  ret_t ret = path_build(path, PATH_MAX_LEN + 1, root != NULL ? root : "", "assets", theme, "raw",
                         c->subpath, c->ratio ? ratio : "", NULL);
  return_value_if_fail(ret == RET_OK, ret);
  return append_name(path, name, c->ext);
}

asset_info_t* load_candidate(assets_manager_t* am, uint16_t type, const char* theme,
                             const candidate_t* c, const char* name) {
  char path[PATH_MAX_LEN + 1];
  if (build_path(am, theme, c, name, path) != RET_OK) return NULL;
  // The JPG candidate tries ".jpg" first. If that file is missing, its last four characters are
  // rewritten to ".jpeg", which is one byte longer, hence the `len + 1` check. For example,
  // "images/x1/photo.jpg" becomes "images/x1/photo.jpeg".
  if (c->subtype == ASSET_TYPE_IMAGE_JPG && !asset_loader_exist(am->loader, path)) {
    uint32_t len = (uint32_t)strlen(path);
    if (len < 4 || len + 1 > PATH_MAX_LEN) return NULL;
    strcpy(path + len - 4, ".jpeg");
  }
  return asset_loader_load(am->loader, type, c->subtype, path, name);
}

// The image candidate of one subtype, or false when the subtype has none.
bool image_candidate(uint16_t subtype, bool in_xx, candidate_t* c) {
  static const char* const exts[] = {"", "", ".bmp", ".png", ".jpg", ".bsvg", ".gif", "", "", ""};
  // `exts` is indexed by subtype value, so a subtype outside the table, or one listed here, has no
  // candidate.
  if (subtype >= ARRAY_SIZE(exts) || subtype == 1 || subtype == 7 || subtype == 8) return false;
  // BSVG images live in their own folder without a ratio sub-folder. Other images are either in
  // the ratio folder or, with `in_xx`, in "images/xx" with no ratio folder.
  if (subtype == ASSET_TYPE_IMAGE_BSVG) {
    *c = {"images/svg", exts[subtype], subtype, false};
  } else {
    *c = {in_xx ? "images/xx" : "images", exts[subtype], subtype, !in_xx};
  }
  return true;
}

asset_info_t* search_image(assets_manager_t* am, const char* theme, uint16_t subtype,
                           const char* name) {
  // The first hit wins, in this order: the requested subtype in the ratio folder, then PNG, BMP,
  // JPG and GIF in the ratio folder, the same four in "xx", then BSVG, and finally the raw-file
  // candidate in the ratio folder and then in "xx".
  static const uint16_t order[] = {ASSET_TYPE_IMAGE_PNG, ASSET_TYPE_IMAGE_BMP,
                                   ASSET_TYPE_IMAGE_JPG, ASSET_TYPE_IMAGE_GIF};
  candidate_t c;
  asset_info_t* info = NULL;
  if (subtype != 0 && image_candidate(subtype, false, &c)) {
    info = load_candidate(am, ASSET_TYPE_IMAGE, theme, &c, name);
  }
  for (int xx = 0; xx < 2 && info == NULL; xx++) {
    for (uint32_t i = 0; i < ARRAY_SIZE(order) && info == NULL; i++) {
      image_candidate(order[i], xx != 0, &c);
      info = load_candidate(am, ASSET_TYPE_IMAGE, theme, &c, name);
    }
  }
  if (info == NULL && image_candidate(ASSET_TYPE_IMAGE_BSVG, false, &c)) {
    info = load_candidate(am, ASSET_TYPE_IMAGE, theme, &c, name);
  }
  for (int xx = 0; xx < 2 && info == NULL; xx++) {
    image_candidate(ASSET_TYPE_IMAGE_RAW_FILE, xx != 0, &c);
    info = load_candidate(am, ASSET_TYPE_IMAGE, theme, &c, name);
  }
  return info;
}

// The candidates of the types other than images, in search order; subtype 0 takes every row,
// another subtype only rows of its own.
typedef struct _type_search_t {
  asset_type_t type;
  candidate_t candidates[2];
  // `by_subtype` is true only for fonts and scripts. A nonzero subtype then skips rows of other
  // subtypes, while the other types try every row whatever subtype is asked for.
  bool by_subtype;
} type_search_t;

// A row with one candidate leaves the second zeroed. Its NULL `subpath` ends the candidate loop.
const type_search_t s_type_searches[] = {
    {ASSET_TYPE_FONT,
     {{"fonts", ".ttf", ASSET_TYPE_FONT_TTF, false}, {"fonts", ".bin", ASSET_TYPE_FONT_BMP, false}},
     true},
    {ASSET_TYPE_STYLE,
     {{"styles", ".bin", ASSET_TYPE_STYLE, false}, {"styles", ".xml", ASSET_TYPE_STYLE, false}},
     false},
    {ASSET_TYPE_UI, {{"ui", ".bin", ASSET_TYPE_UI, false}, {"ui", ".xml", ASSET_TYPE_UI, false}},
     false},
    {ASSET_TYPE_XML, {{"xml", ".xml", ASSET_TYPE_XML, false}, {}}, false},
    {ASSET_TYPE_STRINGS, {{"strings", ".bin", ASSET_TYPE_STRINGS, false}, {}}, false},
    {ASSET_TYPE_SCRIPT,
     {{"scripts", ".js", ASSET_TYPE_SCRIPT_JS, false},
      {"scripts", ".lua", ASSET_TYPE_SCRIPT_LUA, false}},
     true},
    {ASSET_TYPE_FLOW, {{"flows", ".json", 1, false}, {}}, false},
    {ASSET_TYPE_DATA, {{"data", "", ASSET_TYPE_DATA, false}, {}}, false},
};

asset_info_t* search_theme(assets_manager_t* am, const char* theme, uint16_t type,
                           uint16_t subtype, const char* name) {
  if (type == ASSET_TYPE_IMAGE) return search_image(am, theme, subtype, name);
  for (const type_search_t& s : s_type_searches) {
    if (s.type != type) continue;
    for (const candidate_t& c : s.candidates) {
      if (c.subpath == NULL) break;
      if (s.by_subtype && subtype != 0 && subtype != c.subtype) continue;
      asset_info_t* info = load_candidate(am, type, theme, &c, name);
      if (info != NULL) return info;
    }
  }
  return NULL;
}

uint16_t subtype_of_file(const char* path) {
  const char* dot = strrchr(path, '.');
  // A dot followed by a '/' belongs to a folder name: "dir.d/file" has no extension and gets
  // subtype 0.
  if (dot == NULL || strchr(dot, '/') != NULL) return 0;
  for (const extension_subtype_t& e : s_file_subtypes) {
    if (strcasecmp(dot, e.ext) == 0) return e.subtype;
  }
  log_debug("not supported %s\n", path);
  return 0;
}

asset_info_t* load_file(assets_manager_t* am, uint16_t type, const char* name) {
  const char* path = name + strlen(FILE_PREFIX);
  if (!asset_loader_exist(am->loader, path)) return NULL;
  return asset_loader_load(am->loader, type, subtype_of_file(path), path, path);
}

// A ".." component would climb out of the resource root; "a..b" is an ordinary name.
bool leaves_resource_root(const char* name) {
  // "../x" and "a/../b" are refused, while "a..b", "a/..b" and "..." pass because their dots are
  // not a whole component. The next search starts one character later, so overlapping runs of dots
  // are checked too.
  for (const char* p = strstr(name, ".."); p != NULL; p = strstr(p + 1, "..")) {
    bool starts = p == name || p[-1] == '/' || p[-1] == '\\';
    bool ends = p[2] == '\0' || p[2] == '/' || p[2] == '\\';
    if (starts && ends) return true;
  }
  return false;
}

asset_info_t* normal_search(assets_manager_t* am, uint16_t type, uint16_t subtype,
                            const char* name) {
  if (am->loader == NULL) return NULL;
  asset_info_t* info = NULL;
  if (ve_str_start_with(name, FILE_PREFIX)) {
    info = load_file(am, type, name);
  } else if (leaves_resource_root(name)) {
    log_warn("asset %s refused: its name leaves the resource root\n", name);
    return NULL;
  } else {
    const char* theme = am->theme != NULL ? am->theme : DEFAULT_THEME;
    info = search_theme(am, theme, type, subtype, name);
    // A theme that lacks an asset falls back to the default theme, which is searched only once
    // when it is the current one.
    if (info == NULL && strcmp(theme, DEFAULT_THEME) != 0) {
      info = search_theme(am, DEFAULT_THEME, type, subtype, name);
    }
  }
  // For fonts, styles and strings, the cache takes a reference of its own, in addition to the one
  // returned to the caller.
  if (info != NULL && asset_type_is_cached((asset_type_t)type)) assets_manager_add(am, info);
  return info;
}

// The first candidate file of a theme that exists, as search_theme would find it.
ret_t find_theme_file(assets_manager_t* am, const char* theme, uint16_t type, const char* name,
                      char* path) {
  for (const type_search_t& s : s_type_searches) {
    if (s.type != type) continue;
    for (const candidate_t& c : s.candidates) {
      if (c.subpath == NULL) break;
      if (build_path(am, theme, &c, name, path) == RET_OK && asset_loader_exist(am->loader, path)) {
        return RET_OK;
      }
    }
  }
  return RET_NOT_FOUND;
}

asset_info_t* load_ex(assets_manager_t* am, uint16_t type, uint16_t subtype, const char* name) {
  // A load hook answers alone. The normal search, the fallback and the loaded event are all
  // skipped for it.
  if (am->load_hook != NULL) return am->load_hook(am->load_hook_ctx, type, subtype, name);
  asset_info_t* info = normal_search(am, type, subtype, name);
  if (info == NULL && am->fallback_load != NULL) {
    info = am->fallback_load(am->fallback_ctx, type, subtype, name);
  }
  // The loaded event fires for assets found by the normal search and for those from the fallback
  // alike.
  if (info != NULL) emit(am, EVT_ASSET_LOADED, type, info);
  return info;
}

asset_info_t* ref_one(assets_manager_t* am, uint16_t type, uint16_t subtype, const char* name) {
  // A cache hit gets a new reference for the caller. A miss goes through the full load.
  asset_info_t* info = assets_manager_find_in_cache(am, (asset_type_t)type, subtype, name);
  if (info != NULL) {
    asset_info_ref(info);
    return info;
  }
  return load_ex(am, type, subtype, name);
}

// Tries language_COUNTRY, language and nothing in place of "$locale$".
asset_info_t* ref_localized(assets_manager_t* am, uint16_t type, uint16_t subtype,
                            const char* name) {
  locale_info_t* locale = manager_locale_info(am);
  // For language "en" and country "US", the forms are "en_US", "en" and the empty form, tried in
  // that order. The combined form is skipped when either part is empty.
  char forms[3][LOCALE_NAME_SIZE] = {"", "", ""};
  if (locale != NULL) {
    if (locale->language[0] != '\0' && locale->country[0] != '\0') {
      ve_snprintf(forms[0], sizeof(forms[0]), "%s_%s", locale->language, locale->country);
    }
    ve_strncpy(forms[1], locale->language, sizeof(forms[1]) - 1);
  }
  for (uint32_t i = 0; i < ARRAY_SIZE(forms); i++) {
    if (i == 0 && forms[0][0] == '\0') continue;
    char real[LOCALE_NAME_SIZE * 2];
    if (ve_replace_locale(name, real, forms[i]) != RET_OK) continue;
    asset_info_t* info = ref_one(am, type, subtype, real);
    if (info != NULL) return info;
  }
  return NULL;
}

// Removes the cached entries compare accepts; true when the cache shrank.
bool cache_remove(assets_manager_t* am, ve_compare_t compare, asset_info_t* key) {
  // The cache size is compared before and after, because this tells whether anything was removed,
  // which decides whether an event is sent.
  uint32_t before = am->assets.size;
  darray_remove_all(&am->assets, compare, key);
  return am->assets.size < before;
}

asset_info_t* applet_fallback_load(void* ctx, uint16_t type, uint16_t subtype, const char* name) {
  (void)ctx;
  // Loads through the global manager's `load_ex`, so its hook, its own cache additions and its
  // loaded event apply there. The global cache is not consulted first. The asset is not added to
  // the applet's cache.
  assets_manager_t* global = assets_manager();
  return global != NULL ? load_ex(global, type, subtype, name) : NULL;
}

// Registry entries are matched by manager name. A NULL name on either side never matches.
int applet_compare(const void* element, const void* data) {
  const char* a = ((const assets_manager_t*)element)->name;
  return a != NULL && data != NULL ? strcmp(a, (const char*)data) : -1;
}

// The registry owns its managers and destroys them as they leave it.
ret_t applet_destroy(void* data) { return assets_manager_destroy((assets_manager_t*)data); }

}  // namespace

bool asset_type_is_cached(asset_type_t type) {
  return type == ASSET_TYPE_FONT || type == ASSET_TYPE_STYLE || type == ASSET_TYPE_STRINGS;
}

const char* asset_type_to_name(asset_type_t type) {
  for (const asset_type_row_t& row : s_type_names) {
    if (row.type == type) return row.name;
  }
  return NULL;
}

asset_type_t asset_type_from_name(const char* name) {
  for (const asset_type_row_t& row : s_type_names) {
    if (name != NULL && strcmp(row.name, name) == 0) return row.type;
  }
  return ASSET_TYPE_NONE;
}

assets_manager_t* assets_manager(void) { return s_assets_manager; }

// Only the pointer is stored. Destroying that manager clears it again.
ret_t assets_manager_set(assets_manager_t* am) {
  s_assets_manager = am;
  return RET_OK;
}

assets_manager_t* assets_manager_create(uint32_t init_nr) {
  assets_manager_t* am = VE_ZALLOC(assets_manager_t);
  return_value_if_fail(am != NULL, NULL);
  emitter_init(&am->emitter);
  am->ref_count = 1;
  am->theme = ve_strdup(DEFAULT_THEME);
  am->loader = asset_loader_default_create();
  // The cache compares by type only. On any failure, the half-built manager is torn down through
  // `assets_manager_destroy`, which accepts a NULL loader.
  if (am->theme == NULL || am->loader == NULL ||
      darray_init(&am->assets, init_nr, asset_cache_destroy, asset_compare_type) == NULL) {
    assets_manager_destroy(am);
    return NULL;
  }
  return am;
}

// `ref_count` is not consulted here: the manager and every cached reference are released at once.
ret_t assets_manager_destroy(assets_manager_t* am) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  emitter_deinit(&am->emitter);
  if (am->loader != NULL) asset_loader_destroy(am->loader);
  darray_deinit(&am->assets);
  ve_mem_free(am->name);
  ve_mem_free(am->res_root);
  ve_mem_free(am->theme);
  if (s_assets_manager == am) s_assets_manager = NULL;
  ve_mem_free(am);
  return RET_OK;
}

ret_t assets_manager_set_res_root(assets_manager_t* am, const char* res_root) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  am->res_root = ve_str_copy(am->res_root, res_root);
  return RET_OK;
}

const char* assets_manager_get_res_root(assets_manager_t* am) {
  return_value_if_fail(am != NULL, NULL);
  // Without a root of its own, the manager uses the application root from its system info.
  if (am->res_root != NULL) return am->res_root;
  system_info_t* info = manager_system_info(am);
  return info != NULL ? info->app_root : NULL;
}

ret_t assets_manager_set_theme(assets_manager_t* am, const char* theme) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  // UI, style and font files depend on the theme, so their cached entries are dropped. Cached
  // strings are kept.
  am->theme = ve_str_copy(am->theme, theme);
  assets_manager_clear_type(am, ASSET_TYPE_UI);
  assets_manager_clear_type(am, ASSET_TYPE_STYLE);
  assets_manager_clear_type(am, ASSET_TYPE_FONT);
  return RET_OK;
}

const char* assets_manager_get_theme_name(assets_manager_t* am) {
  return_value_if_fail(am != NULL, NULL);
  return am->theme;
}

ret_t assets_manager_set_system_info(assets_manager_t* am, system_info_t* system_info) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  // A NULL argument is ignored, so a manager-specific info cannot be reset to the global one this
  // way.
  if (system_info != NULL) am->system_info = system_info;
  return RET_OK;
}

ret_t assets_manager_set_locale_info(assets_manager_t* am, locale_info_t* locale_info) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  if (locale_info != NULL) am->locale_info = locale_info;
  return RET_OK;
}

ret_t assets_manager_set_loader(assets_manager_t* am, asset_loader_t* loader) {
  return_value_if_fail(am != NULL && loader != NULL, RET_BAD_PARAMS);
  // The manager owns its loader and destroys the previous one when it is replaced.
  if (am->loader != NULL) asset_loader_destroy(am->loader);
  am->loader = loader;
  return RET_OK;
}

ret_t assets_manager_set_load_hook(assets_manager_t* am, assets_manager_load_asset_t hook,
                                   void* ctx) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  am->load_hook = hook;
  am->load_hook_ctx = ctx;
  return RET_OK;
}

ret_t assets_manager_set_fallback_loader(assets_manager_t* am, assets_manager_load_asset_t load,
                                         void* ctx) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  am->fallback_load = load;
  am->fallback_ctx = ctx;
  return RET_OK;
}

ret_t assets_manager_set_dir_builder(assets_manager_t* am, assets_manager_build_asset_dir_t builder,
                                     void* ctx) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  am->dir_builder = builder;
  am->dir_builder_ctx = ctx;
  return RET_OK;
}

asset_info_t* assets_manager_ref(assets_manager_t* am, asset_type_t type, const char* name) {
  return assets_manager_ref_ex(am, type, 0, name);
}

asset_info_t* assets_manager_ref_ex(assets_manager_t* am, asset_type_t type, uint16_t subtype,
                                    const char* name) {
  // An empty name is refused.
  return_value_if_fail(am != NULL && name != NULL && *name != '\0', NULL);
  // Names containing "$locale$" go through the locale forms; all others are looked up once.
  asset_info_t* info = strstr(name, "$locale$") != NULL ? ref_localized(am, type, subtype, name)
                                                        : ref_one(am, type, subtype, name);
  // A missing theme or UI description is worth a line; other assets are often optional.
  if (info == NULL && (type == ASSET_TYPE_UI || type == ASSET_TYPE_STYLE)) {
    const char* type_name = asset_type_to_name(type);
    log_warn("!!!Asset [name=%s type=%s] not exist!!!\n", name,
             type_name != NULL ? type_name : "unknown");
  }
  return info;
}

ret_t assets_manager_unref(assets_manager_t* am, asset_info_t* info) {
  if (am == NULL || info == NULL) return RET_OK;
  // A cached asset keeps its count above 1 through the cache's reference. This event therefore
  // fires only for uncached assets, or for assets already removed from the cache.
  if (info->refcount == 1) emit(am, EVT_ASSET_REMOVED, info->type, info);
  return asset_info_unref(info);
}

asset_info_t* assets_manager_load(assets_manager_t* am, asset_type_t type, const char* name) {
  return_value_if_fail(am != NULL && name != NULL, NULL);
  // Always loads and never looks in the cache first. A cached type still ends up added to the
  // cache again.
  return load_ex(am, type, 0, name);
}

ret_t assets_manager_preload(assets_manager_t* am, asset_type_t type, const char* name) {
  asset_info_t* info = assets_manager_load(am, type, name);
  return_value_if_fail(info != NULL, RET_FAIL);
  // The caller's reference is dropped at once. For a cached type, the cache's reference keeps the
  // asset loaded.
  assets_manager_unref(am, info);
  return RET_OK;
}

asset_info_t* assets_manager_find_in_cache(assets_manager_t* am, asset_type_t type,
                                           uint16_t subtype, const char* name) {
  return_value_if_fail(am != NULL && name != NULL, NULL);
  // Stored names are shortened, so the lookup name is shortened the same way. Subtype 0 matches
  // any subtype. No reference is added for the caller.
  const char* stored = asset_info_shorten_name(name);
  for (uint32_t i = 0; i < am->assets.size; i++) {
    asset_info_t* info = (asset_info_t*)am->assets.elms[i];
    if (info->type == type && strcmp(info->name, stored) == 0 &&
        (subtype == 0 || info->subtype == subtype)) {
      return info;
    }
  }
  return NULL;
}

ret_t assets_manager_add(assets_manager_t* am, asset_info_t* info) {
  return_value_if_fail(am != NULL && info != NULL, RET_BAD_PARAMS);
  // The cache's own reference is taken before the push and released again if the push fails.
  asset_info_ref(info);
  ret_t ret = darray_push(&am->assets, info);
  if (ret != RET_OK) asset_info_unref(info);
  return ret;
}

ret_t assets_manager_add_data(assets_manager_t* am, const char* name, uint16_t type,
                              uint16_t subtype, const uint8_t* data, uint32_t size) {
  return_value_if_fail(am != NULL && name != NULL && (data != NULL || size == 0), RET_BAD_PARAMS);
  asset_info_t* info = asset_info_create(type, (uint8_t)subtype, name, size);
  return_value_if_fail(info != NULL, RET_FAIL);
  if (size > 0) memcpy(info->data, data, size);
  ret_t ret = assets_manager_add(am, info);
  // The creation reference is dropped, leaving the cache as the only owner. `subtype` is narrowed
  // to 8 bits.
  asset_info_unref(info);
  return ret == RET_OK ? RET_OK : RET_FAIL;
}

ret_t assets_manager_clear_type(assets_manager_t* am, asset_type_t type) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  asset_info_t key;
  // The key is a zeroed stack record with only the type set. Listeners receive it, not a real
  // asset, and must not keep it.
  memset(&key, 0, sizeof(key));
  key.type = (uint16_t)type;
  if (cache_remove(am, asset_compare_type, &key)) {
    emit(am, EVT_ASSET_CACHE_CLEARED, type, &key);
  }
  return RET_OK;
}

ret_t assets_manager_clear_asset(assets_manager_t* am, asset_type_t type, const char* name) {
  return_value_if_fail(am != NULL && name != NULL, RET_BAD_PARAMS);
  // The lookup only decides between `RET_NOT_FOUND` and `RET_OK`. The removal then drops every
  // entry of that type and name, whatever its subtype.
  if (assets_manager_find_in_cache(am, type, 0, name) == NULL) return RET_NOT_FOUND;
  asset_info_t key;
  memset(&key, 0, sizeof(key));
  key.type = (uint16_t)type;
  // The key's name is cut to fit `ASSET_NAME_SIZE`.
  ve_strncpy(key.name, asset_info_shorten_name(name), ASSET_NAME_SIZE - 1);
  if (cache_remove(am, asset_compare_type_and_name, &key)) {
    emit(am, EVT_ASSET_REMOVED, type, &key);
  }
  return RET_OK;
}

ret_t assets_manager_clear_all(assets_manager_t* am) {
  return_value_if_fail(am != NULL, RET_BAD_PARAMS);
  // These types are cleared first so their cache-cleared events are sent. The remaining entries go
  // without events.
  assets_manager_clear_type(am, ASSET_TYPE_UI);
  assets_manager_clear_type(am, ASSET_TYPE_STYLE);
  assets_manager_clear_type(am, ASSET_TYPE_FONT);
  return darray_clear(&am->assets);
}

ret_t assets_managers_set_applets_root(const char* path) {
  s_applets_root = ve_str_copy(s_applets_root, path);
  return RET_OK;
}

bool assets_managers_has_applets_root(void) { return s_applets_root != NULL; }

assets_manager_t* assets_managers_ref(const char* name) {
  return_value_if_fail(name != NULL, NULL);
  if (s_applet_managers == NULL) {
    // The registry is created on the first request and released again when its last manager
    // leaves.
    s_applet_managers = darray_create(APPLETS_INIT_CAPACITY, applet_destroy, applet_compare);
    return_value_if_fail(s_applet_managers != NULL, NULL);
  }
  assets_manager_t* am = (assets_manager_t*)darray_find(s_applet_managers, (void*)name);
  if (am != NULL) {
    // An existing applet manager is shared, and its `ref_count` counts the holders.
    am->ref_count++;
    return am;
  }
  am = assets_manager_create(APPLET_CACHE_CAPACITY);
  return_value_if_fail(am != NULL, NULL);
  // The applet's resource root is the applets root joined with its name. With no applets root, the
  // name alone is used.
  char root[PATH_MAX_LEN + 1];
  am->name = ve_strdup(name);
  if (am->name == NULL ||
      path_build(root, sizeof(root), s_applets_root != NULL ? s_applets_root : "", name, NULL) !=
          RET_OK ||
      assets_manager_set_res_root(am, root) != RET_OK ||
      darray_push(s_applet_managers, am) != RET_OK) {
    assets_manager_destroy(am);
    return NULL;
  }
  // Set only after the manager is in the registry. Assets the applet lacks are then loaded through
  // the global manager.
  assets_manager_set_fallback_loader(am, applet_fallback_load, NULL);
  return am;
}

ret_t assets_managers_unref(assets_manager_t* am) {
  return_value_if_fail(am != NULL && s_applet_managers != NULL, RET_BAD_PARAMS);
  // Only the last holder removes the manager from the registry.
  if (am->ref_count > 1) {
    am->ref_count--;
    return RET_OK;
  }
  darray_remove_ex(s_applet_managers, ve_pointer_compare, am);
  // The registry is destroyed once empty, so a later `assets_managers_ref` creates a fresh one.
  if (s_applet_managers->size == 0) {
    darray_destroy(s_applet_managers);
    s_applet_managers = NULL;
  }
  return RET_OK;
}

ret_t assets_managers_set_theme(const char* theme) {
  return_value_if_fail(theme != NULL, RET_BAD_PARAMS);
  // The global manager and every applet manager switch together, and each one drops its
  // theme-dependent cache entries.
  assets_manager_set_theme(assets_manager(), theme);
  for (uint32_t i = 0; s_applet_managers != NULL && i < s_applet_managers->size; i++) {
    assets_manager_set_theme((assets_manager_t*)s_applet_managers->elms[i], theme);
  }
  return RET_OK;
}

ret_t assets_manager_get_asset_path(assets_manager_t* am, asset_type_t type, const char* name,
                                    char* path, uint32_t size) {
  return_value_if_fail(am != NULL && name != NULL && path != NULL && size > 0, RET_BAD_PARAMS);
  // A path is given only where the normal search would read a non-image file from disk. A load
  // hook or a missing loader means no such path exists.
  if (type == ASSET_TYPE_IMAGE || am->load_hook != NULL || am->loader == NULL) return RET_NOT_FOUND;
  // An asset already in the cache answers `RET_NOT_FOUND`.
  if (assets_manager_find_in_cache(am, type, 0, name) != NULL) return RET_NOT_FOUND;
  if (ve_str_start_with(name, FILE_PREFIX) || leaves_resource_root(name)) return RET_NOT_FOUND;
  char found[PATH_MAX_LEN + 1];
  const char* theme = am->theme != NULL ? am->theme : DEFAULT_THEME;
  ret_t ret = find_theme_file(am, theme, type, name, found);
  if (ret != RET_OK && strcmp(theme, DEFAULT_THEME) != 0) {
    ret = find_theme_file(am, DEFAULT_THEME, type, name, found);
  }
  // The path and its terminator must fit in `size` bytes. A path of exactly `size` characters is
  // refused.
  if (ret != RET_OK || strlen(found) >= size) return RET_NOT_FOUND;
  strcpy(path, found);
  return RET_OK;
}
