// The spin box: its two buttons, their repeat and their place beside or around the text.
#include "widgets/spin_box.h"

#include "core/value.h"
#include "framework/style/style.h"
#include "widgets/button.h"

namespace {

// DEFAULT_REPEAT is the repeat interval each button gets when it is created, and it is what
// "repeat" reports when the "inc" button is missing or cannot answer. DEFAULT_FONT_SIZE is used
// only when the style has no font_size, and it then decides which easy-touch layout is picked.
const int32_t DEFAULT_REPEAT = 300;
const int32_t DEFAULT_FONT_SIZE = 18;
// Written into the edit's input_type at bare creation, together with a step of 1.
const int32_t INPUT_TYPE_INT = 1;
const char* const INC = "inc";
const char* const DEC = "dec";

spin_box_t* spin_box_of(widget_t* widget) { return (spin_box_t*)spin_box_cast(widget); }

// The edit's margins are bytes: larger values wrap, as the text area's margins always did.
uint8_t margin_byte(int32_t v) { return (uint8_t)v; }

// Answers the two spin-box properties itself and hands every other name to the edit. "repeat" is
// read from the "inc" button only, so an interval set on "dec" alone is never reported.
ret_t spin_box_get_prop(widget_t* widget, const char* name, value_t* v) {
  spin_box_t* box = spin_box_of(widget);
  return_value_if_fail(box != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "easy_touch_mode") == 0) {
    value_set_bool(v, box->easy_touch_mode);
    return RET_OK;
  }
  if (strcmp(name, "repeat") == 0) {
    widget_t* inc = widget_lookup(widget, INC, false);
    if (inc == nullptr || widget_get_prop(inc, "repeat", v) != RET_OK) {
      value_set_int(v, DEFAULT_REPEAT);
    }
    return RET_OK;
  }
  return edit_get_prop(widget, name, v);
}

// Setting easy_touch_mode only stores the flag, so the buttons move at the next layout. A "repeat"
// setting goes to both buttons.
ret_t spin_box_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(spin_box_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "easy_touch_mode") == 0) {
    return spin_box_set_easy_touch_mode(widget, value_bool(v));
  }
  if (strcmp(name, "repeat") == 0) return spin_box_set_repeat(widget, value_int(v));
  return edit_set_prop(widget, name, v);
}

// Both widgets must be spin boxes, or nothing is copied and RET_BAD_PARAMS is returned. The flag
// is copied first and the edit then copies its own state.
ret_t spin_box_on_copy(widget_t* widget, widget_t* other) {
  spin_box_t* box = spin_box_of(widget);
  spin_box_t* from = spin_box_of(other);
  return_value_if_fail(box != nullptr && from != nullptr, RET_BAD_PARAMS);
  box->easy_touch_mode = from->easy_touch_mode;
  return edit_on_copy(widget, other);
}

// The result is the style call's; the move and resize result is not checked.
ret_t place(widget_t* button, int32_t x, int32_t y, int32_t w, int32_t h, const char* style) {
  widget_move_resize(button, x, y, w, h);
  return widget_use_style(button, style);
}

// Only the two buttons are laid out; the text keeps clear of them through the edit's margins.
ret_t spin_box_on_layout_children(widget_t* widget) {
  spin_box_t* box = spin_box_of(widget);
  return_value_if_fail(box != nullptr, RET_BAD_PARAMS);
  widget_t* inc = widget_find_child(widget, INC);
  widget_t* dec = widget_find_child(widget, DEC);
  return_value_if_fail(inc != nullptr && dec != nullptr, RET_BAD_PARAMS);
  edit_t* edit = &box->edit;
  int32_t w = widget->w, h = widget->h;
  // Classic mode puts two squares of side h/2 on the right, one above the other. For example, w
  // 100 and h 40 give b 20, inc at (80,0), dec at (80,20), and a right margin of 21. Only the
  // right margin is written, so margins left by an earlier easy-touch layout stay.
  if (!box->easy_touch_mode) {
    int32_t b = h / 2;
    edit->right_margin = margin_byte(b + 1);
    place(inc, w - b, 0, b, b, "spinbox_up");
    return place(dec, w - b, b, b, b, "spinbox_down");
  }
  int32_t font_size = style_get_int(widget->style_obj, "font_size", DEFAULT_FONT_SIZE);
  // A tall box (more than three font sizes high) gets full-width bars at the top and bottom, each
  // a third of the height. For example, h 60 with font 18 (60 > 54) gives b 20: inc at y 0, dec at
  // y 40, and the text in the middle 20 rows.
  if (h > 3 * font_size) {
    int32_t b = h / 3;
    edit->top_margin = margin_byte(b);
    edit->bottom_margin = margin_byte(b);
    place(inc, 0, 0, w, b, "spinbox_top");
    return place(dec, 0, h - b, w, b, "spinbox_bottom");
  }
  // A short box gets squares of side h at both ends, with dec on the left. For example, w 120 and
  // h 40 put dec at x 0 and inc at x 80.
  edit->left_margin = margin_byte(h);
  edit->right_margin = margin_byte(h);
  place(dec, 0, 0, h, h, "spinbox_left");
  return place(inc, w - h, 0, h, h, "spinbox_right");
}

// One NULL-terminated list serves as both clone and persistent props, so "repeat" and
// "easy_touch_mode" travel through get_prop and set_prop like the edit's own names.
const char* const s_spin_box_props[] = {
    "min",          "max",           "step",        "input_type", "readonly",
    "cancelable",   "auto_fix",      "margin",      "left_margin", "right_margin",
    "top_margin",   "bottom_margin", "action_text", "tips",       "tr_tips",
    "keyboard",     "password_visible", "repeat",   "easy_touch_mode", NULL};

// The parent is the edit, and painting, events, child adding and destruction are the edit's own.
// The spin box adds only its properties, copy and layout.
const widget_vtable_t s_spin_box_vtable = {
    .size = sizeof(spin_box_t),
    .type = "spin_box",
    .clone_props = s_spin_box_props,
    .persistent_props = s_spin_box_props,
    .flags = WIDGET_FLAG_FOCUSABLE | WIDGET_FLAG_INPUTABLE,
    .parent = edit_get_widget_vtable(),
    .cursor = "cursor_text",
    .create = spin_box_create_bare,
    .get_prop = spin_box_get_prop,
    .set_prop = spin_box_set_prop,
    .on_copy = spin_box_on_copy,
    .on_paint_self = edit_on_paint_self,
    .on_layout_children = spin_box_on_layout_children,
    .on_add_child = edit_on_add_child,
    .on_event = edit_on_event,
    .on_destroy = edit_on_destroy,
};

// The button starts with zero size and gets its place at layout. On failure this returns NULL, and
// spin_box_create does not check for it.
widget_t* add_button(widget_t* box, const char* name) {
  widget_t* button = button_create(box, 0, 0, 0, 0);
  return_value_if_fail(button != nullptr, nullptr);
  button->auto_created = true;
  button_set_repeat(button, DEFAULT_REPEAT);
  widget_set_name(button, name);
  return button;
}

}  // namespace

// Bare creation makes no buttons, so layout returns RET_BAD_PARAMS until children named "inc" and
// "dec" are added some other way.
widget_t* spin_box_create_bare(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = edit_create_ex(parent, &s_spin_box_vtable, x, y, w, h);
  spin_box_t* box = spin_box_of(widget);
  return_value_if_fail(box != nullptr, nullptr);
  box->edit.step = 1;
  box->edit.input_type = INPUT_TYPE_INT;
  return widget;
}

widget_t* spin_box_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = spin_box_create_bare(parent, x, y, w, h);
  return_value_if_fail(widget != nullptr, nullptr);
  add_button(widget, INC);
  add_button(widget, DEC);
  return widget;
}

widget_t* spin_box_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_spin_box_vtable) ? widget : nullptr;
}

const widget_vtable_t* spin_box_get_widget_vtable(void) { return &s_spin_box_vtable; }

ret_t spin_box_set_easy_touch_mode(widget_t* widget, bool easy_touch_mode) {
  spin_box_t* box = spin_box_of(widget);
  return_value_if_fail(box != nullptr, RET_BAD_PARAMS);
  box->easy_touch_mode = easy_touch_mode;
  return RET_OK;
}

// Returns RET_OK whether or not either button was found.
ret_t spin_box_set_repeat(widget_t* widget, int32_t repeat) {
  return_value_if_fail(spin_box_of(widget) != nullptr, RET_BAD_PARAMS);
  button_set_repeat(widget_lookup(widget, INC, false), repeat);
  button_set_repeat(widget_lookup(widget, DEC, false), repeat);
  return RET_OK;
}
