// The table of basic widget kinds, in the order the toolkit has always listed them; kinds not
// built yet join it as they arrive.
#include "widgets/base_widgets.h"

#include "framework/widget/widget_factory.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "widgets/button.h"
#include "widgets/edit.h"
#include "widgets/label.h"

namespace {

const widget_factory_table_item_t s_base_widgets[] = {
    {"dialog", dialog_create},
    {"window", window_create},
    {"button", button_create},
    {"label", label_create},
    {"edit", edit_create},
    {NULL, NULL},
};

}  // namespace

ret_t base_widgets_register(void) {
  widget_factory_t* factory = widget_factory();
  if (factory == NULL) return RET_BAD_PARAMS;
  return widget_factory_register_table(factory, s_base_widgets);
}
