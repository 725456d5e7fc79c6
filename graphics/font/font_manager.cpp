/*
 * Keeps one list of loaded fonts per manager, searched through each font's own match. Getting a
 * font tries the list, then the font asset of that name through the manager's loader, then the
 * manager's fall-back, then the default font name. Each manager listens to its assets manager, so
 * clearing or removing font assets drops the cached fonts. One global manager is set from outside.
 * Applet managers are made on demand, kept in one list keyed by name, counted by references, and
 * borrow the global manager's loader and its fonts.
 */
#include "graphics/font/font_manager.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"

namespace {

const uint32_t FONTS_INIT_CAPACITY = 2;
const uint32_t APPLETS_INIT_CAPACITY = 3;
// Used when the system gives no font name, or an empty one.
const char* const DEFAULT_FONT_NAME = "default";

// Set only by font_manager_set; cleared when that manager is destroyed.
font_manager_t* s_font_manager = NULL;
// Created by the first font_managers_ref and destroyed when its last manager is unreffed.
darray_t* s_applet_font_managers = NULL;

typedef struct _font_key_t {
  const char* name;
  uint16_t size;
} font_key_t;

// darray comparator: 0 when the font accepts the key and -1 otherwise, so the list can find by
// match but cannot order. The stb fonts ignore the size and accept a NULL name.
int font_compare(const void* element, const void* data) {
  const font_key_t* key = (const font_key_t*)data;
  return font_match((font_t*)element, key->name, key->size) ? 0 : -1;
}

// The list's destructor: removing or clearing a font from it destroys the font.
ret_t font_destroy_element(void* data) { return font_destroy((font_t*)data); }

const char* default_font_name(void) {
  const char* name = system_info_fix_font_name(NULL);
  return name != NULL && *name != '\0' ? name : DEFAULT_FONT_NAME;
}

font_t* font_manager_find_cached(font_manager_t* fm, const char* name, uint16_t font_size) {
  font_key_t key = {name, font_size};
  return (font_t*)darray_find(&fm->fonts, &key);
}

// The font of the asset of that name; *has_asset tells whether the asset exists.
font_t* font_manager_load_asset(font_manager_t* fm, const char* name, bool* has_asset) {
  asset_info_t* info = assets_manager_ref(fm->assets_manager, ASSET_TYPE_FONT, name);
  *has_asset = info != NULL;
  if (info == NULL) return NULL;
  font_t* font = NULL;
  // An asset of another subtype still counts as present, so no fall-back is tried and the caller
  // gets NULL.
  if (info->subtype == fm->loader->type) {
    font = font_loader_load(fm->loader, name, info->data, info->size);
  }
  // The font reads the asset's data in place; the assets manager's cache keeps it alive.
  assets_manager_unref(fm->assets_manager, info);
  return font;
}

font_t* font_manager_load(font_manager_t* fm, const char* name, uint16_t font_size) {
  // Without a loader, neither assets nor the fall-back are tried.
  if (fm->loader == NULL) return NULL;
  bool has_asset = false;
  font_t* font = font_manager_load_asset(fm, name, &has_asset);
  // A loaded font the list cannot hold is destroyed, since nothing else owns it.
  if (font != NULL && font_manager_add_font(fm, font) != RET_OK) {
    font_destroy(font);
    font = NULL;
  }
  // A present asset that failed to load yields NULL here. The fall-back is asked only when the
  // asset does not exist.
  if (has_asset || fm->fallback_get_font == NULL) return font;
  // The fall-back's fonts belong to whoever made them: not cached, so never destroyed here.
  return fm->fallback_get_font(fm, name, font_size);
}

ret_t font_manager_on_asset_events(void* ctx, event_t* e) {
  font_manager_t* fm = (font_manager_t*)ctx;
  assets_event_t* evt = (assets_event_t*)e;
  if (evt->asset_type != ASSET_TYPE_FONT) return RET_OK;
  if (e->type == EVT_ASSET_CACHE_CLEARED) {
    font_manager_unload_all(fm);
  } else if (e->type == EVT_ASSET_REMOVED && evt->asset_info != NULL) {
    // Size 0 is passed as the key. Only the first font that matches the name is dropped.
    font_manager_unload_font(fm, evt->asset_info->name, 0);
  }
  return RET_OK;
}

int applet_compare(const void* element, const void* data) {
  const char* a = ((const font_manager_t*)element)->name;
  const char* b = (const char*)data;
  // Two NULL names are equal, and one NULL name is unequal to any string.
  if (a == NULL || b == NULL) return a == b ? 0 : -1;
  return strcmp(a, b);
}

ret_t applet_destroy(void* data) { return font_manager_destroy((font_manager_t*)data); }

// Applet managers pass unknown names to whichever global manager is set at call time. With none
// set, the answer is NULL.
font_t* applet_fallback_get_font(font_manager_t* fm, const char* name, uint16_t font_size) {
  (void)fm;
  return font_manager_get_font(font_manager(), name, font_size);
}

}  // namespace

font_manager_t* font_manager(void) { return s_font_manager; }

// The previous manager is neither destroyed nor unhooked from its assets manager.
ret_t font_manager_set(font_manager_t* fm) {
  s_font_manager = fm;
  return RET_OK;
}

font_manager_t* font_manager_create(font_loader_t* loader) {
  font_manager_t* fm =
      (font_manager_t*)ve_mem_calloc(1, sizeof(font_manager_t), "font_manager_create", __LINE__);
  return_value_if_fail(fm != NULL, NULL);
  if (font_manager_init(fm, loader) == NULL) {
    ve_mem_free(fm);
    return NULL;
  }
  return fm;
}

font_manager_t* font_manager_init(font_manager_t* fm, font_loader_t* loader) {
  return_value_if_fail(fm != NULL, NULL);
  // The whole struct is zeroed, so name, assets manager and fall-back start NULL. It must not be
  // called on a manager that already holds fonts.
  memset(fm, 0, sizeof(*fm));
  return_value_if_fail(darray_init(&fm->fonts, FONTS_INIT_CAPACITY, font_destroy_element,
                                   font_compare) != NULL,
                       NULL);
  fm->loader = loader;
  // Only font_managers_ref and font_managers_unref read or change the count.
  fm->refcount = 1;
  return fm;
}

ret_t font_manager_set_assets_manager(font_manager_t* fm, assets_manager_t* am) {
  return_value_if_fail(fm != NULL, RET_BAD_PARAMS);
  assets_manager_t* old = fm->assets_manager;
  // Setting the same assets manager again neither unhooks nor re-hooks it, so the handlers are
  // never registered twice.
  if (old != NULL && old != am) emitter_off_by_ctx(&old->emitter, fm);
  if (am != NULL && am != old) {
    emitter_on(&am->emitter, EVT_ASSET_CACHE_CLEARED, font_manager_on_asset_events, fm);
    emitter_on(&am->emitter, EVT_ASSET_REMOVED, font_manager_on_asset_events, fm);
  }
  fm->assets_manager = am;
  return RET_OK;
}

ret_t font_manager_set_fallback_get_font(font_manager_t* fm, font_manager_get_font_t fallback) {
  return_value_if_fail(fm != NULL, RET_BAD_PARAMS);
  fm->fallback_get_font = fallback;
  return RET_OK;
}

ret_t font_manager_add_font(font_manager_t* fm, font_t* font) {
  return_value_if_fail(fm != NULL && font != NULL, RET_BAD_PARAMS);
  // The list takes ownership: unloading or destroying the manager destroys the font. Duplicates
  // are not checked.
  return darray_push(&fm->fonts, font);
}

font_t* font_manager_get_font(font_manager_t* fm, const char* name, uint16_t font_size) {
  const char* default_name = default_font_name();
  // The default is put in before shortening, so the shortened name is the one looked up and
  // cached.
  if (name == NULL || *name == '\0') name = default_name;
  name = asset_info_shorten_name(name);
  return_value_if_fail(fm != NULL, NULL);
  font_t* font = font_manager_find_cached(fm, name, font_size);
  if (font == NULL) font = font_manager_load(fm, name, font_size);
  // For "title" at 16 that is neither cached nor loadable, it calls itself once with the default
  // name. When shortening leaves that name unchanged, the inner call finds it equal and stops.
  if (font == NULL && strcmp(name, default_name) != 0) {
    font = font_manager_get_font(fm, default_name, font_size);
  }
  return font;
}

ret_t font_manager_unload_font(font_manager_t* fm, const char* name, uint16_t font_size) {
  return_value_if_fail(fm != NULL, RET_FAIL);
  font_key_t key = {name, font_size};
  int index = darray_find_index(&fm->fonts, &key);
  if (index < 0) return RET_NOT_FOUND;
  // Removal destroys the font through font_destroy_element.
  darray_remove_index(&fm->fonts, (uint32_t)index);
  // The asset is cleared from the global assets manager, not from this manager's own, with NULL or
  // empty standing for the default name.
  const char* asset_name = name != NULL && *name != '\0' ? name : default_font_name();
  assets_manager_clear_asset(assets_manager(), ASSET_TYPE_FONT, asset_name);
  return RET_OK;
}

ret_t font_manager_shrink_cache(font_manager_t* fm, uint32_t cache_size) {
  return_value_if_fail(fm != NULL, RET_FAIL);
  // Every cached font is shrunk to the same size, and their results are ignored.
  for (uint32_t i = 0; i < fm->fonts.size; i++) {
    font_shrink_cache((font_t*)fm->fonts.elms[i], cache_size);
  }
  return RET_OK;
}

ret_t font_manager_unload_all(font_manager_t* fm) {
  return_value_if_fail(fm != NULL, RET_FAIL);
  return darray_clear(&fm->fonts);
}

ret_t font_manager_deinit(font_manager_t* fm) {
  return_value_if_fail(fm != NULL, RET_BAD_PARAMS);
  VE_FREE(fm->name);
  return darray_deinit(&fm->fonts);
}

ret_t font_manager_destroy(font_manager_t* fm) {
  return_value_if_fail(fm != NULL, RET_BAD_PARAMS);
  // Unhooked before freeing, so the assets manager no longer holds this manager as a handler
  // context.
  if (fm->assets_manager != NULL) emitter_off_by_ctx(&fm->assets_manager->emitter, fm);
  font_manager_deinit(fm);
  // Keeps font_manager() from returning the freed manager.
  if (s_font_manager == fm) s_font_manager = NULL;
  ve_mem_free(fm);
  return RET_OK;
}

font_manager_t* font_managers_ref(const char* name) {
  return_value_if_fail(name != NULL, NULL);
  if (s_applet_font_managers == NULL) {
    // The list owns its managers through applet_destroy and finds them by name through
    // applet_compare.
    s_applet_font_managers = darray_create(APPLETS_INIT_CAPACITY, applet_destroy, applet_compare);
    return_value_if_fail(s_applet_font_managers != NULL, NULL);
  }
  font_manager_t* fm = (font_manager_t*)darray_find(s_applet_font_managers, (void*)name);
  if (fm != NULL) {
    fm->refcount++;
    return fm;
  }
  font_manager_t* global = font_manager();
  // The loader is taken once, at creation. With no global manager, the loader stays NULL and
  // get_font finds only fonts added by hand.
  fm = font_manager_create(global != NULL ? global->loader : NULL);
  return_value_if_fail(fm != NULL, NULL);
  fm->name = ve_strdup(name);
  if (fm->name == NULL || darray_push(s_applet_font_managers, fm) != RET_OK) {
    font_manager_destroy(fm);
    return NULL;
  }
  // Takes a reference to the applet's assets manager of the same name, which font_managers_unref
  // releases.
  font_manager_set_assets_manager(fm, assets_managers_ref(name));
  font_manager_set_fallback_get_font(fm, applet_fallback_get_font);
  return fm;
}

ret_t font_managers_unref(font_manager_t* fm) {
  return_value_if_fail(fm != NULL && s_applet_font_managers != NULL, RET_BAD_PARAMS);
  if (fm->refcount > 1) {
    fm->refcount--;
    return RET_OK;
  }
  assets_manager_t* am = fm->assets_manager;
  // Unhooks before releasing its reference, so no asset event reaches the manager during removal.
  font_manager_set_assets_manager(fm, NULL);
  if (am != NULL) assets_managers_unref(am);
  // Removed by name from the list, whose destructor is applet_destroy: fm is freed and must not be
  // used after this.
  darray_remove(s_applet_font_managers, fm->name);
  // An empty list is freed, so the next ref builds a new one.
  if (s_applet_font_managers->size == 0) {
    darray_destroy(s_applet_font_managers);
    s_applet_font_managers = NULL;
  }
  return RET_OK;
}

ret_t font_managers_unload_all(void) {
  // A NULL global manager fails the check inside and is skipped.
  font_manager_unload_all(font_manager());
  for (uint32_t i = 0; s_applet_font_managers != NULL && i < s_applet_font_managers->size; i++) {
    font_manager_unload_all((font_manager_t*)s_applet_font_managers->elms[i]);
  }
  return RET_OK;
}
