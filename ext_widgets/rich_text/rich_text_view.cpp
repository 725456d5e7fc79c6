// The rich text view: text to bar on every change of the text's "yoffset", bar to text on the
// bar's value change, each with the other's events switched off so that nothing echoes back.
#include "ext_widgets/rich_text/rich_text_view.h"

#include <cstring>

#include "core/emitter.h"
#include "core/value.h"
#include "framework/events/events.h"

namespace {

rich_text_view_t* view_of(widget_t* widget) {
  return (rich_text_view_t*)rich_text_view_cast(widget);
}

// A child counts as the view's bar if its type is any of the three scroll bar types.
bool is_scroll_bar(widget_t* child) {
  const char* type = widget_get_type(child);
  return strcmp(type, "scroll_bar") == 0 || strcmp(type, "scroll_bar_d") == 0 ||
         strcmp(type, "scroll_bar_m") == 0;
}

// The text's scroll range: the larger of its content height and its own height.
int32_t range_of(widget_t* rich_text) {
  int32_t virtual_h = widget_get_prop_int(rich_text, "virtual_h", 0);
  return virtual_h > rich_text->h ? virtual_h : rich_text->h;
}

// Silences the target's emitter for one property write, so its change event does not fire the
// opposite handler and start a loop. Events are enabled again whatever the write returns.
ret_t with_events_off(widget_t* widget, const char* name, int32_t value) {
  if (widget->emitter != NULL) emitter_disable(widget->emitter);
  ret_t ret = widget_set_prop_int(widget, name, value);
  if (widget->emitter != NULL) emitter_enable(widget->emitter);
  return ret;
}

// Maps yoffset in [0, max - h] onto a bar value in [0, max]. For h=100 and virtual_h=400, max is
// 400, and yoffset 150 gives 150*400/300 = 200. When the content fits (max == h), the value is 0.
// The int64_t product avoids overflow.
ret_t on_text_prop_changed(void* ctx, event_t* e) {
  rich_text_view_t* view = (rich_text_view_t*)ctx;
  prop_change_event_t* p = (prop_change_event_t*)e;
  if (p->name == NULL || strcmp(p->name, "yoffset") != 0) return RET_OK;
  if (view->scroll_bar == NULL || view->rich_text == NULL) return RET_OK;
  widget_t* text = view->rich_text;
  int32_t yoffset = widget_get_prop_int(text, "yoffset", 0);
  int32_t max = range_of(text);
  int32_t value = text->h < max ? (int32_t)((int64_t)yoffset * max / (max - text->h)) : 0;
  with_events_off(view->scroll_bar, "max", max);
  with_events_off(view->scroll_bar, "value", value);
  return RET_OK;
}

// The inverse mapping: with the numbers above, value 200 gives 200*300/400 = 150. The bar's max is
// only written in on_text_prop_changed, so both sides use range_of.
ret_t on_bar_changed(void* ctx, event_t*) {
  rich_text_view_t* view = (rich_text_view_t*)ctx;
  if (view->scroll_bar == NULL || view->rich_text == NULL) return RET_OK;
  widget_t* text = view->rich_text;
  int32_t value = widget_get_prop_int(view->scroll_bar, "value", 0);
  int32_t max = range_of(text);
  int32_t yoffset = max != 0 ? (int32_t)((int64_t)value * (max - text->h) / max) : 0;
  return with_events_off(text, "yoffset", yoffset);
}

// Only a rich_text child or a scroll bar child is linked; a later child of the same kind replaces
// the stored pointer.
ret_t rich_text_view_on_add_child(widget_t* widget, widget_t* child) {
  rich_text_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && child != NULL, RET_FAIL);
  if (strcmp(widget_get_type(child), "rich_text") == 0) {
    view->rich_text = child;
    widget_on(child, EVT_PROP_CHANGED, on_text_prop_changed, view);
  } else if (is_scroll_bar(child)) {
    view->scroll_bar = child;
    widget_on(child, EVT_VALUE_CHANGED, on_bar_changed, view);
  }
  return RET_FAIL;  // the framework adds the child as usual
}

ret_t rich_text_view_on_remove_child(widget_t* widget, widget_t* child) {
  rich_text_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && child != NULL, RET_FAIL);
  // Removes every handler this view registered on the child before the view drops its pointer, so
  // no callback reaches a detached child.
  widget_off_by_ctx(child, view);
  if (child == view->rich_text) view->rich_text = NULL;
  if (child == view->scroll_bar) view->scroll_bar = NULL;
  return RET_FAIL;
}

// rich_text_view_cast recognises instances by this table's address.
const widget_vtable_t s_rich_text_view_vtable = {
    .size = sizeof(rich_text_view_t),
    .type = "rich_text_view",
    .parent = widget_base_vt(),
    .create = rich_text_view_create,
    .on_add_child = rich_text_view_on_add_child,
    .on_remove_child = rich_text_view_on_remove_child,
};

}  // namespace

widget_t* rich_text_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_rich_text_view_vtable, x, y, w, h);
}

widget_t* rich_text_view_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_rich_text_view_vtable) ? widget
                                                                                   : NULL;
}
