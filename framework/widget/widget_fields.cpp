// Setters and getters of a widget's flags and plain fields.
#include "core/mem.h"
#include "core/utils.h"
#include "framework/layout/self_layouter.h"
#include "framework/widget/widget.h"

namespace {

// Upper bound of the uint8_t opacity field; widget_set_opacity clamps its input into 0 to 255.
const int32_t OPACITY_MAX = 255;
// Returned by widget_get_pointer_cursor for a NULL widget and when neither the widget nor its
// class names a cursor.
const char* const DEFAULT_CURSOR = "cursor";
// Written into the self layouter's parameter for a coordinate that code has set.
const char* const UNDEFINED_PARAM = "n";

// Two NULLs compare equal and NULL never equals a string; otherwise strcmp decides.
bool strings_equal(const char* a, const char* b) {
  if (a == NULL || b == NULL) return a == b;
  return strcmp(a, b) == 0;
}

// Code placed the widget: the self layouter keeps that value at its next run.
ret_t widget_set_coordinate(widget_t* widget, int32_t* field, const char* name, int32_t value,
                            bool update_layout) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // The old area is invalidated before the change and the new area after it, so both the place the
  // widget leaves and the place it now covers get repainted. The forced form clears dirty each
  // time, so the second report is not dropped as already pending.
  if (*field != value) {
    widget_invalidate_force(widget, NULL);
    *field = value;
    widget_invalidate_force(widget, NULL);
  }
  // Runs even when the value is unchanged, so the layouter parameter is reset whenever
  // update_layout is true.
  if (update_layout && widget->self_layouter != NULL) {
    self_layouter_set_param_str(widget->self_layouter, name, UNDEFINED_PARAM);
  }
  return RET_OK;
}

}  // namespace

// The four coordinate setters differ only in the field written and the parameter name handed to
// the self layouter.
ret_t widget_set_x(widget_t* widget, int32_t x, bool update_layout) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_set_coordinate(widget, &widget->x, "x", x, update_layout);
}

ret_t widget_set_y(widget_t* widget, int32_t y, bool update_layout) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_set_coordinate(widget, &widget->y, "y", y, update_layout);
}

ret_t widget_set_w(widget_t* widget, int32_t w, bool update_layout) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_set_coordinate(widget, &widget->w, "w", w, update_layout);
}

ret_t widget_set_h(widget_t* widget, int32_t h, bool update_layout) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return widget_set_coordinate(widget, &widget->h, "h", h, update_layout);
}

ret_t widget_set_enable(widget_t* widget, bool enable) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // No change means no style update and no repaint; the cast compares the stored flag field as a
  // bool.
  if ((bool)widget->enable == enable) return RET_OK;
  widget->enable = enable;
  // Uses the recursive style update, whereas widget_set_visible marks only the widget itself.
  widget_set_need_update_style_recursive(widget);
  return widget_invalidate(widget, NULL);
}

ret_t widget_set_visible(widget_t* widget, bool visible) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if ((bool)widget->visible == visible) return RET_OK;
  // Forced before and after the flag flips, so both reports go through even if the widget was
  // already marked dirty.
  widget_invalidate_force(widget, NULL);
  widget->visible = visible;
  widget_set_need_update_style(widget);
  widget_invalidate_force(widget, NULL);
  // The parent is asked to lay out its children again; a widget without a parent skips this step.
  if (widget->parent != NULL) widget_set_need_relayout_children(widget->parent);
  return RET_OK;
}

ret_t widget_set_visible_only(widget_t* widget, bool visible) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Writes only the flag: no repaint, no style update and no relayout, unlike widget_set_visible.
  widget->visible = visible;
  return RET_OK;
}

ret_t widget_set_sensitive(widget_t* widget, bool sensitive) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->sensitive = sensitive;
  return RET_OK;
}

ret_t widget_set_focusable(widget_t* widget, bool focusable) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->focusable = focusable;
  return RET_OK;
}

ret_t widget_set_feedback(widget_t* widget, bool feedback) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->feedback = feedback;
  return RET_OK;
}

ret_t widget_set_floating(widget_t* widget, bool floating) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->floating = floating;
  return RET_OK;
}

ret_t widget_set_auto_adjust_size(widget_t* widget, bool auto_adjust_size) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->auto_adjust_size = auto_adjust_size;
  // The relayout request's result is what this setter returns.
  return widget_set_need_relayout(widget);
}

ret_t widget_set_focused(widget_t* widget, bool focused) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  ret_t ret = widget_set_focused_internal(widget, focused);
  // The widget is scrolled into view only when it gains focus, after the focus change. The focus
  // change's result is returned, not the scroll's.
  if (focused) widget_ensure_visible_in_viewport(widget);
  return ret;
}

ret_t widget_set_state(widget_t* widget, const char* state) {
  return_value_if_fail(widget != NULL && state != NULL, RET_BAD_PARAMS);
  // Setting the current state again returns at once, with no repaint or style update.
  if (strings_equal(widget->state, state)) return RET_OK;
  widget_invalidate_force(widget, NULL);
  // ve_str_copy receives the old buffer, and its return value replaces the field.
  widget->state = ve_str_copy(widget->state, state);
  widget_set_need_update_style(widget);
  widget_invalidate_force(widget, NULL);
  return RET_OK;
}

// Clamped rather than wrapped: 256 would otherwise store as 0 and hide the widget.
ret_t widget_set_opacity(widget_t* widget, int32_t opacity) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // For example, -5 stores 0, 300 stores 255 and 128 stores 128.
  opacity = opacity < 0 ? 0 : opacity > OPACITY_MAX ? OPACITY_MAX : opacity;
  widget->opacity = (uint8_t)opacity;
  return widget_invalidate(widget, NULL);
}

ret_t widget_set_dirty_rect_tolerance(widget_t* widget, uint16_t dirty_rect_tolerance) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->dirty_rect_tolerance = dirty_rect_tolerance;
  return widget_invalidate(widget, NULL);
}

ret_t widget_set_name(widget_t* widget, const char* name) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // NULL frees the stored name through VE_FREE; any other string is copied in.
  if (name == NULL) {
    VE_FREE(widget->name);
  } else {
    widget->name = ve_str_copy(widget->name, name);
  }
  return RET_OK;
}

// The window manager shows the cursor of the widget under the pointer when the pointer moves.
ret_t widget_set_pointer_cursor(widget_t* widget, const char* cursor) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // An equal cursor, including NULL against NULL, returns before anything is freed or copied.
  if (strings_equal(widget->pointer_cursor, cursor)) return RET_OK;
  if (cursor == NULL) {
    VE_FREE(widget->pointer_cursor);
  } else {
    widget->pointer_cursor = ve_str_copy(widget->pointer_cursor, cursor);
  }
  return RET_OK;
}

// Lookup order is the widget's own cursor, then its class's cursor from vt, then DEFAULT_CURSOR.
// Each branch checks for NULL, so the result is never NULL.
const char* widget_get_pointer_cursor(widget_t* widget) {
  return_value_if_fail(widget != NULL, DEFAULT_CURSOR);
  if (widget->pointer_cursor != NULL) return widget->pointer_cursor;
  if (widget->vt != NULL && widget->vt->cursor != NULL) return widget->vt->cursor;
  return DEFAULT_CURSOR;
}

ret_t widget_set_animation(widget_t* widget, const char* animation) {
  return_value_if_fail(widget != NULL && animation != NULL, RET_BAD_PARAMS);
  // The name is stored before the animator is created, so it is kept even when creation fails; the
  // creation result is what is returned.
  widget->animation = ve_str_copy(widget->animation, animation);
  return widget_create_animator(widget, animation);
}

// These getters return false for a NULL widget, so false can mean either an unset flag or no
// widget at all.
bool widget_is_visible(widget_t* widget) {
  return widget != NULL && widget->visible;
}

bool widget_get_enable(widget_t* widget) {
  return widget != NULL && widget->enable;
}

bool widget_get_sensitive(widget_t* widget) {
  return widget != NULL && widget->sensitive;
}

bool widget_get_floating(widget_t* widget) {
  return widget != NULL && widget->floating;
}

bool widget_get_feedback(widget_t* widget) {
  return widget != NULL && widget->feedback;
}

bool widget_get_auto_adjust_size(widget_t* widget) {
  return widget != NULL && widget->auto_adjust_size;
}

bool widget_get_with_focus_state(widget_t* widget) {
  return widget != NULL && widget->with_focus_state;
}

bool widget_get_focusable(widget_t* widget) {
  return widget != NULL && widget->focusable;
}
