// Caption rows that scroll sideways under the wheel, with an arrow at each end that has more.
#include "app/caption_row.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/page_records.h"
#include "ext_widgets/scroll_view.h"
#include "framework/events/events.h"
#include "widgets/button.h"

namespace {

const int32_t ARROW_W = 24;
// A notch of the wheel moves the row by a legend entry's width or so, not by a few pixels.
const int32_t WHEEL_SCALE = 4;
const char* const LEFT_ARROW = "caption_more_left";
const char* const RIGHT_ARROW = "caption_more_right";

int32_t xoffset_of(widget_t* row) { return ((scroll_view_t*)row)->xoffset; }

// The row's content ends as far from its right edge as its first entry stands from the left.
int32_t content_w(widget_t* row) {
  int32_t left = INT32_MAX;
  int32_t right = 0;
  for (int32_t i = 0; i < widget_count_children(row); i++) {
    widget_t* c = widget_get_child(row, i);
    if (!c->visible) continue;
    left = std::min(left, c->x);
    right = std::max(right, c->x + c->w);
  }
  return right > 0 ? right + std::max(0, left) : 0;
}

// The arrow at one side of a row is named after the row and the side.
std::string arrow_name(widget_t* row, const char* side) {
  return std::string(row->name != NULL ? row->name : "") + "_" + side;
}

widget_t* arrow_of(widget_t* row, const char* side) {
  return row->parent != NULL ? widget_lookup(row->parent, arrow_name(row, side).c_str(), false)
                             : NULL;
}

void show_arrows(widget_t* row) {
  int32_t offset = xoffset_of(row);
  widget_t* left = arrow_of(row, LEFT_ARROW);
  widget_t* right = arrow_of(row, RIGHT_ARROW);
  if (left != NULL) widget_set_visible(left, offset > 0);
  if (right != NULL) widget_set_visible(right, offset < caption_row_max_offset(row));
}

void scroll_by(widget_t* row, int32_t dx) {
  int32_t x = std::clamp(xoffset_of(row) + dx, 0, caption_row_max_offset(row));
  scroll_view_set_offset(row, x, 0);
  show_arrows(row);
}

ret_t on_row_changed(void* ctx, event_t* e) {
  (void)e;
  show_arrows(WIDGET(ctx));
  return RET_OK;
}

ret_t on_row_wheel(void* ctx, event_t* e) {
  wheel_event_t* wheel = wheel_event_cast(e);
  widget_t* row = WIDGET(ctx);
  if (wheel == NULL || caption_row_max_offset(row) == 0) return RET_OK;
  scroll_by(row, -wheel->dy * WHEEL_SCALE);
  return RET_STOP;
}

int32_t page_step(widget_t* row) { return std::max(ARROW_W, row->w - 2 * ARROW_W); }

ret_t on_left_click(void* ctx, event_t* e) {
  (void)e;
  scroll_by(WIDGET(ctx), -page_step(WIDGET(ctx)));
  return RET_OK;
}

ret_t on_right_click(void* ctx, event_t* e) {
  (void)e;
  scroll_by(WIDGET(ctx), page_step(WIDGET(ctx)));
  return RET_OK;
}

widget_t* arrow_create(widget_t* row, const char* side, const char* x, event_handler_t on_click) {
  widget_t* arrow = button_create(row->parent, 0, row->y, ARROW_W, row->h);
  return_value_if_fail(arrow != NULL, NULL);
  widget_set_name(arrow, arrow_name(row, side).c_str());
  widget_use_style(arrow, side);
  std::string y = std::to_string(row->y);
  std::string w = std::to_string(ARROW_W);
  std::string h = std::to_string(row->h);
  widget_set_self_layout_params(arrow, x, y.c_str(), w.c_str(), h.c_str());
  widget_set_visible(arrow, false);
  widget_on(arrow, EVT_CLICK, on_click, row);
  return arrow;
}

}  // namespace

int32_t caption_row_max_offset(widget_t* row) {
  return_value_if_fail(row != NULL, 0);
  return std::max(0, content_w(row) - row->w);
}

ret_t caption_row_bind(widget_t* row) {
  return_value_if_fail(scroll_view_cast(row) != NULL && row->parent != NULL, RET_BAD_PARAMS);
  arrow_create(row, LEFT_ARROW, "0", on_left_click);
  arrow_create(row, RIGHT_ARROW, "r", on_right_click);
  widget_on(row, EVT_WHEEL, on_row_wheel, row);
  for (uint32_t type : {EVT_OFFSET_CHANGED, EVT_RESIZE, EVT_MOVE_RESIZE}) {
    widget_on(row, type, on_row_changed, row);
  }
  show_arrows(row);
  return RET_OK;
}

ret_t caption_rows_bind(widget_t* main_window) {
  return_value_if_fail(main_window != NULL, RET_BAD_PARAMS);
  for (const char* model : app_model_names) {
    std::string name = std::string(model) + "_chart_box";
    widget_t* box = widget_lookup(main_window, name.c_str(), true);
    if (box == NULL) continue;
    // The arrows join the box as they are made: count its rows first.
    std::vector<widget_t*> rows;
    for (int32_t i = 0; i < widget_count_children(box); i++) {
      widget_t* child = widget_get_child(box, i);
      if (scroll_view_cast(child) != NULL) rows.push_back(child);
    }
    for (widget_t* row : rows) caption_row_bind(row);
  }
  return RET_OK;
}
