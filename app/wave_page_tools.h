#pragma once
// The tools of a wave page's chart: zoom along time, restore, pan or select with the pointer,
// zoom the value axis to a selected box, channel toggles, the global view, the value axis that
// fits itself to the data, and the real-data view kept in place when the tab is resized.
#include "core/str.h"
#include "framework/widget/widget.h"

typedef struct _wave_page_t wave_page_t;

// The span of a time axis in points: 5 <= span < the chart's "x_scale_max" makes its "max"
// span - 1 (RET_OK); any other span changes nothing (RET_FAIL).
ret_t x_axis_set_span(widget_t* axis, float span);
// "[a,...,b]": eleven evenly spaced numbers, "%.4f" when precise, else "%.1f".
ret_t axis_labels_format(float a, float b, str_t* out, bool precise);
ret_t value_axis_set_range_labeled(widget_t* axis, float lower, float upper);
// Applies the range only when 0.001 <= upper - lower <= 800.
ret_t value_axis_zoom(widget_t* axis, float lower, float upper);
// Where a value sits on a value axis, in percent of the axis height from its top (its maximum
// at 0 %, its minimum at 100 %): where a threshold line is placed. RET_BAD_PARAMS for a
// non-axis or an empty range.
ret_t value_axis_value_to_percent(widget_t* axis, float value, float* percent);

// The smallest and largest values (with 0 always inside) of the visible line series that
// share the series' value axis, over the newest span of points (less each series' offset when
// window is set). The outputs are left unchanged when no point is read.
ret_t chart_view_get_window_range(widget_t* chart, float* upper, float* lower, bool window,
                                  widget_t* series);
ret_t chart_view_set_series_prop_bool(widget_t* chart, const char* name, bool value);

ret_t wave_page_fit_y_axis(wave_page_t* page, widget_t* series, float value, bool window,
                           bool reset);
ret_t wave_page_fit_y_axes_dragging(wave_page_t* page, widget_t* chart);
// Fits every value axis that carries a shown series to the newest span of its data, as the
// restore does.
ret_t wave_page_fit_value_axes(wave_page_t* page);
ret_t wave_page_apply_global_view(wave_page_t* page);
ret_t wave_page_restore_view(wave_page_t* page);
ret_t wave_page_toggle_channel(widget_t* image, wave_page_t* page, bool force, bool shown);

// Handlers, each with the page as context.
ret_t wave_page_on_magnify_click(void* ctx, event_t* e);
ret_t wave_page_on_shrink_click(void* ctx, event_t* e);
ret_t wave_page_on_restore_click(void* ctx, event_t* e);
ret_t wave_page_on_hand_click(void* ctx, event_t* e);
ret_t wave_page_on_mouse_click(void* ctx, event_t* e);
ret_t wave_page_on_channel_image_click(void* ctx, event_t* e);
ret_t wave_page_on_all_channels_click(void* ctx, event_t* e);
ret_t wave_page_on_chart_zoom(void* ctx, event_t* e);
// Will-move-resize and move-resized of "wave_page": keep the page's "real_data_view" at its
// distance from the right edge and its relative height.
ret_t wave_page_on_will_move_resize(void* ctx, event_t* e);
ret_t wave_page_on_move_resized(void* ctx, event_t* e);
