#pragma once
// The will-change / changed pair every value-holding widget sends: a STOP answer to the first
// vetoes the change.
#include "core/value.h"
#include "framework/events/events.h"
#include "framework/widget/widget.h"

// True when the change may go on (no handler answered STOP).
inline bool widget_value_will_change(widget_t* widget, const value_t* old_value,
                                     const value_t* new_value) {
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
  e.old_value = *old_value;
  e.new_value = *new_value;
  return widget_dispatch(widget, &e.e) != RET_STOP;
}

inline ret_t widget_value_changed(widget_t* widget, const value_t* old_value,
                                  const value_t* new_value) {
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_CHANGED, widget);
  e.old_value = *old_value;
  e.new_value = *new_value;
  return widget_dispatch(widget, &e.e);
}
