#pragma once
// The mutable image: shows a bitmap that the application fills through callbacks, redrawn every
// 16 ms, or copied straight into an external framebuffer at the widget's place.
#include "pixels/bitmap.h"
#include "widgets/image_base.h"

typedef ret_t (*mutable_image_prepare_image_t)(void* ctx, bitmap_t* image);
typedef bool (*mutable_image_need_redraw_t)(void* ctx);
// Creates the bitmap to fill, or reuses old.
typedef bitmap_t* (*mutable_image_create_image_t)(void* ctx, bitmap_format_t format,
                                                  bitmap_t* old);

typedef struct _mutable_image_t {
  image_base_t image_base;
  uint32_t timer_id;
  void* prepare_image_ctx;
  mutable_image_prepare_image_t prepare_image;
  void* need_redraw_ctx;
  mutable_image_need_redraw_t need_redraw;
  void* create_image_ctx;
  mutable_image_create_image_t create_image;
  bitmap_t* fb;          // owned record over the caller's pixels
  bitmap_t* image;       // owned: the bitmap the widget created
  bitmap_t* user_image;  // borrowed: given through the "image" or "value" property
} mutable_image_t;

widget_t* mutable_image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* mutable_image_cast(widget_t* widget);
const widget_vtable_t* mutable_image_get_widget_vtable(void);
ret_t mutable_image_set_prepare_image(widget_t* widget, mutable_image_prepare_image_t fn,
                                      void* ctx);
ret_t mutable_image_set_need_redraw(widget_t* widget, mutable_image_need_redraw_t fn, void* ctx);
ret_t mutable_image_set_create_image(widget_t* widget, mutable_image_create_image_t fn,
                                     void* ctx);
// The pixels stay the caller's; only what lies inside w × h is ever written.
ret_t mutable_image_set_framebuffer(widget_t* widget, uint32_t w, uint32_t h,
                                    bitmap_format_t format, uint8_t* pixels);
