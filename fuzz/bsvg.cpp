// Feeds arbitrary bytes to the binary SVG reader and replays them onto a vector canvas whose
// slots only check that the numbers they get arrive, so every record the walk accepts is read.
#include <cmath>

#include "core/log.h"
#include "graphics/svg/bsvg_draw.h"

static uint32_t s_calls;

// Each slot folds its arguments into one float so that every number passed is read; the NaN test
// reads the value itself and changes the count.
static ret_t take(float v) {
  if (std::isnan(v)) s_calls += 2;
  s_calls++;
  return RET_OK;
}

static ret_t point(vgcanvas_t*, float x, float y) { return take(x + y); }
static ret_t arc(vgcanvas_t*, float x, float y, float r, float a0, float a1, uint8_t) {
  return take(x + y + r + a0 + a1);
}
static ret_t bezier(vgcanvas_t*, float a, float b, float c, float d, float x, float y) {
  return take(a + b + c + d + x + y);
}
static ret_t quad(vgcanvas_t*, float a, float b, float x, float y) { return take(a + b + x + y); }
static ret_t box(vgcanvas_t*, float x, float y, float w, float h, float r) {
  return take(x + y + w + h + r);
}
static ret_t ellipse(vgcanvas_t*, float x, float y, float rx, float ry) {
  return take(x + y + rx + ry);
}
static ret_t action(vgcanvas_t*) { return take(0); }
static ret_t width(vgcanvas_t*, float v) { return take(v); }
// Only the colour's alpha byte is read.
static ret_t colour(vgcanvas_t*, color_t c) { return take((float)c.rgba.a); }
// Only the first character of the join or cap name is read.
static ret_t text(vgcanvas_t*, const char* s) { return take((float)s[0]); }

// Every slot not named here is left NULL.
static const vgcanvas_vtable_t s_vtable = {
    .begin_path = action,
    .move_to = point,
    .line_to = point,
    .arc = arc,
    .bezier_to = bezier,
    .quad_to = quad,
    .ellipse = ellipse,
    .rounded_rect = box,
    .close_path = action,
    .scale = point,
    .fill = action,
    .stroke = action,
    .set_line_width = width,
    .set_fill_color = colour,
    .set_stroke_color = colour,
    .set_line_join = text,
    .set_line_cap = text,
    .save = action,
    .restore = action,
};

// The visit callbacks read each shape's and each command's size the same way.
static ret_t on_shape(void*, const bsvg_shape_t* shape) { return take((float)bsvg_shape_size(shape)); }
static ret_t on_cmd(void*, const bsvg_cmd_t* cmd) { return take((float)bsvg_cmd_size(cmd)); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  bsvg_t bsvg;
  // Bytes that bsvg_init refuses end the input at once.
  if (bsvg_init(&bsvg, data, (uint32_t)size) == NULL) return 0;
  // A zeroed canvas with only the table and a ratio of 1.0 set; its slots draw no pixels.
  vgcanvas_t vg = {};
  vg.vt = &s_vtable;
  vg.ratio = 1.0f;
  bsvg_draw(&bsvg, &vg);
  // The same bytes are walked a second time, record by record, after drawing.
  bsvg_visit(&bsvg, NULL, on_shape, on_cmd);
  return 0;
}
