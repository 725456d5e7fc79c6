// The separator is a check button under its own type name; the items of its group follow its
// value whenever it changes and when its window opens.
#include "ext_widgets/list_item_seperator.h"

#include <cstring>

#include "framework/events/events.h"
#include "widgets/check_button.h"

namespace {

const char* const TYPE_NAME = "list_item_seperator";

bool is_seperator(widget_t* widget) {
  const char* type = widget_get_prop_str(widget, "type", NULL);
  return type != NULL && strcmp(type, TYPE_NAME) == 0;
}

ret_t on_changed(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  widget_t* parent = widget->parent;
  if (parent == NULL) return RET_OK;
  bool shown = widget_get_value_int(widget) != 0;
  int32_t n = widget_count_children(parent);
  for (int32_t i = widget_index_of(widget) + 1; i < n; i++) {
    widget_t* sibling = widget_get_child(parent, i);
    if (is_seperator(sibling)) break;
    widget_set_visible(sibling, shown);
    widget_set_sensitive(sibling, shown);
  }
  return RET_OK;
}

}  // namespace

widget_t* list_item_seperator_create(widget_t* parent, int32_t x, int32_t y, int32_t w,
                                     int32_t h) {
  widget_t* widget = check_button_create_ex(parent, x, y, w, h, TYPE_NAME, false);
  return_value_if_fail(widget != NULL, NULL);
  widget_on(widget, EVT_VALUE_CHANGED, on_changed, widget);
  widget_on(widget, EVT_WINDOW_WILL_OPEN, on_changed, widget);
  return widget;
}

widget_t* list_item_seperator_cast(widget_t* widget) {
  return widget != NULL && is_seperator(widget) ? widget : NULL;
}
