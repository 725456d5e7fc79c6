// The table of basic widget kinds, in the order the toolkit has always listed them; kinds not
// built yet join it as they arrive.
#include "widgets/base_widgets.h"

#include "framework/widget/widget_factory.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "widgets/app_bar.h"
#include "widgets/button.h"
#include "widgets/button_group.h"
#include "widgets/calibration_win.h"
#include "widgets/check_button.h"
#include "widgets/clip_view.h"
#include "widgets/color_tile.h"
#include "widgets/column.h"
#include "widgets/combo_box.h"
#include "widgets/combo_box_item.h"
#include "widgets/dialog_client.h"
#include "widgets/dialog_title.h"
#include "widgets/digit_clock.h"
#include "widgets/dragger.h"
#include "widgets/edit.h"
#include "widgets/grid.h"
#include "widgets/grid_item.h"
#include "widgets/group_box.h"
#include "widgets/image.h"
#include "widgets/label.h"
#include "widgets/overlay.h"
#include "widgets/pages.h"
#include "widgets/popup.h"
#include "widgets/progress_bar.h"
#include "widgets/row.h"
#include "widgets/spin_box.h"
#include "widgets/slider.h"
#include "widgets/system_bar.h"
#include "widgets/tab_button.h"
#include "widgets/tab_button_group.h"
#include "widgets/tab_control.h"
#include "widgets/view.h"

namespace {

// Maps each type name used in UI descriptions to its create function; "view" and "page" both build
// a view. The NULL pair ends the table.
const widget_factory_table_item_t s_base_widgets[] = {
    {"dialog", dialog_create},
    {"window", window_create},
    {"button", button_create},
    {"label", label_create},
    {"popup", popup_create},
    {"system_bar", system_bar_create},
    {"system_bar_bottom", system_bar_bottom_create},
    {"slider", slider_create},
    {"check_button", check_button_create},
    {"radio_button", radio_button_create},
    {"pages", pages_create},
    {"button_group", button_group_create},
    {"group_box", group_box_create},
    {"calibration_win", calibration_win_create},
    {"view", view_create},
    {"page", view_create},
    {"overlay", overlay_create},
    {"edit", edit_create},
    {"spin_box", spin_box_create},
    {"tab_control", tab_control_create},
    {"tab_button", tab_button_create},
    {"tab_button_group", tab_button_group_create},
    {"grid", grid_create},
    {"grid_item", grid_item_create},
    {"digit_clock", digit_clock_create},
    {"dialog_title", dialog_title_create},
    {"dialog_client", dialog_client_create},
    {"icon", icon_create},
    {"image", image_create},
    {"progress_bar", progress_bar_create},
    {"color_tile", color_tile_create},
    {"clip_view", clip_view_create},
    {"dragger", dragger_create},
    {"row", row_create},
    {"column", column_create},
    {"app_bar", app_bar_create},
    {"combo_box", combo_box_create},
    {"combo_box_item", combo_box_item_create},
    {NULL, NULL},
};

}  // namespace

// Requires a global widget factory set beforehand, as the tests do with widget_factory_set.
// Without one it returns BAD_PARAMS; otherwise it returns the result of registering the whole
// table.
ret_t base_widgets_register(void) {
  widget_factory_t* factory = widget_factory();
  if (factory == NULL) return RET_BAD_PARAMS;
  return widget_factory_register_table(factory, s_base_widgets);
}
