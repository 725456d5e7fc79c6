// Layout, measuring and painting of the x and y axes, written once for both orientations.
// Along the axis an x axis counts rightward from draw.x, a y axis upward from its bottom edge.
#include "chart/axis_xy.h"

#include <cmath>
#include <cstring>

#include "chart/chart_utils.h"
#include "core/mem.h"
#include "framework/layout/self_layouter.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"

namespace {

const int32_t TICK_LENGTH = 4;
// The gap a tick on the label's side adds between the axis and the label.
const int32_t TICK_GAP = 4;
// Labels of a y axis at the right are pushed this much further out.
const int32_t RIGHT_LABEL_SHIFT = 4;
const int32_t DEFAULT_FONT_SIZE = 18;
const int32_t ALIGN_H_CENTER = 1, ALIGN_H_LEFT = 2, ALIGN_H_RIGHT = 3;
const int32_t ALIGN_V_MIDDLE = 1, ALIGN_V_TOP = 2, ALIGN_V_BOTTOM = 3;
// Points handed to the destination FIFO per push while measuring.
const uint32_t APPEND_BATCH_BYTES = 4096;
// Scratch points of the draw-point kinds fit here: a measuring each frame allocates nothing.
const uint32_t SCRATCH_BYTES = 256;

axis_t* axis_of(widget_t* widget) { return (axis_t*)axis_cast(widget); }

int32_t axis_length(const axis_t* axis, bool horizontal) {
  return horizontal ? axis->draw.w : axis->draw.h;
}

int32_t axis_start(const axis_t* axis, bool horizontal) {
  return horizontal ? axis->draw.x : axis->draw.y;
}

axis_data_t* label_at(const axis_t* axis, uint32_t i) { return (axis_data_t*)axis->data->elms[i]; }

// The coordinate along the axis of a label value, in chart coordinates.
int32_t pixel_of(const axis_t* axis, float value, bool horizontal) {
  if (horizontal) {
    return (int32_t)(axis->inverse ? axis->draw.x + axis->draw.w - 1 - value
                                   : axis->draw.x + value);
  }
  return (int32_t)(axis->inverse ? axis->draw.y + value : axis->draw.y + axis->draw.h - 1 - value);
}

// The far end of the axis, where a category axis closes its last category.
int32_t far_end_of(const axis_t* axis, bool horizontal) {
  // Matches pixel_of for the value length minus 1, the last pixel along the axis.
  if (horizontal) return axis->inverse ? axis->draw.x : axis->draw.x + axis->draw.w - 1;
  return axis->inverse ? axis->draw.y + axis->draw.h - 1 : axis->draw.y;
}

// The range is half-open, [start, start + length). Label values that fall past either end of the
// axis are rejected, so no tick or split line is drawn for them.
bool on_axis(const axis_t* axis, int32_t p, bool horizontal) {
  int32_t start = axis_start(axis, horizontal);
  return p >= start && p < start + axis_length(axis, horizontal);
}

bool is_category(const axis_t* axis) { return axis->axis_type == AXIS_TYPE_CATEGORY; }

// Label positions when no generator makes them: evenly over the length. One label of a value
// or time axis has no spacing to divide by and sits at the start.
ret_t default_positions(widget_t* widget, bool horizontal) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && axis->data != NULL, RET_BAD_PARAMS);
  uint32_t n = axis->data->size;
  float d = is_category(axis) ? (float)n : (float)n - 1;
  float last = (float)(axis_length(axis, horizontal) - 1);
  for (uint32_t i = 0; i < n; i++) {
    label_at(axis, i)->value = d > 0 ? last * (float)i / d : 0;
  }
  return RET_OK;
}

ret_t x_default_positions(widget_t* widget) { return default_positions(widget, true); }
ret_t y_default_positions(widget_t* widget) { return default_positions(widget, false); }

// --- measuring ---

// Collects points in a small buffer and hands them to the destination FIFO in batches.
struct point_appender {
  series_fifo_t* dst;
  uint32_t unit_size;
  uint32_t size;  // what the destination holds, counting the points not yet handed over
  uint32_t pending = 0;
  uint8_t buf[APPEND_BATCH_BYTES];

  ret_t flush() {
    if (pending == 0) return RET_OK;
    ret_t ret = series_fifo_push(dst, buf, pending);
    pending = 0;
    return ret;
  }
  ret_t append(const void* point) {
    // The buffer is flushed before it would overflow. When that flush fails, the point is neither
    // recorded nor counted. A point larger than the whole buffer reaches push_one only after an
    // empty flush.
    if ((pending + 1) * unit_size > sizeof(buf) && flush() != RET_OK) return RET_FAIL;
    if (unit_size > sizeof(buf)) {
      size++;
      return series_fifo_push_one(dst, point);
    }
    memcpy(buf + pending * unit_size, point, unit_size);
    pending++;
    size++;
    return RET_OK;
  }
};

// Room for n points: on the stack when they fit, else from the allocator.
struct scratch_points {
  uint8_t local[SCRATCH_BYTES];
  uint8_t* data;
  explicit scratch_points(uint32_t bytes)
      : data(bytes <= SCRATCH_BYTES ? local : (uint8_t*)VE_MEM_ALLOC(bytes)) {}
  ~scratch_points() {
    if (data != local) VE_FREE(data);
  }
};

// Emits one point per shown sample, oldest first. The newest sample is n - offset - 1, and count
// samples lead up to it. Each point keeps the index it was given, so fold already names the first
// point at or after the fold and params->fold is left as it is.
ret_t measure_each(const axis_t* value_axis, axis_measure_params_t* params, series_fifo_t* src,
                   point_appender* out, uint32_t n, uint32_t count, float step, float half,
                   float span, float base, float range, float len) {
  uint32_t unit = out->unit_size;
  scratch_points scratch(unit);
  uint8_t* point = scratch.data;
  return_value_if_fail(point != NULL, RET_OOM);
  uint32_t fold = params->fold;
  for (uint32_t i = 0; i < count; i++) {
    uint32_t index = n - params->offset - count + i;
    // The first fold samples go to the far end of the axis and the rest start again at position 0.
    // With span 10, fold 3, step 5 and half 0, sample i 0 is at 35, i 2 at 45, i 3 at 0 and i 4 at
    // 5. With fold 0 every sample is at step * i + half.
    float pos = i < fold ? step * (span - (float)fold + (float)i) + half
                         : step * (float)(i - fold) + half;
    // The point is zeroed before to_point fills it, so any field to_point does not write is 0.
    memset(point, 0, unit);
    params->to_point(point, pos, src, index, base, range, len, value_axis->inverse);
    out->append(point);
  }
  return RET_OK;
}

// Several samples per pixel column: each column keeps its lowest and highest point, in the
// order they came, so that a dense trace keeps its envelope with at most two points a column.
ret_t measure_reduced(const axis_t* value_axis, axis_measure_params_t* params,
                      series_fifo_t* src, point_appender* out, uint32_t n, uint32_t count,
                      float step, float half, float span, float base, float range, float len) {
  uint32_t unit = out->unit_size;
  scratch_points scratch(3 * unit);
  return_value_if_fail(scratch.data != NULL, RET_OOM);
  uint8_t* cur = scratch.data;
  uint8_t* lo = scratch.data + unit;
  uint8_t* hi = scratch.data + 2 * unit;
  uint32_t fold = params->fold;
  uint32_t new_fold = fold;
  bool order = true;
  bool fold_done = false;

  for (uint32_t i = 0; i < count; i++) {
    uint32_t index = n - params->offset - count + i;
    float pos = i < fold ? step * (span - (float)fold + (float)i) + half
                         : step * (float)(i - fold) + half;
    memset(cur, 0, unit);
    params->to_point(cur, pos, src, index, base, range, len, value_axis->inverse);
    if (i == 0) {
      memcpy(lo, cur, unit);
      memcpy(hi, cur, unit);
      continue;
    }
    uint32_t m = out->size;
    if (params->compare_pos(cur, lo) == 0 && index + 1 < n) {
      order = order && params->compare_value(hi, cur) >= 0;
      params->keep_min(lo, cur);
      params->keep_max(hi, cur);
      continue;
    }
    // When lo and hi hold equal values the column goes out as one point. Either way the loop stops
    // once the destination would hold more than count points.
    if (params->compare_value(lo, hi) == 0) {
      if (m + 1 > count) break;
      out->append(lo);
      // new_fold becomes the first output point at or after the fold. When i equals fold, the
      // column just written ends before the fold, so the fold lands 1 or 2 points past m. When i
      // is past fold, the fold fell inside that column and the fold is m itself.
      if (!fold_done && i >= fold) {
        fold_done = true;
        new_fold = m + (i == fold ? 1 : 0);
      }
    } else {
      if (m + 2 > count) break;
      out->append(order ? hi : lo);
      out->append(order ? lo : hi);
      if (!fold_done && i >= fold) {
        fold_done = true;
        new_fold = m + (i == fold ? 2 : 0);
      }
    }
    // The last sample is written as its own point, since no column follows it. Otherwise it starts
    // the next column.
    if (i == count - 1) {
      out->append(cur);
    } else {
      memcpy(lo, cur, unit);
      memcpy(hi, cur, unit);
    }
    order = true;
  }
  params->fold = new_fold;
  return RET_OK;
}

// --- painting ---

// The look of one axis part: a colour and, when the style names one that loads, an image.
struct part_look {
  color_t color;
  bitmap_t image;
  bool has_image = false;
  image_draw_type_t draw_type;

  bool visible() const { return color.rgba.a != 0 || has_image; }
};

// The colour defaults to transparent, so a part with no style colour draws no line. The draw type
// defaults to a three-patch along the given direction. An image is tried only for a non-empty
// name, and has_image records whether the load succeeded.
part_look load_part(widget_t* widget, const char* color_key, const char* image_key,
                    const char* draw_type_key, bool horizontal) {
  part_look look;
  style_t* s = widget->style_obj;
  look.color = style_get_color(s, color_key, color_init(0, 0, 0, 0));
  int32_t dflt = horizontal ? IMAGE_DRAW_PATCH3_X : IMAGE_DRAW_PATCH3_Y;
  look.draw_type = (image_draw_type_t)style_get_int(s, draw_type_key, dflt);
  const char* image = style_get_str(s, image_key, NULL);
  if (image != NULL && *image != '\0') {
    memset(&look.image, 0, sizeof(look.image));
    look.has_image = widget_load_image(widget, image, &look.image) == RET_OK;
  }
  return look;
}

// A line of the part's colour along one direction, and its image over the same rectangle.
void draw_part(canvas_t* c, const part_look& look, int32_t x, int32_t y, int32_t len,
               bool vertical) {
  if (look.color.rgba.a != 0) {
    canvas_set_stroke_color(c, look.color);
    if (vertical) {
      canvas_draw_vline(c, x, y, len);
    } else {
      canvas_draw_hline(c, x, y, len);
    }
  }
  if (look.has_image) {
    rect_t r = vertical ? rect_init(x, y, 1, len) : rect_init(x, y, len, 1);
    chart_utils_normalize_rect(&r);
    canvas_draw_image_ex(c, (bitmap_t*)&look.image, look.draw_type, &r);
  }
}

bool at_top(const axis_t* axis) { return axis->at == AXIS_AT_TOP; }
bool at_right(const axis_t* axis) { return axis->at == AXIS_AT_RIGHT; }

int32_t offset_of(widget_t* widget) { return (int32_t)axis_get_offset(widget, 0); }

// Each line starts at the axis edge and runs across the content. Its length comes signed from
// layout, so a bottom or right axis draws back into the content. A category axis whose ticks mark
// boundaries also closes its last category at the far end.
void paint_split_lines(widget_t* widget, canvas_t* c, bool horizontal) {
  axis_t* axis = axis_of(widget);
  part_look look = load_part(widget, "split_line_color", "split_line_image",
                             "split_line_image_draw_type", horizontal);
  if (!look.visible()) return;
  int32_t len = axis->split_line.len;
  auto draw_at = [&](int32_t p) {
    if (horizontal) {
      draw_part(c, look, p, axis->draw.y, len, true);
    } else {
      draw_part(c, look, axis->draw.x, p, len, false);
    }
  };
  for (uint32_t i = 0; i < axis->data->size; i++) {
    int32_t p = pixel_of(axis, label_at(axis, i)->value, horizontal);
    if (on_axis(axis, p, horizontal)) draw_at(p);
  }
  if (is_category(axis) && !axis->tick.align_with_label) draw_at(far_end_of(axis, horizontal));
}

void paint_ticks(widget_t* widget, canvas_t* c, bool horizontal) {
  axis_t* axis = axis_of(widget);
  part_look look =
      load_part(widget, "tick_color", "tick_image", "tick_image_draw_type", horizontal);
  if (!look.visible()) return;
  darray_t* data = axis->data;
  float half = 0;
  // With ticks aligned to labels, a category axis moves its ticks to the middle of each category.
  // Labels at 0 and 25 give a half of 12.5, so ticks sit at 12.5, 37.5 and so on.
  if (is_category(axis) && axis->tick.align_with_label) {
    half = data->size >= 2 ? (label_at(axis, 1)->value - label_at(axis, 0)->value) / 2
                           : (float)axis_length(axis, horizontal) / 2;
  }
  // An outside tick points away from the content and an inside tick points toward it. An x axis at
  // the bottom with outside ticks draws downward. A y axis at the left with outside ticks is
  // backward and draws leftward.
  bool backward = horizontal ? (at_top(axis) != (bool)axis->tick.inside)
                             : (at_right(axis) == (bool)axis->tick.inside);
  int32_t len = backward ? -TICK_LENGTH : TICK_LENGTH;
  int32_t off = offset_of(widget);
  auto draw_at = [&](int32_t p) {
    if (horizontal) {
      draw_part(c, look, p, axis->draw.y + off, len, true);
    } else {
      draw_part(c, look, axis->draw.x + off, p, len, false);
    }
  };
  for (uint32_t i = 0; i < data->size; i++) {
    int32_t p = pixel_of(axis, label_at(axis, i)->value + half, horizontal);
    if (on_axis(axis, p, horizontal)) draw_at(p);
  }
  if (is_category(axis) && !axis->tick.align_with_label) draw_at(far_end_of(axis, horizontal));
}

void paint_axis_line(widget_t* widget, canvas_t* c, bool horizontal) {
  axis_t* axis = axis_of(widget);
  part_look look = load_part(widget, "fg_color", "fg_image", "fg_image_draw_type", horizontal);
  if (!look.visible()) return;
  int32_t off = offset_of(widget);
  // The axis line extends past both ends of the axis by lengthen pixels.
  int32_t lengthen = axis->line.lengthen;
  if (horizontal) {
    draw_part(c, look, axis->draw.x - lengthen, axis->draw.y + off,
              axis->draw.w + 2 * lengthen, false);
  } else {
    draw_part(c, look, axis->draw.x + off, axis->draw.y - lengthen,
              axis->draw.h + 2 * lengthen, true);
  }
}

void paint_labels(widget_t* widget, canvas_t* c, bool horizontal) {
  axis_t* axis = axis_of(widget);
  style_t* s = widget->style_obj;
  color_t color = style_get_color(s, "text_color", color_init(0, 0, 0, 0));
  if (color.rgba.a == 0) return;
  int32_t font_size = style_get_int(s, "font_size", DEFAULT_FONT_SIZE);
  int32_t spacer = style_get_int(s, "spacer", 0);
  canvas_set_font(c, style_get_str(s, "font_name", NULL), (uint16_t)font_size);
  canvas_set_text_color(c, color);

  darray_t* data = axis->data;
  // spacing is the label step in pixels, and a label rectangle covers one step. For a y axis it is
  // v0 - v1, which is negative because pixels grow downward while values grow upward. With only
  // one label the whole length is used as the step.
  int32_t spacing;
  if (data->size >= 2) {
    float v0 = label_at(axis, 0)->value, v1 = label_at(axis, 1)->value;
    spacing = horizontal ? (int32_t)(v1 - v0) : (int32_t)(v0 - v1);
  } else {
    spacing = horizontal ? axis->draw.w : axis->draw.h;
  }
  // A tick on the same side as the label pushes the label TICK_GAP further out.
  int32_t gap = (axis->tick.show && axis->tick.inside == axis->label.inside) ? spacer + TICK_GAP
                                                                             : spacer;
  int32_t off = offset_of(widget);

  int32_t across = horizontal ? axis->draw.y + off : axis->draw.x + off;
  int32_t align_h, align_v;
  if (horizontal) {
    // Labels go above an x axis when it sits at the top with outside labels, or at the bottom with
    // inside labels. A rectangle above the axis starts gap + font_size + 1 pixels up and aligns
    // its text to the bottom.
    bool above = at_top(axis) != (bool)axis->label.inside;
    across += above ? -(gap + font_size + 1) : gap;
    align_h = ALIGN_H_CENTER;
    align_v = above ? ALIGN_V_BOTTOM : ALIGN_V_TOP;
  } else {
    bool right = at_right(axis) != (bool)axis->label.inside;
    across += right ? gap : -(gap + font_size + 1);
    // This shift applies to any right-side y axis, whether its labels are inside or outside.
    if (at_right(axis)) across += RIGHT_LABEL_SHIFT;
    align_h = right ? ALIGN_H_LEFT : ALIGN_H_RIGHT;
    align_v = ALIGN_V_MIDDLE;
  }
  canvas_set_text_align(c, align_h, align_v);

  for (uint32_t i = 0; i < data->size; i++) {
    axis_data_t* label = label_at(axis, i);
    int32_t p = pixel_of(axis, label->value, horizontal);
    int32_t extent = spacing;
    // A category label fills its category from its own position onward, and inverse flips that
    // direction. A value label is centred on its position instead. With a y spacing of -25, p
    // moves down 12, and the normalized rectangle runs from p - 13 to p + 12.
    if (is_category(axis)) {
      if (axis->inverse) extent = -extent;
    } else {
      p -= spacing / 2;
    }
    rect_t r = horizontal ? rect_init(p, across, extent, font_size)
                          : rect_init(across, p, font_size, extent);
    chart_utils_normalize_rect(&r);
    canvas_draw_text_in_rect(c, label->text.str, label->text.size, &r);
  }
}

}  // namespace

// On a category axis the step is length / n, so 100 px and 4 categories give 25. On other axes it
// is (length - 1) / (n - 1), so 101 px and 5 samples give 25, matching default_positions.
float axis_xy_get_step(widget_t* widget, bool horizontal) {
  axis_t* axis = axis_of(widget);
  if (axis == NULL) return 0;
  float n = axis_get_range(widget, true);
  float length = (float)axis_length(axis, horizontal);
  if (is_category(axis)) return n > 0 ? length / n : 0;
  // One sample position has no neighbour to be a step away from.
  return n > 1 ? (length - 1) / (n - 1) : 0;
}

// The position and length along the axis come from the widget only when the self layouter sets a
// non-zero param. Otherwise they come from the content rectangle. The thickness across the axis is
// signed to point away from the content, and a zero size counts as 1. Every layout marks the
// labels for rebuilding at the next paint.
ret_t axis_xy_on_layout(widget_t* widget, const rect_t* content, bool horizontal) {
  axis_t* axis = axis_of(widget);
  if (axis == NULL || content == NULL) return RET_OK;
  self_layouter_t* self = widget->self_layouter;
  int32_t ww = widget->w, wh = widget->h;
  if (horizontal) {
    axis->draw.x = self_layouter_get_param_float(self, "x", 0) != 0 ? widget->x : content->x;
    axis->draw.w = self_layouter_get_param_float(self, "w", 0) != 0 ? ww : content->w;
    if (at_top(axis)) {
      axis->draw.y = content->y;
      axis->draw.h = -(wh != 0 ? wh : 1);
      axis->split_line.len = content->h;
    } else {
      axis->draw.y = content->y + content->h - 1;
      axis->draw.h = wh != 0 ? wh : 1;
      axis->split_line.len = -content->h;
    }
  } else {
    axis->draw.y = self_layouter_get_param_float(self, "y", 0) != 0 ? widget->y : content->y;
    axis->draw.h = self_layouter_get_param_float(self, "h", 0) != 0 ? wh : content->h;
    if (at_right(axis)) {
      axis->draw.x = content->x + content->w - 1;
      axis->draw.w = ww != 0 ? ww : 1;
      axis->split_line.len = -content->w;
    } else {
      axis->draw.x = content->x;
      axis->draw.w = -(ww != 0 ? ww : 1);
      axis->split_line.len = content->w;
    }
  }
  axis->need_update_data = 1;
  return RET_OK;
}

ret_t axis_xy_measure_series(widget_t* widget, axis_measure_params_t* params,
                             series_fifo_t* src, series_fifo_t* dst, bool horizontal) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && params != NULL && src != NULL && dst != NULL,
                       RET_BAD_PARAMS);
  uint32_t unit_size = series_fifo_get_unit_size(dst);
  return_value_if_fail(unit_size > 0, RET_BAD_PARAMS);
  uint32_t n = series_fifo_get_size(src);
  uint32_t cap = series_fifo_get_capacity(dst);
  // The points written are the shown samples, limited to the destination's capacity. An offset at
  // or past n shows nothing.
  int64_t shown = (int64_t)n - params->offset;
  uint32_t count = shown <= 0 ? 0 : (shown < cap ? (uint32_t)shown : cap);
  if (count == 0) return RET_OK;

  // When min and max have opposite signs the base is 0, otherwise it is min. So -10..10 gives a
  // base of 0, and 5..20 gives 5.
  float base = axis->min * axis->max < 0 ? 0 : axis->min;
  float range = axis_get_range(widget, false);
  float len = (float)(axis_length(axis, horizontal) - 1);

  widget_t* series_axis = params->series_axis;
  axis_t* sa = axis_of(series_axis);
  float span = axis_get_range(series_axis, true);
  float step = axis_get_step(series_axis);
  bool series_inverse = sa != NULL && sa->inverse;
  // Samples run across the value axis: downward on screen for an x value axis.
  if (horizontal ? !series_inverse : series_inverse) step = -step;
  // On a category series axis, samples sit in the middle of their categories.
  float half = (sa != NULL && is_category(sa)) ? step / 2 : 0;

  point_appender out;
  out.dst = dst;
  out.unit_size = unit_size;
  out.size = series_fifo_get_size(dst);
  // A step of at least one pixel gives each sample its own point. Anything closer reduces the
  // samples per pixel column.
  ret_t ret = std::fabs(step) >= 1
                  ? measure_each(axis, params, src, &out, n, count, step, half, span, base,
                                 range, len)
                  : measure_reduced(axis, params, src, &out, n, count, step, half, span, base,
                                    range, len);
  // The flush runs even after a failure, and the first error is what gets returned.
  ret_t flushed = out.flush();
  return ret != RET_OK ? ret : flushed;
}

ret_t axis_xy_on_paint_begin(widget_t* widget, bool horizontal) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  // Labels are rebuilt only when flagged. The default positioner that matches the orientation is
  // passed along.
  if (!axis->need_update_data) return RET_OK;
  return axis_update_data(widget, horizontal ? x_default_positions : y_default_positions);
}

// Split lines are drawn here so that the series paint over them. This path refreshes the labels
// first, since the lines are placed at the label positions.
ret_t axis_xy_on_paint_before_series(widget_t* widget, canvas_t* canvas, bool horizontal) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && canvas != NULL, RET_BAD_PARAMS);
  if (axis->data != NULL && axis->split_line.show) {
    axis_xy_on_paint_begin(widget, horizontal);
    paint_split_lines(widget, canvas, horizontal);
    axis->split_line_painted = 1;
  }
  return RET_OK;
}

ret_t axis_xy_on_paint_self(widget_t* widget, canvas_t* canvas, bool horizontal) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && canvas != NULL, RET_BAD_PARAMS);
  if (axis->data != NULL) {
    // When the chart skipped the before-series pass, the split lines are drawn here, beneath the
    // ticks and labels. The flag is cleared at the end so that the next frame starts fresh.
    if (axis->split_line.show && !axis->split_line_painted) {
      paint_split_lines(widget, canvas, horizontal);
    }
    if (axis->tick.show) paint_ticks(widget, canvas, horizontal);
    if (axis->label.show) paint_labels(widget, canvas, horizontal);
  }
  if (axis->line.show) paint_axis_line(widget, canvas, horizontal);
  axis->split_line_painted = 0;
  return RET_OK;
}
