// The event names that scripts and UI descriptions use ("on:click", "on:key_down", ...).
#include <cstring>

#include "framework/events/events.h"

namespace {

struct event_name_t {
  const char* name;
  int32_t type;
};

// The "global_" forms share the numbers of their plain forms: the "on:" handler decides by the
// prefix where it subscribes.
const event_name_t s_event_names[] = {
    {"pointer_down", EVT_POINTER_DOWN},
    {"pointer_move", EVT_POINTER_MOVE},
    {"pointer_up", EVT_POINTER_UP},
    {"long_press", EVT_LONG_PRESS},
    {"click", EVT_CLICK},
    {"focus", EVT_FOCUS},
    {"blur", EVT_BLUR},
    {"key_down", EVT_KEY_DOWN},
    {"global_key_down", EVT_KEY_DOWN},
    {"key_long_press", EVT_KEY_LONG_PRESS},
    {"global_key_long_press", EVT_KEY_LONG_PRESS},
    {"key_down_before_children", EVT_KEY_DOWN_BEFORE_CHILDREN},
    {"key_up", EVT_KEY_UP},
    {"global_key_up", EVT_KEY_UP},
    {"key_up_before_children", EVT_KEY_UP_BEFORE_CHILDREN},
    {"value_changed", EVT_VALUE_CHANGED},
    {"value_changed_by_ui", EVT_VALUE_CHANGED},
    {"window_will_open", EVT_WINDOW_WILL_OPEN},
    {"window_open", EVT_WINDOW_OPEN},
    {"window_close", EVT_WINDOW_CLOSE},
    {"im_action", EVT_IM_ACTION},
    {"timer", EVT_TIMER},
    {"data", EVT_DATA},
    {"connect", EVT_CONNECT},
    {"model_change", EVT_MODEL_CHANGE},
};

}  // namespace

int32_t event_from_name(const char* name) {
  if (name == NULL) return 0;
  for (const event_name_t& row : s_event_names) {
    if (row.name[0] == name[0] && strcmp(row.name, name) == 0) return row.type;
  }
  return 0;
}
