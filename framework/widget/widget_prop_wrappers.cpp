// Typed shorthands over widget_get_prop and widget_set_prop, the "value" property, and
// property animations.
#include <cmath>

#include "core/utils.h"
#include "framework/widget/widget.h"

namespace {

// Capacity of the buffer that widget_animate_prop_float_to formats the animator description into.
const uint32_t ANIMATION_TEXT_SIZE = 128;

}  // namespace

ret_t widget_set_prop_str(widget_t* widget, const char* name, const char* v) {
  value_t value;
  return widget_set_prop(widget, name, value_set_str(&value, v));
}

// A property that is found but is not a string yields NULL rather than defval; defval is returned
// only when widget_get_prop fails.
const char* widget_get_prop_str(widget_t* widget, const char* name, const char* defval) {
  value_t v;
  if (widget_get_prop(widget, name, &v) != RET_OK) return defval;
  return v.type == VALUE_TYPE_STRING ? value_str(&v) : NULL;
}

ret_t widget_set_prop_int(widget_t* widget, const char* name, int32_t v) {
  value_t value;
  return widget_set_prop(widget, name, value_set_int32(&value, v));
}

// Whatever type the property has is converted by value_int; defval is used only when the read
// fails.
int32_t widget_get_prop_int(widget_t* widget, const char* name, int32_t defval) {
  value_t v;
  return widget_get_prop(widget, name, &v) == RET_OK ? value_int(&v) : defval;
}

ret_t widget_set_prop_float(widget_t* widget, const char* name, float v) {
  value_t value;
  return widget_set_prop(widget, name, value_set_float32(&value, v));
}

float widget_get_prop_float(widget_t* widget, const char* name, float defval) {
  value_t v;
  return widget_get_prop(widget, name, &v) == RET_OK ? value_float32(&v) : defval;
}

ret_t widget_set_prop_bool(widget_t* widget, const char* name, bool v) {
  value_t value;
  return widget_set_prop(widget, name, value_set_bool(&value, v));
}

bool widget_get_prop_bool(widget_t* widget, const char* name, bool defval) {
  value_t v;
  return widget_get_prop(widget, name, &v) == RET_OK ? value_bool(&v) : defval;
}

ret_t widget_set_prop_pointer(widget_t* widget, const char* name, void* v) {
  value_t value;
  return widget_set_prop(widget, name, value_set_pointer(&value, v));
}

// The value holds one counted reference; whoever stored the pointer holds another, so the
// destroy function runs once nothing holds it (at once when nothing stored it).
ret_t widget_set_prop_pointer_ex(widget_t* widget, const char* name, void* v,
                                 ve_destroy_t destroy) {
  value_t value;
  value_set_pointer_ex(&value, v, destroy);
  ret_t ret = widget_set_prop(widget, name, &value);
  // Drops this function's reference whether or not the write succeeded, so only a stored copy
  // keeps the pointer alive.
  value_reset(&value);
  return ret;
}

void* widget_get_prop_pointer(widget_t* widget, const char* name) {
  value_t v;
  return widget_get_prop(widget, name, &v) == RET_OK ? value_pointer(&v) : NULL;
}

float widget_get_value(widget_t* widget) {
  // A widget whose kind has no "value" property reads as 0.
  return widget_get_prop_float(widget, "value", 0);
}

ret_t widget_set_value(widget_t* widget, float value) {
  return widget_set_prop_float(widget, "value", value);
}

ret_t widget_add_value(widget_t* widget, float delta) {
  // Read-modify-write through the property path, so the new value raises the same will-change and
  // changed events as any other write of "value".
  return widget_set_value(widget, widget_get_value(widget) + delta);
}

int32_t widget_get_value_int(widget_t* widget) {
  return widget_get_prop_int(widget, "value", 0);
}

ret_t widget_set_value_int(widget_t* widget, int32_t value) {
  return widget_set_prop_int(widget, "value", value);
}

ret_t widget_add_value_int(widget_t* widget, int32_t delta) {
  return widget_set_value_int(widget, widget_get_value_int(widget) + delta);
}

ret_t widget_animate_value_to(widget_t* widget, float value, uint32_t duration) {
  return widget_animate_prop_float_to(widget, "value", value, duration);
}

ret_t widget_animate_prop_float_to(widget_t* widget, const char* name, float value,
                                   uint32_t duration) {
  return_value_if_fail(widget != NULL && name != NULL, RET_BAD_PARAMS);
  // A zero duration skips the animator and writes the target at once.
  if (duration == 0) return widget_set_prop_float(widget, name, value);
  // A property that cannot be read animates from 0.
  float current = widget_get_prop_float(widget, name, 0);
  // Any running animator named after the property is destroyed before the comparison, so asking
  // for the current value still stops an animation in progress.
  widget_destroy_animator(widget, name);
  // A NaN on either side counts as a difference.
  if (!std::isnan(current) && !std::isnan(value) && current == value) return RET_OK;
  char text[ANIMATION_TEXT_SIZE];
  // For name "value", current 10, target 20 and duration 300 this gives
  // "value(from=10.000000,to=20.000000,duration=300)", which widget_create_animator parses.
  ve_snprintf(text, sizeof(text) - 1, "%s(from=%f,to=%f,duration=%d)", name, current, value,
              (int)duration);
  return widget_create_animator(widget, text);
}
