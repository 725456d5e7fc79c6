// The grid: column widths from their descriptors, the remainder to the first column that
// fills; cells inset by their column's margins. Children beyond the table continue below it.
#include "widgets/grid.h"

#include <cmath>
#include <cstring>

#include "core/func_call_parser.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/tokenizer.h"
#include "core/utils.h"
#include "framework/layout/layout_coord.h"
#include "framework/layout/self_layouter.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"

namespace {

// Starting capacity of the parsed-column array set up in grid_create; the array grows past it as
// descriptions are pushed.
const uint32_t INITIAL_COLUMNS = 5;

// NULL for any widget that is not a grid, so each entry point below checks the result before
// touching grid fields.
grid_t* grid_of(widget_t* widget) { return (grid_t*)grid_cast(widget); }

// The func_call_parser_t comes first so that the parser pointer handed to on_column_param can be
// cast back to this struct to reach the column being filled.
typedef struct _column_parser_t {
  func_call_parser_t parser;
  column_definition_t* column;
} column_parser_t;

// Keys are told apart by their first letter: "w", "left_margin", "margin", "fill_available"...
ret_t on_column_param(func_call_parser_t* parser, const char* key, const char* value) {
  // This cast holds only because parser is the first member of column_parser_t.
  column_definition_t* col = ((column_parser_t*)parser)->column;
  // Only the first character counts, so "width" also sets w and "margin" sets all four margins at
  // once; a key with any other first letter is ignored. Margins are cut to 8 bits by the uint8_t
  // casts.
  switch (key[0]) {
    case 'w':
      col->w = ve_atof(value);
      break;
    case 'l':
      col->left_margin = (uint8_t)ve_atoi(value);
      break;
    case 'r':
      col->right_margin = (uint8_t)ve_atoi(value);
      break;
    case 't':
      col->top_margin = (uint8_t)ve_atoi(value);
      break;
    case 'b':
      col->bottom_margin = (uint8_t)ve_atoi(value);
      break;
    case 'm':
      col->left_margin = col->right_margin = col->top_margin = col->bottom_margin =
          (uint8_t)ve_atoi(value);
      break;
    case 'f':
      col->fill_available = ve_atob(value);
      break;
    default:
      break;
  }
  return RET_OK;
}

// Element destructor of cols_definition: darray_clear and darray_deinit free each parsed column
// through it.
ret_t destroy_column(void* data) {
  ve_mem_free(data);
  return RET_OK;
}

// No bounds check; every caller keeps i below cols_definition.size.
column_definition_t* column_at(grid_t* grid, uint32_t i) {
  return (column_definition_t*)grid->cols_definition.elms[i];
}

// Splits the text at ';' and parses each part into a column, in order. Parsing stops at the first
// part that column_definition_create rejects, so for three parts whose second has zero width and
// no fill_available, only the first column is kept.
void parse_columns(grid_t* grid, const char* text) {
  tokenizer_t t;
  if (tokenizer_init(&t, text, (uint32_t)strlen(text), ";") == NULL) return;
  while (tokenizer_has_more(&t)) {
    const char* desc = tokenizer_next(&t);
    if (desc == NULL) break;
    column_definition_t* col = column_definition_create(desc);
    if (col == NULL) break;
    if (darray_push(&grid->cols_definition, col) != RET_OK) {
      // The column never reached the array, so the array's destructor will not free it.
      ve_mem_free(col);
      break;
    }
  }
  tokenizer_deinit(&t);
}

// Computes every column's width; the sum may exceed the grid's width (warned about). Widths
// come from description files: they are pinned to the layout range, and summed in 64 bits.
void compute_widths(grid_t* grid) {
  // Widths are recomputed from the descriptors on each layout, so fractional and negative columns
  // follow the grid's current width.
  widget_t* widget = &grid->widget;
  int64_t total = 0;
  uint32_t n = grid->cols_definition.size;
  for (uint32_t i = 0; i < n; i++) {
    column_definition_t* col = column_at(grid, i);
    // With the grid 200 wide: w=0.25 gives 50, w=-0.25 gives 200-50=150, w=30 gives 30 pixels and
    // w=-30 gives 170; w=1 is the whole width, not one pixel.
    double a = std::fabs(col->w);
    int32_t width = layout_coord_of_double(a <= 1 ? a * widget->w : a);
    if (col->w < 0) width = layout_coord((int64_t)widget->w - width);
    col->width = width;
    total += width;
  }
  // An overfull total is only warned about; the widths stay as computed and the last columns run
  // past the right edge.
  if (total > widget->w) {
    log_warn("%s:%d condition(tw <= widget->w) failed!\n", __func__, __LINE__);
  } else if (total < widget->w) {
    // Only the first column marked fill_available gets the remainder: with the grid 200 wide and
    // columns of 50 and 30 where the second fills, the second becomes 30+120=150.
    for (uint32_t i = 0; i < n; i++) {
      column_definition_t* col = column_at(grid, i);
      if (col->fill_available) {
        col->width = layout_coord(col->width + (widget->w - total));
        break;
      }
    }
  }
}

// Integer division: 100 pixels over 3 rows gives 33, leaving 1 pixel below the last row; 0 rows
// gives 0 instead of dividing by zero.
int32_t row_height(grid_t* grid) {
  return grid->rows != 0 ? (int32_t)(grid->widget.h / (int64_t)grid->rows) : 0;
}

// The cell becomes the child's bounds and, when it has a self layouter, the area that layouter
// works within; the child's own children are laid out after that.
void place_child(widget_t* child, const rect_t& cell) {
  widget_move_resize_ex(child, cell.x, cell.y, cell.w, cell.h, false);
  if (child->self_layouter != NULL) self_layouter_layout(child->self_layouter, child, &cell);
  widget_layout_children(child);
}

// A children layouter set on the grid takes precedence over the table. Without one, children are
// placed only when rows is non-zero and a definition text is set; otherwise they keep their
// positions.
ret_t grid_on_layout_children(widget_t* widget) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, RET_BAD_PARAMS);
  if (widget->children_layouter != NULL) return widget_layout_children_default(widget);
  if (grid->rows != 0 && grid->columns_definition != NULL) {
    return grid_on_layout_children_impl(widget);
  }
  return RET_OK;
}

void fill_row(canvas_t* c, color_t color, int32_t y, int32_t w, int32_t h) {
  canvas_set_fill_color(c, color);
  canvas_fill_rect(c, 0, y, w, h);
}

ret_t grid_on_paint_background(widget_t* widget, canvas_t* c) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL && c != NULL, RET_BAD_PARAMS);
  // Without rows or parsed columns the grid paints its background like a plain widget.
  if (grid->rows == 0 || grid->cols_definition.size == 0) {
    return widget_fill_background(widget, c);
  }
  style_t* s = widget->style_obj;
  color_t bg = style_get_color(s, "bg_color", color_init(0, 0, 0, 0));
  // Odd and even colours default to bg_color, so with only bg_color set every row gets it.
  color_t odd = style_get_color(s, "odd_bg_color", bg);
  color_t even = style_get_color(s, "even_bg_color", bg);
  // When both row colours are transparent nothing is painted, not even bg_color.
  if (odd.rgba.a == 0 && even.rgba.a == 0) return RET_OK;
  int32_t row_h = row_height(grid);
  // Rows thinner than a pixel show nothing; a count from a file must not make billions of fills.
  if (row_h <= 0) return RET_OK;
  // Row 0 takes even_bg_color, row 1 odd_bg_color and so on; the fills cover rows*row_h, which may
  // stop short of the bottom edge by the division remainder.
  for (uint32_t i = 0; i < grid->rows; i++) {
    fill_row(c, i % 2 == 1 ? odd : even, (int32_t)i * row_h, widget->w, row_h);
  }
  return RET_OK;
}

ret_t grid_on_paint_border(widget_t* widget, canvas_t* c) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL && c != NULL, RET_BAD_PARAMS);
  style_t* s = widget->style_obj;
  // Without show_grid or a style, neither the grid lines nor the border are drawn.
  if (!grid->show_grid || s == NULL) return RET_OK;
  canvas_set_stroke_color(c, style_get_color(s, "grid_color", color_init(0, 0, 0, 0xff)));
  // Horizontal lines go between rows only, at multiples of the row height; none are drawn when the
  // row height is 0.
  int32_t row_h = row_height(grid);
  if (row_h > 0) {
    for (uint32_t i = 1; i < grid->rows; i++) canvas_draw_hline(c, 0, (int32_t)i * row_h, widget->w);
  }
  // Vertical lines sit at the left edge of each column after the first, using the widths from the
  // last layout; the sum runs in 64 bits and is pinned by layout_coord.
  int64_t x = 0;
  for (uint32_t i = 0; i < grid->cols_definition.size; i++) {
    if (i > 0) canvas_draw_vline(c, layout_coord(x), 0, widget->h);
    x += column_at(grid, i)->width;
  }
  rect_t r = rect_init(0, 0, widget->w, widget->h);
  return widget_stroke_border_rect(widget, c, &r);
}

// The grid paints no icon or text of its own.
ret_t paint_nothing(widget_t*, canvas_t*) { return RET_OK; }

// Every event is answered with RET_OK and nothing else happens.
ret_t grid_on_event(widget_t*, event_t*) { return RET_OK; }

ret_t grid_get_prop(widget_t* widget, const char* name, value_t* v) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // Only rows, columns_definition and show_grid are known; other names give RET_NOT_FOUND.
  // columns_definition hands back NULL when no text is set.
  if (strcmp(name, "rows") == 0) {
    value_set_uint32(v, grid->rows);
  } else if (strcmp(name, "columns_definition") == 0) {
    value_set_str(v, grid->columns_definition);
  } else if (strcmp(name, "show_grid") == 0) {
    value_set_bool(v, grid->show_grid);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t grid_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(grid_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // Each known name goes through its public setter, so a definition set as a property is parsed
  // just as one set by call.
  if (strcmp(name, "rows") == 0) return grid_set_rows(widget, value_uint32(v));
  if (strcmp(name, "columns_definition") == 0) {
    return grid_set_columns_definition(widget, value_str(v));
  }
  if (strcmp(name, "show_grid") == 0) return grid_set_show_grid(widget, value_bool(v));
  return RET_NOT_FOUND;
}

ret_t grid_on_destroy(widget_t* widget) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, RET_BAD_PARAMS);
  VE_FREE(grid->columns_definition);
  // darray_deinit frees every parsed column through destroy_column.
  darray_deinit(&grid->cols_definition);
  return RET_OK;
}

// NULL-terminated; the same list names the properties that are cloned and those that are saved.
const char* const s_grid_props[] = {"rows", "columns_definition", "show_grid", NULL};

// The lambda builds the table once during static initialization; get_parent_vt chains to the base
// widget table.
const widget_vtable_t s_grid_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(grid_t);
  vt.type = "grid";
  vt.clone_props = s_grid_props;
  vt.persistent_props = s_grid_props;
  vt.get_parent_vt = widget_base_vt;
  vt.create = grid_create;
  vt.get_prop = grid_get_prop;
  vt.set_prop = grid_set_prop;
  vt.on_paint_background = grid_on_paint_background;
  vt.on_paint_self = paint_nothing;
  vt.on_paint_border = grid_on_paint_border;
  vt.on_layout_children = grid_on_layout_children;
  vt.on_event = grid_on_event;
  vt.on_destroy = grid_on_destroy;
  return vt;
}();

}  // namespace

widget_t* grid_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_grid_vtable, x, y, w, h);
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, NULL);
  // A new grid has three rows and no columns, so it lays nothing out until a columns definition is
  // set.
  grid->rows = 3;
  darray_init(&grid->cols_definition, INITIAL_COLUMNS, destroy_column, NULL);
  return widget;
}

widget_t* grid_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_grid_vtable) ? widget : NULL;
}

const widget_vtable_t* grid_get_widget_vtable(void) { return &s_grid_vtable; }

ret_t grid_set_rows(widget_t* widget, uint32_t rows) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, RET_BAD_PARAMS);
  // Only the count is stored; nothing is relaid out or repainted here, so the new count shows at
  // the next layout and paint.
  grid->rows = rows;
  return RET_OK;
}

ret_t grid_set_show_grid(widget_t* widget, bool show_grid) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, RET_BAD_PARAMS);
  grid->show_grid = show_grid;
  return RET_OK;
}

ret_t grid_set_columns_definition(widget_t* widget, const char* definition) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, RET_BAD_PARAMS);
  // The text is kept as given and reparsed into columns below.
  grid->columns_definition = ve_str_copy(grid->columns_definition, definition);
  // A NULL definition leaves no text, so layout stops placing children in cells.
  if (definition == NULL) VE_FREE(grid->columns_definition);
  // Old columns are freed before the new ones are parsed; a definition whose first part is
  // rejected leaves no columns, and layout then returns RET_BAD_PARAMS.
  darray_clear(&grid->cols_definition);
  if (definition != NULL) parse_columns(grid, definition);
  return RET_OK;
}

column_definition_t* column_definition_create(const char* text) {
  return_value_if_fail(text != NULL, NULL);
  // Zeroed memory means unset keys leave the margins and w at 0 and fill_available off.
  column_definition_t* col = (column_definition_t*)ve_mem_calloc(
      1, sizeof(column_definition_t), "column_definition_create", __LINE__);
  return_value_if_fail(col != NULL, NULL);
  column_parser_t p = {};
  p.column = col;
  // If the parser cannot be set up, the column keeps its zeroed values and is rejected below.
  if (func_call_parser_init(&p.parser, text, (uint32_t)strlen(text)) != NULL) {
    p.parser.on_param = on_column_param;
    func_call_parser_parse(&p.parser);
    func_call_parser_deinit(&p.parser);
  }
  // A column of width 0 is kept only when it fills, and then it gets just the remainder of the
  // width.
  if (col->w == 0 && !col->fill_available) {
    ve_mem_free(col);
    return NULL;
  }
  return col;
}

ret_t grid_on_layout_children_impl(widget_t* widget) {
  grid_t* grid = grid_of(widget);
  return_value_if_fail(grid != NULL, RET_BAD_PARAMS);
  uint32_t cols = grid->cols_definition.size;
  // Guards the modulo and division by cols below.
  if (grid->rows == 0 || cols == 0) return RET_BAD_PARAMS;
  int32_t row_h = row_height(grid);
  compute_widths(grid);
  int32_t n = widget_count_children(widget);
  for (int32_t k = 0; k < n; k++) {
    // Children go row by row: with 3 columns the child at index 7 lands in column 1 of row 2.
    // Children past the last row keep going below, outside the grid's height.
    uint32_t c = (uint32_t)k % cols;
    int32_t row = k / (int32_t)cols;
    column_definition_t* col = column_at(grid, c);
    int64_t left = 0;
    // The column's left edge is the sum of the widths before it, recomputed for each child.
    for (uint32_t i = 0; i < c; i++) left += column_at(grid, i)->width;
    int32_t x = layout_coord(left);
    // The cell is inset by the column's margins; margins wider than the column or taller than the
    // row make w or h negative.
    rect_t cell = rect_init(x + col->left_margin, row * row_h + col->top_margin,
                            col->width - col->left_margin - col->right_margin,
                            row_h - col->top_margin - col->bottom_margin);
    // These checks only warn; the child is placed in the cell either way.
    if (!(cell.w > 0 && cell.h > 0)) {
      log_warn("%s:%d condition(w > 0 && h > 0) failed!\n", __func__, __LINE__);
    }
    if (cell.w > widget->w) log_warn("%s:%d condition(w <= widget->w) failed!\n", __func__, __LINE__);
    if (cell.h > row_h) log_warn("%s:%d condition(h <= row_height) failed!\n", __func__, __LINE__);
    place_child(widget_get_child(widget, k), cell);
  }
  return RET_OK;
}
