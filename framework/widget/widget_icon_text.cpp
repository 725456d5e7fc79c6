// The icon and text painter most kinds use: the content rectangle inside the style margins is
// split between an icon (left, right, above, below, or centred with the text) and the text.
#include "core/system_info.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"

namespace {

// The icon and text painter defaults its margins to 0, while widget_get_content_area defaults them
// to 2.
const int32_t PAINTER_MARGIN = 0;
const int32_t CONTENT_AREA_MARGIN = 2;
const int32_t DEFAULT_SPACER = 2;
const int32_t ALIGN_H_CENTER = 1;
const int32_t ALIGN_H_LEFT = 2;
const int32_t ALIGN_V_MIDDLE = 1;

struct margins_t {
  int32_t top;
  int32_t left;
  int32_t right;
  int32_t bottom;
};

// Each side falls back to "margin", which falls back to defval. For example, margin 4 with
// margin_left 10 gives top 4, left 10, right 4 and bottom 4.
margins_t style_margins(style_t* s, int32_t defval) {
  int32_t margin = style_get_int(s, "margin", defval);
  return {style_get_int(s, "margin_top", margin), style_get_int(s, "margin_left", margin),
          style_get_int(s, "margin_right", margin), style_get_int(s, "margin_bottom", margin)};
}

rect_t inside(widget_t* widget, const margins_t& m) {
  // Width or height comes out negative when the margins exceed the widget's size; nothing here
  // clamps them.
  return rect_init(m.left, m.top, widget->w - m.left - m.right, widget->h - m.top - m.bottom);
}

float device_pixel_ratio(void) {
  system_info_t* info = system_info_get_global();
  // Without global system info, image pixels are taken as logical pixels.
  return info != NULL ? info->device_pixel_ratio : 1.0f;
}

uint32_t min_u(uint32_t a, uint32_t b) {
  return a < b ? a : b;
}

uint32_t max_u(uint32_t a, uint32_t b) {
  return a > b ? a : b;
}

}  // namespace

ret_t widget_layout_icon_text(const rect_t* r, int32_t font_size, float text_w, int32_t icon_at,
                              uint32_t icon_w, uint32_t icon_h, int32_t spacer, rect_t* r_text,
                              rect_t* r_icon) {
  // Either output may be NULL. When only one is asked for, it receives all of r and the other
  // arguments are ignored.
  return_value_if_fail(r != NULL && (r_text != NULL || r_icon != NULL), RET_BAD_PARAMS);
  if (r_icon == NULL) {
    *r_text = *r;
    return RET_OK;
  }
  if (r_text == NULL) {
    *r_icon = *r;
    return RET_OK;
  }
  // With both outputs, the spacer must be smaller than r in each direction.
  return_value_if_fail(spacer < r->h && spacer < r->w, RET_BAD_PARAMS);
  int32_t fs = font_size;
  switch (icon_at) {
    case ICON_AT_RIGHT: {
      float ratio = device_pixel_ratio();
      // The icon width is converted to logical pixels, so 64 at ratio 2 becomes 32. The slot is at
      // least r->h and at most r->w wide; with r 100x40 and side 32, sw is 40.
      uint32_t side = ratio > 1.0f ? (uint32_t)(icon_w / ratio) : icon_w;
      uint32_t sw = min_u(max_u(side, (uint32_t)r->h), (uint32_t)r->w);
      *r_icon = rect_init(r->x + r->w - (int32_t)sw, r->y, (int32_t)sw, r->h);
      // The text ends before the icon, however wide the icon is.
      *r_text = rect_init(r->x, r->y, r->w - (int32_t)sw - spacer, r->h);
      break;
    }
    // The text takes the bottom font-size rows and the icon what is left above them minus the
    // spacer. With h 60, fs 18 and spacer 2, the icon is 40 high and the text starts at y + 42.
    case ICON_AT_TOP:
      *r_icon = rect_init(r->x, r->y, r->w, r->h - fs - spacer);
      *r_text = rect_init(r->x, r->y + r->h - fs, r->w, fs);
      break;
    case ICON_AT_BOTTOM: {
      // The mirror of the top case: an icon b high sits at the bottom, and the text takes the top
      // fs rows.
      int32_t b = r->h - fs - spacer;
      *r_icon = rect_init(r->x, r->y + r->h - b, r->w, b);
      *r_text = rect_init(r->x, r->y, r->w, fs);
      break;
    }
    case ICON_AT_CENTER: {
      // free_w is the width left over after the spacer, text and icon; half of it goes before the
      // pair to centre it. For w 100, spacer 2, text 40 and icon 20, free_w is 38, so the icon
      // sits at x + 19 and the text at x + 41.
      int32_t free_w = (int32_t)((float)(r->w - spacer) - text_w - (float)icon_w);
      *r_icon = rect_init(r->x + free_w / 2, r->y + (r->h - (int32_t)icon_h) / 2, (int32_t)icon_w,
                          (int32_t)icon_h);
      *r_text = rect_init(r->x + (int32_t)icon_w + spacer + free_w / 2, r->y, (int32_t)text_w,
                          r->h);
      break;
    }
    // Left and auto both land here: a square icon of side r->h at the left edge, with the text
    // after it and the spacer.
    default:
      *r_icon = rect_init(r->x, r->y, r->h, r->h);
      *r_text = rect_init(r->x + r->h + spacer, r->y, r->w - r->h - spacer, r->h);
      break;
  }
  // The text keeps what is left beside the icon, never a negative width.
  if (r_text->w < 0) r_text->w = 0;
  return RET_OK;
}

ret_t widget_paint_icon_text_impl(widget_t* widget, canvas_t* c, const char* icon,
                                  wstr_t* text) {
  return_value_if_fail(widget != NULL && c != NULL && widget->style_obj != NULL, RET_BAD_PARAMS);
  style_t* s = widget->style_obj;
  int32_t spacer = style_get_int(s, "spacer", DEFAULT_SPACER);
  int32_t icon_at = style_get_int(s, "icon_at", ICON_AT_AUTO);
  // The content rectangle is taken inside the style margins, which default to 0 here.
  rect_t r = inside(widget, style_margins(s, PAINTER_MARGIN));
  if (text == NULL) text = &widget->text;
  if (icon == NULL) icon = style_get_str(s, "icon", NULL);

  widget_prepare_text_style(widget, c);
  int32_t fs = c->font_size;
  // The text is measured after the text style is prepared, so the width uses the style's font.
  float tw = text->str != NULL ? canvas_measure_text(c, text->str, text->size) : 0;
  bool beside = icon_at == ICON_AT_LEFT || icon_at == ICON_AT_RIGHT;
  // Text beside the icon defaults to left alignment and all other text to centred, unless the
  // style sets text_align_h.
  canvas_set_text_align(c, style_get_int(s, "text_align_h", beside ? ALIGN_H_LEFT : ALIGN_H_CENTER),
                        style_get_int(s, "text_align_v", ALIGN_V_MIDDLE));

  bitmap_t img;
  if (icon != NULL && widget_load_image(widget, icon, &img) == RET_OK) {
    float ratio = device_pixel_ratio();
    rect_t r_text;
    rect_t r_icon;
    if (text->size > 0) {
      // Auto becomes top when r is taller than the icon's logical height plus the font size. For a
      // 32-pixel icon at ratio 1 and font 18, that needs r.h above 50; otherwise auto takes the
      // default left layout.
      if (icon_at == ICON_AT_AUTO && (float)r.h > img.h / ratio + fs) icon_at = ICON_AT_TOP;
      if (widget_layout_icon_text(&r, fs, tw, icon_at, img.w, img.h, spacer, &r_text, &r_icon) ==
          RET_OK) {
        canvas_draw_icon_in_rect(c, &img, &r_icon);
        widget_draw_text_in_rect(widget, c, text->str, text->size, &r_text, false);
      }
    } else if (icon_at == ICON_AT_AUTO) {
      canvas_draw_icon_in_rect(c, &img, &r);
    } else if (widget_layout_icon_text(&r, fs, tw, icon_at, img.w, img.h, spacer, &r_text,
                                       &r_icon) == RET_OK) {
      canvas_draw_icon_in_rect(c, &img, &r_icon);
    }
    // Once the image loaded, text is drawn only inside the icon layout, so a rejected layout draws
    // neither the icon nor the text.
    return RET_OK;
  }
  // Reached when there is no icon or it failed to load: the text fills the whole content
  // rectangle.
  if (text->size > 0) widget_draw_text_in_rect(widget, c, text->str, text->size, &r, false);
  return RET_OK;
}

rect_t widget_get_content_area(widget_t* widget) {
  // A NULL widget gives an empty rectangle, a widget without a style gives its full size, and
  // otherwise the style margins apply with a default of 2.
  if (widget == NULL) return rect_init(0, 0, 0, 0);
  if (widget->style_obj == NULL) return rect_init(0, 0, widget->w, widget->h);
  return inside(widget, style_margins(widget->style_obj, CONTENT_AREA_MARGIN));
}

const char* widget_get_bidi(widget_t* widget) {
  value_t v;
  // NULL when the widget is NULL or has no bidi property; otherwise the property's string.
  if (widget == NULL || widget_get_prop(widget, "bidi", &v) != RET_OK) return NULL;
  return value_str(&v);
}
