// The horizontal list lays out its scroll view through the view's layout hook: the view's own
// layouter when it has one, else one row of item_width wide items, and the plane as wide as
// the row.
#include "ext_widgets/list_view_h.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cstring>

#include "ext_widgets/scroll_view.h"
#include "framework/layout/children_layouter.h"
#include "framework/widget/widget_paint.h"

namespace {

// Milliseconds for the animated scroll started by Page Up/Down.
const int32_t KEY_SCROLL_DURATION = 500;
// Prefix matched against the description of the scroll view's layouter.
const char LIST_VIEW_LAYOUTER[] = "list_view";

list_view_h_t* list_of(widget_t* widget) { return (list_view_h_t*)list_view_h_cast(widget); }

// Places children left to right, each item_width wide and as tall as the view. The next x comes
// from the child's position after its own layout. With item_width 100 and spacing 10, children
// start at 0, 110 and 220.
void place_in_row(widget_t* view, int32_t item_width, int32_t spacing) {
  int32_t x = 0;
  for (int32_t i = 0; i < widget_count_children(view); i++) {
    widget_t* child = widget_get_child(view, i);
    widget_move_resize_ex(child, x, 0, item_width, view->h, false);
    widget_layout(child);
    x = child->x + child->w + spacing;
  }
}

// Largest child right edge plus spacing; with no children it is 0.
int32_t row_right(widget_t* view, int32_t spacing) {
  int32_t right = 0;
  for (int32_t i = 0; i < widget_count_children(view); i++) {
    widget_t* child = widget_get_child(view, i);
    right = std::max(right, child->x + child->w + spacing);
  }
  return right;
}

// With a layouter whose description starts with "list_view", that layouter's placement is kept and
// virtual_w is left unchanged. With another layouter, spacing and x_margin come from its
// parameters. Without a layouter, place_in_row uses the list's spacing and a margin of 0.
ret_t on_scroll_view_layout_children(widget_t* view) {
  scroll_view_t* sv = (scroll_view_t*)scroll_view_cast(view);
  list_view_h_t* list = list_of(view->parent);
  return_value_if_fail(sv != NULL && list != NULL, RET_BAD_PARAMS);
  children_layouter_t* layouter = view->children_layouter;
  int32_t spacing = list->spacing;
  int32_t margin = 0;
  if (layouter != NULL) {
    children_layouter_layout(layouter, view);
    const char* desc = children_layouter_to_string(layouter);
    if (desc != NULL && strncmp(desc, LIST_VIEW_LAYOUTER, strlen(LIST_VIEW_LAYOUTER)) == 0) {
      sv->xslidable = true;
      sv->yslidable = false;
      return RET_OK;
    }
    spacing = children_layouter_get_param_int(layouter, "spacing", 0);
    margin = children_layouter_get_param_int(layouter, "x_margin", 0);
  } else {
    place_in_row(view, list->item_width, spacing);
  }
  // The trailing spacing is removed. Three 100-wide items at 0, 110 and 220 with spacing 10 give
  // 330 - 10 = 320, so a view 300 wide becomes 320 wide virtually, and a wider view keeps its own
  // width.
  sv->virtual_w = std::max(view->w, row_right(view, spacing) + margin - spacing);
  sv->xslidable = true;
  sv->yslidable = false;
  return RET_OK;
}

// A later scroll view replaces the earlier one as the list's view. Each added view gets the layout
// hook.
ret_t list_view_h_on_add_child(widget_t* widget, widget_t* child) {
  list_view_h_t* list = list_of(widget);
  return_value_if_fail(list != NULL && child != NULL, RET_BAD_PARAMS);
  const char* type = widget_get_type(child);
  if (type != NULL && strcmp(type, "scroll_view") == 0) {
    list->scroll_view = child;
    ((scroll_view_t*)child)->on_layout_children = on_scroll_view_layout_children;
  }
  return RET_CONTINUE;
}

// The list keeps no pointer to a scroll view that has left it.
ret_t list_view_h_on_remove_child(widget_t* widget, widget_t* child) {
  list_view_h_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  if (child == list->scroll_view) list->scroll_view = NULL;
  return RET_FAIL;
}

// Handles only Page Down and Page Up. They scroll by the list width, so a list 300 wide moves by
// +300 or -300 over 500 ms. The keys are consumed even without a scroll view, and every other
// event returns RET_OK.
ret_t list_view_h_on_event(widget_t* widget, event_t* e) {
  list_view_h_t* list = list_of(widget);
  return_value_if_fail(list != NULL && e != NULL, RET_BAD_PARAMS);
  if (e->type != EVT_KEY_DOWN) return RET_OK;
  int32_t key = ((key_event_t*)e)->key;
  if (key != SDLK_PAGEDOWN && key != SDLK_PAGEUP) return RET_OK;
  int32_t d = key == SDLK_PAGEDOWN ? widget->w : -widget->w;
  if (list->scroll_view != NULL) {
    scroll_view_scroll_delta_to(list->scroll_view, d, 0, KEY_SCROLL_DURATION);
  }
  return RET_STOP;
}

ret_t list_view_h_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

// Unknown names give RET_NOT_FOUND.
ret_t list_view_h_get_prop(widget_t* widget, const char* name, value_t* v) {
  list_view_h_t* list = list_of(widget);
  return_value_if_fail(list != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "item_width") == 0) {
    value_set_int32(v, list->item_width);
  } else if (strcmp(name, "spacing") == 0) {
    value_set_int32(v, list->spacing);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Each known name goes through its public setter.
ret_t list_view_h_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(list_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "item_width") == 0) return list_view_h_set_item_width(widget, value_int32(v));
  if (strcmp(name, "spacing") == 0) return list_view_h_set_spacing(widget, value_int32(v));
  return RET_NOT_FOUND;
}

const widget_vtable_t s_list_view_h_vtable = {
    .size = sizeof(list_view_h_t),
    .type = "list_view_h",
    .parent = widget_base_vt(),
    .create = list_view_h_create,
    .get_prop = list_view_h_get_prop,
    .set_prop = list_view_h_set_prop,
    .on_paint_self = list_view_h_on_paint_self,
    .on_add_child = list_view_h_on_add_child,
    .on_remove_child = list_view_h_on_remove_child,
    .on_event = list_view_h_on_event,
};

}  // namespace

widget_t* list_view_h_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_list_view_h_vtable, x, y, w, h);
}

widget_t* list_view_h_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_list_view_h_vtable) ? widget : NULL;
}

// Only stores the width; the layout hook reads it on its next run.
ret_t list_view_h_set_item_width(widget_t* widget, int32_t item_width) {
  list_view_h_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  list->item_width = item_width;
  return RET_OK;
}

// Only stores the spacing; the layout hook uses it when the scroll view has no layouter.
ret_t list_view_h_set_spacing(widget_t* widget, int32_t spacing) {
  list_view_h_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  list->spacing = spacing;
  return RET_OK;
}
