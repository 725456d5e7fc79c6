// The path library: commands are recorded in device space as they are added (the transform in
// force at that moment applies), flattened at fill or stroke time with a tolerance in device
// pixels, and handed to the renderer.
#include "graphics/vg/vgpath.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/mem.h"
#include "core/utils.h"
#include "graphics/vg/vg_buffer.h"

namespace {

const float PI = 3.14159265358979323846f;
// A quarter circle as one cubic: control points at this fraction of the radius.
const float KAPPA90 = 0.5522847493f;
// Curves are flattened to chords that stay this close to them, in device pixels: chords lie
// inside convex curves, and a coarser tolerance visibly thins anti-aliased circle edges.
const float TESS_TOLERANCE = 0.03f;
// Points closer than this are merged.
const float DIST_TOLERANCE = 0.01f;

// One level of the drawing state; `states` in the context is a stack of these, where `vgpath_save`
// copies the top level and `vgpath_restore` drops it.
struct state_t {
  vgpath_paint_t fill;
  vgpath_paint_t stroke;
  float stroke_width;
  float miter_limit;
  int line_join;
  int line_cap;
  float alpha;
  // Affine map from user space to device space, in the order a b c d e f, so x' = a·x + c·y + e
  // and y' = b·x + d·y + f.
  float xform[6];
  // A negative extent means no scissor: `vgpath_reset` and `vgpath_reset_scissor` set -1, and
  // `scissor_box` tests extent[0] < 0.
  vgpath_scissor_t scissor;
  float font_size;
  int font_id;
  int text_align;
};

// A flattened point, already in device space, because commands are transformed when they are
// appended.
struct vpt_t {
  float x, y;
};

// The name is a heap copy made by `ve_strdup` in `vgpath_create_font_mem` and freed by
// `vgpath_delete_font`.
struct font_entry_t {
  char* name;
  int id;
};

}  // namespace

// `commands` is a flat float stream of a command code followed by its operands: two floats for
// move and line, six for bezier, none for close, one direction for winding. `points`, `paths` and
// `verts` are scratch buffers rebuilt by each fill or stroke.
struct _vgpath_t {
  vgpath_renderer_t renderer;
  vg_buffer<float> commands;
  // The last point appended, kept so that `vgpath_quad_to` and `vgpath_arc_to` can recover the
  // current point through the inverse transform.
  float last_x, last_y;  // device space
  // The top state is `states[nstates - 1]`; `nstates` never drops below 1, since creation and
  // `vgpath_begin_frame` set it to 1 and `vgpath_restore` only pops above 1.
  state_t states[VGPATH_MAX_STATES];
  int nstates;
  vg_buffer<vpt_t> points;
  vg_buffer<vgpath_path_t> paths;
  vg_buffer<vgpath_vertex_t> verts;
  // Both tolerances are divided by the pixel ratio in `vgpath_begin_frame`, and they are compared
  // against device-space distances.
  float tess_tol;
  float dist_tol;
  vg_buffer<font_entry_t> fonts;
  // Starts at 0 because `vgpath_create` value-initializes the struct, which zero-fills a type
  // without a user-provided constructor.
  int next_font_id;
};

/* ---- transforms ---- */

static void xform_identity(float* t) {
  // The identity in a b c d e f order: no scale, no shear, no offset.
  t[0] = 1, t[1] = 0, t[2] = 0, t[3] = 1, t[4] = 0, t[5] = 0;
}

// t := t × s (t applied first).
static void xform_multiply(float* t, const float* s) {
  // Example: t = translate(10, 0) and s = scale(2) give x' = 2x + 20, so t4 becomes 10·2 = 20
  // while t0 becomes 2.
  float t0 = t[0] * s[0] + t[1] * s[2];
  float t2 = t[2] * s[0] + t[3] * s[2];
  float t4 = t[4] * s[0] + t[5] * s[2] + s[4];
  t[1] = t[0] * s[1] + t[1] * s[3];
  t[3] = t[2] * s[1] + t[3] * s[3];
  t[5] = t[4] * s[1] + t[5] * s[3] + s[5];
  t[0] = t0, t[2] = t2, t[4] = t4;
}

// t := s × t, so s acts first. `vgpath_transform` uses this so each new transform applies to user
// coordinates before the ones already in force: translate(10, 0) then scale(2) sends (1, 0) to (2,
// 0) and then to (12, 0).
static void xform_premultiply(float* t, const float* s) {
  float s2[6];
  memcpy(s2, s, sizeof(s2));
  xform_multiply(s2, t);
  memcpy(t, s2, sizeof(s2));
}

static bool xform_inverse(float* inv, const float* t) {
  // The determinant is taken in double precision. Within 1e-6 of zero the result is the identity
  // with false; `scissor_box` and `current_point` ignore the flag.
  double det = (double)t[0] * t[3] - (double)t[2] * t[1];
  if (det > -1e-6 && det < 1e-6) {
    xform_identity(inv);
    return false;
  }
  double invdet = 1.0 / det;
  inv[0] = (float)(t[3] * invdet);
  inv[2] = (float)(-t[2] * invdet);
  inv[4] = (float)(((double)t[2] * t[5] - (double)t[3] * t[4]) * invdet);
  inv[1] = (float)(-t[1] * invdet);
  inv[3] = (float)(t[0] * invdet);
  inv[5] = (float)(((double)t[1] * t[4] - (double)t[0] * t[5]) * invdet);
  return true;
}

static vpt_t xform_point(const float* t, float x, float y) {
  return {x * t[0] + y * t[2] + t[4], x * t[1] + y * t[3] + t[5]};
}

static float xform_average_scale(const float* t) {
  // Each term is the length of one output row. For a rotation with uniform scale both equal the
  // scale; for scale(2, 3) the average is 2.5. `vgpath_stroke` multiplies the line width by it.
  float sx = sqrtf(t[0] * t[0] + t[2] * t[2]);
  float sy = sqrtf(t[1] * t[1] + t[3] * t[3]);
  return (sx + sy) * 0.5f;
}

/* ---- context and state ---- */

static state_t* state_of(vgpath_t* ctx) {
  // Every state setter writes through this pointer, so changes only touch the innermost saved
  // level.
  return &ctx->states[ctx->nstates - 1];
}

// Inner and outer colours are equal and the extent is zero, so the renderer sees one flat colour;
// the memset leaves `image` at 0.
static vgpath_paint_t solid_paint(vgpath_color_t c) {
  vgpath_paint_t p;
  memset(&p, 0, sizeof(p));
  xform_identity(p.xform);
  p.feather = 1.0f;
  p.inner_color = c;
  p.outer_color = c;
  return p;
}

vgpath_color_t vgpath_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Each channel maps 0..255 onto 0..1, so 255 becomes 1.0 and 128 about 0.502.
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Only the top level is reset. The memset clears `text_align` and every other field before the
// defaults are set: white fill, black one-pixel stroke, miter joins, butt caps, no scissor and no
// font.
void vgpath_reset(vgpath_t* ctx) {
  state_t* s = state_of(ctx);
  memset(s, 0, sizeof(*s));
  s->fill = solid_paint(vgpath_rgba(255, 255, 255, 255));
  s->stroke = solid_paint(vgpath_rgba(0, 0, 0, 255));
  s->stroke_width = 1.0f;
  s->miter_limit = 10.0f;
  s->line_cap = VGPATH_CAP_BUTT;
  s->line_join = VGPATH_JOIN_MITER;
  s->alpha = 1.0f;
  xform_identity(s->xform);
  s->scissor.extent[0] = -1.0f;
  s->scissor.extent[1] = -1.0f;
  s->font_size = 16.0f;
  s->font_id = -1;
}

vgpath_t* vgpath_create(const vgpath_renderer_t* renderer) {
  if (renderer == nullptr) return nullptr;
  // Placement new on the module allocator; the `()` zero-fills every plain field and constructs
  // the buffers.
  void* mem = VE_MEM_ALLOC(sizeof(vgpath_t));
  if (mem == nullptr) return nullptr;
  vgpath_t* ctx = new (mem) vgpath_t();
  // The renderer table is copied by value, so the caller's struct need not outlive the context.
  ctx->renderer = *renderer;
  ctx->nstates = 1;
  vgpath_reset(ctx);
  ctx->tess_tol = TESS_TOLERANCE;
  ctx->dist_tol = DIST_TOLERANCE;
  // A `create` callback that returns 0 means failure: the half-built context is torn down and null
  // returned.
  if (ctx->renderer.create != nullptr && ctx->renderer.create(ctx->renderer.user) == 0) {
    ctx->~vgpath_t();
    ve_mem_free(mem);
    return nullptr;
  }
  return ctx;
}

void vgpath_destroy(vgpath_t* ctx) {
  if (ctx == nullptr) return;
  // A null name matches every entry, so this frees all font name copies before the memory goes.
  vgpath_delete_font(ctx, nullptr);
  if (ctx->renderer.destroy != nullptr) ctx->renderer.destroy(ctx->renderer.user);
  ctx->~vgpath_t();
  ve_mem_free(ctx);
}

vgpath_renderer_t* vgpath_renderer(vgpath_t* ctx) {
  return &ctx->renderer;
}

// Starting a frame discards all saved levels. Example: with ratio 2 the flattening tolerance
// becomes 0.015 and the merge distance 0.005, matching the denser device grid. A non-positive
// ratio counts as 1.
void vgpath_begin_frame(vgpath_t* ctx, float w, float h, float ratio, int orientation) {
  ctx->nstates = 1;
  vgpath_reset(ctx);
  if (ratio <= 0) ratio = 1.0f;
  ctx->tess_tol = TESS_TOLERANCE / ratio;
  ctx->dist_tol = DIST_TOLERANCE / ratio;
  if (ctx->renderer.viewport != nullptr) ctx->renderer.viewport(ctx->renderer.user, w, h, ratio);
  if (ctx->renderer.set_orientation != nullptr) {
    ctx->renderer.set_orientation(ctx->renderer.user, orientation);
  }
}

void vgpath_end_frame(vgpath_t* ctx) {
  if (ctx->renderer.flush != nullptr) ctx->renderer.flush(ctx->renderer.user);
}

void vgpath_cancel_frame(vgpath_t* ctx) {
  if (ctx->renderer.cancel != nullptr) ctx->renderer.cancel(ctx->renderer.user);
}

void vgpath_save(vgpath_t* ctx) {
  // Past `VGPATH_MAX_STATES` levels the call does nothing.
  if (ctx->nstates >= VGPATH_MAX_STATES) return;
  ctx->states[ctx->nstates] = ctx->states[ctx->nstates - 1];
  ctx->nstates++;
}

void vgpath_restore(vgpath_t* ctx) {
  // The base level is never popped.
  if (ctx->nstates > 1) ctx->nstates--;
}

void vgpath_stroke_color(vgpath_t* ctx, vgpath_color_t c) {
  state_of(ctx)->stroke = solid_paint(c);
}

void vgpath_fill_color(vgpath_t* ctx, vgpath_color_t c) {
  state_of(ctx)->fill = solid_paint(c);
}

void vgpath_stroke_paint(vgpath_t* ctx, vgpath_paint_t paint) {
  state_t* s = state_of(ctx);
  s->stroke = paint;
  // The paint's own frame is followed by the current transform, so gradient and pattern
  // coordinates given in user space land in the same device space as the recorded path.
  xform_multiply(s->stroke.xform, s->xform);
}

void vgpath_fill_paint(vgpath_t* ctx, vgpath_paint_t paint) {
  state_t* s = state_of(ctx);
  s->fill = paint;
  xform_multiply(s->fill.xform, s->xform);
}

void vgpath_stroke_width(vgpath_t* ctx, float width) {
  state_of(ctx)->stroke_width = width;
}

void vgpath_miter_limit(vgpath_t* ctx, float limit) {
  state_of(ctx)->miter_limit = limit;
}

void vgpath_line_cap(vgpath_t* ctx, int cap) {
  state_of(ctx)->line_cap = cap;
  // The cap goes to the renderer at call time, as well as into the state.
  if (ctx->renderer.set_line_cap != nullptr) ctx->renderer.set_line_cap(ctx->renderer.user, cap);
}

void vgpath_line_join(vgpath_t* ctx, int join) {
  state_of(ctx)->line_join = join;
  if (ctx->renderer.set_line_join != nullptr) {
    ctx->renderer.set_line_join(ctx->renderer.user, join);
  }
}

void vgpath_global_alpha(vgpath_t* ctx, float alpha) {
  state_of(ctx)->alpha = alpha;
}

/* ---- transforms of the state ---- */

void vgpath_reset_transform(vgpath_t* ctx) {
  xform_identity(state_of(ctx)->xform);
}

void vgpath_transform(vgpath_t* ctx, float a, float b, float c, float d, float e, float f) {
  // Premultiplied, so this transform acts on coordinates before the existing one, as in canvas
  // APIs.
  float t[6] = {a, b, c, d, e, f};
  xform_premultiply(state_of(ctx)->xform, t);
}

void vgpath_translate(vgpath_t* ctx, float x, float y) {
  vgpath_transform(ctx, 1, 0, 0, 1, x, y);
}

void vgpath_rotate(vgpath_t* ctx, float angle) {
  // Angle in radians; positive angles turn x towards y.
  float c = cosf(angle), s = sinf(angle);
  vgpath_transform(ctx, c, s, -s, c, 0, 0);
}

void vgpath_scale(vgpath_t* ctx, float x, float y) {
  vgpath_transform(ctx, x, 0, 0, y, 0, 0);
}

void vgpath_current_transform(vgpath_t* ctx, float* xform) {
  memcpy(xform, state_of(ctx)->xform, sizeof(float) * 6);
}

/* ---- paints ---- */

vgpath_paint_t vgpath_linear_gradient(vgpath_t*, float sx, float sy, float ex, float ey,
                                      vgpath_color_t inner, vgpath_color_t outer) {
  // The direction is normalised; a start and end closer than 0.0001 fall back to straight down.
  // Example: (0, 0) to (100, 0) gives d = 100, xform {0, -1, 1, 0, -FAR, 0}, extent[1] = FAR + 50
  // and feather 100, the gradient's length. The feather never goes below 1.
  vgpath_paint_t p = solid_paint(inner);
  p.outer_color = outer;
  float dx = ex - sx, dy = ey - sy, d = sqrtf(dx * dx + dy * dy);
  if (d > 0.0001f) {
    dx /= d, dy /= d;
  } else {
    dx = 0, dy = 1;
  }
  // The frame's y axis runs along the gradient; its origin sits far behind the start so that the
  // extent can carry the length.
  p.xform[0] = dy, p.xform[1] = -dx;
  p.xform[2] = dx, p.xform[3] = dy;
  p.xform[4] = sx - dx * VGPATH_LINEAR_FAR;
  p.xform[5] = sy - dy * VGPATH_LINEAR_FAR;
  p.extent[0] = VGPATH_LINEAR_FAR;
  p.extent[1] = VGPATH_LINEAR_FAR + d * 0.5f;
  p.radius = 0;
  p.feather = d > 1.0f ? d : 1.0f;
  return p;
}

vgpath_paint_t vgpath_radial_gradient(vgpath_t*, float cx, float cy, float inr, float outr,
                                      vgpath_color_t inner, vgpath_color_t outer) {
  vgpath_paint_t p = solid_paint(inner);
  p.outer_color = outer;
  p.xform[4] = cx, p.xform[5] = cy;
  // The paint is a ring at the mean radius whose feather is the ring width. Example: inner 10 and
  // outer 30 give r = 20 and feather 20.
  float r = (inr + outr) * 0.5f;
  p.extent[0] = r, p.extent[1] = r;
  p.radius = r;
  p.feather = outr - inr;
  return p;
}

vgpath_paint_t vgpath_image_pattern(vgpath_t*, float ox, float oy, float w, float h, float angle,
                                    int image, float alpha) {
  // A white paint whose alpha is the pattern's opacity. The frame rotates by `angle` about (ox,
  // oy), the extent is the drawn image size, and `image` selects the texture.
  vgpath_paint_t p = solid_paint({1, 1, 1, alpha});
  float c = cosf(angle), s = sinf(angle);
  p.xform[0] = c, p.xform[1] = s, p.xform[2] = -s, p.xform[3] = c;
  p.xform[4] = ox, p.xform[5] = oy;
  p.extent[0] = w, p.extent[1] = h;
  p.feather = 0;
  p.image = image;
  return p;
}

/* ---- scissor ---- */

void vgpath_scissor(vgpath_t* ctx, float x, float y, float w, float h) {
  state_t* s = state_of(ctx);
  // Negative sizes clamp to zero. The scissor is stored as a centre frame followed by the current
  // transform, plus half extents. Example: (10, 20, 100, 50) gives centre (60, 45) and extent (50,
  // 25).
  w = w > 0 ? w : 0;
  h = h > 0 ? h : 0;
  xform_identity(s->scissor.xform);
  s->scissor.xform[4] = x + w * 0.5f;
  s->scissor.xform[5] = y + h * 0.5f;
  xform_multiply(s->scissor.xform, s->xform);
  s->scissor.extent[0] = w * 0.5f;
  s->scissor.extent[1] = h * 0.5f;
}

void vgpath_reset_scissor(vgpath_t* ctx) {
  state_t* s = state_of(ctx);
  // The negative extents alone mark the scissor as off; the zeroed frame is not read while they
  // stay negative.
  memset(s->scissor.xform, 0, sizeof(s->scissor.xform));
  s->scissor.extent[0] = -1.0f;
  s->scissor.extent[1] = -1.0f;
}

// The scissor's box in the current user space; false without a scissor.
static bool scissor_box(vgpath_t* ctx, float* box) {
  state_t* s = state_of(ctx);
  if (s->scissor.extent[0] < 0) return false;
  float inv[6], t[6];
  // The device-space scissor frame times the inverse of the current transform expresses the
  // scissor in today's user space. Its axis-aligned bounding box has half sizes |t0|·ex + |t2|·ey
  // and |t1|·ex + |t3|·ey, so a 90° turn swaps width and height.
  memcpy(t, s->scissor.xform, sizeof(t));
  xform_inverse(inv, s->xform);
  xform_multiply(t, inv);
  float ex = s->scissor.extent[0], ey = s->scissor.extent[1];
  float tex = ex * fabsf(t[0]) + ey * fabsf(t[2]);
  float tey = ex * fabsf(t[1]) + ey * fabsf(t[3]);
  box[0] = t[4] - tex, box[1] = t[5] - tey, box[2] = tex * 2, box[3] = tey * 2;
  return true;
}

void vgpath_intersect_scissor(vgpath_t* ctx, float* x, float* y, float* w, float* h) {
  float box[4];
  // Without a scissor the request becomes the scissor unchanged.
  if (!scissor_box(ctx, box)) {
    vgpath_scissor(ctx, *x, *y, *w, *h);
    return;
  }
  // Example: an existing box (0, 0, 100, 100) and a request (50, 50, 100, 100) give (50, 50, 50,
  // 50). Disjoint boxes give zero width or height, not a negative one. The result is written back
  // to the caller and installed.
  float minx = fmaxf(*x, box[0]), miny = fmaxf(*y, box[1]);
  float maxx = fminf(*x + *w, box[0] + box[2]), maxy = fminf(*y + *h, box[1] + box[3]);
  *x = minx, *y = miny;
  *w = fmaxf(0.0f, maxx - minx);
  *h = fmaxf(0.0f, maxy - miny);
  vgpath_scissor(ctx, *x, *y, *w, *h);
}

void vgpath_get_scissor(vgpath_t* ctx, float* x, float* y, float* w, float* h) {
  float box[4];
  // With no scissor only w and h are written (as 0); x and y keep the caller's values.
  if (!scissor_box(ctx, box)) {
    *w = 0, *h = 0;
    return;
  }
  *x = box[0], *y = box[1], *w = box[2], *h = box[3];
}

/* ---- path building ---- */

static void append(vgpath_t* ctx, int cmd, const vpt_t* pts, int npts) {
  // Reserves one float for the code and two per point. On allocation failure the command is
  // dropped and nothing else changes.
  float* p = ctx->commands.grow(1 + npts * 2);
  if (p == nullptr) return;
  *p++ = (float)cmd;
  // Points are transformed now, with whatever transform is in force; later transform calls do not
  // move them.
  const float* t = state_of(ctx)->xform;
  for (int i = 0; i < npts; i++) {
    vpt_t d = xform_point(t, pts[i].x, pts[i].y);
    *p++ = d.x;
    *p++ = d.y;
  }
  // Close commands carry no point, so the current point stays where the last point left it.
  if (npts > 0) ctx->last_x = p[-2], ctx->last_y = p[-1];
}

void vgpath_begin_path(vgpath_t* ctx) {
  // Only the command stream is emptied; `last_x` and `last_y` keep their old values.
  ctx->commands.clear();
}

void vgpath_move_to(vgpath_t* ctx, float x, float y) {
  vpt_t p = {x, y};
  append(ctx, VGPATH_CMD_MOVE, &p, 1);
}

void vgpath_line_to(vgpath_t* ctx, float x, float y) {
  vpt_t p = {x, y};
  append(ctx, VGPATH_CMD_LINE, &p, 1);
}

void vgpath_bezier_to(vgpath_t* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y) {
  vpt_t p[3] = {{c1x, c1y}, {c2x, c2y}, {x, y}};
  append(ctx, VGPATH_CMD_BEZIER, p, 3);
}

// The current point in user space.
static vpt_t current_point(vgpath_t* ctx) {
  float inv[6];
  xform_inverse(inv, state_of(ctx)->xform);
  return xform_point(inv, ctx->last_x, ctx->last_y);
}

void vgpath_quad_to(vgpath_t* ctx, float cx, float cy, float x, float y) {
  // Needs a current point, so an empty path ignores the call. The quadratic becomes the equal
  // cubic, with controls two thirds of the way towards `c`. Example: p0 (0, 0), c (30, 0) and end
  // (30, 30) give controls (20, 0) and (30, 10).
  if (ctx->commands.size == 0) return;
  // Taken back to user space because `vgpath_bezier_to` applies the transform again.
  vpt_t p0 = current_point(ctx);
  vgpath_bezier_to(ctx, p0.x + 2.0f / 3.0f * (cx - p0.x), p0.y + 2.0f / 3.0f * (cy - p0.y),
                   x + 2.0f / 3.0f * (cx - x), y + 2.0f / 3.0f * (cy - y), x, y);
}

void vgpath_close_path(vgpath_t* ctx) {
  append(ctx, VGPATH_CMD_CLOSE, nullptr, 0);
}

void vgpath_path_winding(vgpath_t* ctx, int dir) {
  // Stored as a float in the stream; `flatten` applies it to whichever path is last when the
  // command is replayed.
  float* p = ctx->commands.grow(2);
  if (p == nullptr) return;
  p[0] = (float)VGPATH_CMD_WINDING;
  p[1] = (float)dir;
}

// A half circle must come out as two segments even when float rounding makes the sweep a hair
// above π, hence the small allowance before rounding up.
static int arc_segments(double sweep) {
  // One cubic per quarter turn, clamped to 1..5. Example: a sweep of π plus rounding gives
  // ceil(2.0000001 - 0.000001) = 2, and a full turn gives 4.
  int n = (int)ceil(fabs(sweep) / (M_PI / 2) - 1e-6);
  return n < 1 ? 1 : (n > 5 ? 5 : n);
}

void vgpath_arc(vgpath_t* ctx, float cx, float cy, float r, float a0, float a1, int dir) {
  // The sweep is normalised to be positive for CW and negative for CCW, and any sweep of a full
  // turn or more becomes exactly one full turn. Example: a0 = 0, a1 = -π/2 with CW gives 3π/2,
  // which is three segments.
  double da = (double)a1 - a0;
  if (dir == VGPATH_CW) {
    if (fabs(da) >= 2 * M_PI) {
      da = 2 * M_PI;
    } else {
      while (da < 0) da += 2 * M_PI;
    }
  } else {
    if (fabs(da) >= 2 * M_PI) {
      da = -2 * M_PI;
    } else {
      while (da > 0) da -= 2 * M_PI;
    }
  }
  int n = arc_segments(da);
  double step = da / n;
  // Control-point distance along the tangent for a cubic spanning one step.
  double k = fabs(4.0 / 3.0 * (1 - cos(step / 2)) / sin(step / 2));
  // A zero sweep gives a zero step and 0/0, which this turns into straight chords.
  if (!std::isfinite(k)) k = 0;
  // The tangent (-dy, dx) points towards increasing angle, so a negative step needs it reversed.
  if (dir == VGPATH_CCW) k = -k;
  float px = 0, py = 0, ptx = 0, pty = 0;
  for (int i = 0; i <= n; i++) {
    double a = a0 + step * i;
    float dx = (float)cos(a), dy = (float)sin(a);
    float x = cx + dx * r, y = cy + dy * r;
    float tx = (float)(-dy * r * k), ty = (float)(dx * r * k);
    // The first arc point joins an existing path with a line, or starts a new one when the stream
    // is empty.
    if (i == 0) {
      if (ctx->commands.size > 0) {
        vgpath_line_to(ctx, x, y);
      } else {
        vgpath_move_to(ctx, x, y);
      }
    } else {
      // Controls are the previous point pushed along its tangent and the new point pulled back
      // along its own.
      vgpath_bezier_to(ctx, px + ptx, py + pty, x - tx, y - ty, x, y);
    }
    px = x, py = y, ptx = tx, pty = ty;
  }
}

void vgpath_arc_to(vgpath_t* ctx, float x1, float y1, float x2, float y2, float radius) {
  // Needs a current point. Legs or a radius shorter than the merge distance degrade to a line to
  // the corner.
  if (ctx->commands.size == 0) return;
  vpt_t p0 = current_point(ctx);
  float ux = p0.x - x1, uy = p0.y - y1, vx = x2 - x1, vy = y2 - y1;
  float ul = sqrtf(ux * ux + uy * uy), vl = sqrtf(vx * vx + vy * vy);
  if (ul < ctx->dist_tol || vl < ctx->dist_tol || radius < ctx->dist_tol) {
    vgpath_line_to(ctx, x1, y1);
    return;
  }
  ux /= ul, uy /= ul, vx /= vl, vy /= vl;
  float cosa = ux * vx + uy * vy;
  cosa = cosa > 1 ? 1 : (cosa < -1 ? -1 : cosa);
  // `a` is the angle between the two legs and `d` is the distance from the corner to each tangent
  // point. Example: (0, 0), corner (100, 0), end (100, 100) and radius 10 give a = π/2 and d = 10,
  // tangent points (90, 0) and (100, 10), centre (90, 10), and a CW quarter arc.
  float a = acosf(cosa);
  float d = radius / tanf(a / 2);
  // Written as a negation so that an infinite or NaN distance, as from collinear legs where tan(0)
  // = 0, also falls back to a line.
  if (!(d < 10000.0f)) {
    vgpath_line_to(ctx, x1, y1);
    return;
  }
  // The centre sits off the first tangent point on the side of the second leg.
  float nx = -uy, ny = ux;
  if (nx * vx + ny * vy < 0) nx = -nx, ny = -ny;
  float t0x = x1 + ux * d, t0y = y1 + uy * d, t1x = x1 + vx * d, t1y = y1 + vy * d;
  float cx = t0x + nx * radius, cy = t0y + ny * radius;
  float a0 = atan2f(t0y - cy, t0x - cx), a1 = atan2f(t1y - cy, t1x - cx);
  float cross = (t0x - cx) * (t1y - cy) - (t0y - cy) * (t1x - cx);
  vgpath_arc(ctx, cx, cy, radius, a0, a1, cross > 0 ? VGPATH_CW : VGPATH_CCW);
}

void vgpath_rect(vgpath_t* ctx, float x, float y, float w, float h) {
  // Corners are visited down, right, then up; for a unit square this order gives a positive
  // `polygon_area`.
  vgpath_move_to(ctx, x, y);
  vgpath_line_to(ctx, x, y + h);
  vgpath_line_to(ctx, x + w, y + h);
  vgpath_line_to(ctx, x + w, y);
  vgpath_close_path(ctx);
}

void vgpath_rounded_rect(vgpath_t* ctx, float x, float y, float w, float h, float r) {
  // Radii under 0.1 draw square corners. Otherwise the radius is capped at half of each side and
  // takes the sign of w or h, so negative sizes mirror the corners. Example: w = 100, h = 40, r =
  // 30 give rx = 30 and ry = 20.
  if (r < 0.1f) {
    vgpath_rect(ctx, x, y, w, h);
    return;
  }
  float rx = fminf(r, fabsf(w) * 0.5f) * (w < 0 ? -1.0f : 1.0f);
  float ry = fminf(r, fabsf(h) * 0.5f) * (h < 0 ? -1.0f : 1.0f);
  float kx = rx * (1 - KAPPA90), ky = ry * (1 - KAPPA90);
  vgpath_move_to(ctx, x, y + ry);
  vgpath_line_to(ctx, x, y + h - ry);
  vgpath_bezier_to(ctx, x, y + h - ky, x + kx, y + h, x + rx, y + h);
  vgpath_line_to(ctx, x + w - rx, y + h);
  vgpath_bezier_to(ctx, x + w - kx, y + h, x + w, y + h - ky, x + w, y + h - ry);
  vgpath_line_to(ctx, x + w, y + ry);
  vgpath_bezier_to(ctx, x + w, y + ky, x + w - kx, y, x + w - rx, y);
  vgpath_line_to(ctx, x + rx, y);
  vgpath_bezier_to(ctx, x + kx, y, x, y + ky, x, y + ry);
  vgpath_close_path(ctx);
}

void vgpath_ellipse(vgpath_t* ctx, float cx, float cy, float rx, float ry) {
  // Four quarter-ellipse cubics, starting and ending at the leftmost point.
  float kx = rx * KAPPA90, ky = ry * KAPPA90;
  vgpath_move_to(ctx, cx - rx, cy);
  vgpath_bezier_to(ctx, cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry);
  vgpath_bezier_to(ctx, cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy);
  vgpath_bezier_to(ctx, cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry);
  vgpath_bezier_to(ctx, cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy);
  vgpath_close_path(ctx);
}

void vgpath_circle(vgpath_t* ctx, float cx, float cy, float r) {
  vgpath_ellipse(ctx, cx, cy, r, r);
}

const float* vgpath_commands(vgpath_t* ctx, int* count) {
  *count = ctx->commands.size;
  return ctx->commands.data;
}

/* ---- flattening ---- */

static void add_path(vgpath_t* ctx) {
  // A new path starts at the current end of `points` and defaults to CCW winding.
  vgpath_path_t p;
  memset(&p, 0, sizeof(p));
  p.first = ctx->points.size;
  p.winding = VGPATH_CCW;
  ctx->paths.push(p);
}

static void add_point(vgpath_t* ctx, float x, float y) {
  // The second test catches a failed push inside `add_path`.
  if (ctx->paths.size == 0) add_path(ctx);
  if (ctx->paths.size == 0) return;
  vgpath_path_t& path = ctx->paths.back();
  if (path.count > 0) {
    const vpt_t& last = ctx->points.back();
    float dx = x - last.x, dy = y - last.y;
    // Points within the merge distance of the previous one are dropped, so duplicates never reach
    // the renderer.
    if (dx * dx + dy * dy < ctx->dist_tol * ctx->dist_tol) return;
  }
  // `count` grows only when the push succeeded.
  if (ctx->points.push({x, y})) path.count++;
}

// Uniform steps, as many as keep the chord within the tolerance of the curve: a cubic's chord
// error over a step of 1/n is at most max|B''| / (8 n²), and |B''| ≤ 6 × the largest second
// difference of the control points.
static void flatten_bezier(vgpath_t* ctx, float x0, float y0, const float* c) {
  // Example: with a largest second difference of 100 and tolerance 0.03, 0.75·100/0.03 = 2500, so
  // 50 steps. The count is clamped to 1..1000, and NaN gives 1. The start point is not added
  // again; the end point is always offered, though it may be merged.
  float x1 = c[0], y1 = c[1], x2 = c[2], y2 = c[3], x3 = c[4], y3 = c[5];
  float ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
  float bx = x1 - 2 * x2 + x3, by = y1 - 2 * y2 + y3;
  float m = fmaxf(sqrtf(ax * ax + ay * ay), sqrtf(bx * bx + by * by));
  float nf = ceilf(sqrtf(0.75f * m / ctx->tess_tol));
  int n = !(nf >= 1) ? 1 : (nf > 1000 ? 1000 : (int)nf);
  float dt = 1.0f / (float)n;
  for (int i = 1; i < n; i++) {
    float t = dt * (float)i, u = 1 - t;
    float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    add_point(ctx, w0 * x0 + w1 * x1 + w2 * x2 + w3 * x3, w0 * y0 + w1 * y1 + w2 * y2 + w3 * y3);
  }
  add_point(ctx, x3, y3);
}

static float polygon_area(const vpt_t* pts, int n) {
  // Fan triangulation from the first point; the sign gives the orientation. Example: (0, 0), (0,
  // 1), (1, 1), (1, 0) gives 1.
  float area = 0;
  for (int i = 2; i < n; i++) {
    const vpt_t &a = pts[0], &b = pts[i - 1], &c = pts[i];
    area += (c.x - a.x) * (b.y - a.y) - (b.x - a.x) * (c.y - a.y);
  }
  return area * 0.5f;
}

static void reverse_points(vpt_t* pts, int n) {
  for (int i = 0, j = n - 1; i < j; i++, j--) {
    vpt_t t = pts[i];
    pts[i] = pts[j];
    pts[j] = t;
  }
}

static void flatten(vgpath_t* ctx) {
  ctx->points.clear();
  ctx->paths.clear();
  const float* c = ctx->commands.data;
  int i = 0, n = ctx->commands.size;
  float x = 0, y = 0;
  // Replays the device-space stream, tracking the pen position in x and y.
  while (i < n) {
    switch ((int)c[i]) {
      case VGPATH_CMD_MOVE:
        add_path(ctx);
        add_point(ctx, c[i + 1], c[i + 2]);
        x = c[i + 1], y = c[i + 2];
        i += 3;
        break;
      case VGPATH_CMD_LINE:
        add_point(ctx, c[i + 1], c[i + 2]);
        x = c[i + 1], y = c[i + 2];
        i += 3;
        break;
      case VGPATH_CMD_BEZIER:
        // A curve with no path before it starts one at the pen, which is (0, 0) at the beginning
        // of the stream.
        if (ctx->paths.size == 0) add_point(ctx, x, y);
        flatten_bezier(ctx, x, y, c + i + 1);
        x = c[i + 5], y = c[i + 6];
        i += 7;
        break;
      case VGPATH_CMD_CLOSE:
        if (ctx->paths.size > 0) ctx->paths.back().closed = 1;
        i += 1;
        break;
      case VGPATH_CMD_WINDING:
        if (ctx->paths.size > 0) ctx->paths.back().winding = (uint8_t)c[i + 1];
        i += 2;
        break;
      default:
        // An unknown code stops the replay and also skips the closing pass below.
        return;
    }
  }
  // A path that ends where it began is closed.
  for (int k = 0; k < ctx->paths.size; k++) {
    vgpath_path_t& p = ctx->paths[k];
    if (p.count < 2) continue;
    const vpt_t &a = ctx->points[p.first], &b = ctx->points[p.first + p.count - 1];
    float dx = a.x - b.x, dy = a.y - b.y;
    if (dx * dx + dy * dy < ctx->dist_tol * ctx->dist_tol) {
      // The duplicate end point is dropped and the path marked closed. Example: a rect ends with
      // its close on the start, so only the close flag changes; a circle's last cubic ends on its
      // first point, so four-or-more points lose the repeat.
      p.count--;
      p.closed = 1;
    }
  }
}

// Lays out the vertex lists after every path's points are known, so no pointer moves later.
static bool build_vertices(vgpath_t* ctx, bool for_stroke) {
  // Sized for every point plus a possible closing vertex, and grown once, so the pointers stored
  // in the paths stay valid.
  int total = 0;
  for (int k = 0; k < ctx->paths.size; k++) total += ctx->paths[k].count + 1;
  ctx->verts.clear();
  vgpath_vertex_t* v = ctx->verts.grow(total);
  if (v == nullptr) return false;
  for (int k = 0; k < ctx->paths.size; k++) {
    vgpath_path_t& p = ctx->paths[k];
    vpt_t* pts = ctx->points.data + p.first;
    // For fills, point order is reversed in place so that CCW paths end up with positive area and
    // CW paths with negative area.
    if (!for_stroke && p.count > 2) {
      float area = polygon_area(pts, p.count);
      if ((p.winding == VGPATH_CCW && area < 0) || (p.winding == VGPATH_CW && area > 0)) {
        reverse_points(pts, p.count);
      }
    }
    vgpath_vertex_t* start = v;
    for (int j = 0; j < p.count; j++) *v++ = {pts[j].x, pts[j].y, 0.5f, 1.0f};
    // A closed stroke repeats its first point so the renderer draws the closing edge.
    if (for_stroke && p.closed && p.count > 0) *v++ = {pts[0].x, pts[0].y, 0.5f, 1.0f};
    int nv = (int)(v - start);
    p.fill = for_stroke ? nullptr : start;
    p.nfill = for_stroke ? 0 : nv;
    p.stroke = for_stroke ? start : nullptr;
    p.nstroke = for_stroke ? nv : 0;
  }
  return true;
}

static vgpath_paint_t paint_with_alpha(const vgpath_paint_t& paint, float alpha) {
  vgpath_paint_t p = paint;
  // The global alpha scales both ends of the paint, so gradients and patterns fade as a whole.
  p.inner_color.a *= alpha;
  p.outer_color.a *= alpha;
  return p;
}

void vgpath_fill(vgpath_t* ctx) {
  state_t* s = state_of(ctx);
  // Paths hold pointers into `verts`; they stay valid only until the next fill, stroke or
  // `vgpath_clear_cache`.
  flatten(ctx);
  if (!build_vertices(ctx, false) || ctx->renderer.fill == nullptr) return;
  vgpath_paint_t paint = paint_with_alpha(s->fill, s->alpha);
  float bounds[4] = {0, 0, 0, 0};
  ctx->renderer.fill(ctx->renderer.user, &paint, 0, &s->scissor, 0.0f, bounds, ctx->paths.data,
                     ctx->paths.size);
}

void vgpath_stroke(vgpath_t* ctx) {
  state_t* s = state_of(ctx);
  flatten(ctx);
  if (!build_vertices(ctx, true) || ctx->renderer.stroke == nullptr) return;
  vgpath_paint_t paint = paint_with_alpha(s->stroke, s->alpha);
  // The vertices are already in device space, so the width is scaled to match. Example: width 2
  // under scale(3, 1) becomes 4.
  float width = s->stroke_width * xform_average_scale(s->xform);
  ctx->renderer.stroke(ctx->renderer.user, &paint, 0, &s->scissor, 0.0f, width, ctx->paths.data,
                       ctx->paths.size);
}

/* ---- images ---- */

int vgpath_create_image_raw(vgpath_t* ctx, int w, int h, int kind, int stride, int alpha_mode,
                            int orientation, const uint8_t* pixels) {
  // Yields 0 when the renderer has no texture creation.
  if (ctx->renderer.create_texture == nullptr) return 0;
  return ctx->renderer.create_texture(ctx->renderer.user, kind, w, h, stride, alpha_mode,
                                      orientation, pixels);
}

int vgpath_find_image(vgpath_t* ctx, const void* pixels) {
  // Looks the image up by its pixel buffer; -1 when the renderer cannot search.
  if (ctx->renderer.find_texture == nullptr) return -1;
  return ctx->renderer.find_texture(ctx->renderer.user, pixels);
}

void vgpath_update_image(vgpath_t* ctx, int image, const uint8_t* pixels) {
  if (ctx->renderer.update_texture == nullptr) return;
  // The whole image is replaced, from (0, 0) at the size the renderer reports; without a size
  // query w and h stay 0.
  int w = 0, h = 0;
  vgpath_image_size(ctx, image, &w, &h);
  ctx->renderer.update_texture(ctx->renderer.user, image, 0, 0, w, h, pixels);
}

void vgpath_image_size(vgpath_t* ctx, int image, int* w, int* h) {
  if (ctx->renderer.get_texture_size == nullptr) return;
  ctx->renderer.get_texture_size(ctx->renderer.user, image, w, h);
}

void vgpath_delete_image(vgpath_t* ctx, int image) {
  if (ctx->renderer.delete_texture == nullptr) return;
  ctx->renderer.delete_texture(ctx->renderer.user, image);
}

void vgpath_clear_cache(vgpath_t* ctx) {
  if (ctx->renderer.clear_cache != nullptr) ctx->renderer.clear_cache(ctx->renderer.user);
  // Releases the scratch buffers; the next fill or stroke rebuilds them.
  ctx->points.release();
  ctx->paths.release();
  ctx->verts.release();
}

/* ---- fonts: names only ---- */

int vgpath_create_font_mem(vgpath_t* ctx, const char* name, const uint8_t* data, int size,
                           int) {
  // Only the name is recorded; `data` and `size` are checked for presence and otherwise ignored.
  // Ids count up from `next_font_id` and are not reused after a delete.
  if (name == nullptr || data == nullptr || size <= 0) return -1;
  char* copy = ve_strdup(name);
  if (copy == nullptr) return -1;
  int id = ctx->next_font_id;
  if (!ctx->fonts.push({copy, id})) {
    ve_mem_free(copy);
    return -1;
  }
  ctx->next_font_id++;
  return id;
}

int vgpath_find_font(vgpath_t* ctx, const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < ctx->fonts.size; i++) {
    // Names may repeat; the earliest entry wins.
    if (strcmp(ctx->fonts[i].name, name) == 0) return ctx->fonts[i].id;
  }
  return -1;
}

void vgpath_delete_font(vgpath_t* ctx, const char* name) {
  // Compacts the list in place, keeping the survivors in their order; a null name removes every
  // entry.
  int kept = 0;
  for (int i = 0; i < ctx->fonts.size; i++) {
    font_entry_t f = ctx->fonts[i];
    if (name == nullptr || strcmp(f.name, name) == 0) {
      ve_mem_free(f.name);
    } else {
      ctx->fonts[kept++] = f;
    }
  }
  ctx->fonts.size = kept;
  if (kept == 0) ctx->fonts.release();
}

void vgpath_font_face_id(vgpath_t* ctx, int font) {
  state_of(ctx)->font_id = font;
}

void vgpath_font_size(vgpath_t* ctx, float size) {
  state_of(ctx)->font_size = size;
}

void vgpath_text_align(vgpath_t* ctx, int align) {
  state_of(ctx)->text_align = align;
}

float vgpath_text(vgpath_t*, float x, float, const char*) {
  // Draws nothing and returns the start x unchanged.
  return x;
}

float vgpath_text_bounds(vgpath_t*, float, float, const char*, float* bounds) {
  // Reports an empty box and zero advance.
  if (bounds != nullptr) bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
  return 0;
}
