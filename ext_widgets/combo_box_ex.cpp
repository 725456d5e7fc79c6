// The combo box with a scrolling drop-down. It keeps the combo box's record and only plugs in
// the two popup hooks; the custom "type" lets styles and lookups tell it apart.
#include "ext_widgets/combo_box_ex.h"

#include "ext_widgets/list_view.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "framework/events/events.h"
#include "widgets/combo_box.h"
#include "widgets/combo_box_item.h"
#include "widgets/popup.h"

namespace {

const int32_t POPUP_MARGIN = 1;
const int32_t MAX_VISIBLE_ROWS = 5;
const int32_t SCROLL_BAR_WIDTH = 12;
const char* const SCROLL_BAR_LAYOUT = "default(x=right, y=0,w=12, h=100%)";

// Height for at most MAX_VISIBLE_ROWS rows plus one margin above and one below. Three options with
// item_height 30 give 3*30+2 = 92. Eight options give 5*30+2 = 152, and the rest are reached by
// scrolling.
int32_t popup_height(widget_t* widget) {
  combo_box_t* cb = (combo_box_t*)widget;
  int32_t n = combo_box_count_options(widget);
  int32_t rows = n <= MAX_VISIBLE_ROWS ? n : MAX_VISIBLE_ROWS;
  return rows * cb->item_height + 2 * POPUP_MARGIN;
}

// One item per option, in list order, carrying the option's value. With localize_options the text
// is set as a translation key instead of literal text.
void add_items(combo_box_t* cb, widget_t* view) {
  for (combo_box_option_t* o = cb->option_list; o != NULL; o = o->next) {
    widget_t* item = combo_box_item_create(view, 0, 0, 0, 0);
    widget_set_value(item, (float)o->value);
    if (cb->localize_options) {
      widget_set_tr_text(item, o->text);
    } else {
      widget_set_text_utf8(item, o->text);
    }
  }
}

}  // namespace

widget_t* combo_box_ex_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = combo_box_create(parent, x, y, w, h);
  if (widget == NULL) return NULL;
  widget_set_prop_str(widget, "type", "combo_box_ex");
  // For this widget, the hooks take over the building and placing of the combo box's popup.
  combo_box_set_popup_hooks(widget, combo_box_ex_create_popup, combo_box_ex_layout_popup);
  return widget;
}

widget_t* combo_box_ex_create_popup(widget_t* combo_box) {
  combo_box_t* cb = (combo_box_t*)combo_box_cast(combo_box);
  return_value_if_fail(cb != NULL, NULL);
  int32_t h = popup_height(combo_box);
  int32_t w = combo_box->w;
  // Created without a parent and sized to the combo box's width; its position is left to
  // combo_box_ex_layout_popup.
  widget_t* popup = popup_create(NULL, 0, 0, w, h);
  if (popup == NULL) return NULL;
  widget_set_prop_bool(popup, "close_when_click_outside", true);
  widget_set_prop_str(popup, "theme", "combobox_ex_popup");
  // The list is inset by POPUP_MARGIN on every side, matching the 2 * POPUP_MARGIN added in
  // popup_height.
  widget_t* list = list_view_create(popup, POPUP_MARGIN, POPUP_MARGIN, w - 2 * POPUP_MARGIN,
                                    h - 2 * POPUP_MARGIN);
  widget_set_prop_bool(list, "auto_hide_scroll_bar", true);
  widget_set_prop_int(list, "item_height", cb->item_height);
  // The list's layouter gives the view its real width; the bar is laid out at the right edge.
  widget_t* view = scroll_view_create(list, 0, 0, -SCROLL_BAR_WIDTH, h - 2 * POPUP_MARGIN);
  widget_t* bar = scroll_bar_create(list, 0, 0, 0, 0);
  widget_set_self_layout(bar, SCROLL_BAR_LAYOUT);
  widget_use_style(popup, "combobox_popup");
  add_items(cb, view);
  widget_layout(popup);
  // Stored so that combo_box_ex_layout_popup can move the popup later. The close handler gets the
  // combo box as context.
  cb->popup = popup;
  widget_on(popup, EVT_WINDOW_CLOSE, combo_box_on_popup_closed, combo_box);
  return popup;
}

ret_t combo_box_ex_layout_popup(widget_t* combo_box) {
  combo_box_t* cb = (combo_box_t*)combo_box_cast(combo_box);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  // There is nothing to place before a popup exists, and when open_window is set the popup is left
  // where it is.
  if (cb->popup == NULL || cb->open_window != NULL) return RET_OK;
  int32_t h = popup_height(combo_box);
  point_t p = {0, 0};
  combo_box_calc_popup_pos(combo_box, h, &p);
  // Moved to the computed point with the same height that placed it and the combo box's current
  // width.
  return widget_move_resize(cb->popup, p.x, p.y, combo_box->w, h);
}
