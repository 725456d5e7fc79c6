// The list item. A vertical move of more than 10 pixels gives the press to the list; a
// horizontal one does not, since the list only scrolls vertically.
#include "ext_widgets/list_item.h"

#include <cstdlib>

#include "core/timer.h"
#include "core/timer_info.h"
#include "framework/events/events.h"
#include "framework/widget/widget_paint.h"

namespace {

// Milliseconds before the pressed look appears. A drag that starts within this time cancels the
// timer, so the row never shows pressed while the list scrolls.
const uint32_t PRESSED_DELAY = 30;
// Pixels of vertical travel from the down point. The test is strict: with a down at y=100, a move
// to y=111 is a drag and a move to y=110 is not.
const int32_t DRAG_THRESHOLD = 10;

// Returns NULL for a widget that is not a list item, so every caller checks the result.
list_item_t* item_of(widget_t* widget) { return (list_item_t*)list_item_cast(widget); }

// A zero id means no timer is pending. Resetting the id to zero keeps a later call from removing a
// timer that has already ended.
void remove_timer(list_item_t* item) {
  if (item->timer_id != 0) {
    timer_remove(item->timer_id);
    item->timer_id = 0;
  }
}

void ungrab(widget_t* widget) {
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
}

// Runs once, PRESSED_DELAY after a pointer down. It shows the pressed state only if no drag has
// begun, and zeroes timer_id because returning RET_REMOVE ends the timer itself.
ret_t on_timer(const timer_info_t* info) {
  list_item_t* item = item_of(WIDGET(info->ctx));
  if (item == NULL) return RET_REMOVE;
  if (!item->dragged) widget_set_state(&item->widget, "pressed");
  item->timer_id = 0;
  return RET_REMOVE;
}

// A release elsewhere (the list took the press) still ends this item's press.
ret_t on_parent_pointer_up(void* ctx, event_t*) {
  // Clears all three flags so the next press starts fresh. Each pointer down registers this
  // handler again.
  list_item_t* item = item_of(WIDGET(ctx));
  if (item != NULL) item->dragged = item->downed = item->pressed = false;
  return RET_REMOVE;
}

// A press runs as down, then any number of moves, then up or abort. Down records the point, grabs
// the parent and starts the delay timer. A vertical move past the threshold turns the press into a
// drag. Up dispatches a click only for a press that never became a drag.
ret_t list_item_on_event(widget_t* widget, event_t* e) {
  list_item_t* item = item_of(widget);
  return_value_if_fail(item != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN: {
      pointer_event_t* p = (pointer_event_t*)e;
      item->pressed = item->downed = true;
      item->down = {p->x, p->y};
      if (widget->parent != NULL) {
        widget_grab(widget->parent, widget);
        // The handler is removed before it is added, so repeated downs leave only one handler on
        // the parent.
        widget_off_by_func(widget->parent, EVT_POINTER_UP, on_parent_pointer_up, widget);
        widget_on(widget->parent, EVT_POINTER_UP, on_parent_pointer_up, widget);
      }
      // Cancels a timer left from an earlier press, so only one timer id is tracked at a time.
      remove_timer(item);
      item->timer_id = widget_add_timer(widget, on_timer, PRESSED_DELAY);
      widget_invalidate(widget, NULL);
      return RET_OK;
    }
    case EVT_POINTER_MOVE: {
      pointer_event_t* p = (pointer_event_t*)e;
      // Only vertical distance counts. p->pressed requires that the button is still held.
      if (item->pressed && p->pressed && std::abs(p->y - item->down.y) > DRAG_THRESHOLD) {
        item->dragged = true;
        // Clearing downed stops the later pointer up from producing a click.
        item->downed = false;
        ungrab(widget);
        remove_timer(item);
        widget_set_state(widget, "normal");
      }
      return RET_OK;
    }
    case EVT_POINTER_UP: {
      ret_t ret = RET_OK;
      remove_timer(item);
      widget_invalidate(widget, NULL);
      widget_set_state(widget, "normal");
      ungrab(widget);
      // The click is a copy of the up event with only its type changed, so handlers see the
      // release coordinates. The result of dispatching it becomes this handler's return value.
      if (!item->dragged && item->downed) {
        pointer_event_t click = *(pointer_event_t*)e;
        click.e.type = EVT_CLICK;
        ret = widget_dispatch(widget, &click.e);
      }
      item->dragged = item->downed = item->pressed = false;
      return ret;
    }
    case EVT_POINTER_DOWN_ABORT:
      // Same reset as pointer up, but no click is produced.
      item->dragged = item->downed = item->pressed = false;
      ungrab(widget);
      remove_timer(item);
      widget_invalidate(widget, NULL);
      widget_set_state(widget, "normal");
      return RET_OK;
    case EVT_POINTER_ENTER:
      // After a drag, entering the item does not show the hover look.
      widget_set_state(widget, item->dragged ? "normal" : "over");
      return RET_OK;
    case EVT_POINTER_LEAVE:
      // Leaving the item cancels a pending pressed look.
      remove_timer(item);
      widget_set_state(widget, "normal");
      return RET_OK;
    default:
      return RET_OK;
  }
}

// Unhooks the parent's pointer-up handler, so the old parent no longer calls into this item once
// it is detached.
ret_t list_item_on_detach_parent(widget_t* widget, widget_t* parent) {
  if (parent != NULL) widget_off_by_func(parent, EVT_POINTER_UP, on_parent_pointer_up, widget);
  return RET_OK;
}

ret_t list_item_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

ret_t list_item_on_destroy(widget_t* widget) {
  list_item_t* item = item_of(widget);
  return_value_if_fail(item != NULL, RET_BAD_PARAMS);
  // Cancels a pending timer so on_timer never runs with a destroyed widget as its context.
  remove_timer(item);
  return RET_OK;
}

const widget_vtable_t s_list_item_vtable = {
    .size = sizeof(list_item_t),
    .type = "list_item",
    .flags = WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES,
    .get_parent_vt = widget_base_vt,
    .create = list_item_create,
    .on_paint_self = list_item_on_paint_self,
    .on_detach_parent = list_item_on_detach_parent,
    .on_event = list_item_on_event,
    .on_destroy = list_item_on_destroy,
};

}  // namespace

widget_t* list_item_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_list_item_vtable, x, y, w, h);
}

// Matches by vtable identity; any other widget gives NULL.
widget_t* list_item_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_list_item_vtable) ? widget : NULL;
}
