// The table of extended widget kinds, in the order the toolkit has always listed them; kinds
// not built yet join it as they arrive.
#include "ext_widgets/ext_widgets.h"

#include "ext_widgets/candidates.h"
#include "ext_widgets/canvas_widget.h"
#include "ext_widgets/children_layouter_list_view.h"
#include "ext_widgets/color_component.h"
#include "ext_widgets/color_picker.h"
#include "ext_widgets/combo_box_ex.h"
#include "ext_widgets/draggable.h"
#include "ext_widgets/file_browser/file_browser_view.h"
#include "ext_widgets/gauge.h"
#include "ext_widgets/gauge_pointer.h"
#include "ext_widgets/gif_image.h"
#include "ext_widgets/hscroll_label.h"
#include "ext_widgets/image_animation.h"
#include "ext_widgets/image_value.h"
#include "ext_widgets/keyboard.h"
#include "ext_widgets/lang_indicator.h"
#include "ext_widgets/line_number.h"
#include "ext_widgets/list_item.h"
#include "ext_widgets/list_item_seperator.h"
#include "ext_widgets/list_view.h"
#include "ext_widgets/list_view_h.h"
#include "ext_widgets/mledit.h"
#include "ext_widgets/mutable_image.h"
#include "ext_widgets/progress_circle.h"
#include "ext_widgets/rich_text/rich_text.h"
#include "ext_widgets/rich_text/rich_text_view.h"
#include "ext_widgets/slide_indicator.h"
#include "ext_widgets/slide_menu.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "ext_widgets/serial_widget.h"
#include "ext_widgets/slide_view.h"
#include "ext_widgets/svg_image.h"
#include "ext_widgets/switch.h"
#include "ext_widgets/text_selector.h"
#include "ext_widgets/time_clock.h"
#include "ext_widgets/timer_widget.h"
#include "ext_widgets/vpage.h"
#include "framework/widget/widget_factory.h"

namespace {

// Maps each UI description tag to its creator, and the {NULL, NULL} entry ends the table. Several
// tags share a creator. "guage" and "guage_pointer" create the same widgets as "gauge" and
// "gauge_pointer". "scroll_bar_d" and "scroll_bar_m" choose the desktop and mobile scroll bar
// creators, beside the plain "scroll_bar".
const widget_factory_table_item_t s_ext_widgets[] = {
    {"rich_text", rich_text_create},
    {"rich_text_view", rich_text_view_create},
    {"color_picker", color_picker_create},
    {"color_component", color_component_create},
    {"scroll_view", scroll_view_create},
    {"list_view", list_view_create},
    {"list_view_h", list_view_h_create},
    {"list_item", list_item_create},
    {"list_item_seperator", list_item_seperator_create},
    {"scroll_bar", scroll_bar_create},
    {"scroll_bar_d", scroll_bar_create_desktop},
    {"scroll_bar_m", scroll_bar_create_mobile},
    {"slide_view", slide_view_create},
    {"slide_indicator", slide_indicator_create},
    {"slide_indicator_arc", slide_indicator_arc_create},
    {"keyboard", keyboard_create},
    {"lang_indicator", lang_indicator_create},
    {"candidates", candidates_create},
    {"time_clock", time_clock_create},
    {"gauge", gauge_create},
    {"gauge_pointer", gauge_pointer_create},
    {"text_selector", text_selector_create},
    {"switch", switch_create},
    {"image_animation", image_animation_create},
    {"progress_circle", progress_circle_create},
    {"svg", svg_image_create},
    {"gif", gif_image_create},
    {"canvas", canvas_widget_create},
    {"image_value", image_value_create},
    {"slide_menu", slide_menu_create},
    {"mutable_image", mutable_image_create},
    {"mledit", mledit_create},
    {"line_number", line_number_create},
    {"hscroll_label", hscroll_label_create},
    {"combo_box_ex", combo_box_ex_create},
    {"draggable", draggable_create},
    {"guage", gauge_create},
    {"guage_pointer", gauge_pointer_create},
    {"timer", timer_widget_create},
    {"serial", serial_widget_create},
    {"vpage", vpage_create},
    {"file_browser_view", file_browser_view_create},
    {NULL, NULL},
};

}  // namespace

// Registers the "list_view" children layouter first, even when there is no widget factory, then
// the whole table in one call. The result is the factory's registration result, or BAD_PARAMS when
// no factory exists.
ret_t ext_widgets_register(void) {
  widget_factory_t* factory = widget_factory();
  children_layouter_list_view_register();
  if (factory == NULL) return RET_BAD_PARAMS;
  return widget_factory_register_table(factory, s_ext_widgets);
}
