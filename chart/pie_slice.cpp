// The pie slice widget: its wedge painted with the vector canvas, its value text, and the
// explode moves that clicks start.
#include "chart/pie_slice.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/vgcanvas.h"

namespace {

// Siblings are recognised by comparing this name with strcmp in is_slice, while pie_slice_cast
// demands this very vtable, so the two tests can disagree for another table that reuses the name.
const char* const PIE_SLICE_TYPE = "pie_slice";
// The value of pi the slices were always drawn with.
const float PIE_PI = 3.1415925f;
// Below this sweep (radians) nothing is drawn.
const float MIN_SWEEP = 0.0001f;
// The sweep is 2π·value/max, so with this default a value of 25 paints a quarter turn.
const uint32_t DEFAULT_MAX = 100;
const uint32_t DEFAULT_INNER_RADIUS = 8;
// Both the shrink of the painted radius and the length of the explode offset, so a slice pushed
// out by this much stays inside its rectangle.
const uint32_t DEFAULT_EXPLODE_DISTANCE = 25;
// snprintf truncates anything longer than these buffers.
const uint32_t VALUE_TEXT_MAX = 64;
const uint32_t ANIMATION_TEXT_MAX = 128;

// Whether the last "all" toggle pushed the slices out; kept for the whole program.
bool s_all_exploded = false;

// NULL for any widget not built from s_pie_slice_vtable, so every caller checks the result.
pie_slice_t* slice_of(widget_t* widget) { return (pie_slice_t*)pie_slice_cast(widget); }

ret_t pie_slice_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t pie_slice_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t pie_slice_on_paint_self(widget_t* widget, canvas_t* c);
ret_t pie_slice_on_event(widget_t* widget, event_t* e);
ret_t pie_slice_on_destroy(widget_t* widget);

const char* const s_pie_slice_clone_props[] = {
    "value", "max", "counter_clock_wise", "inner_radius", "start_angle", "unit", "show_text",
    NULL};

const widget_vtable_t s_pie_slice_vtable = {
    .size = sizeof(pie_slice_t),
    .type = PIE_SLICE_TYPE,
    .clone_props = s_pie_slice_clone_props,
    .create = pie_slice_create,
    .get_prop = pie_slice_get_prop,
    .set_prop = pie_slice_set_prop,
    .on_paint_self = pie_slice_on_paint_self,
    .on_event = pie_slice_on_event,
    // The unit text is the slice's own: freed with it.
    .on_destroy = pie_slice_on_destroy,
};

// Matches by type name rather than vtable pointer; each link of the chain is checked for NULL
// first.
bool is_slice(widget_t* widget) {
  return widget != NULL && widget->vt != NULL && widget->vt->type != NULL &&
         strcmp(widget->vt->type, PIE_SLICE_TYPE) == 0;
}

// The sibling slices (this one included), in child order.
template <typename F>
void for_each_slice(widget_t* widget, F f) {
  // A slice with no parent, or a parent without children, visits nothing.
  widget_t* parent = widget->parent;
  if (parent == NULL || parent->children == NULL) return;
  for (uint32_t i = 0; i < parent->children->size; i++) {
    widget_t* child = (widget_t*)parent->children->elms[i];
    // Visiting stops at the first slice for which f returns true; returning false walks them all.
    if (is_slice(child) && f(child)) return;
  }
}

// Counts the widget itself too when it is a slice.
uint32_t count_slices(widget_t* widget) {
  uint32_t n = 0;
  for_each_slice(widget, [&](widget_t*) {
    n++;
    return false;
  });
  return n;
}

// cos and sin of a whole angle in degrees, scaled and truncated toward zero, worked from the
// angle folded into the first quadrant.
void explode_offset(int32_t degrees, uint32_t distance, int32_t* dx, int32_t* dy) {
  // Folds negative angles as well: -30 gives ((-30 % 360) + 360) % 360 = 330.
  int32_t a = ((degrees % 360) + 360) % 360;
  int32_t quadrant = a / 90;
  // Only the remainder inside the quadrant is turned into radians, and the quadrant then swaps and
  // negates cos and sin; 135° with distance 25 gives quadrant 1, r = 45°, c = s ≈ 17.68, so x =
  // -17 and y = 17 after truncation.
  double r = (a % 90) * M_PI / 180;
  double c = std::cos(r) * distance, s = std::sin(r) * distance;
  double x = 0, y = 0;
  switch (quadrant) {
    case 0: x = c, y = s; break;
    case 1: x = -s, y = c; break;
    case 2: x = -c, y = -s; break;
    default: x = s, y = -c; break;
  }
  *dx = (int32_t)x;
  *dy = (int32_t)y;
}

// The offset becomes the absolute x_to/y_to of a 200-unit linear move, so an offset of (0, 0)
// moves the widget to x = 0, y = 0 of its parent.
ret_t start_move(widget_t* widget, int32_t x, int32_t y) {
  char animation[ANIMATION_TEXT_MAX];
  snprintf(animation, sizeof(animation), "move(x_to=%d, y_to=%d, duration=200, easing=linear)",
           x, y);
  return widget_create_animator(widget, animation);
}

// Degrees of a point relative to the centre, clockwise on screen from the positive x axis;
// a point on either axis line counts as 0.
double angle_of(int32_t dx, int32_t dy) {
  if (dx == 0 || dy == 0) return 0;
  // atan of |dy|/|dx| gives the reference angle in 0..π/2, and the signs pick the quadrant; with y
  // growing downward, dx = -10, dy = 10 gives π - π/4, i.e. 135°.
  double t = std::atan((double)std::abs(dy) / std::abs(dx));
  double a = 0;
  if (dx > 0 && dy > 0) {
    a = t;
  } else if (dx < 0 && dy > 0) {
    a = M_PI - t;
  } else if (dx < 0 && dy < 0) {
    a = M_PI + t;
  } else {
    a = 2 * M_PI - t;
  }
  return a * 180 / M_PI;
}

// Shared by the boolean setters through a pointer to member; the bool is stored as 0 or 1, and the
// slice is repainted.
ret_t set_flag(widget_t* widget, uint8_t pie_slice_t::*field, bool v) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  slice->*field = v;
  return widget_invalidate(widget, NULL);
}

// Stores without any range check, then repaints.
ret_t set_u32(widget_t* widget, uint32_t pie_slice_t::*field, uint32_t v) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  slice->*field = v;
  return widget_invalidate(widget, NULL);
}

void paint_wedge(widget_t* widget, canvas_t* c, pie_slice_t* slice, color_t color,
                 bitmap_t* image) {
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg == NULL) return;
  // Centre from integer halves of the size, so an odd width drops the half pixel.
  float cx = (float)(widget->w / 2), cy = (float)(widget->h / 2);
  float a0 = (float)slice->start_angle * PIE_PI / 180;
  float sweep = 2 * PIE_PI * slice->value / (float)slice->max;
  bool ccw = slice->counter_clock_wise != 0;
  // Counter-clockwise adds a full turn so that a1 stays above a0: start 0, value 25, max 100 gives
  // sweep π/2, a1 = π/2 clockwise and 3π/2 counter-clockwise, and both arcs cover one quarter.
  float a1 = ccw ? a0 - sweep + 2 * PIE_PI : a0 + sweep;

  // Save and restore keep the translation by the canvas offset from reaching later drawing.
  vgcanvas_save(vg);
  vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
  // In the clockwise case a value of 0 makes a1 equal to a0, so nothing is drawn.
  if (a1 - a0 > MIN_SWEEP) {
    vgcanvas_set_fill_color(vg, color);
    vgcanvas_begin_path(vg);
    // Radius of the shorter half side less the explode distance.
    float r = (cx < cy ? cx : cy) - (float)slice->explode_distance;
    vgcanvas_arc(vg, cx, cy, r, a0, a1, ccw);
    // inner_radius is the ring thickness, so the inner edge lies at r minus it; when that is not
    // positive the path closes at the centre and the result is a full wedge.
    float inner = r - (float)slice->inner_radius;
    if (inner > 0) {
      // The inner arc runs back from a1 to a0 in the opposite direction, which closes the ring
      // segment.
      vgcanvas_arc(vg, cx, cy, inner, a1, a0, !ccw);
    } else {
      vgcanvas_line_to(vg, cx, cy);
    }
    vgcanvas_close_path(vg);
    // A loaded fg_image fills the path through vgcanvas_paint, and otherwise the fg_color fill is
    // used.
    if (image != NULL) {
      vgcanvas_paint(vg, false, image);
    } else {
      vgcanvas_fill(vg);
    }
  }
  vgcanvas_restore(vg);
}

ret_t pie_slice_on_paint_self(widget_t* widget, canvas_t* c) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL && c != NULL, RET_BAD_PARAMS);
  style_t* s = widget->style_obj;
  // Transparent by default, so a slice with neither an fg_color nor a loadable fg_image paints no
  // wedge.
  color_t color = style_get_color(s, "fg_color", color_init(0, 0, 0, 0));
  const char* image_name = style_get_str(s, "fg_image", NULL);
  bitmap_t image;
  bool has_image = image_name != NULL && *image_name != '\0' &&
                   widget_load_image(widget, image_name, &image) == RET_OK;
  // The clamp writes back into the slice during paint, with no value-change event.
  if (slice->value > (float)slice->max) slice->value = (float)slice->max;
  if (has_image || color.rgba.a != 0) {
    paint_wedge(widget, c, slice, color, has_image ? &image : NULL);
  }
  color_t text_color = style_get_color(s, "text_color", color_init(0, 0, 0, 0));
  if (slice->show_text && text_color.rgba.a != 0) {
    char text[VALUE_TEXT_MAX];
    // The value is truncated to an unsigned integer: 42.7 with unit "%" gives "42%". The widget
    // text is replaced on every paint that shows text.
    snprintf(text, sizeof(text), "%u%s", (uint32_t)slice->value,
             slice->unit != NULL ? slice->unit : "");
    widget_set_text_utf8(widget, text);
    widget_paint_icon_text(widget, c, NULL, &widget->text);
  }
  return RET_OK;
}

ret_t on_pointer_down(widget_t* widget, pie_slice_t* slice, pointer_event_t* e) {
  // Set before the hit test, so the release can raise a click even when no slice was found.
  slice->pressed = 1;
  int32_t half_w = widget->w / 2, half_h = widget->h / 2;
  int32_t r = (half_w < half_h ? half_w : half_h) - (int32_t)slice->explode_distance;
  point_t p = {e->x, e->y};
  widget_to_local(widget, &p);
  // Converts the point to offsets from the widget centre; pie_slice_find_at then adds this slice's
  // own explode offset into dx and dy.
  int32_t dx = (int32_t)(p.x - widget->w * 0.5f);
  int32_t dy = (int32_t)(p.y - widget->h * 0.5f);
  widget_t* found = pie_slice_find_at(widget, r, &dx, &dy);
  if (found == NULL) return RET_OK;
  // A press within the centre square of half-side r/3 toggles all slices: with r = 75, |dx| and
  // |dy| up to 25.
  int32_t centre = r / 3;
  if (std::abs(dx) <= centre && std::abs(dy) <= centre) {
    pie_slice_toggle_all(found);
    return RET_OK;
  }
  pie_slice_t* target = slice_of(found);
  double d = std::sqrt((double)dx * dx + (double)dy * dy);
  // An exploded slice accepts presses out to half the height, and one at rest only to half the
  // height less the explode distance.
  int32_t limit = target->is_exploded
                      ? (int32_t)(widget->h * 0.5)
                      : (int32_t)(widget->h * 0.5 - (double)target->explode_distance);
  if (d <= limit) pie_slice_explode_only(found);
  return RET_OK;
}

ret_t on_pointer_up(widget_t* widget, pie_slice_t* slice, pointer_event_t* e) {
  // Only a release inside the widget after a press makes a click; pressed is cleared only on this
  // path.
  if (!slice->pressed || !widget_is_point_in(widget, e->x, e->y, false)) return RET_OK;
  pointer_event_t click = *e;
  click.e.type = EVT_CLICK;
  // The click is sent from the slice with the parent named as its target.
  click.e.target = widget->parent;
  widget_dispatch(widget, &click.e);
  slice->pressed = 0;
  return RET_OK;
}

ret_t pie_slice_on_event(widget_t* widget, event_t* e) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL && e != NULL, RET_BAD_PARAMS);
  // Other event types are accepted and ignored.
  if (e->type == EVT_POINTER_DOWN) return on_pointer_down(widget, slice, pointer_event_cast(e));
  if (e->type == EVT_POINTER_UP) return on_pointer_up(widget, slice, pointer_event_cast(e));
  return RET_OK;
}

ret_t pie_slice_on_destroy(widget_t* widget) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  // Frees the unit copy made by pie_slice_set_unit.
  VE_FREE(slice->unit);
  return RET_OK;
}

ret_t pie_slice_get_prop(widget_t* widget, const char* name, value_t* v) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_float32(v, slice->value);
  } else if (strcmp(name, "max") == 0) {
    value_set_uint32(v, slice->max);
  } else if (strcmp(name, "show_text") == 0) {
    value_set_bool(v, slice->show_text);
  } else if (strcmp(name, "unit") == 0) {
    value_set_str(v, slice->unit);
  } else if (strcmp(name, "inner_radius") == 0) {
    value_set_uint32(v, slice->inner_radius);
  } else if (strcmp(name, "start_angle") == 0) {
    value_set_int32(v, slice->start_angle);
  } else if (strcmp(name, "counter_clock_wise") == 0) {
    value_set_bool(v, slice->counter_clock_wise);
  } else if (strcmp(name, "is_exploded") == 0) {
    value_set_bool(v, slice->is_exploded);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t pie_slice_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(slice_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return pie_slice_set_value(widget, value_float32(v));
  // Goes through value_int before the cast, so a negative input wraps to a large unsigned value.
  if (strcmp(name, "max") == 0) return pie_slice_set_max(widget, (uint32_t)value_int(v));
  if (strcmp(name, "show_text") == 0) return pie_slice_set_show_text(widget, value_bool(v));
  if (strcmp(name, "unit") == 0) return pie_slice_set_unit(widget, value_str(v));
  if (strcmp(name, "inner_radius") == 0) {
    return pie_slice_set_inner_radius(widget, (uint32_t)value_int(v));
  }
  if (strcmp(name, "start_angle") == 0) return pie_slice_set_start_angle(widget, value_int(v));
  if (strcmp(name, "counter_clock_wise") == 0) {
    return pie_slice_set_counter_clock_wise(widget, value_bool(v));
  }
  if (strcmp(name, "is_exploded") == 0) return pie_slice_set_exploded(widget, value_bool(v));
  return RET_NOT_FOUND;
}

}  // namespace

widget_t* pie_slice_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The defaults are written before widget_init.
  widget_t* widget = widget_real_create(&s_pie_slice_vtable);
  return_value_if_fail(widget != NULL, NULL);
  pie_slice_t* slice = (pie_slice_t*)widget;
  slice->max = DEFAULT_MAX;
  slice->inner_radius = DEFAULT_INNER_RADIUS;
  slice->explode_distance = DEFAULT_EXPLODE_DISTANCE;
  return widget_init(widget, parent, &s_pie_slice_vtable, x, y, w, h);
}

widget_t* pie_slice_cast(widget_t* widget) {
  // Stricter than is_slice: the vtable must be this one.
  return widget != NULL && widget->vt == &s_pie_slice_vtable ? widget : NULL;
}

ret_t pie_slice_set_value(widget_t* widget, float value) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  // An equal value dispatches no events.
  if (slice->value == value) return RET_OK;
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
  value_set_float32(&e.old_value, slice->value);
  value_set_float32(&e.new_value, value);
  // A handler returning RET_STOP vetoes the change and leaves the old value; the same event is
  // then reused as the changed notification. No clamp to max happens here.
  if (widget_dispatch(widget, &e.e) == RET_STOP) return RET_OK;
  slice->value = value;
  e.e.type = EVT_VALUE_CHANGED;
  widget_dispatch(widget, &e.e);
  return widget_invalidate(widget, NULL);
}

ret_t pie_slice_set_max(widget_t* widget, uint32_t max) {
  return set_u32(widget, &pie_slice_t::max, max);
}

ret_t pie_slice_set_inner_radius(widget_t* widget, uint32_t inner_radius) {
  return set_u32(widget, &pie_slice_t::inner_radius, inner_radius);
}

ret_t pie_slice_set_start_angle(widget_t* widget, int32_t start_angle) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  slice->start_angle = start_angle;
  return widget_invalidate(widget, NULL);
}

ret_t pie_slice_set_unit(widget_t* widget, const char* unit) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  char* copy = NULL;
  if (unit != NULL) {
    // The copy is made before the old unit is freed, so when allocation fails the old unit stays;
    // NULL clears it.
    copy = (char*)VE_MEM_ALLOC(strlen(unit) + 1);
    return_value_if_fail(copy != NULL, RET_OOM);
    strcpy(copy, unit);
  }
  VE_FREE(slice->unit);
  slice->unit = copy;
  return widget_invalidate(widget, NULL);
}

ret_t pie_slice_set_show_text(widget_t* widget, bool show_text) {
  return set_flag(widget, &pie_slice_t::show_text, show_text);
}

ret_t pie_slice_set_exploded(widget_t* widget, bool exploded) {
  return set_flag(widget, &pie_slice_t::is_exploded, exploded);
}

ret_t pie_slice_set_counter_clock_wise(widget_t* widget, bool counter_clock_wise) {
  return set_flag(widget, &pie_slice_t::counter_clock_wise, counter_clock_wise);
}

ret_t pie_slice_toggle_explode(widget_t* widget) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL, RET_BAD_PARAMS);
  // A lone slice has nothing to stand out from.
  if (count_slices(widget) < 2) return RET_BAD_PARAMS;
  int32_t dx = 0, dy = 0;
  if (slice->is_exploded) {
    slice->is_exploded = 0;
  } else {
    slice->is_exploded = 1;
    // value is added to start_angle as degrees, as in pie_slice_find_at: start 0 and value 90 give
    // mid 45 and, with distance 25, an offset of (17, 17).
    int32_t mid = (int32_t)((float)slice->start_angle + slice->value * 0.5f);
    explode_offset(mid, slice->explode_distance, &dx, &dy);
  }
  // Stored so that pie_slice_find_at can undo the shift when hit-testing.
  slice->explode_dx = dx;
  slice->explode_dy = dy;
  start_move(widget, dx, dy);
  return RET_OK;
}

ret_t pie_slice_explode_only(widget_t* widget) {
  return_value_if_fail(slice_of(widget) != NULL, RET_BAD_PARAMS);
  // Every other slice is marked exploded and then toggled, which leaves it at rest and moves it
  // home; the last toggle flips this slice, so a slice that is already out goes back in.
  for_each_slice(widget, [&](widget_t* other) {
    if (other != widget) {
      slice_of(other)->is_exploded = 1;
      pie_slice_toggle_explode(other);
    }
    return false;
  });
  return pie_slice_toggle_explode(widget);
}

ret_t pie_slice_toggle_all(widget_t* widget) {
  return_value_if_fail(slice_of(widget) != NULL, RET_BAD_PARAMS);
  // Global to all pies. Each slice is given the new value and then toggled, so slices end in the
  // opposite state: the first call sets true and brings all home, and the second sets false and
  // pushes all out.
  s_all_exploded = !s_all_exploded;
  for_each_slice(widget, [&](widget_t* other) {
    slice_of(other)->is_exploded = s_all_exploded;
    pie_slice_toggle_explode(other);
    return false;
  });
  return RET_OK;
}

widget_t* pie_slice_find_at(widget_t* widget, int32_t, int32_t* dx, int32_t* dy) {
  pie_slice_t* slice = slice_of(widget);
  return_value_if_fail(slice != NULL && dx != NULL && dy != NULL, NULL);
  if (slice->is_exploded) {
    *dx += slice->explode_dx;
    *dy += slice->explode_dy;
  }
  // angle_of returns 0..360, so only slice ranges in that span can match.
  double angle = angle_of(*dx, *dy);
  widget_t* found = NULL;
  for_each_slice(widget, [&](widget_t* other) {
    pie_slice_t* s = slice_of(other);
    // Inclusive at both ends, with the slice range taken as start_angle..start_angle + value in
    // degrees; at a shared border the first slice in child order wins, so for slices 0–90 and
    // 90–180 a point at 90 finds the first.
    if (angle >= s->start_angle && angle <= s->start_angle + s->value) {
      found = other;
      return true;
    }
    return false;
  });
  return found;
}
