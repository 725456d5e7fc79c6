#pragma once
// What the x and y axes of a chart share: the record, the labels and their generator, the value
// range, the properties, and the four axis slots through which the chart and the series reach
// an axis kind (step, measuring of series samples, layout, split lines under the series).
#include "chart/series_fifo.h"
#include "core/darray.h"
#include "core/wstr.h"
#include "framework/widget/widget.h"

typedef enum _axis_type_t {
  AXIS_TYPE_CATEGORY = 0,
  AXIS_TYPE_VALUE = 1,
  AXIS_TYPE_TIME = 2,
} axis_type_t;

typedef enum _axis_at_t {
  AXIS_AT_UNDEF = 0,
  AXIS_AT_LEFT = 1,
  AXIS_AT_RIGHT = 2,
  AXIS_AT_TOP = 3,
  AXIS_AT_BOTTOM = 4,
} axis_at_t;

// One label: its pixel distance from the axis start and its text.
typedef struct _axis_data_t {
  float value;
  wstr_t text;
} axis_data_t;

// Appends axis_data_t labels to data (already emptied). last_index is the bound series' sample
// count minus 1; the three indexes are its visible range; step is the axis's own step.
typedef ret_t (*axis_data_generator_t)(widget_t* axis, uint32_t last_index,
                                       uint32_t first_visible, uint32_t last_visible,
                                       uint32_t period_start, float step, darray_t* data,
                                       void* ctx);

// What a series hands its value axis to turn its samples into local drawing points.
typedef struct _axis_measure_params_t {
  int32_t offset;  // newest samples not shown
  uint32_t fold;   // in: shown index at which the display folds; out: first point at or after it
  widget_t* series_axis;
  // 0 when two points fall on one pixel along the series (value) axis.
  int32_t (*compare_pos)(const void* a, const void* b);
  int32_t (*compare_value)(const void* a, const void* b);
  void (*keep_min)(void* acc, const void* p);
  void (*keep_max)(void* acc, const void* p);
  ret_t (*to_point)(void* dst, float pos, series_fifo_t* src, uint32_t index, float base,
                    float range, float length, bool inverse);
} axis_measure_params_t;

typedef struct _axis_vtable_t {
  float (*get_step)(widget_t* axis);
  ret_t (*measure_series)(widget_t* axis, axis_measure_params_t* params, series_fifo_t* src,
                          series_fifo_t* dst);
  ret_t (*on_layout)(widget_t* axis, const rect_t* content);
  ret_t (*on_paint_before_series)(widget_t* axis, canvas_t* canvas);
} axis_vtable_t;

// The class record of an axis kind: the widget operations, then the axis slots.
typedef struct _axis_class_t {
  widget_vtable_t widget;
  axis_vtable_t axis;
} axis_class_t;

typedef struct _axis_split_line_t {
  uint8_t show : 1;
  int32_t len;
} axis_split_line_t;

typedef struct _axis_tick_t {
  uint8_t show : 1;
  uint8_t align_with_label : 1;
  uint8_t inside : 1;
} axis_tick_t;

typedef struct _axis_line_t {
  int32_t lengthen;
  uint8_t show : 1;
} axis_line_t;

typedef struct _axis_label_t {
  uint8_t show : 1;
  uint8_t inside : 1;
} axis_label_t;

typedef struct _axis_title_t {
  wstr_t text;
  uint8_t show : 1;
} axis_title_t;

typedef struct _axis_time_t {
  uint64_t recent_time;  // seconds
  uint32_t recent_ms;    // ms past recent_time at which the newest sample was taken
  uint32_t div;          // ms between two labels
  float sampling_rate;   // ms between two samples
  wstr_t format;         // no buffer yet: "hh:mm:ss"
} axis_time_t;

typedef struct _axis_t {
  widget_t widget;
  int32_t axis_type;
  int32_t at;
  float min;
  float max;
  darray_t* data;
  axis_data_generator_t data_gen;
  void* data_gen_ctx;
  axis_split_line_t split_line;
  axis_tick_t tick;
  axis_line_t line;
  axis_label_t label;
  axis_title_t title;
  axis_time_t time;
  float offset;
  uint8_t offset_percent : 1;
  uint8_t inverse : 1;
  uint8_t need_update_data : 1;
  uint8_t split_line_painted : 1;
  const axis_vtable_t* vt;
  rect_t draw;
} axis_t;

#define AXIS(widget) ((axis_t*)(widget))

// The properties both axis kinds clone and persist.
extern const char* const axis_properties[];

// The class both axis kinds descend from (no type name, no operations).
const widget_vtable_t* axis_base_vt(void);
// Builds an axis of the given kind with the defaults every axis starts from.
widget_t* axis_create(widget_t* parent, const axis_class_t* klass, int32_t x, int32_t y,
                      int32_t w, int32_t h);

bool widget_is_axis(widget_t* widget);
widget_t* axis_cast(widget_t* widget);

axis_data_t* axis_data_create(float value, const char* text);
ret_t axis_data_destroy(axis_data_t* data);

ret_t axis_set_range(widget_t* axis, float a, float b);
float axis_get_range(widget_t* axis, bool count_points);
ret_t axis_set_offset(widget_t* axis, float offset, bool percent);
float axis_get_offset(widget_t* axis, float dflt);
ret_t axis_set_data(widget_t* axis, const char* text);
ret_t axis_set_data_generator(widget_t* axis, axis_data_generator_t gen, void* ctx);
ret_t axis_invalidate_data(widget_t* axis);
ret_t axis_update_data_from_series(widget_t* axis);

float axis_get_step(widget_t* axis);
ret_t axis_measure_series(widget_t* value_axis, axis_measure_params_t* params,
                          series_fifo_t* src, series_fifo_t* dst);
ret_t axis_on_layout(widget_t* axis, const rect_t* content);
ret_t axis_on_paint_before_series(widget_t* axis, canvas_t* canvas);

ret_t axis_get_content_rect(widget_t* chart, rect_t* out);
widget_t* axis_get_series(widget_t* axis);

// Rebuilds the labels when they are flagged: through the generator (a time axis gets the
// built-in one), else the kind's default positions are written into the labels it has.
typedef ret_t (*axis_default_positions_t)(widget_t* axis);
ret_t axis_update_data(widget_t* axis, axis_default_positions_t default_positions);

// The built-in generator of time axes (its context is the axis).
ret_t axis_time_data_generator(widget_t* axis, uint32_t last_index, uint32_t first_visible,
                               uint32_t last_visible, uint32_t period_start, float step,
                               darray_t* data, void* ctx);
ret_t axis_format_time(widget_t* axis, char* buf, uint32_t size, uint64_t seconds);

ret_t axis_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t axis_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t axis_on_destroy(widget_t* widget);
