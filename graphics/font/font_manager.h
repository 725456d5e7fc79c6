#pragma once
// Finds fonts by name: cached ones first, then font assets through the loader, then the
// manager's fall-back, and at last the system's default font. Fonts whose asset is removed
// from the assets manager are dropped. One global manager, and one per applet shared by name.
#include "core/darray.h"
#include "graphics/font/font.h"
#include "io/resources/assets_manager.h"

typedef struct _font_manager_t font_manager_t;

// Asked when no font asset of the name exists.
typedef font_t* (*font_manager_get_font_t)(font_manager_t* fm, const char* name,
                                           uint16_t font_size);

struct _font_manager_t {
  darray_t fonts;
  font_loader_t* loader;
  assets_manager_t* assets_manager;
  char* name;  // applet name; NULL for the global manager
  int32_t refcount;
  // Fonts it answers belong to whoever made them and are not cached here.
  font_manager_get_font_t fallback_get_font;
};

font_manager_t* font_manager(void);
ret_t font_manager_set(font_manager_t* fm);

font_manager_t* font_manager_create(font_loader_t* loader);
font_manager_t* font_manager_init(font_manager_t* fm, font_loader_t* loader);
ret_t font_manager_set_assets_manager(font_manager_t* fm, assets_manager_t* am);
ret_t font_manager_set_fallback_get_font(font_manager_t* fm, font_manager_get_font_t fallback);
ret_t font_manager_add_font(font_manager_t* fm, font_t* font);
// NULL or "" name: the system's default font.
font_t* font_manager_get_font(font_manager_t* fm, const char* name, uint16_t font_size);
ret_t font_manager_unload_font(font_manager_t* fm, const char* name, uint16_t font_size);
ret_t font_manager_shrink_cache(font_manager_t* fm, uint32_t cache_size);
ret_t font_manager_unload_all(font_manager_t* fm);
ret_t font_manager_deinit(font_manager_t* fm);
ret_t font_manager_destroy(font_manager_t* fm);

font_manager_t* font_managers_ref(const char* name);
ret_t font_managers_unref(font_manager_t* fm);
ret_t font_managers_unload_all(void);
