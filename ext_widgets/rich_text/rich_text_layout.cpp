// Rich-text layout. Each UTF-16 unit is measured once as it is reached (and a cut-back piece
// once more), so a layout costs one measurement per character.
#include "ext_widgets/rich_text/rich_text_layout.h"

#include <algorithm>

#include "core/mem.h"
#include "core/value.h"
#include "ext_widgets/rich_text/rich_text.h"
#include "framework/widget/widget_resources.h"
#include "graphics/text/line_break.h"

namespace {

// Images wider than this take a row of their own, as wide as the client area.
const int32_t WIDE_IMAGE = 128;

bool is_line_end(wchar16_t c) { return c == '\r' || c == '\n'; }

// Image sizes come from the markup and may lie near the int32 limits: the pen and the row
// bottoms stop at the limit instead of wrapping round to the other end of the page.
int32_t add_saturated(int64_t a, int64_t b) { return value_truncate_i32((double)(a + b)); }

struct layout_t {
  widget_t* widget;
  canvas_t* c;
  int32_t margin;
  int32_t line_gap;
  int32_t client_w;
  int32_t right;
  int32_t x;
  int32_t y;
  int32_t row_h;
  rich_text_render_node_t* row_start;
  rich_text_render_node_t* list;
  rich_text_render_node_t* tail;
};

void close_row(layout_t* l, rich_text_render_node_t* start) {
  int64_t sum = 0;
  for (rich_text_render_node_t* r = start; r != NULL; r = r->next) sum += r->rect.w;
  for (rich_text_render_node_t* r = start; r != NULL; r = r->next) {
    r->rect.h = l->row_h;
    r->spacer = (int16_t)(l->client_w - sum);
  }
}

void new_row(layout_t* l, int32_t row_h) {
  l->x = l->margin;
  l->y = add_saturated(l->y, (int64_t)l->row_h + l->line_gap);
  if (l->row_start != NULL) {
    close_row(l, l->row_start);
    l->row_start = NULL;
  }
  l->row_h = row_h;
}

void append(layout_t* l, rich_text_render_node_t* r) {
  if (l->tail == NULL) {
    l->list = r;
  } else {
    l->tail->next = r;
  }
  l->tail = r;
}

bool lay_image(layout_t* l, rich_text_node_t* node) {
  rich_text_render_node_t* r = rich_text_render_node_create(node);
  if (r == NULL) return false;
  rich_text_image_t* image = &node->u.image;
  bitmap_t img;
  if (widget_load_image(l->widget, image->name, &img) == RET_OK) {
    if (image->w == 0) image->w = (int32_t)img.w;
    if (image->h == 0) image->h = (int32_t)img.h;
  }
  int32_t w = image->w;
  if (l->x > l->margin && (w > WIDE_IMAGE || (int64_t)l->x + w > l->right)) new_row(l, 0);
  r->rect = rect_init(l->x, l->y, w > WIDE_IMAGE ? l->client_w : w, image->h);
  l->row_h = std::max(l->row_h, image->h);
  append(l, r);
  if ((int64_t)l->x + w < l->right) {
    if (l->row_start == NULL) l->row_start = r;
    l->x = add_saturated(l->x, (int64_t)r->rect.w + 1);
  } else {
    new_row(l, 0);
  }
  return true;
}

float measure(canvas_t* c, const wchar16_t* t, uint32_t n) {
  return n > 0 ? canvas_measure_text(c, t, n) : 0;
}

bool emit_piece(layout_t* l, rich_text_node_t* node, uint32_t s, uint32_t i, float piece_w) {
  rich_text_render_node_t* r = rich_text_render_node_create(node);
  if (r == NULL) return false;
  r->rect = rect_init(l->x, l->y, (int32_t)piece_w, node->u.text.font.size);
  r->text = node->u.text.text + s;
  r->size = (uint16_t)(i - s);
  append(l, r);
  if (l->row_start == NULL) l->row_start = r;
  return true;
}

bool lay_text(layout_t* l, rich_text_node_t* node) {
  const rich_text_font_t* font = &node->u.text.font;
  const wchar16_t* t = node->u.text.text;
  int32_t size = font->size;
  l->row_h = std::max(l->row_h, size);
  canvas_set_font(l->c, font->name, font->size);
  uint32_t s = 0, b = 0, i = 0;
  float piece_w = 0;
  while (t[i] != 0) {
    float uw = measure(l->c, t + i, 1);
    int32_t k = i > 0 ? rich_text_break_check(t[i - 1], t[i]) : 1;
    if (is_line_end(t[i])) k = 0;
    if (l->x + piece_w + uw <= l->right && k != 0) {
      if (i > 0 && k == 1) b = i;
      piece_w += uw;
      i++;
      continue;
    }
    if (k != 0) {
      if (b > s && !(i == b + 1 && k == 1)) {
        piece_w -= measure(l->c, t + b, i - b);
        i = b;
      }
      if (l->x == l->margin && i == s) {
        // Every row takes at least one unit, even one wider than the row.
        piece_w += uw;
        i = s + 1;
      } else if (s == 0 && b == 0 && l->x > l->margin) {
        // The run so far has no break opportunity: it moves whole to the next row.
        new_row(l, size);
        continue;
      }
    }
    if (!emit_piece(l, node, s, i, piece_w)) return false;
    if (k == 0 && is_line_end(t[i])) {
      i += (t[i] == '\r' && t[i + 1] == '\n') ? 2 : 1;
    } else if (k != 0 && (t[i] == ' ' || t[i] == '\t')) {
      i++;
    }
    new_row(l, size);
    // Further line ends keep their empty rows.
    while (is_line_end(t[i])) {
      i += (t[i] == '\r' && t[i + 1] == '\n') ? 2 : 1;
      new_row(l, size);
    }
    s = i;
    if (t[i] == 0) break;
    b = i;
    piece_w = measure(l->c, t + i, 1);
    i++;
  }
  if (i > s) {
    if (!emit_piece(l, node, s, i, piece_w)) return false;
    l->x = (int32_t)(l->x + piece_w + 1);
  }
  return true;
}

}  // namespace

int32_t rich_text_break_check(wchar16_t a, wchar16_t b) {
  line_break_t lb = line_break_check(a, b);
  if (lb != LINE_BREAK_NO) return lb;
  return word_break_check(a, b) == LINE_BREAK_ALLOW ? 1 : 2;
}

rich_text_render_node_t* rich_text_layout(widget_t* widget, rich_text_node_t* nodes, canvas_t* c,
                                          int32_t w, int32_t h, int32_t margin,
                                          int32_t line_gap) {
  layout_t l = {};
  // The margin comes from a style or a property: a hugely negative one leaves no int32 width.
  int64_t client_w = (int64_t)w - 2 * (int64_t)margin;
  int64_t client_h = (int64_t)h - 2 * (int64_t)margin;
  if (nodes == NULL || c == NULL || client_w <= 0 || client_w > INT32_MAX || client_h <= 0) {
    return NULL;
  }
  l.client_w = (int32_t)client_w;
  l.widget = widget;
  l.c = c;
  l.margin = margin;
  l.line_gap = line_gap;
  l.right = w - margin;
  l.x = margin;
  l.y = margin;
  for (rich_text_node_t* node = nodes; node != NULL; node = node->next) {
    bool ok = node->type == RICH_TEXT_IMAGE ? lay_image(&l, node) : lay_text(&l, node);
    if (!ok) break;
  }
  if (l.row_start != NULL) close_row(&l, l.row_start);
  // The bottom of the content is that of the lowest piece once its row has its final height.
  int32_t bottom = -1;
  for (rich_text_render_node_t* r = l.list; r != NULL; r = r->next) {
    bottom = std::max(bottom, add_saturated(r->rect.y, r->rect.h));
  }
  rich_text_t* rt = (rich_text_t*)rich_text_cast(widget);
  if (rt != NULL && bottom >= 0) rt->content_bottom = bottom;
  return l.list;
}

rich_text_render_node_t* rich_text_render_node_create(rich_text_node_t* node) {
  if (node == NULL) return NULL;
  rich_text_render_node_t* r = VE_ZALLOC(rich_text_render_node_t);
  if (r != NULL) r->node = node;
  return r;
}

rich_text_render_node_t* rich_text_render_node_append(rich_text_render_node_t* list,
                                                      rich_text_render_node_t* node) {
  if (node == NULL) return list;
  if (list == NULL) return node;
  rich_text_render_node_t* tail = list;
  while (tail->next != NULL) tail = tail->next;
  tail->next = node;
  return list;
}

ret_t rich_text_render_node_list_destroy(rich_text_render_node_t* list) {
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  while (list != NULL) {
    rich_text_render_node_t* next = list->next;
    VE_FREE(list);
    list = next;
  }
  return RET_OK;
}

uint32_t rich_text_render_node_count(rich_text_render_node_t* list) {
  uint32_t n = 0;
  for (; list != NULL; list = list->next) n++;
  return n;
}
