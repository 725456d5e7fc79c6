/*
 * Implements the recording vector back end. Each slot formats its arguments into one line, appends
 * it to the record's log through note, and returns the record's answer field, so a test can make
 * every slot report the same result. Query slots ignore answer and return fixed values or the
 * record's own fields. make_recording_vtable builds one static table that every record shares
 * unless a different table is given. create_for_lcd records go into a single file-wide log,
 * because that creator has no log parameter.
 */
#include "tests/graphics/support/recording_vgcanvas.h"

#include <cstdio>

#include "core/mem.h"

namespace {

recording_vgcanvas_t* rec(vgcanvas_t* vg) { return (recording_vgcanvas_t*)vg; }

// %g prints the shortest form with up to six significant digits: 0.5 gives "0.5", 10 gives "10",
// and 1234567 gives "1.23457e+06".
std::string num(float v) {
  char buf[32];
  snprintf(buf, sizeof(buf), "%g", v);
  return buf;
}

std::string args(std::initializer_list<float> values) {
  std::string s;
  // Commas go only between values, so {1, 2.5} yields "1,2.5" and an empty list yields "".
  for (float v : values) s += (s.empty() ? "" : ",") + num(v);
  return s;
}

std::string hex(color_t c) {
  char buf[16];
  snprintf(buf, sizeof(buf), "#%08x", c.color);
  return buf;
}

// Every logging slot returns through here, so setting answer changes what all of them report at
// once.
ret_t note(vgcanvas_t* vg, const std::string& line) {
  rec(vg)->log->push_back(line);
  return rec(vg)->answer;
}

ret_t r_reinit(vgcanvas_t* vg, uint32_t w, uint32_t h, uint32_t stride, bitmap_format_t format,
               uint8_t* data) {
  // The canvas fields are updated before logging so later slots and the front end see the new size
  // and buffer.
  vg->w = w;
  vg->h = h;
  vg->stride = stride;
  vg->format = format;
  vg->buffer = data;
  return note(vg, "reinit(" + args({(float)w, (float)h, (float)stride, (float)format}) + ")");
}
ret_t r_begin_frame(vgcanvas_t* vg, const dirty_rects_t*) { return note(vg, "begin_frame"); }
ret_t r_set_assets_manager(vgcanvas_t* vg, assets_manager_t*) {
  return note(vg, "set_assets_manager");
}
ret_t r_reset(vgcanvas_t* vg) { return note(vg, "reset"); }
ret_t r_flush(vgcanvas_t* vg) { return note(vg, "flush"); }
ret_t r_clear_rect(vgcanvas_t* vg, float x, float y, float w, float h, color_t c) {
  return note(vg, "clear_rect(" + args({x, y, w, h}) + "," + hex(c) + ")");
}
ret_t r_reset_curr_state(vgcanvas_t* vg) { return note(vg, "reset_curr_state"); }
ret_t r_begin_path(vgcanvas_t* vg) { return note(vg, "begin_path"); }
ret_t r_move_to(vgcanvas_t* vg, float x, float y) {
  return note(vg, "move_to(" + args({x, y}) + ")");
}
ret_t r_line_to(vgcanvas_t* vg, float x, float y) {
  return note(vg, "line_to(" + args({x, y}) + ")");
}
ret_t r_arc(vgcanvas_t* vg, float x, float y, float r, float a0, float a1, uint8_t ccw) {
  return note(vg, "arc(" + args({x, y, r, a0, a1, (float)ccw}) + ")");
}
ret_t r_arc_to(vgcanvas_t* vg, float x1, float y1, float x2, float y2, float r) {
  return note(vg, "arc_to(" + args({x1, y1, x2, y2, r}) + ")");
}
ret_t r_bezier_to(vgcanvas_t* vg, float a, float b, float c, float d, float x, float y) {
  return note(vg, "bezier_to(" + args({a, b, c, d, x, y}) + ")");
}
ret_t r_quad_to(vgcanvas_t* vg, float a, float b, float x, float y) {
  return note(vg, "quad_to(" + args({a, b, x, y}) + ")");
}
bool r_is_point_in_path(vgcanvas_t* vg, float x, float y) {
  // The call is logged, but the answer is always true whatever the point.
  note(vg, "is_point_in_path(" + args({x, y}) + ")");
  return true;
}
ret_t r_ellipse(vgcanvas_t* vg, float cx, float cy, float rx, float ry) {
  return note(vg, "ellipse(" + args({cx, cy, rx, ry}) + ")");
}
ret_t r_rounded_rect(vgcanvas_t* vg, float x, float y, float w, float h, float r) {
  return note(vg, "rounded_rect(" + args({x, y, w, h, r}) + ")");
}
ret_t r_close_path(vgcanvas_t* vg) { return note(vg, "close_path"); }
ret_t r_path_winding(vgcanvas_t* vg, uint8_t dir) {
  return note(vg, "path_winding(" + args({(float)dir}) + ")");
}
ret_t r_scale(vgcanvas_t* vg, float x, float y) { return note(vg, "scale(" + args({x, y}) + ")"); }
ret_t r_rotate(vgcanvas_t* vg, float a) { return note(vg, "rotate(" + args({a}) + ")"); }
ret_t r_translate(vgcanvas_t* vg, float x, float y) {
  return note(vg, "translate(" + args({x, y}) + ")");
}
ret_t r_transform(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f) {
  return note(vg, "transform(" + args({a, b, c, d, e, f}) + ")");
}
ret_t r_set_transform(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f) {
  return note(vg, "set_transform(" + args({a, b, c, d, e, f}) + ")");
}
ret_t r_clip_rect(vgcanvas_t* vg, float x, float y, float w, float h) {
  return note(vg, "clip_rect(" + args({x, y, w, h}) + ")");
}
// The clip_rect slot does not write this field, so the pointer shows only what other code has
// stored in the canvas.
const rectf_t* r_get_clip_rect(vgcanvas_t* vg) {
  note(vg, "get_clip_rect");
  return &vg->clip_rect;
}
bool r_is_rectf_in_clip_rect(vgcanvas_t* vg, float l, float t, float r, float b) {
  note(vg, "is_rectf_in_clip_rect(" + args({l, t, r, b}) + ")");
  return true;
}
// The four values are logged as passed and left unchanged, so the caller's rectangle comes back as
// it went in.
ret_t r_intersect_clip_rect(vgcanvas_t* vg, float* x, float* y, float* w, float* h) {
  return note(vg, "intersect_clip_rect(" + args({*x, *y, *w, *h}) + ")");
}
ret_t r_fill(vgcanvas_t* vg) { return note(vg, "fill"); }
ret_t r_stroke(vgcanvas_t* vg) { return note(vg, "stroke"); }
ret_t r_paint(vgcanvas_t* vg, uint8_t stroke, bitmap_t*) {
  return note(vg, "paint(" + args({(float)stroke}) + ")");
}
ret_t r_set_font(vgcanvas_t* vg, const char* name) {
  return note(vg, std::string("set_font(") + name + ")");
}
ret_t r_set_font_size(vgcanvas_t* vg, float size) {
  return note(vg, "set_font_size(" + args({size}) + ")");
}
ret_t r_set_text_align(vgcanvas_t* vg, const char* v) {
  return note(vg, std::string("set_text_align(") + v + ")");
}
ret_t r_set_text_baseline(vgcanvas_t* vg, const char* v) {
  return note(vg, std::string("set_text_baseline(") + v + ")");
}
ret_t r_fill_text(vgcanvas_t* vg, const char* text, float x, float y, float max_width) {
  return note(vg, std::string("fill_text(") + text + "," + args({x, y, max_width}) + ")");
}
// Returns measured_width, which VE_ZALLOC zeroes at creation, so a test must set it to get a
// non-zero width.
float r_measure_text(vgcanvas_t* vg, const char* text) {
  note(vg, std::string("measure_text(") + text + ")");
  return rec(vg)->measured_width;
}
ret_t r_draw_image(vgcanvas_t* vg, bitmap_t*, float sx, float sy, float sw, float sh, float dx,
                   float dy, float dw, float dh) {
  return note(vg, "draw_image(" + args({sx, sy, sw, sh, dx, dy, dw, dh}) + ")");
}
ret_t r_set_antialias(vgcanvas_t* vg, uint8_t on) {
  return note(vg, "set_antialias(" + args({(float)on}) + ")");
}
ret_t r_set_global_alpha(vgcanvas_t* vg, float a) {
  return note(vg, "set_global_alpha(" + args({a}) + ")");
}
ret_t r_set_line_width(vgcanvas_t* vg, float w) {
  return note(vg, "set_line_width(" + args({w}) + ")");
}
ret_t r_set_fill_color(vgcanvas_t* vg, color_t c) { return note(vg, "set_fill_color(" + hex(c) + ")"); }
ret_t r_set_stroke_color(vgcanvas_t* vg, color_t c) {
  return note(vg, "set_stroke_color(" + hex(c) + ")");
}
std::string gradient_line(const char* name, std::initializer_list<float> v, color_t a, color_t b) {
  return std::string(name) + "(" + args(v) + "," + hex(a) + "," + hex(b) + ")";
}
ret_t r_fill_linear(vgcanvas_t* vg, float sx, float sy, float ex, float ey, color_t a, color_t b) {
  return note(vg, gradient_line("fill_linear", {sx, sy, ex, ey}, a, b));
}
ret_t r_fill_radial(vgcanvas_t* vg, float cx, float cy, float r0, float r1, color_t a, color_t b) {
  return note(vg, gradient_line("fill_radial", {cx, cy, r0, r1}, a, b));
}
ret_t r_stroke_linear(vgcanvas_t* vg, float sx, float sy, float ex, float ey, color_t a,
                      color_t b) {
  return note(vg, gradient_line("stroke_linear", {sx, sy, ex, ey}, a, b));
}
ret_t r_stroke_radial(vgcanvas_t* vg, float cx, float cy, float r0, float r1, color_t a,
                      color_t b) {
  return note(vg, gradient_line("stroke_radial", {cx, cy, r0, r1}, a, b));
}
ret_t r_set_line_join(vgcanvas_t* vg, const char* v) {
  return note(vg, std::string("set_line_join(") + v + ")");
}
ret_t r_set_line_cap(vgcanvas_t* vg, const char* v) {
  return note(vg, std::string("set_line_cap(") + v + ")");
}
ret_t r_set_miter_limit(vgcanvas_t* vg, float v) {
  return note(vg, "set_miter_limit(" + args({v}) + ")");
}
ret_t r_save(vgcanvas_t* vg) { return note(vg, "save"); }
ret_t r_restore(vgcanvas_t* vg) { return note(vg, "restore"); }
ret_t r_end_frame(vgcanvas_t* vg) { return note(vg, "end_frame"); }
ret_t r_clear_cache(vgcanvas_t* vg) { return note(vg, "clear_cache"); }
// The line is logged before the record is freed. The log belongs to the caller and outlives the
// canvas, and vg must not be used after this returns.
ret_t r_destroy(vgcanvas_t* vg) {
  note(vg, "destroy");
  recording_vgcanvas_free(vg);
  return RET_OK;
}

vgcanvas_vtable_t make_recording_vtable(void) {
  // Starting from a zeroed table leaves null any slot not assigned here.
  vgcanvas_vtable_t t = {};
  t.reinit = r_reinit;
  t.begin_frame = r_begin_frame;
  t.set_assets_manager = r_set_assets_manager;
  t.reset = r_reset;
  t.flush = r_flush;
  t.clear_rect = r_clear_rect;
  t.reset_curr_state = r_reset_curr_state;
  t.begin_path = r_begin_path;
  t.move_to = r_move_to;
  t.line_to = r_line_to;
  t.arc = r_arc;
  t.arc_to = r_arc_to;
  t.bezier_to = r_bezier_to;
  t.quad_to = r_quad_to;
  t.is_point_in_path = r_is_point_in_path;
  t.ellipse = r_ellipse;
  t.rounded_rect = r_rounded_rect;
  t.close_path = r_close_path;
  t.path_winding = r_path_winding;
  t.scale = r_scale;
  t.rotate = r_rotate;
  t.translate = r_translate;
  t.transform = r_transform;
  t.set_transform = r_set_transform;
  t.clip_rect = r_clip_rect;
  t.get_clip_rect = r_get_clip_rect;
  t.is_rectf_in_clip_rect = r_is_rectf_in_clip_rect;
  t.intersect_clip_rect = r_intersect_clip_rect;
  t.fill = r_fill;
  t.stroke = r_stroke;
  t.paint = r_paint;
  t.set_font = r_set_font;
  t.set_font_size = r_set_font_size;
  t.set_text_align = r_set_text_align;
  t.set_text_baseline = r_set_text_baseline;
  t.fill_text = r_fill_text;
  t.measure_text = r_measure_text;
  t.draw_image = r_draw_image;
  t.set_antialias = r_set_antialias;
  t.set_global_alpha = r_set_global_alpha;
  t.set_line_width = r_set_line_width;
  t.set_fill_color = r_set_fill_color;
  t.set_fill_linear_gradient = r_fill_linear;
  t.set_fill_radial_gradient = r_fill_radial;
  t.set_stroke_color = r_set_stroke_color;
  t.set_stroke_linear_gradient = r_stroke_linear;
  t.set_stroke_radial_gradient = r_stroke_radial;
  t.set_line_join = r_set_line_join;
  t.set_line_cap = r_set_line_cap;
  t.set_miter_limit = r_set_miter_limit;
  t.save = r_save;
  t.restore = r_restore;
  t.end_frame = r_end_frame;
  t.clear_cache = r_clear_cache;
  t.destroy = r_destroy;
  return t;
}

// Built once during static initialisation. Its address is what recording_vgcanvas_vtable hands out
// for tests to copy and then clear chosen slots.
const vgcanvas_vtable_t s_recording_vtable = make_recording_vtable();

// Shared by every canvas from recording_vgcanvas_create_for_lcd and never cleared here, so lines
// from successive canvases pile up until a test clears it.
std::vector<std::string> s_lcd_log;

}  // namespace

const vgcanvas_vtable_t* recording_vgcanvas_vtable(void) { return &s_recording_vtable; }

vgcanvas_t* recording_vgcanvas_create(std::vector<std::string>* log, const vgcanvas_vtable_t* vt) {
  // VE_ZALLOC zeroes the record, so measured_width and answer start at zero until a test sets
  // them.
  recording_vgcanvas_t* r = VE_ZALLOC(recording_vgcanvas_t);
  // A null table selects the full recording one.
  r->base.vt = vt != nullptr ? vt : &s_recording_vtable;
  r->base.ratio = 1.0f;
  r->log = log;
  return &r->base;
}

void recording_vgcanvas_free(vgcanvas_t* vg) { ve_mem_free(vg); }

std::vector<std::string>* recording_vgcanvas_lcd_log(void) { return &s_lcd_log; }

vgcanvas_t* recording_vgcanvas_create_for_lcd(uint32_t w, uint32_t h, uint32_t stride,
                                              bitmap_format_t format, uint8_t* data) {
  // Unlike reinit, the creator sets the buffer fields without going through a slot, then logs
  // "create(...)" itself. For example w 4, h 2, stride 16 logs "create(4,2,16," followed by the
  // format as a number.
  vgcanvas_t* vg = recording_vgcanvas_create(&s_lcd_log);
  vg->w = w;
  vg->h = h;
  vg->stride = stride;
  vg->format = format;
  vg->buffer = data;
  s_lcd_log.push_back("create(" + args({(float)w, (float)h, (float)stride, (float)format}) + ")");
  return vg;
}
