// The chart view widget: layout of its axes, series and tooltips, the paint order that puts the
// split lines under the series and one series on top, and its three pointer gestures.
#include "chart/chart_view.h"

#include <cstdlib>
#include <cstring>

#include "chart/axis.h"
#include "chart/series.h"
#include "chart/tooltip.h"
#include "core/mem.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"

namespace {

// This bit in need_layout is set by create and by child layout. It is cleared only by a successful
// layout_axes, so a failed layout is tried again at the next paint.
const uint8_t NEED_LAYOUT_AXES = 1;
// A horizontal move past this many pixels decides what an undecided drag is.
const int32_t DRAG_DECIDE_DISTANCE = 10;
// A series drag starts after half a step, at most this many pixels.
const float DRAG_MOVE_THRESHOLD = 10;

// Returns NULL for a widget that is not a chart view, and every entry point checks for that before
// touching chart fields.
chart_view_t* chart_of(widget_t* widget) { return (chart_view_t*)chart_view_cast(widget); }

bool is_axis(widget_t* w) { return widget_is_axis(w); }

template <typename F>
void for_each_child(widget_t* widget, F f) {
  if (widget->children == NULL) return;
  // Visits the children in index order; a widget with no children list makes no calls.
  for (uint32_t i = 0; i < widget->children->size; i++) f((widget_t*)widget->children->elms[i]);
}

int32_t count_series(widget_t* widget) {
  int32_t n = 0;
  for_each_child(widget, [&](widget_t* child) { n += widget_is_series(child) ? 1 : 0; });
  return n;
}

// The child rectangle is moved by the canvas offset so it can be compared with the clip, which is
// in canvas coordinates; children outside the clip are skipped.
bool meets_clip(widget_t* child, canvas_t* c) {
  int32_t left = c->ox + child->x, top = c->oy + child->y;
  return canvas_is_rect_in_clip_rect(c, left, top, left + child->w, top + child->h);
}

// An empty content rectangle returns RET_BAD_PARAMS before any axis is touched. An axis without
// its own layouter is then stretched over the whole chart.
ret_t layout_axes(widget_t* widget) {
  chart_view_t* chart = chart_of(widget);
  rect_t content;
  return_value_if_fail(chart_view_get_content_rect(widget, &content) == RET_OK, RET_BAD_PARAMS);
  if (content.w <= 0 || content.h <= 0) return RET_BAD_PARAMS;
  for_each_child(widget, [&](widget_t* child) {
    if (!is_axis(child)) return;
    axis_on_layout(child, &content);
    if (child->self_layouter == NULL) widget_move_resize(child, 0, 0, widget->w, widget->h);
  });
  chart->need_layout &= (uint8_t)~NEED_LAYOUT_AXES;
  return RET_OK;
}

// The default border colour is transparent, so no box is drawn unless the style sets
// box_border_color.
void paint_selection_box(widget_t* widget, chart_view_t* chart, canvas_t* c) {
  color_t color = style_get_color(widget->style_obj, "box_border_color", color_init(0, 0, 0, 0));
  if (color.rgba.a == 0) return;
  point_t corner = {chart->down_x, chart->down_y};
  // The corner is kept in screen coordinates and must be turned into local ones. The sizes dx and
  // dy are differences, so they hold in either space and keep their sign: dragging left or up
  // draws the box on that side.
  widget_to_local(widget, &corner);
  int32_t dx = chart->last_x - chart->down_x;
  int32_t dy = chart->last_y - chart->down_y;
  canvas_set_stroke_color(c, color);
  canvas_draw_hline(c, corner.x, corner.y, dx);
  canvas_draw_vline(c, corner.x, corner.y, dy);
  canvas_draw_hline(c, corner.x, corner.y + dy, dx);
  canvas_draw_vline(c, corner.x + dx, corner.y, dy);
}

ret_t chart_view_on_paint_self(widget_t* widget, canvas_t* c) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL && c != NULL, RET_BAD_PARAMS);
  // The box shows only while the pointer is held in select mode.
  if (chart->pressed && chart->drag_mode == CHART_VIEW_DRAG_SELECT) {
    paint_selection_box(widget, chart, c);
  }
  if (chart->need_layout & NEED_LAYOUT_AXES) layout_axes(widget);
  return RET_OK;
}

ret_t chart_view_on_paint_children(widget_t* widget, canvas_t* c) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL && c != NULL, RET_BAD_PARAMS);
  // The index counts series children only, so children of other kinds do not shift it; -1 means no
  // series is raised.
  widget_t* top = chart->top_series >= 0 ? chart_view_get_series(widget, chart->top_series) : NULL;
  // Split lines first, so that the series lie over them.
  for_each_child(widget, [&](widget_t* child) {
    // In this pass axes only draw their split lines. Their own paint comes in the next loop with
    // the other children.
    if (is_axis(child) && child->visible && meets_clip(child, c)) {
      axis_on_paint_before_series(child, c);
    }
  });
  for_each_child(widget, [&](widget_t* child) {
    // Children that are hidden or outside the clip have their dirty flag cleared without being
    // painted.
    if (!child->visible || !meets_clip(child, c)) {
      child->dirty = 0;
    } else if (child != top) {
      widget_paint(child, c);
    }
  });
  if (top != NULL && top->visible && meets_clip(top, c)) widget_paint(top, c);
  return RET_OK;
}

ret_t chart_view_on_layout_children(widget_t* widget) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL, RET_BAD_PARAMS);
  // Default layout runs first, and series and tooltips are then stretched over the whole chart so
  // that they share its coordinates.
  widget_layout_children_default(widget);
  for_each_child(widget, [&](widget_t* child) {
    if (widget_is_series(child) || widget_is_tooltip(child)) {
      widget_move_resize(child, 0, 0, widget->w, widget->h);
    }
  });
  int32_t n = count_series(widget);
  if (n != chart->offsets_nr) {
    VE_FREE(chart->offsets);
    // The new array is zero-filled. If allocation fails, offsets is NULL while offsets_nr still
    // holds the count, and has_offsets then refuses every series.
    chart->offsets = n > 0 ? VE_ZALLOCN(int32_t, n) : NULL;
    chart->offsets_nr = n;
  }
  // The axes are laid out at the next paint and not here.
  chart->need_layout |= NEED_LAYOUT_AXES;
  return RET_OK;
}

// Offsets saved at pointer down; a chart whose offsets array could not be allocated does not
// drag its series at all.
bool has_offsets(chart_view_t* chart, int32_t series) {
  return chart->offsets != NULL && series < chart->offsets_nr;
}

// Handles one pointer move for every series child, with i counting series only. It stops at the
// first series that has no axis or no saved offset.
ret_t drag_series(widget_t* widget, chart_view_t* chart, int32_t x, int32_t y) {
  int32_t i = 0;
  ret_t ret = RET_OK;
  for_each_child(widget, [&](widget_t* series) {
    if (ret != RET_OK || !widget_is_series(series)) return;
    widget_t* series_axis = (widget_t*)widget_get_prop_pointer(series, "series_axis_obj");
    if (series_axis == NULL) {
      ret = RET_BAD_PARAMS;
      return;
    }
    if (!has_offsets(chart, i)) {
      ret = RET_FAIL;
      return;
    }
    float step = series_get_step(series);
    bool horizontal = series_is_value_axis_y(series);
    if (!chart->moved) {
      int32_t along = horizontal ? x - chart->down_x : y - chart->down_y;
      // A series starts moving after half a step, capped at 10 px: a step of 8 gives a threshold
      // of 4, and a step of 40 gives 10.
      float threshold = step / 2 < DRAG_MOVE_THRESHOLD ? step / 2 : DRAG_MOVE_THRESHOLD;
      chart->moved = threshold < (float)std::abs(along);
    }
    if (chart->moved && chart->can_drag && step != 0) {
      // For a vertical drag the sign is down_y - y, so moving the pointer up is positive.
      int32_t d = horizontal ? x - chart->down_x : chart->down_y - y;
      int32_t sign = AXIS(series_axis)->inverse ? -1 : 1;
      // Worked example: saved offset 3, a 25 px drag and a step of 10 give 5.5, stored as 5. The
      // result is clamped at 0 so the offset never goes negative.
      float offset = (float)chart->offsets[i] + (float)(sign * d) / step;
      if (offset < 0) offset = 0;
      // The axes are invalidated and has_drag is set only when the whole offset really changes.
      if ((int32_t)offset != widget_get_prop_int(series, "offset", 0)) {
        widget_set_prop_int(series, "offset", (int32_t)offset);
        chart_view_invalidate_axes(widget);
        chart->has_drag = 1;
      }
    }
    i++;
  });
  return ret;
}

// Clears the press and move state and drops the grab. drag_mode is left as it is, so an aborted
// gesture keeps its mode.
ret_t release(widget_t* widget, chart_view_t* chart) {
  chart->pressed = 0;
  chart->moved = 0;
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
  return RET_OK;
}

ret_t on_pointer_down(widget_t* widget, chart_view_t* chart, pointer_event_t* e) {
  int32_t i = 0;
  for_each_child(widget, [&](widget_t* child) {
    if (!widget_is_series(child)) return;
    // Each series' offset is saved at press time, so a drag is measured from where the series
    // stood when the gesture began.
    if (has_offsets(chart, i)) chart->offsets[i] = widget_get_prop_int(child, "offset", 0);
    i++;
  });
  chart->pressed = 1;
  chart->down_x = e->x;
  chart->down_y = e->y;
  // The grab taken here is held until release drops it.
  if (widget->parent != NULL) widget_grab(widget->parent, widget);
  return RET_OK;
}

ret_t on_pointer_move(widget_t* widget, chart_view_t* chart, pointer_event_t* e) {
  if (!chart->pressed) return RET_OK;
  // After create, drag_mode is MOVE, so the first press drags the series at once. Each pointer up
  // resets it to UNDECIDED, and later gestures decide only once the pointer moves more than 10 px
  // horizontally, for example 11 px.
  if (chart->drag_mode == CHART_VIEW_DRAG_UNDECIDED &&
      std::abs(e->x - chart->down_x) > DRAG_DECIDE_DISTANCE) {
    chart->drag_mode = chart->drag_moves_series ? CHART_VIEW_DRAG_MOVE : CHART_VIEW_DRAG_SELECT;
  }
  if (chart->drag_mode == CHART_VIEW_DRAG_SELECT) {
    chart->last_x = e->x;
    chart->last_y = e->y;
    // The whole widget is redrawn so the selection box follows the pointer.
    widget_invalidate(widget, NULL);
  } else if (chart->drag_mode == CHART_VIEW_DRAG_MOVE) {
    drag_series(widget, chart, e->x, e->y);
  }
  return RET_OK;
}

// The first series with a data point under (x, y) gives its screen position, and every tooltip is
// moved there. If no series has such a point, the tooltips stay where they are.
void move_tooltips(widget_t* widget, int32_t x, int32_t y) {
  point_t target = {0, 0};
  bool found = false;
  for_each_child(widget, [&](widget_t* series) {
    if (found || !widget_is_series(series)) return;
    int32_t index = series_index_of_point(series, x, y, false);
    point_t p;
    if (index < 0 || series_to_local(series, (uint32_t)index, &p) != RET_OK) return;
    widget_to_screen(series, &p);
    target = p;
    found = true;
  });
  if (!found) return;
  for_each_child(widget, [&](widget_t* child) {
    if (widget_is_tooltip(child)) tooltip_move_to(child, target.x, target.y);
  });
}

ret_t on_pointer_up(widget_t* widget, chart_view_t* chart, pointer_event_t* e) {
  // moved is set only by series dragging, so a plain click and a select gesture both move the
  // tooltips.
  if (!chart->moved) move_tooltips(widget, e->x, e->y);
  if (chart->drag_mode == CHART_VIEW_DRAG_UNDECIDED) return release(widget, chart);
  if (chart->drag_mode == CHART_VIEW_DRAG_SELECT) {
    // The event carries no box; listeners can read the box from the last pointer position, stored
    // just below.
    widget_dispatch_simple_event(widget, EVT_CHART_VIEW_BOX_SELECTED);
    widget_invalidate(widget, NULL);
  }
  chart->last_x = e->x;
  chart->last_y = e->y;
  chart->drag_mode = CHART_VIEW_DRAG_UNDECIDED;
  return release(widget, chart);
}

// Always returns RET_OK once the chart is valid. An aborted press releases the pointer without
// sending any event.
ret_t chart_view_on_event(widget_t* widget, event_t* e) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      on_pointer_down(widget, chart, pointer_event_cast(e));
      break;
    case EVT_POINTER_MOVE:
      on_pointer_move(widget, chart, pointer_event_cast(e));
      break;
    case EVT_POINTER_UP:
      on_pointer_up(widget, chart, pointer_event_cast(e));
      break;
    case EVT_POINTER_DOWN_ABORT:
      release(widget, chart);
      break;
    default:
      break;
  }
  return RET_OK;
}

ret_t chart_view_get_prop(widget_t* widget, const char* name, value_t* v) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "top_series") == 0) {
    value_set_int32(v, chart->top_series);
  } else if (strcmp(name, "can_drag") == 0) {
    value_set_bool(v, chart->can_drag);
  } else if (strcmp(name, "has_drag") == 0) {
    value_set_bool(v, chart->has_drag);
  } else {
    // Unknown names return RET_NOT_FOUND so the generic widget layer can answer them.
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t chart_view_set_prop(widget_t* widget, const char* name, const value_t* v) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // Setting top_series goes through the setter, which repaints only when the index changes.
  if (strcmp(name, "top_series") == 0) return chart_view_set_top_series(widget, value_int32(v));
  // Stored, then NOT_FOUND: the generic layer also keeps them and announces the change.
  if (strcmp(name, "can_drag") == 0) {
    chart->can_drag = value_bool(v);
  } else if (strcmp(name, "has_drag") == 0) {
    chart->has_drag = value_bool(v);
  }
  return RET_NOT_FOUND;
}

ret_t chart_view_on_destroy(widget_t* widget) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL, RET_BAD_PARAMS);
  VE_FREE(chart->offsets);
  chart->offsets_nr = 0;
  return RET_OK;
}

// Only top_series is copied when the widget is cloned and kept when it is saved.
const char* const s_chart_view_props[] = {"top_series", NULL};

const widget_vtable_t s_chart_view_vtable = {
    .size = sizeof(chart_view_t),
    .type = "chart_view",
    .clone_props = s_chart_view_props,
    .persistent_props = s_chart_view_props,
    .flags = WIDGET_FLAG_FOCUSABLE,
    .get_parent_vt = widget_base_vt,
    .create = chart_view_create,
    .get_prop = chart_view_get_prop,
    .set_prop = chart_view_set_prop,
    .on_paint_self = chart_view_on_paint_self,
    .on_paint_children = chart_view_on_paint_children,
    .on_layout_children = chart_view_on_layout_children,
    .on_event = chart_view_on_event,
    .on_destroy = chart_view_on_destroy,
};

}  // namespace

widget_t* chart_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_chart_view_vtable, x, y, w, h);
  return_value_if_fail(widget != NULL, NULL);
  chart_view_t* chart = (chart_view_t*)widget;
  // -1 means no series is raised. The layout bit makes the first paint lay out the axes.
  chart->top_series = -1;
  chart->need_layout |= NEED_LAYOUT_AXES;
  chart->drag_mode = CHART_VIEW_DRAG_MOVE;
  return widget;
}

widget_t* chart_view_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_chart_view_vtable) ? widget : NULL;
}

const widget_vtable_t* chart_view_get_vtable(void) { return &s_chart_view_vtable; }

widget_t* chart_view_get_series(widget_t* widget, uint32_t n) {
  return_value_if_fail(chart_of(widget) != NULL, NULL);
  widget_t* found = NULL;
  uint32_t i = 0;
  for_each_child(widget, [&](widget_t* child) {
    // i counts series only: for children axis, series, axis, series, n = 1 returns the fourth
    // child. An n past the last series returns NULL.
    if (found == NULL && widget_is_series(child) && i++ == n) found = child;
  });
  return found;
}

ret_t chart_view_get_content_rect(widget_t* widget, rect_t* r) {
  return_value_if_fail(chart_of(widget) != NULL && r != NULL, RET_BAD_PARAMS);
  return axis_get_content_rect(widget, r);
}

ret_t chart_view_set_top_series(widget_t* widget, int32_t index) {
  chart_view_t* chart = chart_of(widget);
  return_value_if_fail(chart != NULL, RET_BAD_PARAMS);
  // Setting the same index again returns early without a repaint.
  if (chart->top_series == index) return RET_OK;
  chart->top_series = index;
  return widget_invalidate(widget, NULL);
}

ret_t chart_view_invalidate_axes(widget_t* widget) {
  return_value_if_fail(chart_of(widget) != NULL, RET_BAD_PARAMS);
  for_each_child(widget, [&](widget_t* child) {
    // Only axis children are invalidated; other children are left untouched.
    if (is_axis(child)) axis_invalidate_data(child);
  });
  return RET_OK;
}

const char* chart_widgets_supported_render_mode(void) {
  return "OpenGL|AGGE-BGR565|AGGE-BGRA8888|AGGE-MONO";
}
