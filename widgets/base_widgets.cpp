// The table of basic widget kinds, in the order the toolkit has always listed them; kinds not
// built yet join it as they arrive.
#include "widgets/base_widgets.h"

#include "framework/widget/widget_factory.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "widgets/button.h"
#include "widgets/button_group.h"
#include "widgets/check_button.h"
#include "widgets/digit_clock.h"
#include "widgets/edit.h"
#include "widgets/group_box.h"
#include "widgets/label.h"
#include "widgets/overlay.h"
#include "widgets/pages.h"
#include "widgets/view.h"

namespace {

const widget_factory_table_item_t s_base_widgets[] = {
    {"dialog", dialog_create},
    {"window", window_create},
    {"button", button_create},
    {"label", label_create},
    {"edit", edit_create},
    {"check_button", check_button_create},
    {"radio_button", radio_button_create},
    {"pages", pages_create},
    {"button_group", button_group_create},
    {"group_box", group_box_create},
    {"view", view_create},
    {"page", view_create},
    {"overlay", overlay_create},
    {"digit_clock", digit_clock_create},
    {NULL, NULL},
};

}  // namespace

ret_t base_widgets_register(void) {
  widget_factory_t* factory = widget_factory();
  if (factory == NULL) return RET_BAD_PARAMS;
  return widget_factory_register_table(factory, s_base_widgets);
}
