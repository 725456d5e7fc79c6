// The SVG widget. The asset is looked up when the image name is set and held while shown; a
// name that leads to another kind of image is logged and shows nothing.
#include "ext_widgets/svg_image.h"

#include "core/log.h"
#include "core/value.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/svg/bsvg_draw.h"
#include "graphics/vgcanvas.h"
#include "io/resources/assets_manager.h"

namespace {

// Returns NULL when the widget is not an svg widget, so every caller checks the result before
// using it.
svg_image_t* svg_of(widget_t* widget) { return (svg_image_t*)svg_image_cast(widget); }

// Setting the field to NULL after unloading means a second release, such as one from destroy after
// a failed reload, does nothing.
void release_asset(svg_image_t* svg) {
  if (svg->bsvg_asset != NULL) widget_unload_asset(&svg->image_base.widget, svg->bsvg_asset);
  svg->bsvg_asset = NULL;
}

// Any previously held asset is released first, so each call leaves at most one asset held. The
// return value only separates "no asset by that name" (RET_NOT_FOUND) from every other outcome.
ret_t load_bsvg(svg_image_t* svg) {
  widget_t* widget = &svg->image_base.widget;
  release_asset(svg);
  const char* name = svg->image_base.image;
  const asset_info_t* asset =
      widget_load_asset_ex(widget, ASSET_TYPE_IMAGE, ASSET_TYPE_IMAGE_BSVG, name);
  if (asset == NULL) return RET_NOT_FOUND;
  // An image of another subtype is unloaded at once and reported as success. bsvg_asset stays
  // NULL, so painting draws only the icon and text.
  if (asset->subtype != ASSET_TYPE_IMAGE_BSVG) {
    widget_unload_asset(widget, asset);
    log_debug("invalid bsvg asset: %s\n", name);
    return RET_OK;
  }
  svg->bsvg_asset = asset;
  return RET_OK;
}

// Centres the drawing by its header size, else by its viewport.
void centring_offset(widget_t* widget, const bsvg_header_t* header, int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
  // The header size wins when both of its sides are non-zero; otherwise the viewport is used. For
  // example, a 100x80 widget with a 40x40 header gets the offset (30,20). A drawing larger than
  // the widget gets negative offsets and is centred by overhanging both sides.
  if (header->w != 0 && header->h != 0) {
    *x = (widget->w - (int32_t)header->w) / 2;
    *y = (widget->h - (int32_t)header->h) / 2;
  } else if (header->viewport_w != 0 && header->viewport_h != 0) {
    *x = (widget->w - header->viewport_w) / 2;
    *y = (widget->h - header->viewport_h) / 2;
  }
}

ret_t draw_bsvg(svg_image_t* svg, canvas_t* c) {
  widget_t* widget = &svg->image_base.widget;
  // Opaque black is the fallback for both colours when the style sets none.
  color_t black = color_init(0, 0, 0, 0xff);
  color_t bg = style_get_color(widget->style_obj, "bg_color", black);
  color_t fg = style_get_color(widget->style_obj, "fg_color", black);
  const asset_info_t* asset = svg->bsvg_asset;
  // An empty asset returns RET_FAIL, and svg_image_on_paint_self passes that on without painting
  // the icon and text.
  if (asset->size == 0) return RET_FAIL;
  bsvg_t bsvg;
  if (bsvg_init(&bsvg, asset->data, asset->size) == NULL) return RET_BAD_PARAMS;
  int32_t x = 0, y = 0;
  centring_offset(widget, bsvg.header, &x, &y);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  // Without a vector canvas nothing is drawn, but RET_OK still lets the caller paint the icon and
  // text.
  if (vg == NULL) return RET_OK;
  // The save/restore pair keeps the widget transform, translation and colours from leaking into
  // later painting on the same canvas.
  vgcanvas_save(vg);
  // The image transform (scale, rotation, anchor) is applied before the centring translation, so
  // the centring offset is measured in the transformed space.
  image_base_transform(widget, c);
  vgcanvas_translate(vg, (float)x, (float)y);
  vgcanvas_set_fill_color(vg, bg);
  vgcanvas_set_stroke_color(vg, fg);
  bsvg_draw(&bsvg, vg);
  vgcanvas_restore(vg);
  return RET_OK;
}

ret_t svg_image_on_paint_self(widget_t* widget, canvas_t* c) {
  svg_image_t* svg = svg_of(widget);
  return_value_if_fail(svg != NULL && c != NULL, RET_BAD_PARAMS);
  if (svg->bsvg_asset != NULL) {
    ret_t ret = draw_bsvg(svg, c);
    if (ret != RET_OK) return ret;
  }
  // Icon and text are painted after the drawing, so they appear on top of it.
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

ret_t svg_image_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(svg_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // "image" goes through svg_image_set_image so the asset is reloaded; a name that loads nothing
  // still returns RET_OK.
  if (strcmp(name, "image") == 0) {
    svg_image_set_image(widget, value_str(v));
    return RET_OK;
  }
  return image_base_set_prop(widget, name, v);
}

ret_t svg_image_on_destroy(widget_t* widget) {
  svg_image_t* svg = svg_of(widget);
  return_value_if_fail(svg != NULL, RET_BAD_PARAMS);
  // The asset is released before the parent's destroy runs, while the widget is still whole.
  release_asset(svg);
  return image_base_on_destroy(widget);
}

// The same list drives both cloning and persistence.
const char* const s_svg_image_props[] = {"image",    "scale_x",  "scale_y",   "anchor_x",
                                         "anchor_y", "rotation", "clickable", "selectable",
                                         NULL};

const widget_vtable_t s_svg_image_vtable = {
    .size = sizeof(svg_image_t),
    .type = "svg",
    .clone_props = s_svg_image_props,
    .persistent_props = s_svg_image_props,
    .parent = image_base_get_widget_vtable(),
    .create = svg_image_create,
    .get_prop = image_base_get_prop,
    .set_prop = svg_image_set_prop,
    .on_copy = image_base_on_copy,
    .on_paint_self = svg_image_on_paint_self,
    .on_event = image_base_on_event,
    .on_destroy = svg_image_on_destroy,
};

}  // namespace

widget_t* svg_image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_svg_image_vtable, x, y, w, h);
  // image_base_init receives the result of widget_create as it is.
  return image_base_init(widget);
}

widget_t* svg_image_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_svg_image_vtable) ? widget : NULL;
}

const widget_vtable_t* svg_image_get_widget_vtable(void) { return &s_svg_image_vtable; }

ret_t svg_image_set_image(widget_t* widget, const char* name) {
  svg_image_t* svg = svg_of(widget);
  return_value_if_fail(svg != NULL && name != NULL, RET_BAD_PARAMS);
  image_base_set_image(widget, name);
  // The load result is not checked. A missing or wrong-kind asset simply leaves nothing to draw,
  // and the widget is repainted either way.
  load_bsvg(svg);
  return widget_invalidate(widget, NULL);
}
