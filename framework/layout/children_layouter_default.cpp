/*
 * Implements the default kind of children layouter. Parameters set by one-letter names fill a
 * small record, and layout turns that record into a row, a column or a grid of the widget's
 * children. Layout first lets floating children place themselves and collects the children to
 * arrange into a temporary list. It then reads the widget's layout box, turns any cell sizes into
 * counts and picks the arrangement from the row and column counts. Each arrangement places the
 * children and then lays out their own children, with sums worked in 64 bits and pinned by
 * layout_coord before they become geometry.
 */
#include "framework/layout/children_layouter_default.h"

#include <math.h>

#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"
#include "framework/layout/layout_coord.h"
#include "framework/layout/self_layouter.h"
#include "framework/layout/self_layouter_default.h"
#include "framework/widget/widget.h"

namespace {

// Room for one formatted "key=number," piece of descriptor text; a key with any 32-bit number
// fits.
const uint32_t PART_SIZE = 32;
// The values of the "align_h" name table.
const int32_t ALIGN_H_CENTER = 1;
const int32_t ALIGN_H_LEFT = 2;
const int32_t ALIGN_H_RIGHT = 3;

// Relies on the head being the record's first member, so the same address serves both.
children_layouter_default_t* default_cast(children_layouter_t* layouter) {
  return (children_layouter_default_t*)layouter;
}

bool has_flag(const children_layouter_default_t* l, uint8_t flag) {
  return (l->flags & flag) != 0;
}

void set_flag(children_layouter_default_t* l, uint8_t flag, bool on) {
  l->flags = on ? (l->flags | flag) : (l->flags & ~flag);
}

// The "k" names: keep_invisible or keep_disable, by a word or by the second letter; 0 for none.
uint8_t keep_flag_of(const char* name) {
  // Checks the word first, then the second letter, so "keep_invisible" and "ki" both give
  // KEEP_INVISIBLE. A bare "k" has '\0' as its second letter and gives 0.
  if (strstr(name, "invisible") != NULL || name[1] == 'i') return CHILDREN_LAYOUTER_KEEP_INVISIBLE;
  if (strstr(name, "disable") != NULL || name[1] == 'd') return CHILDREN_LAYOUTER_KEEP_DISABLE;
  return 0;
}

ret_t set_align(children_layouter_default_t* l, const value_t* v) {
  const char* text = value_str(v);
  return_value_if_fail(text != NULL, RET_BAD_PARAMS);
  // Only the first letter counts: "right" or "r" gives right, "center" or "c" gives centre, and
  // any other text gives left.
  l->align_h = text[0] == 'r' ? ALIGN_H_RIGHT : (text[0] == 'c' ? ALIGN_H_CENTER : ALIGN_H_LEFT);
  return RET_OK;
}

// Names are matched by their first letter only, so "width", "w" and "wx" all set the same field.
// Unknown names are accepted and ignored with RET_OK. The generic wrapper has already checked name
// and v.
ret_t children_layouter_default_set_param(children_layouter_t* layouter, const char* name,
                                          const value_t* v) {
  children_layouter_default_t* l = default_cast(layouter);
  return_value_if_fail(l != NULL, RET_BAD_PARAMS);
  if (name[0] == 'a') return set_align(l, v);
  if (name[0] == 'k') {
    uint8_t flag = keep_flag_of(name);
    if (flag != 0) set_flag(l, flag, value_bool(v));
    return RET_OK;
  }
  // Values are narrowed when stored: counts and sizes to 16 bits, margins and spacing to 8 bits,
  // so 300 given as a margin is stored as 44.
  int32_t n = value_int(v);
  switch (name[0]) {
    case 'w':
    case 'c':
      l->cols_or_w = (uint16_t)n;
      // The flag records which name was used, "w" marking a cell width and "c" a column count;
      // whichever of the two was set last wins.
      set_flag(l, CHILDREN_LAYOUTER_W_GIVEN, name[0] == 'w');
      break;
    case 'h':
    case 'r':
      l->rows_or_h = (uint16_t)n;
      set_flag(l, CHILDREN_LAYOUTER_H_GIVEN, name[0] == 'h');
      break;
    case 'x': l->x_margin = (uint8_t)n; break;
    case 'y': l->y_margin = (uint8_t)n; break;
    case 'm':
      l->x_margin = (uint8_t)n;
      l->y_margin = (uint8_t)n;
      break;
    case 's': l->spacing = (uint8_t)n; break;
    default: break;
  }
  return RET_OK;
}

// A count or a cell size is answered only under the name it was given with.
ret_t get_count_or_size(uint16_t n, bool given_as_size, bool asked_as_size, value_t* v) {
  // Asking for "c" after "w" was set, or the reverse, fails, so a caller never reads a width as a
  // count.
  return_value_if_fail(given_as_size == asked_as_size, RET_FAIL);
  value_set_int(v, n);
  return RET_OK;
}

ret_t children_layouter_default_get_param(children_layouter_t* layouter, const char* name,
                                          value_t* v) {
  children_layouter_default_t* l = default_cast(layouter);
  bool w_given = has_flag(l, CHILDREN_LAYOUTER_W_GIVEN);
  bool h_given = has_flag(l, CHILDREN_LAYOUTER_H_GIVEN);
  switch (name[0]) {
    case 'w': return get_count_or_size(l->cols_or_w, w_given, true, v);
    case 'c': return get_count_or_size(l->cols_or_w, w_given, false, v);
    case 'h': return get_count_or_size(l->rows_or_h, h_given, true, v);
    case 'r': return get_count_or_size(l->rows_or_h, h_given, false, v);
    case 'x':
    // "m" answers with the horizontal margin only, since the two margins can differ after separate
    // x and y settings.
    case 'm': value_set_int(v, l->x_margin); return RET_OK;
    case 'y': value_set_int(v, l->y_margin); return RET_OK;
    case 's': value_set_int(v, l->spacing); return RET_OK;
    // Returns the numeric code, not the text that set it: 1, 2 or 3, or 0 when never set.
    case 'a': value_set_int(v, l->align_h); return RET_OK;
    case 'k': {
      uint8_t flag = keep_flag_of(name);
      return_value_if_fail(flag != 0, RET_FAIL);
      value_set_bool(v, has_flag(l, flag));
      return RET_OK;
    }
    default: return RET_FAIL;
  }
}

// Any non-zero row or column count or cell size is enough here; layout may still reject the
// combination and only log it.
bool children_layouter_default_is_valid(children_layouter_t* layouter) {
  children_layouter_default_t* l = default_cast(layouter);
  return l->rows_or_h != 0 || l->cols_or_w != 0;
}

void append_part(str_t* s, const char* format, int32_t n) {
  char buf[PART_SIZE];
  ve_snprintf(buf, sizeof(buf), format, n);
  str_append(s, buf);
}

// Rebuilds the descriptor text inside the head's params buffer and returns that buffer. Margins,
// spacing, keep flags and alignment are written only when they differ from a fresh layouter. For 1
// row, 0 columns and spacing 4 the text is "default(c=0,r=1,s=4)".
const char* children_layouter_default_to_string(children_layouter_t* layouter) {
  children_layouter_default_t* l = default_cast(layouter);
  str_t* s = &layouter->params;
  str_set(s, "default(");
  append_part(s, has_flag(l, CHILDREN_LAYOUTER_W_GIVEN) ? "w=%d," : "c=%d,", l->cols_or_w);
  append_part(s, has_flag(l, CHILDREN_LAYOUTER_H_GIVEN) ? "h=%d," : "r=%d,", l->rows_or_h);
  if (l->x_margin != 0) append_part(s, "x=%d,", l->x_margin);
  if (l->y_margin != 0) append_part(s, "y=%d,", l->y_margin);
  if (l->spacing != 0) append_part(s, "s=%d,", l->spacing);
  // keep_disable is on in a fresh layouter, so only its absence is written; keep_invisible is
  // written only when on.
  if (!has_flag(l, CHILDREN_LAYOUTER_KEEP_DISABLE)) str_append(s, "keep_disable=false,");
  if (has_flag(l, CHILDREN_LAYOUTER_KEEP_INVISIBLE)) str_append(s, "keep_invisible=true,");
  if (l->align_h == ALIGN_H_CENTER) str_append(s, "align_h=center,");
  if (l->align_h == ALIGN_H_RIGHT) str_append(s, "align_h=right,");
  while (s->size > 0 && s->str[s->size - 1] == ',') str_pop(s);
  str_append(s, ")");
  return s->str;
}

// How many cells of the given size (plus spacing) fit, rounded half away from zero. A cell
// size and spacing that are both 0 fit no count at all (the division would have no result).
int64_t count_from_size(int64_t length, int64_t margin, int64_t spacing, int64_t size) {
  if (size + spacing == 0) return 0;
  // Each cell takes its size plus one spacing, and one spacing is added to the length because n
  // cells need only n-1 gaps. Length 100, margin 5, spacing 2 and size 30 give (100-10+2)/32 =
  // 2.875, which rounds to 3.
  float n = (float)(length - 2 * margin + spacing) / (float)(size + spacing);
  float rounded = n >= 0 ? n + 0.5f : n - 0.5f;
  return (int64_t)rounded;
}

widget_t* child_at(darray_t* children, uint32_t i) {
  return (widget_t*)children->elms[i];
}

// Runs after the children have their final geometry, so each child's own layouter works from its
// new size.
void layout_grandchildren(darray_t* children) {
  for (uint32_t i = 0; i < children->size; i++) widget_layout_children(child_at(children, i));
}

// Every child with a self layouter gets the same content area at the origin, before the row or
// column places it. This is where children get the widths or heights that the row and column then
// keep.
void self_layout_in(darray_t* children, rect_t area) {
  for (uint32_t i = 0; i < children->size; i++) {
    widget_t* child = child_at(children, i);
    if (child->self_layouter != NULL) self_layouter_layout(child->self_layouter, child, &area);
  }
}

// Sums over several children are worked in 64 bits and pinned where they become geometry.
int32_t coord(int64_t v) {
  return layout_coord(v);
}

void move_resize(widget_t* child, int64_t x, int64_t y, int64_t w, int64_t h) {
  widget_move_resize_ex(child, coord(x), coord(y), coord(w), coord(h), false);
}

rect_t area_of(int64_t x, int64_t y, int64_t w, int64_t h) {
  return rect_init(coord(x), coord(y), coord(w), coord(h));
}

// The area the children are arranged in: its width and height plus margins and spacing, widened to
// 64 bits so the sums below cannot overflow.
typedef struct _layout_box_t {
  int64_t w;  // the widget's "layout_w"
  int64_t h;  // its "layout_h"
  int64_t xm;
  int64_t ym;
  int64_t s;
} layout_box_t;

// Places the children side by side at the inner height, each keeping its width. Alignment uses the
// total of widths and gaps: with width 100, margin 5, spacing 2 and three children 20 wide, the
// total is 64. x then starts at 5 for left, 18 for centre or 31 for right. Centring ignores the
// margin.
void layout_row(children_layouter_default_t* l, widget_t* widget, darray_t* children,
                const layout_box_t* b) {
  int64_t n = children->size;
  int64_t ch = b->h - 2 * b->ym;
  int64_t cw = b->w - 2 * b->xm - (n - 1) * b->s;
  // When margins and gaps leave no room, nothing is moved and the children keep their previous
  // geometry.
  if (ch <= 0 || cw <= 0) return;
  self_layout_in(children, area_of(0, 0, cw, ch));
  if (widget->auto_adjust_size) widget_auto_adjust_size(widget);

  int64_t total = (n - 1) * b->s;
  for (uint32_t i = 0; i < children->size; i++) total += child_at(children, i)->w;
  int64_t x = b->xm;
  if (l->align_h == ALIGN_H_CENTER) x = (b->w - total) / 2;
  if (l->align_h == ALIGN_H_RIGHT) x = b->w - b->xm - total;
  for (uint32_t i = 0; i < children->size; i++) {
    widget_t* child = child_at(children, i);
    move_resize(child, x, b->ym, child->w, ch);
    x += child->w + b->s;
  }
  layout_grandchildren(children);
}

// Stacks the children from the top margin down at the inner width, each keeping its height, with
// spacing between them and no vertical alignment.
void layout_column(widget_t* widget, darray_t* children, const layout_box_t* b) {
  int64_t n = children->size;
  int64_t cw = b->w - 2 * b->xm;
  int64_t ch = b->h - 2 * b->ym - (n - 1) * b->s;
  if (ch <= 0 || cw <= 0) return;
  self_layout_in(children, area_of(0, 0, cw, ch));
  if (widget->auto_adjust_size) widget_auto_adjust_size(widget);

  int64_t y = b->ym;
  for (uint32_t i = 0; i < children->size; i++) {
    widget_t* child = child_at(children, i);
    move_resize(child, b->xm, y, cw, child->h);
    y += child->h + b->s;
  }
  layout_grandchildren(children);
}

// A self layout inside a cell starts from the cell's corner where it leaves x or y undefined.
void self_layout_in_cell(widget_t* child, rect_t cell) {
  self_layouter_t* self = child->self_layouter;
  if (self == NULL) return;
  // Fills in an undefined x or y as 0 before laying out. This writes into the child's self
  // layouter, so the value stays for later layouts.
  if (self_layouter_get_param_int(self, "x_attr", X_ATTR_DEFAULT) == X_ATTR_UNDEF) {
    self_layouter_set_param_str(self, "x", "0");
  }
  if (self_layouter_get_param_int(self, "y_attr", X_ATTR_DEFAULT) == X_ATTR_UNDEF) {
    self_layouter_set_param_str(self, "y", "0");
  }
  self_layouter_layout(self, child, &cell);
}

// Splits the inner area into rows by cols equal cells and centres the grid, since integer division
// can leave pixels over. With width 100, margin 5, spacing 2 and 3 columns, the inner width is 86
// and each cell is 28 wide. The grid is then 88 wide, so the first column starts at x 6.
void layout_grid(darray_t* children, const layout_box_t* b, int64_t rows, int64_t cols) {
  if (rows <= 0 || cols <= 0) return;
  int64_t cw = b->w - 2 * b->xm - (cols - 1) * b->s;
  int64_t ch = b->h - 2 * b->ym - (rows - 1) * b->s;
  int64_t iw = cw / cols;
  int64_t ih = ch / rows;
  if (iw <= 0 || ih <= 0) return;

  int64_t gw = (cols - 1) * b->s + cols * iw;
  int64_t gh = (rows - 1) * b->s + rows * ih;
  int64_t x0 = (b->w - gw) / 2;
  int64_t y0 = (b->h - gh) / 2;
  int64_t x = x0;
  int64_t y = y0;
  int64_t col = 0;
  for (uint32_t i = 0; i < children->size; i++) {
    widget_t* child = child_at(children, i);
    // Children beyond the last row that fits are shrunk to an empty rectangle at the origin rather
    // than left where they were.
    if (y >= b->h || x >= b->w) {
      widget_move_resize_ex(child, 0, 0, 0, 0, false);
      continue;
    }
    // The cell geometry is set first; the child's self layout may then place it differently within
    // the cell.
    move_resize(child, x, y, iw, ih);
    self_layout_in_cell(child, area_of(x, y, iw, ih));
    if (++col == cols) {
      y += ih + b->s;
      x = x0;
      col = 0;
    } else {
      x += iw + b->s;
    }
    widget_layout_children(child);
  }
}

// The list has no destroy function and only borrows the widget pointers, so deinit frees just the
// list. The two keep flags are passed on to decide which children are collected.
ret_t children_layouter_default_layout(children_layouter_t* layouter, widget_t* widget) {
  children_layouter_default_t* l = default_cast(layouter);
  return_value_if_fail(l != NULL, RET_BAD_PARAMS);
  if (widget->children == NULL) return RET_OK;
  widget_layout_floating_children(widget);

  darray_t children;
  darray_init(&children, widget->children->size, NULL, NULL);
  widget_get_children_for_layout(widget, &children,
                                 has_flag(l, CHILDREN_LAYOUTER_KEEP_DISABLE),
                                 has_flag(l, CHILDREN_LAYOUTER_KEEP_INVISIBLE));
  if (children.size > 0) {
    // The box comes from the widget's layout_w and layout_h properties, falling back to its
    // current size.
    layout_box_t b = {
        .w = widget_get_prop_int(widget, "layout_w", widget->w),
        .h = widget_get_prop_int(widget, "layout_h", widget->h),
        .xm = l->x_margin,
        .ym = l->y_margin,
        .s = l->spacing,
    };
    // A cell height given with "h" becomes a row count here; a count given with "r" is used as it
    // is.
    int64_t rows = has_flag(l, CHILDREN_LAYOUTER_H_GIVEN)
                       ? count_from_size(b.h, b.ym, b.s, l->rows_or_h)
                       : l->rows_or_h;
    int64_t cols = has_flag(l, CHILDREN_LAYOUTER_W_GIVEN)
                       ? count_from_size(b.w, b.xm, b.s, l->cols_or_w)
                       : l->cols_or_w;
    // One row with no columns gives a single row, and one column with no rows a single column. Any
    // pair of non-zero counts, 1 by 1 included, gives a grid. Other combinations are only logged.
    if (rows == 1 && cols == 0) {
      layout_row(l, widget, &children, &b);
    } else if (cols == 1 && rows == 0) {
      layout_column(widget, &children, &b);
    } else if (rows != 0 && cols != 0) {
      layout_grid(&children, &b, rows, cols);
    } else {
      log_debug("not supported(rows=%d, cols=%d)\n", (int32_t)rows, (int32_t)cols);
    }
  }
  darray_deinit(&children);
  return RET_OK;
}

// Frees the descriptor text and then the record; since the head is the record's start, freeing
// through it frees the whole record.
ret_t children_layouter_default_destroy(children_layouter_t* layouter) {
  return_value_if_fail(layouter != NULL, RET_BAD_PARAMS);
  str_reset(&layouter->params);
  ve_mem_free(layouter);
  return RET_OK;
}

// Its address identifies the default kind: clone accepts only layouters whose head points at this
// table.
const children_layouter_vtable_t s_children_layouter_default_vtable = {
    .type = "default",
    .to_string = children_layouter_default_to_string,
    .layout = children_layouter_default_layout,
    .is_valid = children_layouter_default_is_valid,
    .get_param = children_layouter_default_get_param,
    .set_param = children_layouter_default_set_param,
    .clone = children_layouter_default_clone,
    .destroy = children_layouter_default_destroy,
};

}  // namespace

children_layouter_t* children_layouter_default_create(void) {
  children_layouter_default_t* l = VE_ZALLOC(children_layouter_default_t);
  return_value_if_fail(l != NULL, NULL);
  str_init(&l->layouter.params, 0);
  l->layouter.vt = &s_children_layouter_default_vtable;
  // Disabled children are kept by default. Other fields start at zero, so alignment is left and
  // the layouter is invalid until a count or size is set.
  l->flags = CHILDREN_LAYOUTER_KEEP_DISABLE;
  return &l->layouter;
}

// Copies every field, then gives the copy its own descriptor text buffer so the two never share
// one. If copying the text fails, the half-built clone is destroyed and NULL is returned.
children_layouter_t* children_layouter_default_clone(children_layouter_t* layouter) {
  return_value_if_fail(layouter != NULL && layouter->vt == &s_children_layouter_default_vtable,
                       NULL);
  children_layouter_default_t* copy = VE_ZALLOC(children_layouter_default_t);
  return_value_if_fail(copy != NULL, NULL);
  *copy = *default_cast(layouter);
  str_init(&copy->layouter.params, 0);
  const char* text = layouter->params.str;
  if (text != NULL && str_set(&copy->layouter.params, text) != RET_OK) {
    children_layouter_default_destroy(&copy->layouter);
    return NULL;
  }
  return &copy->layouter;
}
