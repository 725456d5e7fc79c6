/*
 * A style that reads its values straight out of a theme's binary style data through the style_data
 * getters and never changes them: the set slot is empty, so style_set answers RET_BAD_PARAMS. The
 * data pointer is chosen in one of three ways. update_from_theme looks it up in a given theme,
 * set_style_data takes it as given, and a widget state change searches the widget's window themes
 * with fall-backs. Each of them also copies the state into the owned state string, which starts as
 * "normal".
 */
#include "framework/style/style_const.h"

#include <cstdlib>
#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/style/theme.h"
#include "framework/style/theme_default.h"
#include "framework/widget/widget.h"

namespace {

// The first notification applies the widget-level values even when no entry matched.
struct style_const_t {
  // Must stay the first member: the style_t* handed out is cast back to this record, and destroy
  // frees the record through the same pointer.
  style_t style;
  bool notified;
};

// Copies before freeing, so a failed copy keeps the old state, and a state that is s->state itself
// is still read intact. NULL becomes "normal".
ret_t set_state(style_t* s, const char* state) {
  char* copy = ve_strdup(state != NULL ? state : "normal");
  return_value_if_fail(copy != NULL, RET_OOM);
  VE_FREE(s->state);
  s->state = copy;
  return RET_OK;
}

// False until a look-up or set_style_data has stored data.
bool const_is_valid(style_t* s) {
  return s->data != NULL;
}

int32_t const_get_int(style_t* s, const char* name, int32_t defval) {
  return style_data_get_int(s->data, name, defval);
}

uint32_t const_get_uint(style_t* s, const char* name, uint32_t defval) {
  return style_data_get_uint(s->data, name, defval);
}

const char* const_get_str(style_t* s, const char* name, const char* defval) {
  return style_data_get_str(s->data, name, defval);
}

color_t const_get_color(style_t* s, const char* name, color_t defval) {
  color_t c;
  c.color = style_data_get_color(s->data, name, defval.color);
  return c;
}

gradient_t* const_get_gradient(style_t* s, const char* name, gradient_t* out) {
  return style_data_get_gradient(s->data, name, out);
}

// Only the exact entry is looked up here, without the fall-backs of a state change; when it is
// missing, the state and data stay as they were.
ret_t const_update_from_theme(style_t* s, theme_t* t, const char* widget_type, const char* name,
                              const char* state) {
  const uint8_t* data = theme_find_style(t, widget_type, name, state);
  return_value_if_fail(data != NULL, RET_NOT_FOUND);
  return_value_if_fail(set_state(s, state) == RET_OK, RET_OOM);
  s->data = data;
  return RET_OK;
}

// One look-up: the window manager reads the global theme alone; other widgets their window's
// own theme, then the window's default theme.
const uint8_t* find_in_window(widget_t* widget, const char* name, const char* state) {
  const char* type = widget->vt->type;
  if (widget_is_window_manager(widget)) return theme_find_style(theme(), type, name, state);
  widget_t* win = widget_get_window(widget);
  if (win == NULL) return NULL;
  const uint8_t* data = NULL;
  theme_t* own = (theme_t*)widget_get_prop_pointer(win, "theme_obj");
  if (own != NULL) data = theme_find_style(own, type, name, state);
  if (data == NULL) {
    theme_t* fallback = (theme_t*)widget_get_prop_pointer(win, "default_theme_obj");
    if (fallback != NULL) data = theme_find_style(fallback, type, name, state);
  }
  return data;
}

// The named style's state, then its "normal"; then the same in the style "default".
const uint8_t* find_with_fallbacks(widget_t* widget, const char* name, const char* state) {
  // For style "primary" in state "pressed" the order is primary/pressed, primary/normal,
  // default/pressed, default/normal. For style "default" only the first two are tried, and in
  // state "normal" the repeats are skipped.
  bool normal = strcmp(state, "normal") == 0;
  const uint8_t* data = find_in_window(widget, name, state);
  if (data == NULL && !normal) data = find_in_window(widget, name, "normal");
  if (data == NULL && strcmp(name, "default") != 0) {
    data = find_in_window(widget, "default", state);
    if (data == NULL && !normal) data = find_in_window(widget, "default", "normal");
  }
  return data;
}

void apply_widget_values(style_t* s, widget_t* widget) {
  const char* self_layout = style_get_str(s, "self_layout", NULL);
  if (self_layout != NULL) {
    widget_set_self_layout(widget, self_layout);
    widget_set_need_relayout(widget);
  }
  const char* children_layout = style_get_str(s, "children_layout", NULL);
  if (children_layout != NULL) {
    widget_set_children_layout(widget, children_layout);
    widget_set_need_relayout_children(widget);
  }
  // The widget's current value is the default, so a missing entry keeps it. Only the lowest bit
  // counts, so a value of 2 turns the flag off.
  widget_set_focusable(widget, (style_get_int(s, "focusable", widget->focusable) & 1) != 0);
  widget_set_feedback(widget, (style_get_int(s, "feedback", widget->feedback) & 1) != 0);
}

ret_t const_notify_widget_state_changed(style_t* s, widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, RET_BAD_PARAMS);
  const char* current = widget->state != NULL ? widget->state : "normal";
  // A "state_for_style" property overrides the widget's own state; an empty style name falls back
  // to "default".
  return_value_if_fail(set_state(s, widget_get_prop_str(widget, "state_for_style", current)) ==
                           RET_OK,
                       RET_OOM);
  const char* name = widget->style != NULL && widget->style[0] != '\0' ? widget->style : "default";
  const uint8_t* data = find_with_fallbacks(widget, name, s->state);
  style_const_t* c = (style_const_t*)s;
  // Widget-level values are applied only when the found data changes or on the first call, so
  // repeated states with the same entry do not flag relayouts again. The data may become NULL when
  // nothing matched.
  bool changed = data != s->data || !c->notified;
  s->data = data;
  if (changed) {
    c->notified = true;
    apply_widget_values(s, widget);
  }
  return RET_OK;
}

ret_t const_destroy(style_t* s) {
  VE_FREE(s->state);
  VE_FREE(s);
  return RET_OK;
}

const char* const_get_style_type(style_t* s) {
  (void)s;
  return "style_const";
}

ret_t const_set_style_data(style_t* s, const uint8_t* data, const char* state) {
  return_value_if_fail(set_state(s, state) == RET_OK, RET_OOM);
  s->data = data;
  return RET_OK;
}

const char* const_get_style_state(style_t* s) {
  return s->state;
}

const style_vtable_t s_style_const_vtable = {
    .is_mutable = 0,
    .is_valid = const_is_valid,
    .get_int = const_get_int,
    .get_uint = const_get_uint,
    .get_str = const_get_str,
    .get_color = const_get_color,
    .get_gradient = const_get_gradient,
    .update_from_theme = const_update_from_theme,
    .notify_widget_state_changed = const_notify_widget_state_changed,
    .set = NULL,
    .destroy = const_destroy,
    .get_style_type = const_get_style_type,
    .set_style_data = const_set_style_data,
    .get_style_state = const_get_style_state,
};

}  // namespace

style_t* style_const_create(void) {
  // Zeroed, so data starts NULL and notified false: the style is invalid until data is found, and
  // the first notification always applies the widget values.
  style_const_t* c = VE_ZALLOC(style_const_t);
  return_value_if_fail(c != NULL, NULL);
  style_t* s = &c->style;
  s->vt = &s_style_const_vtable;
  if (set_state(s, "normal") != RET_OK) {
    VE_FREE(c);
    return NULL;
  }
  return s;
}
