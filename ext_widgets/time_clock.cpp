// The time clock. When no wall clock is available the hands advance by themselves, one second
// a tick, so the clock still runs.
#include "ext_widgets/time_clock.h"

#include "core/date_time.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/timer_info.h"
#include "core/value.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"

namespace {

// Period of the repeating timer started in time_clock_create; on each tick the clock either
// rereads the wall clock or steps the stored time forward by one second.
const uint32_t TICK_MS = 1000;
// Copied into all six anchor fields at creation, so paint_hand has an anchor string to evaluate
// even if no anchor setter is ever called.
const char* const DEFAULT_ANCHOR = "0.5";
// One full turn in radians; each hand's angle below is a fraction of it.
const float TURN = 6.283185f;

// Pointer-to-member types let one table and one helper serve every field of the same type.
typedef char* time_clock_t::*text_field_t;
typedef int32_t time_clock_t::*int_field_t;

// Maps text property names to fields; get_prop, set_prop and on_destroy all walk this table, so a
// field listed here is read, written and freed with no further code.
const struct {
  const char* name;
  text_field_t field;
} s_texts[] = {
    {"image", &time_clock_t::image},
    {"bg_image", &time_clock_t::bg_image},
    {"hour_image", &time_clock_t::hour_image},
    {"minute_image", &time_clock_t::minute_image},
    {"second_image", &time_clock_t::second_image},
    {"hour_anchor_x", &time_clock_t::hour_anchor_x},
    {"hour_anchor_y", &time_clock_t::hour_anchor_y},
    {"minute_anchor_x", &time_clock_t::minute_anchor_x},
    {"minute_anchor_y", &time_clock_t::minute_anchor_y},
    {"second_anchor_x", &time_clock_t::second_anchor_x},
    {"second_anchor_y", &time_clock_t::second_anchor_y},
};

// Integer properties use the same lookup, but they are plain values and nothing frees them.
const struct {
  const char* name;
  int_field_t field;
} s_ints[] = {
    {"hour", &time_clock_t::hour},
    {"minute", &time_clock_t::minute},
    {"second", &time_clock_t::second},
};

time_clock_t* clock_of(widget_t* widget) { return (time_clock_t*)time_clock_cast(widget); }

// The old pointer is handed to ve_str_copy so it can be replaced. A NULL text leaves the field as
// it was and still returns RET_OK, so an anchor set at creation never becomes NULL through this
// path.
ret_t set_text(widget_t* widget, text_field_t field, const char* text) {
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL, RET_BAD_PARAMS);
  if (text != NULL) clock->*field = ve_str_copy(clock->*field, text);
  return RET_OK;
}

// Stores the value as given, with no range check; the paint code turns whatever is stored into an
// angle.
ret_t set_int(widget_t* widget, int_field_t field, int32_t value) {
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL, RET_BAD_PARAMS);
  clock->*field = value;
  return RET_OK;
}

void advance_one_second(time_clock_t* clock) {
  clock->second++;
  if (clock->second >= 60) {
    clock->second = 0;
    clock->minute++;
    if (clock->minute >= 60) {
      clock->minute = 0;
      clock->hour++;
      if (clock->hour > 11) clock->hour = 0;
    }
  }
}

// The timer context is the widget. A failed wall-clock read makes the clock step by itself
// instead. The widget is repainted every tick, and RET_REPEAT keeps the timer alive.
ret_t on_tick(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  if (time_clock_update_time(widget) != RET_OK) advance_one_second(clock_of(widget));
  widget_invalidate_force(widget, NULL);
  return RET_REPEAT;
}

// The hand's anchor sits on the widget's centre and the hand turns about it.
void draw_hand(canvas_t* c, bitmap_t* hand, float dx, float dy, float ax, float ay, float angle) {
  // Without a vector canvas the hand is silently not drawn.
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg == NULL) return;
  vgcanvas_save(vg);
  // First moves to where the bitmap's top-left goes. Then it translates to the anchor, rotates and
  // translates back, so the bitmap drawn at 0,0 turns about its anchor point.
  vgcanvas_translate(vg, c->ox + dx, c->oy + dy);
  vgcanvas_translate(vg, ax, ay);
  vgcanvas_rotate(vg, angle);
  vgcanvas_translate(vg, -ax, -ay);
  vgcanvas_draw_image(vg, hand, 0, 0, (float)hand->w, (float)hand->h, 0, 0, (float)hand->w,
                      (float)hand->h);
  vgcanvas_restore(vg);
}

// A hand whose image name is NULL or fails to load is skipped, and the other hands still draw.
void paint_hand(widget_t* widget, canvas_t* c, const char* image, const char* anchor_x,
                const char* anchor_y, float angle) {
  bitmap_t hand;
  if (image == NULL || widget_load_image(widget, image, &hand) != RET_OK) return;
  float ax = ve_eval_ratio_or_px(anchor_x, hand.w);
  float ay = ve_eval_ratio_or_px(anchor_y, hand.h);
  // Places the bitmap's top-left so its anchor lands on the widget centre (integer halves).
  // Example: widget 200 wide and an anchor evaluated to 10 px gives dx = 100 - 10 = 90.
  float dx = widget->w / 2 - ax;
  float dy = widget->h / 2 - ay;
  draw_hand(c, &hand, dx, dy, ax, ay, angle);
}

void paint_centered(widget_t* widget, canvas_t* c, const char* image) {
  bitmap_t bitmap;
  if (image == NULL || widget_load_image(widget, image, &bitmap) != RET_OK) return;
  rect_t dst = rect_init(0, 0, widget->w, widget->h);
  canvas_draw_image_ex(c, &bitmap, IMAGE_DRAW_CENTER, &dst);
}

// Layers are drawn from back to front: background, then hour, minute and second hands, then image
// on top of them all.
ret_t time_clock_on_paint_self(widget_t* widget, canvas_t* c) {
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL && c != NULL, RET_BAD_PARAMS);
  paint_centered(widget, c, clock->bg_image);
  // The hour hand also creeps with the minutes. Example: 3:30 gives (3 + 0.5) / 12 ≈ 0.29 of a
  // turn. The minute hand likewise includes seconds, while the second hand moves in whole-second
  // steps.
  float hour = TURN * (clock->hour + clock->minute / 60.0f) / 12;
  float minute = TURN * (clock->minute + clock->second / 60.0f) / 60;
  float second = TURN * clock->second / 60;
  paint_hand(widget, c, clock->hour_image, clock->hour_anchor_x, clock->hour_anchor_y, hour);
  paint_hand(widget, c, clock->minute_image, clock->minute_anchor_x, clock->minute_anchor_y,
             minute);
  paint_hand(widget, c, clock->second_image, clock->second_anchor_x, clock->second_anchor_y,
             second);
  paint_centered(widget, c, clock->image);
  return RET_OK;
}

// Text names are matched before integer names. Any other name returns RET_NOT_FOUND, so this
// vtable answers only the fourteen listed properties.
ret_t time_clock_get_prop(widget_t* widget, const char* name, value_t* v) {
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  for (const auto& t : s_texts) {
    if (strcmp(name, t.name) == 0) {
      value_set_str(v, clock->*t.field);
      return RET_OK;
    }
  }
  for (const auto& i : s_ints) {
    if (strcmp(name, i.name) == 0) {
      value_set_int(v, clock->*i.field);
      return RET_OK;
    }
  }
  return RET_NOT_FOUND;
}

// Text properties are read with value_str and integers with value_int. A text value that yields
// NULL leaves the field unchanged, through set_text.
ret_t time_clock_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(clock_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  for (const auto& t : s_texts) {
    if (strcmp(name, t.name) == 0) return set_text(widget, t.field, value_str(v));
  }
  for (const auto& i : s_ints) {
    if (strcmp(name, i.name) == 0) return set_int(widget, i.field, value_int(v));
  }
  return RET_NOT_FOUND;
}

// Frees every field listed in s_texts, including the anchors allocated in time_clock_create.
ret_t time_clock_on_destroy(widget_t* widget) {
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL, RET_BAD_PARAMS);
  for (const auto& t : s_texts) VE_FREE(clock->*t.field);
  return RET_OK;
}

// NULL-terminated list used by the vtable as both the clone and the persistent property names; it
// holds the same names as s_texts and s_ints.
const char* const s_time_clock_props[] = {
    "hour",          "minute",          "second",          "image",
    "bg_image",      "hour_image",      "minute_image",    "second_image",
    "hour_anchor_x", "hour_anchor_y",   "minute_anchor_x", "minute_anchor_y",
    "second_anchor_x", "second_anchor_y", NULL};

const widget_vtable_t s_time_clock_vtable = {
    .size = sizeof(time_clock_t),
    .type = "time_clock",
    .clone_props = s_time_clock_props,
    .persistent_props = s_time_clock_props,
    .parent = widget_base_vt(),
    .create = time_clock_create,
    .get_prop = time_clock_get_prop,
    .set_prop = time_clock_set_prop,
    .on_paint_self = time_clock_on_paint_self,
    .on_destroy = time_clock_on_destroy,
};

}  // namespace

// Reads the time once so the first paint is current, then starts the tick timer and gives every
// anchor its default text. Returns NULL if the created widget does not cast to a clock.
widget_t* time_clock_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_time_clock_vtable, x, y, w, h);
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL, NULL);
  time_clock_update_time(widget);
  widget_add_timer(widget, on_tick, TICK_MS);
  for (text_field_t f : {&time_clock_t::hour_anchor_x, &time_clock_t::hour_anchor_y,
                         &time_clock_t::minute_anchor_x, &time_clock_t::minute_anchor_y,
                         &time_clock_t::second_anchor_x, &time_clock_t::second_anchor_y}) {
    clock->*f = ve_str_copy(NULL, DEFAULT_ANCHOR);
  }
  return widget;
}

// Accepts only widgets created with this vtable, through widget_is_instance_of; any other type
// yields NULL.
widget_t* time_clock_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_time_clock_vtable) ? widget : NULL;
}

const widget_vtable_t* time_clock_get_widget_vtable(void) { return &s_time_clock_vtable; }

// Returns RET_FAIL when date_time_init gives NULL; on_tick takes that as its cue to advance the
// hands itself. Hours are reduced modulo 12, so 15 becomes 3.
ret_t time_clock_update_time(widget_t* widget) {
  time_clock_t* clock = clock_of(widget);
  return_value_if_fail(clock != NULL, RET_BAD_PARAMS);
  date_time_t now;
  if (date_time_init(&now) == NULL) return RET_FAIL;
  clock->hour = now.hour % 12;
  clock->minute = now.minute;
  clock->second = now.second;
  return RET_OK;
}

// These values are stored raw. On the next tick a successful time_clock_update_time overwrites
// hour, minute and second with the wall clock.
ret_t time_clock_set_hour(widget_t* widget, int32_t hour) {
  return set_int(widget, &time_clock_t::hour, hour);
}
ret_t time_clock_set_minute(widget_t* widget, int32_t minute) {
  return set_int(widget, &time_clock_t::minute, minute);
}
ret_t time_clock_set_second(widget_t* widget, int32_t second) {
  return set_int(widget, &time_clock_t::second, second);
}
ret_t time_clock_set_image(widget_t* widget, const char* name) {
  return set_text(widget, &time_clock_t::image, name);
}
ret_t time_clock_set_bg_image(widget_t* widget, const char* name) {
  return set_text(widget, &time_clock_t::bg_image, name);
}
ret_t time_clock_set_hour_image(widget_t* widget, const char* name) {
  return set_text(widget, &time_clock_t::hour_image, name);
}
ret_t time_clock_set_minute_image(widget_t* widget, const char* name) {
  return set_text(widget, &time_clock_t::minute_image, name);
}
ret_t time_clock_set_second_image(widget_t* widget, const char* name) {
  return set_text(widget, &time_clock_t::second_image, name);
}

// The x result is dropped and only the y result is returned. A NULL for either coordinate keeps
// its previous text.
ret_t time_clock_set_hour_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y) {
  set_text(widget, &time_clock_t::hour_anchor_x, anchor_x);
  return set_text(widget, &time_clock_t::hour_anchor_y, anchor_y);
}
ret_t time_clock_set_minute_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y) {
  set_text(widget, &time_clock_t::minute_anchor_x, anchor_x);
  return set_text(widget, &time_clock_t::minute_anchor_y, anchor_y);
}
ret_t time_clock_set_second_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y) {
  set_text(widget, &time_clock_t::second_anchor_x, anchor_x);
  return set_text(widget, &time_clock_t::second_anchor_y, anchor_y);
}
