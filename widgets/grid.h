#pragma once
// The grid places its children in a table of equally high rows and columns described by a
// "columns_definition" text; children fill the cells row by row.
#include "core/darray.h"
#include "framework/widget/widget.h"

typedef struct _column_definition_t {
  double w;  // 0 < w <= 1: a fraction of the width; > 1: pixels; < 0: the width minus that
  uint8_t left_margin;
  uint8_t right_margin;
  uint8_t top_margin;
  uint8_t bottom_margin;
  uint8_t fill_available;
  int32_t width;  // computed by each layout
} column_definition_t;

typedef struct _grid_t {
  widget_t widget;
  uint32_t rows;
  char* columns_definition;
  uint8_t show_grid;
  darray_t cols_definition;
} grid_t;

widget_t* grid_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* grid_cast(widget_t* widget);
const widget_vtable_t* grid_get_widget_vtable(void);
ret_t grid_set_rows(widget_t* widget, uint32_t rows);
ret_t grid_set_show_grid(widget_t* widget, bool show_grid);
ret_t grid_set_columns_definition(widget_t* widget, const char* definition);
// NULL for a column of width 0 that does not fill the space left over.
column_definition_t* column_definition_create(const char* text);
ret_t grid_on_layout_children_impl(widget_t* widget);
