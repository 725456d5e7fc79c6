#pragma once
// Widgets ask for images by name; the image manager resolves locale and alternative names,
// decodes image assets once through the loaders, maps raw bitmap assets without copying, and
// keeps the bitmaps in a cache bounded by memory.
//
// Pixels are shared: the cache and every copy it hands out hold one reference to them, so
// unloading an image never frees pixels a copy still shows. A copy is released with
// bitmap_destroy; a copy that is never released keeps its pixels alive.
#include "core/darray.h"
#include "pixels/bitmap.h"

struct _assets_manager_t;
typedef struct _assets_manager_t assets_manager_t;

// Asked when no image asset of the name exists.
typedef ret_t (*image_manager_get_bitmap_t)(image_manager_t* im, const char* name,
                                            bitmap_t* image);

struct _image_manager_t {
  darray_t images;  // of cache entries
  assets_manager_t* assets_manager;
  char* name;  // applet name; NULL for the global manager
  int32_t refcount;
  uint32_t mem_size_of_cached_images;
  uint32_t max_mem_size_of_cached_images;  // 0: no limit
  image_manager_get_bitmap_t fallback_get_bitmap;
};

image_manager_t* image_manager(void);
ret_t image_manager_set(image_manager_t* im);

image_manager_t* image_manager_create(void);
image_manager_t* image_manager_init(image_manager_t* im);
ret_t image_manager_set_assets_manager(image_manager_t* im, assets_manager_t* am);
ret_t image_manager_set_max_mem_size_of_cached_images(image_manager_t* im, uint32_t max_size);
ret_t image_manager_set_fallback_get_bitmap(image_manager_t* im,
                                            image_manager_get_bitmap_t fallback_get_bitmap);

// "$locale$" in a name is tried as language_COUNTRY, language and nothing; a name with '$' or
// ',' is a list of alternatives tried in order.
ret_t image_manager_get_bitmap(image_manager_t* im, const char* name, bitmap_t* image);
ret_t image_manager_preload(image_manager_t* im, const char* name);
bool image_manager_has_bitmap(image_manager_t* im, bitmap_t* image);
// Moves the back-end data of a copy onto the cached bitmap, which then destroys it.
ret_t image_manager_update_backend_data(image_manager_t* im, bitmap_t* image);
ret_t image_manager_unload_stale(image_manager_t* im, uint32_t time_delta_s);
ret_t image_manager_unload_bitmap(image_manager_t* im, bitmap_t* image);
ret_t image_manager_unload_all(image_manager_t* im);
// The cache takes over the pixels of image when it owns them.
ret_t image_manager_add(image_manager_t* im, const char* name, const bitmap_t* image);
ret_t image_manager_lookup(image_manager_t* im, const char* name, bitmap_t* image);
ret_t image_manager_deinit(image_manager_t* im);
ret_t image_manager_destroy(image_manager_t* im);

// Per-applet managers, shared by applet name, falling back to the global manager.
image_manager_t* image_managers_ref(const char* name);
ret_t image_managers_unref(image_manager_t* im);
ret_t image_managers_unload_all(void);
