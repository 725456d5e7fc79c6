// The rich text widget. The markup is parsed and laid out again at the next paint after the
// text, the font style, the margin, the line gap or the size changed.
#include "ext_widgets/rich_text/rich_text.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cstring>

#include "core/easing.h"
#include "core/mem.h"
#include "core/utf8.h"
#include "core/value.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"

namespace {

// Restored by rich_text_set_text.
const int32_t TEXT_LINE_GAP = 5;
const int32_t TEXT_MARGIN = 2;
// Font size used when the style gives none.
const uint16_t DEFAULT_FONT_SIZE = 18;
const int32_t ALIGN_V_BOTTOM = 3;
const int32_t ALIGN_H_CENTER = 1;
const int32_t ALIGN_H_LEFT = 2;
const int32_t ALIGN_H_RIGHT = 3;
// The smallest line step, also held back from a page step.
const int32_t MIN_LINE_STEP = 30;
// Length of the scroll glide, in ms.
const uint32_t SCROLL_DURATION = 500;

rich_text_t* rich_text_of(widget_t* widget) { return (rich_text_t*)rich_text_cast(widget); }

// The content may reach the int32 limit (a huge image): the height stops there.
int32_t virtual_h(const rich_text_t* rt) {
  // The full scroll height is the content bottom plus the margin above and below, added in double.
  // For example, content_bottom 900 with margin 2 gives 904.
  return value_truncate_i32((double)rt->content_bottom + 2.0 * rt->margin);
}

// Every scroll path checks this first.
bool scrollable(const rich_text_t* rt) { return rt->widget.h < virtual_h(rt); }

// The first row's height, at least 30 and at most half the widget's height. A 200 px widget with a
// 24 px row gives 30; a 40 px widget gives 20.
int32_t line_step(const rich_text_t* rt) {
  int32_t first = rt->render_nodes != NULL ? rt->render_nodes->rect.h : 0;
  return std::min(rt->widget.h / 2, std::max(MIN_LINE_STEP, first));
}

// The inner height minus one minimum line step, never less than a line step. Example: h 200 with
// margin 2 gives 200 − 4 − 30 = 166.
int32_t page_step(const rich_text_t* rt) {
  int64_t inner = (int64_t)rt->widget.h - 2 * (int64_t)rt->margin - MIN_LINE_STEP;
  return std::max(line_step(rt), value_truncate_i32((double)inner));
}

// Render nodes point into the node list through r->node. The pointers are left NULL so the next
// paint parses and lays out again.
void free_lists(rich_text_t* rt) {
  if (rt->render_nodes != NULL) rich_text_render_node_list_destroy(rt->render_nodes);
  if (rt->nodes != NULL) rich_text_node_list_destroy(rt->nodes);
  rt->render_nodes = NULL;
  rt->nodes = NULL;
}

// A nonzero style margin overrides the "margin" property. Any change requests a reparse.
void update_margin(rich_text_t* rt) {
  int32_t style_margin = style_get_int(rt->widget.style_obj, "margin", 0);
  int32_t margin = style_margin != 0 ? style_margin : rt->margin_prop;
  if (margin != rt->margin) {
    rt->margin = margin;
    rt->need_reparse = true;
  }
}

// Two NULLs count as equal.
bool same_text(const char* a, const char* b) {
  return (a == NULL && b == NULL) || (a != NULL && b != NULL && strcmp(a, b) == 0);
}

// Reparses only when asked to, or when the style's font, size, colour or vertical alignment differ
// from the last parse; a NULL font name never counts as a change. The buffer holds 4 bytes per
// text unit plus a zeroed terminator, so empty text parses as "". Clearing the lists forces a
// fresh layout.
void prepare(rich_text_t* rt) {
  widget_t* widget = &rt->widget;
  style_t* style = widget->style_obj;
  const char* font_name = style_get_str(style, "font_name", NULL);
  uint16_t font_size = (uint16_t)style_get_int(style, "font_size", DEFAULT_FONT_SIZE);
  color_t color = style_get_color(style, "text_color", color_init(0, 0, 0, 0xFF));
  int32_t align_v = style_get_int(style, "text_align_v", ALIGN_V_BOTTOM);
  bool changed = rt->need_reparse || (font_name != NULL && !same_text(font_name, rt->last_font_name)) ||
                 font_size != rt->last_font_size || color.color != rt->last_color.color ||
                 align_v != rt->last_align_v;
  if (!changed) return;
  uint32_t units = widget->text.size;
  uint32_t size = units * 4 + 1;
  char* utf8 = (char*)ve_mem_calloc(size, 1, __func__, __LINE__);
  if (utf8 == NULL) return;
  if (widget->text.str != NULL) utf16_to_utf8(widget->text.str, (int32_t)units, utf8, (int32_t)size);
  free_lists(rt);
  rt->nodes = rich_text_parse(utf8, (uint32_t)strlen(utf8), font_name, font_size, color, align_v);
  VE_FREE(utf8);
  rt->last_font_name = font_name;
  rt->last_font_size = font_size;
  rt->last_color = color;
  rt->last_align_v = align_v;
  rt->need_reparse = false;
}

void draw_text_piece(canvas_t* c, const rich_text_render_node_t* r, int32_t x, int32_t y) {
  const rich_text_font_t* font = &r->node->u.text.font;
  canvas_set_text_color(c, font->color);
  canvas_set_font(c, font->name, font->size);
  canvas_set_text_align(c, ALIGN_H_LEFT, font->align_v);
  float pen = (float)x;
  // Each character gets its own cell, one pixel wider than its measured width. The pen advances in
  // float so rounding does not build up across a row.
  for (uint32_t k = 0; k < r->size; k++) {
    float uw = canvas_measure_text(c, r->text + k, 1);
    rect_t cell = rect_init((int32_t)pen, y, (int32_t)(uw + 1), r->rect.h);
    canvas_draw_text_in_rect(c, r->text + k, 1, &cell);
    pen += uw;
  }
}

// Horizontal alignment is applied through each node's spacer: half of it for centre, all of it for
// right. The loop stops at the first node below the widget, which relies on layout order running
// top to bottom. Images are loaded by name on each paint, and one that fails to load is skipped.
void paint_nodes(rich_text_t* rt, canvas_t* c) {
  widget_t* widget = &rt->widget;
  int32_t align_h = style_get_int(widget->style_obj, "text_align_h", ALIGN_H_LEFT);
  for (const rich_text_render_node_t* r = rt->render_nodes; r != NULL; r = r->next) {
    // In 64 bits: rows of huge images lie near the int32 limits. A node that passes both
    // tests has its top within the widget's reach.
    int64_t top = (int64_t)r->rect.y - rt->yoffset;
    if (top + r->rect.h <= 0) continue;
    if (top >= widget->h) break;
    int32_t y = (int32_t)top;
    int64_t left = r->rect.x;
    if (align_h == ALIGN_H_CENTER) left += r->spacer >> 1;
    if (align_h == ALIGN_H_RIGHT) left += r->spacer;
    int32_t x = value_truncate_i32((double)left);
    if (r->node->type == RICH_TEXT_TEXT) {
      draw_text_piece(c, r, x, y);
      continue;
    }
    bitmap_t img;
    if (widget_load_image(widget, r->node->u.image.name, &img) == RET_OK) {
      rect_t dst = rect_init(x, y, r->rect.w, r->rect.h);
      canvas_draw_image_ex(c, &img, (image_draw_type_t)r->node->u.image.draw_type, &dst);
    }
  }
}

// update_margin and prepare run first so a stale parse is redone. A fresh layout also resets
// yoffset to 0. Drawing is clipped to the area inside the margin, intersected with the current
// clip, and the clip is restored afterwards. A margin that fills the widget paints nothing.
ret_t rich_text_on_paint_self(widget_t* widget, canvas_t* c) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL && c != NULL, RET_BAD_PARAMS);
  update_margin(rt);
  prepare(rt);
  if (rt->render_nodes == NULL) {
    if (rt->nodes == NULL) return RET_OK;
    rt->render_nodes = rich_text_layout(widget, rt->nodes, c, widget->w, widget->h, rt->margin,
                                        rt->line_gap);
    widget_set_prop_int(widget, "yoffset", 0);
    if (rt->render_nodes == NULL) return RET_OK;
  }
  int32_t m = rt->margin;
  if (2 * (int64_t)m >= widget->w || 2 * (int64_t)m >= widget->h) return RET_OK;
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  rect_t inner = rect_init(c->ox + m, c->oy + m, widget->w - 2 * m, widget->h - 2 * m);
  rect_t clip = rect_intersect(&saved, &inner);
  canvas_set_clip_rect(c, &clip);
  paint_nodes(rt, c);
  canvas_set_clip_rect(c, &saved);
  return RET_OK;
}

// Clearing the pointer lets the next rich_text_scroll_to start a new animator. RET_REMOVE drops
// this handler.
ret_t on_scroll_done(void* ctx, event_t*) {
  rich_text_t* rt = rich_text_of(WIDGET(ctx));
  if (rt != NULL) rt->animator = NULL;
  return RET_REMOVE;
}

// pressed is set even when the text cannot scroll. The press point, the offset at press time, and
// a fresh velocity sample are kept for the drag.
ret_t on_pointer_down(rich_text_t* rt, const pointer_event_t* e) {
  rt->pressed = true;
  if (!scrollable(rt) || !rt->yslidable) return RET_OK;
  widget_t* widget = &rt->widget;
  if (widget->parent != NULL) widget_grab(widget->parent, widget);
  velocity_reset(&rt->velocity);
  rt->down_y = e->y;
  rt->yoffset_at_down = rt->yoffset;
  velocity_update(&rt->velocity, (uint32_t)e->e.time, e->x, e->y);
  return RET_OK;
}

// The offset follows the finger's distance from the press point. While a glide runs, only the
// velocity is tracked.
ret_t on_pointer_move(rich_text_t* rt, const pointer_event_t* e) {
  if (!scrollable(rt) || !rt->yslidable || !e->pressed || !rt->pressed) return RET_OK;
  velocity_update(&rt->velocity, (uint32_t)e->e.time, e->x, e->y);
  if (rt->animator == NULL && e->y != rt->down_y) {
    // Near the end of content as high as int32 allows, the drag may pass the limit.
    double yoffset = (double)rt->yoffset_at_down + rt->down_y - e->y;
    widget_set_prop_int(&rt->widget, "yoffset", value_truncate_i32(yoffset));
  }
  widget_invalidate(&rt->widget, NULL);
  return RET_STOP;
}

ret_t on_pointer_up(rich_text_t* rt, const pointer_event_t* e) {
  rt->pressed = false;
  if (!scrollable(rt) || !rt->yslidable) return RET_OK;
  widget_t* widget = &rt->widget;
  velocity_update(&rt->velocity, (uint32_t)e->e.time, e->x, e->y);
  // The fling target is the current offset minus the vertical velocity, then clamped and animated.
  // For example, yoffset 100 with vy 40 gives 60.
  rich_text_scroll_to(widget, rt->yoffset - (int32_t)rt->velocity.vy);
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
  return RET_STOP;
}

// Page keys move by page_step and arrow keys by line_step. Other keys pass on with RET_OK.
ret_t on_key_down(rich_text_t* rt, const key_event_t* e) {
  if (!scrollable(rt)) return RET_OK;
  widget_t* widget = &rt->widget;
  switch (e->key) {
    case SDLK_PAGEDOWN:
      rich_text_scroll_delta_to(widget, page_step(rt));
      return RET_STOP;
    case SDLK_PAGEUP:
      rich_text_scroll_delta_to(widget, -page_step(rt));
      return RET_STOP;
    case SDLK_UP:
      rich_text_scroll_delta_to(widget, -line_step(rt));
      return RET_STOP;
    case SDLK_DOWN:
      rich_text_scroll_delta_to(widget, line_step(rt));
      return RET_STOP;
    default:
      return RET_OK;
  }
}

ret_t rich_text_on_event(widget_t* widget, event_t* e) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      return on_pointer_down(rt, (const pointer_event_t*)e);
    case EVT_POINTER_MOVE:
      return on_pointer_move(rt, (const pointer_event_t*)e);
    case EVT_POINTER_UP:
      return on_pointer_up(rt, (const pointer_event_t*)e);
    case EVT_WHEEL: {
      if (!scrollable(rt)) return RET_OK;
      int32_t dy = ((const wheel_event_t*)e)->dy;
      // Only the sign of dy counts: each wheel event scrolls one line step.
      if (dy != 0) rich_text_scroll_delta_to(widget, dy > 0 ? line_step(rt) : -line_step(rt));
      return RET_STOP;
    }
    case EVT_POINTER_DOWN_ABORT:
      rt->pressed = false;
      // An aborted press restores the offset it started from.
      rt->yoffset = rt->yoffset_at_down;
      return RET_OK;
    case EVT_KEY_DOWN:
      return on_key_down(rt, (const key_event_t*)e);
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      // Layout depends on the widget's size.
      rt->need_reparse = true;
      return RET_OK;
    default:
      return RET_OK;
  }
}

ret_t rich_text_get_prop(widget_t* widget, const char* name, value_t* v) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "line_gap") == 0) {
    value_set_int(v, rt->line_gap);
  } else if (strcmp(name, "margin") == 0) {
    value_set_int(v, rt->margin);
  } else if (strcmp(name, "yoffset") == 0) {
    value_set_int(v, rt->yoffset);
  } else if (strcmp(name, "xoffset") == 0) {
    // Horizontal scrolling does not exist, so xoffset is always 0.
    value_set_int(v, 0);
  } else if (strcmp(name, "virtual_h") == 0) {
    value_set_int(v, virtual_h(rt));
  } else if (strcmp(name, "yslidable") == 0) {
    value_set_bool(v, rt->yslidable);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t rich_text_set_prop(widget_t* widget, const char* name, const value_t* v) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "text") == 0) {
    // Only string values are accepted as text.
    if (v->type != VALUE_TYPE_STRING) return RET_BAD_PARAMS;
    return rich_text_set_text(widget, value_str(v));
  }
  if (strcmp(name, "line_gap") == 0) {
    rt->line_gap = value_int(v);
    rt->need_reparse = true;
  } else if (strcmp(name, "margin") == 0) {
    rt->margin_prop = value_int(v);
    rt->need_reparse = true;
    // A nonzero style margin still wins over this value.
    update_margin(rt);
  } else if (strcmp(name, "yoffset") == 0) {
    // Set directly, with no clamping and no animation.
    rt->yoffset = value_int(v);
  } else if (strcmp(name, "xoffset") == 0) {
    // Rich text scrolls vertically only.
  } else if (strcmp(name, "yslidable") == 0) {
    rt->yslidable = value_bool(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t rich_text_on_destroy(widget_t* widget) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL, RET_BAD_PARAMS);
  free_lists(rt);
  return RET_OK;
}

// These are copied on clone.
const char* const s_rich_text_props[] = {"margin", "line_gap", NULL};

const widget_vtable_t s_rich_text_vtable = {
    .size = sizeof(rich_text_t),
    .type = "rich_text",
    .clone_props = s_rich_text_props,
    .parent = widget_base_vt(),
    .create = rich_text_create,
    .get_prop = rich_text_get_prop,
    .set_prop = rich_text_set_prop,
    .on_paint_self = rich_text_on_paint_self,
    .on_event = rich_text_on_event,
    .on_destroy = rich_text_on_destroy,
};

}  // namespace

widget_t* rich_text_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_rich_text_vtable, x, y, w, h);
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL, NULL);
  rt->yslidable = true;
  return widget;
}

widget_t* rich_text_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_rich_text_vtable) ? widget : NULL;
}

// NULL is stored as empty text. Line gap and margin go back to 5 and 2. margin_prop is kept, so
// with "margin" set to 10 the next paint's update_margin sees 10 ≠ 2 and restores 10.
ret_t rich_text_set_text(widget_t* widget, const char* text) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL, RET_BAD_PARAMS);
  ret_t ret = wstr_set_utf8(&widget->text, text != NULL ? text : "");
  rt->need_reparse = true;
  rt->line_gap = TEXT_LINE_GAP;
  rt->margin = TEXT_MARGIN;
  return ret;
}

ret_t rich_text_scroll_to(widget_t* widget, int32_t target) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL, RET_BAD_PARAMS);
  // Text that cannot scroll snaps to the top.
  if (!scrollable(rt)) {
    rt->yoffset = 0;
    return RET_OK;
  }
  int32_t vh = virtual_h(rt);
  if (target < 0) target = 0;
  // The target is clamped to [0, vh − h]. With vh 904 and h 200, a target of 800 becomes 704.
  if ((int64_t)target + widget->h > vh) target = vh - widget->h;
  if (target == rt->yoffset) return RET_OK;
  // With no glide running, a new one starts from the current offset.
  if (rt->animator == NULL) {
    widget_animator_t* a =
        widget_animator_scroll_create(widget, SCROLL_DURATION, 0, EASING_SIN_INOUT);
    if (a == NULL) return RET_OOM;
    widget_animator_scroll_set_params(a, 0, rt->yoffset, 0, target);
    widget_animator_on(a, EVT_ANIM_END, on_scroll_done, widget);
    rt->animator = a;
    return widget_animator_start(a);
  }
  widget_animator_scroll_t* running = (widget_animator_scroll_t*)rt->animator;
  // A running glide is retargeted from the current offset, but only when its old target lies in
  // [0, vh − h).
  if (running->y_to != target && running->y_to >= 0 && running->y_to < vh - widget->h) {
    running->y_from = rt->yoffset;
    running->y_to = target;
    rt->animator->start_time = rt->animator->now;  // the glide starts again from here
  }
  return RET_OK;
}

ret_t rich_text_scroll_delta_to(widget_t* widget, int32_t delta) {
  rich_text_t* rt = rich_text_of(widget);
  return_value_if_fail(rt != NULL, RET_BAD_PARAMS);
  // The sum is done in double and clamped to int32 before scroll_to clamps it to the content.
  return rich_text_scroll_to(widget, value_truncate_i32((double)rt->yoffset + delta));
}
