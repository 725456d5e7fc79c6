// The mutable image. Inside a static window its redraw timer is dropped: such windows are
// painted once.
#include "ext_widgets/mutable_image.h"

#include "core/timer_info.h"
#include "core/value.h"
#include "framework/widget/widget_paint.h"
#include "graphics/vgcanvas.h"
#include "pixels/g2d.h"
#include "pixels/lcd.h"

namespace {

// The redraw timer fires every 16 ms, which is about 62 checks a second.
const uint32_t REDRAW_MS = 16;

mutable_image_t* mutable_of(widget_t* widget) {
  return (mutable_image_t*)mutable_image_cast(widget);
}

// The timer is added in mutable_image_create. Without a need_redraw callback the widget is
// invalidated on every tick; with one, only when it returns true. RET_REPEAT keeps the timer
// running until mutable_image_on_attach_parent removes it.
ret_t on_redraw_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  mutable_image_t* mi = mutable_of(widget);
  if (mi->need_redraw == NULL || mi->need_redraw(mi->need_redraw_ctx)) {
    widget_invalidate_force(widget, NULL);
  }
  return RET_REPEAT;
}

// When a framebuffer is set, its format wins, so the bitmap is filled in the same format it is
// later copied into. Otherwise the LCD's desired format is used.
bitmap_format_t desired_format(mutable_image_t* mi, canvas_t* c) {
  if (mi->fb != NULL) return (bitmap_format_t)mi->fb->format;
  return lcd_get_desired_bitmap_format(c->lcd);
}

// Returns NULL when no prepare_image callback is set or when any step fails. A create_image
// callback is asked on every paint and may reuse or replace mi->image. Without one, the bitmap is
// made once at the widget's current size and then kept across paints.
bitmap_t* prepare_image(mutable_image_t* mi, canvas_t* c) {
  widget_t* widget = &mi->image_base.widget;
  if (mi->prepare_image == NULL) return NULL;
  bitmap_format_t format = desired_format(mi, c);
  if (mi->create_image != NULL) {
    mi->image = mi->create_image(mi->create_image_ctx, format, mi->image);
  } else if (mi->image == NULL) {
    mi->image = bitmap_create_ex((uint32_t)widget->w, (uint32_t)widget->h, 0, format);
  }
  if (mi->image == NULL || mi->prepare_image(mi->prepare_image_ctx, mi->image) != RET_OK) {
    return NULL;
  }
  // Marks the pixels as rewritten, since prepare_image has just filled them.
  mi->image->flags |= BITMAP_FLAG_CHANGED;
  return mi->image;
}

// A user image given by property is painted in place of the callbacks. With a framebuffer, the
// bitmap is copied unscaled at the canvas offset and nothing is drawn on the canvas. Otherwise it
// is stretched to the widget's size, through the vector canvas when a transform applies, else
// through canvas_draw_image.
ret_t mutable_image_on_paint_self(widget_t* widget, canvas_t* c) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && c != NULL, RET_BAD_PARAMS);
  bitmap_t* bitmap = mi->user_image != NULL ? mi->user_image : prepare_image(mi, c);
  if (bitmap == NULL) return RET_FAIL;
  if (mi->fb != NULL) {
    rect_t src = rect_init(0, 0, bitmap->w, bitmap->h);
    return g2d_copy_image(mi->fb, bitmap, &src, c->ox, c->oy);
  }
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg != NULL && image_base_need_transform(widget)) {
    vgcanvas_save(vg);
    image_base_transform(widget, c);
    vgcanvas_draw_icon(vg, bitmap, 0, 0, (float)bitmap->w, (float)bitmap->h, 0, 0,
                       (float)widget->w, (float)widget->h);
    return vgcanvas_restore(vg);
  }
  // A bitmap with no pixel buffer draws nothing and still counts as success.
  if (bitmap->buffer == NULL) return RET_OK;
  rect_t src = rect_init(0, 0, bitmap->w, bitmap->h);
  rect_t dst = rect_init(0, 0, widget->w, widget->h);
  return canvas_draw_image(c, bitmap, &src, &dst);
}

// Both "image" and "value" set the borrowed user image, and any other name goes to image_base. A
// value holding no bitmap clears the earlier user image and returns RET_BAD_PARAMS, so painting
// falls back to the callbacks. A valid one frees the widget's own bitmap, since that bitmap is no
// longer painted.
ret_t mutable_image_set_prop(widget_t* widget, const char* name, const value_t* v) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "image") != 0 && strcmp(name, "value") != 0) {
    return image_base_set_prop(widget, name, v);
  }
  mi->user_image = value_bitmap(v);
  if (mi->user_image == NULL) return RET_BAD_PARAMS;
  if (mi->image != NULL) bitmap_destroy(mi->image);
  mi->image = NULL;
  return RET_OK;
}

// Static windows are painted once, so the redraw timer is removed when the widget lands in one.
// Setting timer_id to 0 records that the timer is gone, so a later attach removes nothing.
ret_t mutable_image_on_attach_parent(widget_t* widget, widget_t* parent) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && parent != NULL, RET_BAD_PARAMS);
  widget_t* win = widget_get_window(parent);
  if (win != NULL && widget_is_static_window(win) && mi->timer_id != 0) {
    widget_remove_timer(widget, mi->timer_id);
    mi->timer_id = 0;
  }
  return RET_OK;
}

// fb's destroy frees only its record, never the caller's pixels. user_image is borrowed and is
// left alone.
ret_t mutable_image_on_destroy(widget_t* widget) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL, RET_BAD_PARAMS);
  if (mi->fb != NULL) bitmap_destroy(mi->fb);
  if (mi->image != NULL) bitmap_destroy(mi->image);
  mi->fb = NULL;
  mi->image = NULL;
  return image_base_on_destroy(widget);
}

// These are copied on clone, and all of them are image_base transform properties.
const char* const s_mutable_image_props[] = {"scale_x", "scale_y", "anchor_x", "anchor_y",
                                             "rotation", NULL};

const widget_vtable_t s_mutable_image_vtable = {
    .size = sizeof(mutable_image_t),
    .type = "mutable_image",
    .clone_props = s_mutable_image_props,
    .parent = image_base_get_widget_vtable(),
    .create = mutable_image_create,
    .get_prop = image_base_get_prop,
    .set_prop = mutable_image_set_prop,
    .on_paint_background = widget_paint_null,
    .on_paint_self = mutable_image_on_paint_self,
    .on_attach_parent = mutable_image_on_attach_parent,
    .on_event = image_base_on_event,
    .on_destroy = mutable_image_on_destroy,
};

}  // namespace

// The attach check also runs here, so a widget created straight into a static window loses its
// timer at once.
widget_t* mutable_image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_mutable_image_vtable, x, y, w, h);
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && image_base_init(widget) != NULL, NULL);
  mi->timer_id = widget_add_timer(widget, on_redraw_timer, REDRAW_MS);
  if (parent != NULL) mutable_image_on_attach_parent(widget, parent);
  return widget;
}

widget_t* mutable_image_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_mutable_image_vtable) ? widget
                                                                                  : NULL;
}

const widget_vtable_t* mutable_image_get_widget_vtable(void) { return &s_mutable_image_vtable; }

// A NULL callback is rejected, so these setters can replace a callback but never clear it. The
// same rule holds for need_redraw and create_image.
ret_t mutable_image_set_prepare_image(widget_t* widget, mutable_image_prepare_image_t fn,
                                      void* ctx) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && fn != NULL, RET_BAD_PARAMS);
  mi->prepare_image = fn;
  mi->prepare_image_ctx = ctx;
  return RET_OK;
}

ret_t mutable_image_set_need_redraw(widget_t* widget, mutable_image_need_redraw_t fn, void* ctx) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && fn != NULL, RET_BAD_PARAMS);
  mi->need_redraw = fn;
  mi->need_redraw_ctx = ctx;
  return RET_OK;
}

ret_t mutable_image_set_create_image(widget_t* widget, mutable_image_create_image_t fn,
                                     void* ctx) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && fn != NULL, RET_BAD_PARAMS);
  mi->create_image = fn;
  mi->create_image_ctx = ctx;
  return RET_OK;
}

// Wraps the caller's pixels in a new record. When bitmap_init fails, the new record is freed and
// the earlier framebuffer stays in place. On success the earlier record is freed and replaced.
ret_t mutable_image_set_framebuffer(widget_t* widget, uint32_t w, uint32_t h,
                                    bitmap_format_t format, uint8_t* pixels) {
  mutable_image_t* mi = mutable_of(widget);
  return_value_if_fail(mi != NULL && pixels != NULL, RET_BAD_PARAMS);
  bitmap_t* fb = bitmap_create();
  return_value_if_fail(fb != NULL, RET_OOM);
  ret_t ret = bitmap_init(fb, w, h, format, pixels);
  // Initialising clears the record's own flag; destroying must still free the record (and
  // only the record: the pixels are the caller's).
  fb->owns_record = 1;
  if (ret != RET_OK) {
    bitmap_destroy(fb);
    return ret;
  }
  if (mi->fb != NULL) bitmap_destroy(mi->fb);
  mi->fb = fb;
  return RET_OK;
}
