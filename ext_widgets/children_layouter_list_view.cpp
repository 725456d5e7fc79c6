// The "list_view" children layouter. Vertical mode: rows of items top to bottom, the plane's
// height from them, the offset kept inside it, and the scroll bar's range and visibility.
// Horizontal mode: pages of a grid of equal items, side by side along the plane's width.
#include "ext_widgets/children_layouter_list_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/darray.h"
#include "core/mem.h"
#include "ext_widgets/list_view.h"
#include "ext_widgets/list_view_h.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "framework/layout/layouter_factory.h"
#include "framework/widget/widget.h"

namespace {

const uint32_t PARAMS_CAPACITY = 64;
const uint32_t PART_SIZE = 32;

// The generic layouter is the first member of the list_view layouter, so this pointer cast reaches
// the whole struct; pass only layouters made by create or clone.
children_layouter_list_view_t* list_layouter(children_layouter_t* layouter) {
  return (children_layouter_list_view_t*)layouter;
}

bool has(const children_layouter_list_view_t* l, uint8_t flag) { return (l->flags & flag) != 0; }

void set_flag(children_layouter_list_view_t* l, uint8_t flag, bool on) {
  l->flags = on ? (l->flags | flag) : (l->flags & ~flag);
}

// The flag an "h" or "k" name stands for; 0 for none.
uint8_t flag_of(const char* name) {
  // A name starting with 'h' maps to the horizontal flag only if it contains "layouter" or has 'l'
  // second: "hlayouter" and "hl" do, while "height" gives 0 and is ignored.
  if (name[0] == 'h') {
    return strstr(name, "layouter") != NULL || name[1] == 'l' ? LIST_VIEW_HLAYOUTER : 0;
  }
  // Names reaching this point start with 'k', because callers route only 'h' and 'k' here.
  // "invisible" is tested before "disable", and "ki" or "kd" are accepted as short forms.
  if (strstr(name, "invisible") != NULL || name[1] == 'i') return LIST_VIEW_KEEP_INVISIBLE;
  if (strstr(name, "disable") != NULL || name[1] == 'd') return LIST_VIEW_KEEP_DISABLE;
  return 0;
}

void append_int(str_t* s, const char* format, int32_t value) {
  char part[PART_SIZE];
  snprintf(part, sizeof(part), format, value);
  str_append(s, part);
}

// Rebuilds params from the fields, writing only values that differ from create's defaults. For
// example, item_height 30 and spacing 2 give "list_view(item_height=30,spacing=2)". keep_disable
// is written only when off, since create turns it on. The returned text lives in params and is
// overwritten by the next call.
const char* to_string(children_layouter_t* layouter) {
  children_layouter_list_view_t* l = list_layouter(layouter);
  return_value_if_fail(l != NULL, NULL);
  str_t* s = &layouter->params;
  str_set(s, "list_view(");
  if (l->item_height != 0) append_int(s, "item_height=%d,", l->item_height);
  if (l->default_item_height != 0) append_int(s, "default_item_height=%d,", l->default_item_height);
  if (l->x_margin != 0) append_int(s, "x_margin=%d,", l->x_margin);
  if (l->y_margin != 0) append_int(s, "y_margin=%d,", l->y_margin);
  if (l->spacing != 0) append_int(s, "spacing=%d,", l->spacing);
  if (l->cols > 1) append_int(s, "cols=%d,", l->cols);
  if (!has(l, LIST_VIEW_KEEP_DISABLE)) str_append(s, "keep_disable=false,");
  if (has(l, LIST_VIEW_KEEP_INVISIBLE)) str_append(s, "keep_invisible=true,");
  if (has(l, LIST_VIEW_HLAYOUTER)) str_append(s, "hlayouter=true,");
  if (l->animating_time != 0) append_int(s, "animating_time=%d,", l->animating_time);
  // Drops the comma after the last piece; with no pieces this yields "list_view()".
  str_trim_right(s, ",");
  str_append(s, ")");
  return s->str;
}

// Only the first letter of the name is read, so "item_height", "i" and "icon" all set item_height.
// Unknown names still return RET_OK. Values are cut to the field width; a margin of 300 stored in
// a byte becomes 44.
ret_t set_param(children_layouter_t* layouter, const char* name, const value_t* v) {
  children_layouter_list_view_t* l = list_layouter(layouter);
  return_value_if_fail(l != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  int32_t n = value_int(v);
  switch (name[0]) {
    case 'a':
      l->animating_time = n;
      break;
    case 'c':
      l->cols = (uint16_t)n;
      break;
    case 'd':
      l->default_item_height = (uint16_t)n;
      break;
    case 'h':
    case 'k': {
      uint8_t flag = flag_of(name);
      if (flag != 0) set_flag(l, flag, value_bool(v));
      break;
    }
    case 'i':
      l->item_height = (uint16_t)n;
      break;
    case 'm':
      // 'm' sets both margins to one value.
      l->x_margin = l->y_margin = (uint8_t)n;
      break;
    case 's':
      l->spacing = (uint16_t)n;
      break;
    case 'x':
      l->x_margin = (uint8_t)n;
      break;
    case 'y':
      l->y_margin = (uint8_t)n;
      break;
    default:
      break;
  }
  return RET_OK;
}

// Uses the same first-letter dispatch. 'm' reports x_margin alone, which differs from y_margin
// once 'y' has set it separately. Unlike set_param, unknown names and h/k names with no flag
// return RET_FAIL.
ret_t get_param(children_layouter_t* layouter, const char* name, value_t* v) {
  children_layouter_list_view_t* l = list_layouter(layouter);
  return_value_if_fail(l != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  switch (name[0]) {
    case 'a':
      value_set_uint32(v, (uint32_t)l->animating_time);
      return RET_OK;
    case 'c':
      value_set_int32(v, l->cols);
      return RET_OK;
    case 'd':
      value_set_int32(v, l->default_item_height);
      return RET_OK;
    case 'i':
      value_set_int32(v, l->item_height);
      return RET_OK;
    case 's':
      value_set_int32(v, l->spacing);
      return RET_OK;
    case 'y':
      value_set_int32(v, l->y_margin);
      return RET_OK;
    case 'm':
    case 'x':
      value_set_int32(v, l->x_margin);
      return RET_OK;
    case 'h':
    case 'k': {
      uint8_t flag = flag_of(name);
      if (flag == 0) return RET_FAIL;
      value_set_bool(v, has(l, flag));
      return RET_OK;
    }
    default:
      return RET_FAIL;
  }
}

bool is_valid(children_layouter_t*) { return true; }

// The params buffer lives inside the block, so it is released before the block is freed.
ret_t destroy(children_layouter_t* layouter) {
  return_value_if_fail(layouter != NULL, RET_BAD_PARAMS);
  str_reset(&layouter->params);
  ve_mem_free(layouter);
  return RET_OK;
}

// Declared early so the vtable can name it; the definition follows the vtable.
children_layouter_t* clone(children_layouter_t* layouter);

// Sizes each item: its own width or the view's, the row height, else its own or the default.
void size_items(darray_t* items, widget_t* view, int32_t item_h, int32_t default_h) {
  for (uint32_t i = 0; i < items->size; i++) {
    widget_t* child = WIDGET(items->elms[i]);
    if (child->w == 0) child->w = view->w;
    // With no row height, a child of height 0 stays 0 here and is settled below.
    if (child->h == 0) child->h = item_h;
    // Children that size themselves are laid out first, so their computed height is the one read
    // next.
    if (child->self_layouter != NULL || child->auto_adjust_size) widget_layout(child);
    // A fixed row height wins over anything layout chose; otherwise the child's own height, then
    // the default. For example, item_h 0, child h 0 and default 40 give 40.
    int32_t h = item_h > 0 ? item_h : child->h;
    if (h <= 0) h = default_h;
    widget_resize(child, child->w, h);
  }
}

// Each row of cols items is as tall as its tallest item plus spacing, counted from the top margin.
// For example, 5 items of height 30, cols 2, y_margin 4 and spacing 2 form 3 rows, giving 4 + 3 ×
// 32 = 100. No bottom margin is added.
int32_t content_height(darray_t* items, int32_t cols, int32_t y_margin, int32_t spacing) {
  int32_t total = y_margin;
  for (uint32_t i = 0; i < items->size; i += (uint32_t)cols) {
    int32_t row_h = 0;
    for (uint32_t k = i; k < items->size && k < i + (uint32_t)cols; k++) {
      row_h = std::max(row_h, WIDGET(items->elms[k])->h);
    }
    total += row_h + spacing;
  }
  return total;
}

bool is_mobile_bar(widget_t* bar) { return bar != NULL && scroll_bar_is_mobile(bar); }

// The bar takes its width from the items only when it stands beside them and is shown.
void fit_view_width(list_view_t* list, widget_t* view, int32_t content_h) {
  widget_t* bar = list->scroll_bar;
  int32_t w = list->widget.w;
  if (!list->floating_scroll_bar && bar != NULL && !is_mobile_bar(bar) &&
      (!list->auto_hide_scroll_bar || content_h > view->h)) {
    w -= bar->w;
  }
  widget_move_resize_ex(view, view->x, view->y, w, view->h, false);
}

// Items are moved directly when there is no animation time, the list is empty, there is no window,
// or the window is still loading. This stops a window's first layout from sliding items in.
bool placed_at_once(const children_layouter_list_view_t* l, darray_t* items) {
  if (l->animating_time == 0 || items->size == 0) return true;
  widget_t* win = widget_get_window(WIDGET(items->elms[0]));
  return win == NULL || win->loading;
}

void place_items(const children_layouter_list_view_t* l, darray_t* items, widget_t* view,
                 int32_t cols) {
  int32_t width = view->w - 2 * l->x_margin;
  int32_t y = l->y_margin;
  if (cols > 1) {
    // Columns share the width left after the gaps. For example, width 200, cols 3 and spacing 10
    // give items (200 − 20) / 3 = 60 wide, at x_margin plus 0, 70 and 140. Multi-column rows are
    // never animated.
    int32_t item_w = (width - (cols - 1) * l->spacing) / cols;
    for (uint32_t i = 0; i < items->size; i += (uint32_t)cols) {
      int32_t row_h = 0;
      for (uint32_t k = i; k < items->size && k < i + (uint32_t)cols; k++) {
        widget_t* child = WIDGET(items->elms[k]);
        int32_t x = l->x_margin + (int32_t)(k - i) * (item_w + l->spacing);
        widget_move_resize(child, x, y, item_w, child->h);
        widget_layout_children(child);
        row_h = std::max(row_h, child->h);
      }
      y += row_h + l->spacing;
    }
    return;
  }
  bool at_once = placed_at_once(l, items);
  for (uint32_t i = 0; i < items->size; i++) {
    widget_t* child = WIDGET(items->elms[i]);
    if (at_once) {
      widget_move_resize(child, l->x_margin, y, width, child->h);
    } else {
      // When animated, x and width change now, but y stays at the old place and the target goes to
      // the animate:y property. The next y is still counted from target heights.
      widget_move_resize(child, l->x_margin, child->y, width, child->h);
      widget_set_prop_int(child, "animate:animating_time", l->animating_time);
      widget_set_prop_int(child, "animate:y", y);
    }
    widget_layout_children(child);
    y += child->h + l->spacing;
  }
}

void update_view(const children_layouter_list_view_t* l, list_view_t* list, scroll_view_t* sv,
                 int32_t content_h) {
  widget_t* view = &sv->widget;
  // A mobile bar turns vertical sliding on; otherwise yslidable is left as it was.
  if (is_mobile_bar(list->scroll_bar)) sv->yslidable = true;
  sv->xslidable = false;
  sv->virtual_h = content_h;
  // While the view is dragged or wa is set, the offsets are not touched, although virtual_h above
  // is already updated.
  if (sv->dragged || sv->wa != NULL) return;
  sv->xoffset = 0;
  // Offsets are clamped into the content. If the content fits, the offset is 0; otherwise it is at
  // most content_h − view->h. For example, view 100, content 250 and offset 200 give 150.
  int32_t yoffset = view->h >= content_h ? 0 : sv->yoffset;
  if (view->h + yoffset > content_h) yoffset = std::max(content_h - view->h, 0);
  if (l->animating_time != 0) {
    widget_set_prop_int(view, "animate:animating_time", l->animating_time);
    widget_set_prop_int(view, "animate:yoffset", yoffset);
  } else {
    sv->yoffset = yoffset;
  }
  if (sv->on_scroll != NULL) sv->on_scroll(view, sv->xoffset, sv->yoffset);
}

void show_bar(widget_t* bar, bool shown) {
  // Sensitivity and visibility switch together, so a hidden bar takes no input.
  widget_set_sensitive(bar, shown);
  widget_set_visible_only(bar, shown);
}

// The content height is the bar's range and row_h is passed as its second parameter. A mobile
// bar's range is never below its own height, and an auto-hide mobile bar is hidden while the view
// is not dragged and wa is unset. A desktop bar shows on overflow, except that a floating
// auto-hide bar shows only while is_over is set. Without overflow the bar resets to 0, is
// disabled, and stays visible only when neither auto-hide nor floating.
void update_bar(list_view_t* list, scroll_view_t* sv, int32_t content_h, int32_t row_h) {
  widget_t* bar = list->scroll_bar;
  if (bar == NULL) return;
  widget_t* view = &sv->widget;
  scroll_bar_set_params(bar, content_h, row_h);
  if (is_mobile_bar(bar)) {
    if (content_h < bar->h) scroll_bar_set_params(bar, bar->h, row_h);
    if (((scroll_bar_t*)bar)->auto_hide && !sv->dragged && sv->wa == NULL) show_bar(bar, false);
  } else if (content_h > view->h) {
    bool follow_pointer = list->auto_hide_scroll_bar && list->floating_scroll_bar;
    show_bar(bar, follow_pointer ? list->is_over : true);
  } else {
    scroll_bar_set_value(bar, 0);
    widget_set_sensitive(bar, false);
    widget_set_visible_only(bar, !list->auto_hide_scroll_bar && !list->floating_scroll_bar);
  }
}

// Expects a scroll view whose parent is a list view. The list's own heights override the
// layouter's. The width is fitted before placing because place_items reads view->w.
ret_t layout_vertical(children_layouter_list_view_t* l, widget_t* widget) {
  scroll_view_t* sv = (scroll_view_t*)scroll_view_cast(widget);
  list_view_t* list = (list_view_t*)list_view_cast(widget != NULL ? widget->parent : NULL);
  if (sv == NULL || list == NULL) return RET_BAD_PARAMS;
  int32_t item_h = list->item_height != 0 ? list->item_height : l->item_height;
  int32_t default_h =
      list->default_item_height != 0 ? list->default_item_height : l->default_item_height;
  int32_t content_h = 0;
  // With no children, content_h stays 0, so the offset returns to 0 and the bar is set as for
  // content that fits.
  if (widget->children != NULL) {
    // cols 0 is treated as one column.
    int32_t cols = std::max<int32_t>(l->cols, 1);
    widget_layout_floating_children(widget);
    darray_t items;
    darray_init(&items, widget->children->size + 1, NULL, NULL);
    // The keep flags decide whether disabled or invisible children take part.
    if (widget_get_children_for_layout(widget, &items, has(l, LIST_VIEW_KEEP_DISABLE),
                                       has(l, LIST_VIEW_KEEP_INVISIBLE)) != RET_OK) {
      darray_deinit(&items);
      return RET_BAD_PARAMS;
    }
    size_items(&items, widget, item_h, default_h);
    content_h = content_height(&items, cols, l->y_margin, l->spacing);
    fit_view_width(list, widget, content_h);
    place_items(l, &items, widget, cols);
    darray_deinit(&items);
  }
  update_view(l, list, sv, content_h);
  // The bar's second parameter is the row height, or the default height when no row height is set.
  update_bar(list, sv, content_h, item_h > 0 ? item_h : default_h);
  return RET_OK;
}

// Rows of cols items fill a page from the top; the row that would pass the usable height opens
// the next page to the right. The first row is found by the same test, so a page too low for
// one row leaves page 0 empty.
void place_pages(const children_layouter_list_view_t* l, darray_t* items, widget_t* view,
                 int32_t* virtual_w) {
  // For example, view 300×200, margins 10, item_height 40, spacing 10 and cols 2 give page_w 280,
  // usable_h 180, step 50 and item_w (280 − 10) / 2 = 135.
  int32_t page_w = view->w - 2 * l->x_margin;
  int32_t usable_h = view->h - 2 * l->y_margin;
  int32_t item_h = l->item_height;
  int32_t step_y = item_h + l->spacing;
  // A view narrower than the gaps gets items of no width, not a wrapped-around huge one.
  int32_t gaps_w = std::max(page_w - (l->cols - 1) * l->spacing, 0);
  int32_t item_w = gaps_w / l->cols;
  int32_t page = 0;
  int32_t x = l->x_margin;
  // y starts one step above the top margin, so the first row's step lands on y_margin. In the
  // example, rows fall at 10, 60 and 110; the fourth reaches y 160, 210 > 180, so it opens page 1
  // at x 290.
  int32_t y = l->y_margin - step_y;
  *virtual_w = page_w;
  for (uint32_t i = 0; i < items->size; i++) {
    if (i % l->cols != 0) {
      x += l->spacing + item_w;
    } else {
      x = page_w * page + l->x_margin;
      y += step_y;
      if (y + step_y > usable_h) {
        page++;
        x += page_w;
        *virtual_w += page_w;
        y = l->y_margin;
      }
    }
    widget_t* child = WIDGET(items->elms[i]);
    // Every item gets the same size, item_w by item_height; the children's own sizes are ignored.
    widget_move_resize(child, x, y, item_w, item_h);
    widget_layout(child);
  }
}

ret_t layout_horizontal(children_layouter_list_view_t* l, widget_t* widget) {
  scroll_view_t* sv = (scroll_view_t*)scroll_view_cast(widget);
  if (sv == NULL || list_view_h_cast(widget->parent) == NULL) return RET_BAD_PARAMS;
  // cols 0 returns before place_pages, which divides by cols, and leaves the plane as it was.
  if (widget->children == NULL || l->cols == 0) return RET_OK;
  widget_layout_floating_children(widget);
  darray_t items;
  darray_init(&items, widget->children->size + 1, NULL, NULL);
  if (widget_get_children_for_layout(widget, &items, has(l, LIST_VIEW_KEEP_DISABLE),
                                     has(l, LIST_VIEW_KEEP_INVISIBLE)) != RET_OK) {
    darray_deinit(&items);
    return RET_BAD_PARAMS;
  }
  int32_t virtual_w = 0;
  place_pages(l, &items, widget, &virtual_w);
  // The pages follow each other a page width apart from the left margin on: the plane ends
  // with the right margin of the last one, so that its items can be scrolled fully into view.
  sv->virtual_w = virtual_w + 2 * l->x_margin;
  darray_deinit(&items);
  return RET_OK;
}

ret_t layout(children_layouter_t* layouter, widget_t* widget) {
  children_layouter_list_view_t* l = list_layouter(layouter);
  return_value_if_fail(l != NULL, RET_BAD_PARAMS);
  // The hlayouter flag alone chooses the mode; the mode's own cast then checks the parent widget.
  if (has(l, LIST_VIEW_HLAYOUTER)) return layout_horizontal(l, widget);
  return layout_vertical(l, widget);
}

const children_layouter_vtable_t s_list_view_vtable = {
    .type = "list_view",
    .to_string = to_string,
    .layout = layout,
    .is_valid = is_valid,
    .get_param = get_param,
    .set_param = set_param,
    .clone = clone,
    .destroy = destroy,
};

// The struct copy also copies vt and all fields. params then gets its own buffer, because the
// copied str_t still points at the source's text.
children_layouter_t* clone(children_layouter_t* layouter) {
  children_layouter_list_view_t* l = list_layouter(layouter);
  return_value_if_fail(l != NULL, NULL);
  children_layouter_list_view_t* copy = (children_layouter_list_view_t*)ve_mem_calloc(
      1, sizeof(children_layouter_list_view_t), "children_layouter_list_view_clone", __LINE__);
  return_value_if_fail(copy != NULL, NULL);
  *copy = *l;
  str_init(&copy->layouter.params, PARAMS_CAPACITY);
  str_set(&copy->layouter.params, l->layouter.params.str);
  return &copy->layouter;
}

}  // namespace

children_layouter_t* children_layouter_list_view_create(void) {
  children_layouter_list_view_t* l = (children_layouter_list_view_t*)ve_mem_calloc(
      1, sizeof(children_layouter_list_view_t), "children_layouter_list_view_create", __LINE__);
  return_value_if_fail(l != NULL, NULL);
  // calloc leaves the margins, spacing, cols, heights and animation time at 0; only keep_disable
  // starts on. With cols 0, vertical mode uses one column and horizontal mode places nothing.
  l->flags = LIST_VIEW_KEEP_DISABLE;
  str_init(&l->layouter.params, PARAMS_CAPACITY);
  l->layouter.vt = &s_list_view_vtable;
  return &l->layouter;
}

ret_t children_layouter_list_view_register(void) {
  // The factory builds this layouter for the type name "list_view". RET_OK is returned whatever
  // the registration call returns.
  children_layouter_factory_register(children_layouter_factory(), "list_view",
                                     children_layouter_list_view_create);
  return RET_OK;
}
