#pragma once
// The "value" text of a series: comma-separated samples written over the series from index 0,
// at most its capacity of them. Colourful samples take the colour of the last "#..." token
// before them; min/max samples are taken two numbers at a time.
#include "chart/series.h"

typedef enum _series_value_kind_t {
  SERIES_VALUE_FLOAT = 0,
  SERIES_VALUE_COLORFUL,
  SERIES_VALUE_MINMAX,
} series_value_kind_t;

// Answers what the write into the series answered; OOM when no temporary FIFO can be made (a
// series without FIFO has capacity 0); the series is unchanged unless the write happened.
ret_t series_set_value_text(widget_t* widget, const char* text, series_value_kind_t kind);

// The string properties naming a series' axes, shared by the line and bar kinds.
ret_t series_get_axis_prop(widget_t* widget, char* const* series_axis, char* const* value_axis,
                           const char* name, value_t* v);
ret_t series_set_axis_prop(char** series_axis, char** value_axis, const char* name,
                           const value_t* v);
