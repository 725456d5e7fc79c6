// The button widget: press, click, repeat, long press and the pressed preview.
#include "widgets/button.h"

#include "core/event.h"
#include "core/timer.h"
#include "core/value.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Used both by button_create and as the reported default of "long_press_time", in milliseconds.
const int32_t DEFAULT_LONG_PRESS_TIME = 1000;
const int32_t DEFAULT_MARGIN = 2;
// Scales both the preview rectangle and the preview font.
const float PREVIEW_SCALE = 1.6f;
const int32_t PREVIEW_GAP = 2;
const int32_t PREVIEW_FONT_SIZE = 18;
const char* const STATE_NORMAL = "normal";
const char* const STATE_PRESSED = "pressed";
const char* const STATE_OVER = "over";
// The click a repeat tick sends, and the point a long press reports.
const int32_t REPEAT_CLICK_X = 0, REPEAT_CLICK_Y = 0;
const int32_t LONG_PRESS_X = 1, LONG_PRESS_Y = 1;

// Yields nullptr for anything that is not a button, which the public functions use to reject other
// widgets.
button_t* button_of(widget_t* widget) { return (button_t*)button_cast(widget); }

// Falls back to the global window manager when the widget is not attached to one.
widget_t* preview_window_manager(widget_t* widget) {
  widget_t* wm = widget_get_window_manager(widget);
  return wm != nullptr ? wm : window_manager();
}

// Tells listeners on the widget itself that "pressed" changed, carrying the new value as a bool.
void emit_pressed_changed(widget_t* widget, bool pressed) {
  value_t v;
  prop_change_event_t e;
  value_set_bool(&v, pressed);
  prop_change_event_init(&e, EVT_PROP_CHANGED, "pressed", &v);
  e.e.target = widget;
  widget_dispatch(widget, &e.e);
}

// A timer_id of 0 means no timer is pending. Resetting it keeps a second clean-up from removing an
// id twice.
void remove_timer(button_t* button) {
  if (button->timer_id != 0) {
    timer_remove(button->timer_id);
    button->timer_id = 0;
  }
}

ret_t dispatch_pointer(widget_t* widget, uint32_t type, int32_t x, int32_t y) {
  pointer_event_t e;
  pointer_event_init(&e, type, widget, x, y);
  return widget_dispatch(widget, &e.e);
}

// Shared by release, abort, blur and long press. It clears pressed, stops any repeat or long-press
// timer, optionally gives up the parent's grab, returns to the normal state, and unhooks the
// preview painter from the window manager by its context.
ret_t pointer_up_cleanup(widget_t* widget, bool ungrab) {
  button_t* button = button_of(widget);
  button->pressed = false;
  emit_pressed_changed(widget, false);
  remove_timer(button);
  if (ungrab && widget->parent != nullptr) widget_ungrab(widget->parent, widget);
  widget_set_state(widget, STATE_NORMAL);
  if (button->enable_preview) widget_off_by_ctx(preview_window_manager(widget), widget);
  return RET_OK;
}

// Each tick clicks at (0,0) and keeps the timer; timer_id stays set so the release can remove it.
// If the context is no longer a button, the timer ends.
ret_t on_repeat(const timer_info_t* timer) {
  widget_t* widget = button_cast(WIDGET(timer->ctx));
  if (widget == nullptr) return RET_REMOVE;
  dispatch_pointer(widget, EVT_CLICK, REPEAT_CLICK_X, REPEAT_CLICK_Y);
  return RET_REPEAT;
}

// Fires once after long_press_time of holding and then ends its timer.
ret_t on_long_press(const timer_info_t* timer) {
  widget_t* widget = button_cast(WIDGET(timer->ctx));
  if (widget == nullptr) return RET_REMOVE;
  button_of(widget)->timer_id = 0;  // this timer ends here; clean-up must not remove it
  // The grab stays until the pointer comes up; pressed is false, so that release clicks not.
  pointer_up_cleanup(widget, false);
  dispatch_pointer(widget, EVT_LONG_PRESS, LONG_PRESS_X, LONG_PRESS_Y);
  return RET_REMOVE;
}

ret_t paint_preview(void* ctx, event_t* e);

// A press sets pressed and the pressed state, then starts at most one timer. Example: with
// repeat=200 the button clicks every 200 ms while held, and never long-presses. The parent's grab
// routes the later release here even outside the button. The preview painter is keyed by this
// widget, so clean-up can remove it.
ret_t on_pointer_down(widget_t* widget) {
  button_t* button = button_of(widget);
  button->pressed = true;
  emit_pressed_changed(widget, true);
  widget_set_state(widget, STATE_PRESSED);
  remove_timer(button);
  // Repeat takes precedence: a repeating button never reports a long press.
  if (button->repeat > 0) {
    button->timer_id = timer_add(on_repeat, widget, (uint32_t)button->repeat);
  } else if (button->enable_long_press) {
    button->timer_id = timer_add(on_long_press, widget, (uint32_t)button->long_press_time);
  }
  if (widget->parent != nullptr) widget_grab(widget->parent, widget);
  if (button->enable_preview) {
    widget_on(preview_window_manager(widget), EVT_AFTER_PAINT, paint_preview, widget);
  }
  return RET_OK;
}

// A click needs both a press still in effect and a release inside the button. Clean-up runs first,
// so click handlers see the button already released.
ret_t on_pointer_up(widget_t* widget, pointer_event_t* up) {
  button_t* button = button_of(widget);
  if (button->pressed && widget_is_point_in(widget, up->x, up->y, false)) {
    pointer_up_cleanup(widget, true);
    return dispatch_pointer(widget, EVT_CLICK, up->x, up->y);
  }
  return pointer_up_cleanup(widget, true);
}

// Abort and blur end a press like a release that does not click.
ret_t button_on_event(widget_t* widget, event_t* e) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr && e != nullptr, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      return on_pointer_down(widget);
    case EVT_POINTER_UP:
      return on_pointer_up(widget, (pointer_event_t*)e);
    case EVT_POINTER_DOWN_ABORT:
    case EVT_BLUR:
      return pointer_up_cleanup(widget, true);
    case EVT_POINTER_ENTER:
      // A pointer arriving already pressed from elsewhere does not highlight the button; it does
      // if this button holds the press.
      if (button->pressed || !((pointer_event_t*)e)->pressed) widget_set_state(widget, STATE_OVER);
      return RET_OK;
    case EVT_POINTER_LEAVE:
      return widget_set_state(widget, STATE_NORMAL);
    default:
      return RET_OK;
  }
}

ret_t paint_preview(void* ctx, event_t* e) {
  widget_t* widget = button_cast(WIDGET(ctx));
  paint_event_t* paint = paint_event_cast(e);
  if (widget == nullptr || paint == nullptr || paint->canvas == nullptr) return RET_OK;
  canvas_t* c = paint->canvas;
  style_t* s = widget->style_obj;
  const color_t dark = color_init(0, 0, 0, 208);
  color_t bg = style_get_color(s, "bg_color", dark);
  color_t border = style_get_color(s, "border_color", dark);
  color_t text = style_get_color(s, "text_color", dark);
  int32_t font_size = style_get_int(s, "font_size", PREVIEW_FONT_SIZE);
  const char* font_name = style_get_str(s, "font_name", nullptr);
  int32_t x_offset = style_get_int(s, "x_offset", 0);
  int32_t y_offset = style_get_int(s, "y_offset", 0);
  int32_t radius = style_get_int(s, "round_radius", 0);

  int32_t ox = c->ox, oy = c->oy;
  canvas_untranslate(c, ox, oy);
  rect_t r = button_get_preview_rect(widget);
  // Moves the bubble down by y_offset plus the corner radius, or by 2 pixels when the corners are
  // square.
  r.y += y_offset + (radius != 0 ? radius : PREVIEW_GAP);
  if (radius > 0) {
    canvas_fill_rounded_rect(c, &r, nullptr, &bg, (uint32_t)radius);
  } else {
    canvas_set_fill_color(c, bg);
    canvas_fill_rect(c, r.x, r.y, r.w, r.h);
  }
  canvas_set_text_color(c, text);
  canvas_set_font(c, font_name, (uint16_t)(font_size * PREVIEW_SCALE));
  canvas_draw_text_in_rect(c, widget->text.str, widget->text.size, &r);
  if (radius > 0) {
    canvas_stroke_rounded_rect(c, &r, nullptr, &border, (uint32_t)radius, 1);
  } else {
    canvas_set_stroke_color(c, border);
    canvas_stroke_rect(c, r.x, r.y, r.w, r.h);
  }
  point_t at = {0, 0};
  widget_to_global(widget, &at);
  // Inset one pixel on the left, right and bottom of the button's global rectangle.
  rect_t own = rect_init(at.x + x_offset + 1, at.y + y_offset, widget->w - 2, widget->h - 1);
  widget_fill_bg_rect(widget, c, &own, IMAGE_DRAW_CENTER);
  canvas_translate(c, ox, oy);
  return RET_OK;
}

// With preview on, the preview area on the window manager is also forced to redraw, so the bubble
// appears and is erased along with the button.
ret_t button_invalidate(widget_t* widget, const rect_t* r) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  if (button->enable_preview) {
    widget_t* wm = preview_window_manager(widget);
    rect_t preview = button_get_preview_rect(widget);
    if (wm != nullptr) widget_invalidate_force(wm, &preview);
  }
  return widget_invalidate_default(widget, r);
}

// Acts only when auto_adjust_size is set and the window is loaded. The width is the measured text
// plus the side margins, and the height is the font size plus the top and bottom margins. Example:
// text 40 wide, font 18 and the default margin of 2 give 44 by 22.
ret_t button_auto_adjust_size(widget_t* widget) {
  return_value_if_fail(button_of(widget) != nullptr, RET_BAD_PARAMS);
  if (!widget->auto_adjust_size || !widget_is_window_loaded(widget)) return RET_OK;
  canvas_t* c = widget_get_canvas(widget);
  style_t* s = widget->style_obj;
  if (c == nullptr || s == nullptr) return RET_BAD_PARAMS;
  int32_t margin = style_get_int(s, "margin", DEFAULT_MARGIN);
  int32_t top = style_get_int(s, "margin_top", margin);
  int32_t left = style_get_int(s, "margin_left", margin);
  int32_t right = style_get_int(s, "margin_right", margin);
  int32_t bottom = style_get_int(s, "margin_bottom", margin);
  widget_prepare_text_style(widget, c);
  float text_w = canvas_measure_text(c, widget->text.str, widget->text.size);
  widget->w = (int32_t)(text_w + left + right);
  widget->h = c->font_size + top + bottom;
  return RET_OK;
}

// Answers the four button properties; any other name is NOT_FOUND, so the caller can fall back.
ret_t button_get_prop(widget_t* widget, const char* name, value_t* v) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "repeat") == 0) {
    value_set_int(v, button->repeat);
  } else if (strcmp(name, "long_press_time") == 0) {
    value_set_int(v, button->long_press_time);
  } else if (strcmp(name, "enable_long_press") == 0) {
    value_set_bool(v, button->enable_long_press);
  } else if (strcmp(name, "enable_preview") == 0) {
    value_set_bool(v, button->enable_preview);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// The defaults: repeat 0 (off), long press after 1000 ms, and long press and preview off.
ret_t button_get_prop_default_value(widget_t* widget, const char* name, value_t* v) {
  return_value_if_fail(button_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "repeat") == 0) {
    value_set_int(v, 0);
  } else if (strcmp(name, "long_press_time") == 0) {
    value_set_int(v, DEFAULT_LONG_PRESS_TIME);
  } else if (strcmp(name, "enable_long_press") == 0 || strcmp(name, "enable_preview") == 0) {
    value_set_bool(v, false);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Routes each property to its setter; other names are NOT_FOUND.
ret_t button_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(button_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "repeat") == 0) return button_set_repeat(widget, value_int(v));
  if (strcmp(name, "long_press_time") == 0) return button_set_long_press_time(widget, value_int(v));
  if (strcmp(name, "enable_long_press") == 0) {
    return button_set_enable_long_press(widget, value_bool(v));
  }
  if (strcmp(name, "enable_preview") == 0) return button_set_enable_preview(widget, value_bool(v));
  return RET_NOT_FOUND;
}

// Stops a pending timer and, if preview is on, removes this widget's handlers from the window
// manager, so nothing calls back with a destroyed button.
ret_t button_on_destroy(widget_t* widget) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  remove_timer(button);
  if (button->enable_preview) {
    widget_t* wm = preview_window_manager(widget);
    if (wm != nullptr) widget_off_by_ctx(wm, widget);
  }
  return RET_OK;
}

// NULL-terminated; these four are copied on clone and kept as persistent properties.
const char* const s_button_props[] = {"repeat", "long_press_time", "enable_long_press",
                                      "enable_preview", NULL};

const widget_vtable_t s_button_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(button_t);
  vt.type = "button";
  vt.clone_props = s_button_props;
  vt.persistent_props = s_button_props;
  // Space and Return activate the button from the keyboard.
  vt.flags = WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES;
  vt.get_parent_vt = widget_base_vt;
  vt.create = button_create;
  vt.get_prop = button_get_prop;
  vt.set_prop = button_set_prop;
  vt.invalidate = button_invalidate;
  vt.auto_adjust_size = button_auto_adjust_size;
  vt.get_prop_default_value = button_get_prop_default_value;
  vt.on_paint_self = widget_base_vt()->on_paint_self;
  vt.on_event = button_on_event;
  vt.on_destroy = button_on_destroy;
  return vt;
}();

}  // namespace

widget_t* button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_button_vtable, x, y, w, h);
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, nullptr);
  // Gives a new button the 1000 ms long-press default, matching the reported default value.
  button->long_press_time = DEFAULT_LONG_PRESS_TIME;
  return widget;
}

widget_t* button_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_button_vtable) ? widget : nullptr;
}

const widget_vtable_t* button_get_widget_vtable(void) { return &s_button_vtable; }

// Stored without checks; the value takes effect on the next press, and 0 or less turns repeat off.
ret_t button_set_repeat(widget_t* widget, int32_t repeat) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  button->repeat = repeat;
  return RET_OK;
}

ret_t button_set_long_press_time(widget_t* widget, int32_t long_press_time) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  button->long_press_time = long_press_time;
  return RET_OK;
}

ret_t button_set_enable_long_press(widget_t* widget, bool enable_long_press) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  button->enable_long_press = enable_long_press;
  return RET_OK;
}

ret_t button_set_enable_preview(widget_t* widget, bool enable_preview) {
  button_t* button = button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  button->enable_preview = enable_preview;
  return RET_OK;
}

// The preview is 1.6 times the button, centred above it and clamped to the screen width. Example:
// a 50×30 button gives 80×48, placed at local (-15, -48). A global x below 0 is moved to 0, and a
// right edge past the screen is pulled back to screen_w - pw.
rect_t button_get_preview_rect(widget_t* widget) {
  int32_t pw = (int32_t)(widget->w * PREVIEW_SCALE);
  int32_t ph = (int32_t)(widget->h * PREVIEW_SCALE);
  point_t at = {(widget->w - pw) / 2, -ph};
  widget_to_global(widget, &at);
  widget_t* wm = preview_window_manager(widget);
  int32_t screen_w = wm != nullptr ? wm->w : 0;
  if (at.x < 0) at.x = 0;
  if (wm != nullptr && at.x + pw > screen_w) at.x = screen_w - pw;
  return rect_init(at.x, at.y, pw, ph);
}
