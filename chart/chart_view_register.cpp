// Registration of the chart widget kinds with the widget factory, so that UI descriptions can
// name them.
#include "chart/bar_series.h"
#include "chart/chart_view.h"
#include "chart/line_series.h"
#include "chart/pie_slice.h"
#include "chart/tooltip.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "framework/widget/widget_factory.h"

namespace {

const widget_factory_table_item_t s_chart_kinds[] = {
    {"chart_view", chart_view_create},
    {"x_axis", x_axis_create},
    {"y_axis", y_axis_create},
    {"line_series", line_series_create},
    {"line_series_colorful", line_series_colorful_create},
    {"bar_series", bar_series_create},
    {"bar_series_minmax", bar_series_minmax_create},
    {"tooltip", tooltip_create},
    {"pie_slice", pie_slice_create},
    {NULL, NULL},
};

}  // namespace

ret_t chart_widgets_register(void) {
  widget_factory_register_table(widget_factory(), s_chart_kinds);
  return RET_OK;
}
