#pragma once
// What a vector canvas back end made of bitmaps and fonts, remembered per vector canvas so that
// each is made once, and handed back to the back end's destroy callbacks when the bitmap goes
// away, when a font or image is removed, or when the vector canvas is destroyed.
//
// A bitmap is known by its pixel buffer, so every copy of a cached bitmap finds the same entry.
// The bitmap that got the first image carries the entry in backend_image (the manager in
// backend_image_ctx) and a destroy hook that drops the entry with all its records.
#include "core/darray.h"
#include "pixels/bitmap.h"

struct _vgcanvas_t;
typedef struct _vgcanvas_t vgcanvas_t;

// vg is NULL when the vector canvas is no longer registered.
typedef ret_t (*vgcanvas_asset_manager_destroy_image_t)(vgcanvas_t* vg, void* image_record);
typedef ret_t (*vgcanvas_asset_manager_destroy_font_t)(vgcanvas_t* vg, const char* font_name,
                                                       void* font_id);

typedef struct _vgcanvas_asset_manager_t {
  uint32_t next_id;
  darray_t vgs;     // registered vector canvases
  darray_t fonts;   // font entries by name
  darray_t images;  // image entries by pixel buffer
} vgcanvas_asset_manager_t;

vgcanvas_asset_manager_t* vgcanvas_asset_manager(void);
ret_t vgcanvas_asset_manager_set(vgcanvas_asset_manager_t* am);

vgcanvas_asset_manager_t* vgcanvas_asset_manager_create(void);
// Every remaining record goes to its destroy callback with a NULL vector canvas.
ret_t vgcanvas_asset_manager_destroy(vgcanvas_asset_manager_t* am);

// Registers vg, or gives a registered one the new callbacks (its id stays).
ret_t vgcanvas_asset_manager_add_vg(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                    vgcanvas_asset_manager_destroy_image_t destroy_image,
                                    vgcanvas_asset_manager_destroy_font_t destroy_font);
// Removes the fonts, then the images, then the registration of vg.
ret_t vgcanvas_asset_manager_remove_vg(vgcanvas_asset_manager_t* am, vgcanvas_t* vg);

ret_t vgcanvas_asset_manager_add_image(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                       bitmap_t* bitmap, void* image_record);
// *ret is RET_OK when found, else RET_FAIL.
void* vgcanvas_asset_manager_get_image(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                       bitmap_t* bitmap, ret_t* ret);
// A NULL bitmap removes every image of vg. A bitmap left without records is unloaded from the
// global image manager when it is cached there.
ret_t vgcanvas_asset_manager_remove_image(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                          bitmap_t* bitmap);

ret_t vgcanvas_asset_manager_add_font(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                      const char* font_name, void* font_id);
// *ret is RET_OK when found, else RET_FAIL.
void* vgcanvas_asset_manager_get_font(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                      const char* font_name, ret_t* ret);
// A NULL name removes every font of vg.
ret_t vgcanvas_asset_manager_remove_font(vgcanvas_asset_manager_t* am, vgcanvas_t* vg,
                                         const char* font_name);
