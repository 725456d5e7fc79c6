// What the widget tree asks of styles: marking styles for update, the style name, and the
// state that selects style values. The style objects themselves come from the theme layer,
// which fills widget_create_style_object and widget_ensure_style_recursive.
#include "core/mem.h"
#include "core/utils.h"
#include "framework/style/style.h"
#include "framework/widget/widget.h"

namespace {

struct state_suffix_t {
  const char* state;
  const char* of_active;
  const char* of_checked;
};

const state_suffix_t s_state_suffixes[] = {
    {"normal", "normal_of_active", "normal_of_checked"},
    {"pressed", "pressed_of_active", "pressed_of_checked"},
    {"over", "over_of_active", "over_of_checked"},
};

bool widget_or_ancestor_disabled(widget_t* widget) {
  for (widget_t* iter = widget; iter != NULL; iter = iter->parent) {
    if (!iter->enable) return true;
  }
  return false;
}

ret_t mark_style_visit(void*, widget_t* widget) {
  return widget_set_need_update_style(widget);
}

const char* state_of(const char* s, bool active, bool focused_active) {
  for (const state_suffix_t& row : s_state_suffixes) {
    if (strcmp(row.state, s) == 0) return active ? row.of_active : row.of_checked;
  }
  if (focused_active) return active ? "focused_of_active" : "focused_of_checked";
  return s;
}

}  // namespace

ret_t widget_set_need_update_style(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (!widget->need_update_style) widget_invalidate_force(widget, NULL);
  widget->need_update_style = 1;
  return RET_OK;
}

ret_t widget_set_need_update_style_recursive(widget_t* widget) {
  return widget_foreach(widget, mark_style_visit, NULL);
}

// Style objects are made by the theme layer; until it is there, widgets have none.
ret_t widget_create_style_object(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return RET_OK;
}

ret_t widget_ensure_style_recursive(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return RET_OK;
}

ret_t widget_destroy_style_object(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->style_obj != NULL) style_destroy(widget->style_obj);
  widget->style_obj = NULL;
  return RET_OK;
}

ret_t widget_use_style(widget_t* widget, const char* style) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget_set_need_update_style(widget);
  widget->style = ve_str_copy(widget->style, style);
  if (widget_is_window_opened(widget)) widget_invalidate(widget, NULL);
  return RET_OK;
}

// Single style values need a mutable style, which the theme layer provides.
ret_t widget_set_style(widget_t* widget, const char* state_and_name, const value_t* value) {
  return_value_if_fail(widget != NULL && state_and_name != NULL && value != NULL,
                       RET_BAD_PARAMS);
  return RET_NOT_IMPL;
}

const char* widget_get_state_for_style(widget_t* widget, bool active, bool checked) {
  if (widget == NULL) return "normal";
  const char* s = widget->state != NULL ? widget->state : "normal";
  if (widget_or_ancestor_disabled(widget)) {
    return active ? "disable_of_active" : checked ? "disable_of_checked" : "disable";
  }
  bool focusable = widget_is_focusable(widget);
  if (focusable || widget_get_prop_bool(widget, "with_focus_state", false)) {
    if (widget->focused && strcmp(s, "normal") == 0) s = "focused";
    if (!widget->focused && strcmp(s, "focused") == 0) s = "normal";
  }
  if (!active && !checked) return s;
  return state_of(s, active, focusable && widget->focused);
}
