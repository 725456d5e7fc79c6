/*
 * Replays a parsed binary SVG through bsvg_visit. on_shape draws each basic shape and styles it at
 * once, while path shapes are built command by command in on_path_cmd and styled only at their end
 * command. One renderer_t carries state between the callbacks: the header's default style, the
 * current shape's style, the current point and the last control points, so the visit order of
 * records matters. arc_to turns arcs into cubic Beziers. bsvg_draw sets the viewport scale and
 * wraps the whole replay in a canvas save and restore.
 */
#include "graphics/svg/bsvg_draw.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

const float TWO_PI = 6.283185f;
const float FULL_CIRCLE = 6.2831855f;
const float HALF_PI = 1.5707963f;
const float DEG_TO_RAD = 0.017453292f;
// 4/3, the cubic control distance of a unit arc as a factor of tan(angle / 4).
const float CONTROL_FACTOR = 2.6666667f;

// Copies a value out of the record bytes with memcpy, so records need no alignment for the type
// read.
template <typename T>
T read_at(const void* p) {
  T v;
  memcpy(&v, p, sizeof(v));
  return v;
}

struct point_f {
  float x, y;
};

point_f operator+(point_f a, point_f b) { return {a.x + b.x, a.y + b.y}; }
// The reflection of c about p.
point_f reflect(point_f c, point_f p) { return {2 * p.x - c.x, 2 * p.y - c.y}; }

// Context passed to both visitor callbacks. bsvg_draw zero-initialises it, so the first path
// command is measured from the origin.
struct renderer_t {
  bsvg_header_t header;
  vgcanvas_t* vg;
  bsvg_shape_t shape;  // the current shape's style
  point_f p;           // current point, carried from path to path
  point_f cubic;       // last cubic control point
  point_f quad;        // last quadratic control point
  uint32_t last;       // type of the last command
};

const char* line_cap_name(uint8_t v) { return v == 'r' ? "round" : (v == 's' ? "square" : "butt"); }
const char* line_join_name(uint8_t v) { return v == 'r' ? "round" : (v == 'b' ? "bevel" : "miter"); }

// Applies the shape's style, where each field left at zero falls back to the header's, then fills
// and strokes the path built so far. A colour with zero alpha counts as unset, so when both shape
// and header leave a colour unset the canvas's current paint is used. A width of zero in both
// gives 1.
void finish_shape(renderer_t* r) {
  const bsvg_shape_t* s = &r->shape;
  const bsvg_header_t* h = &r->header;
  vgcanvas_t* vg = r->vg;
  uint8_t cap = s->line_cap != 0 ? s->line_cap : h->line_cap;
  if (cap != 0) vgcanvas_set_line_cap(vg, line_cap_name(cap));
  uint8_t join = s->line_join != 0 ? s->line_join : h->line_join;
  if (join != 0) vgcanvas_set_line_join(vg, line_join_name(join));
  uint8_t width = s->stroke_width != 0 ? s->stroke_width : h->stroke_width;
  vgcanvas_set_line_width(vg, width != 0 ? (float)width : 1.0f);
  if (s->fill.rgba.a != 0) {
    vgcanvas_set_fill_color(vg, s->fill);
  } else if (h->fill.rgba.a != 0) {
    vgcanvas_set_fill_color(vg, h->fill);
  }
  // no_fill suppresses only the fill call; the fill colour has already been set on the canvas.
  if (s->no_fill == 0) vgcanvas_fill(vg);
  if (s->stroke.rgba.a != 0) {
    vgcanvas_set_stroke_color(vg, s->stroke);
  } else if (h->stroke.rgba.a != 0) {
    vgcanvas_set_stroke_color(vg, h->stroke);
  }
  if (s->no_stroke == 0) vgcanvas_stroke(vg);
}

// Only whole x, y pairs are drawn: an odd count leaves its last float alone.
void draw_polyline(vgcanvas_t* vg, const uint8_t* record) {
  // size counts floats, not points. With a size of 5, points (v0, v1) and (v2, v3) are drawn, and
  // the loop stops at i = 4 because 4 + 1 < 5 fails.
  uint32_t n = read_at<uint32_t>(record + offsetof(bsvg_shape_polyline_t, size));
  // The floats follow the fixed record struct directly.
  const uint8_t* v = record + sizeof(bsvg_shape_polyline_t);
  for (uint32_t i = 0; i + 1 < n; i += 2) {
    float x = read_at<float>(v + i * sizeof(float));
    float y = read_at<float>(v + (i + 1) * sizeof(float));
    if (i == 0) {
      vgcanvas_move_to(vg, x, y);
    } else {
      vgcanvas_line_to(vg, x, y);
    }
  }
}

ret_t on_shape(void* ctx, const bsvg_shape_t* shape) {
  renderer_t* r = (renderer_t*)ctx;
  vgcanvas_t* vg = r->vg;
  const uint8_t* p = (const uint8_t*)shape;
  // The common shape header is copied first to learn the type. Each case then rereads the same
  // bytes as its own record struct.
  r->shape = read_at<bsvg_shape_t>(p);
  vgcanvas_begin_path(vg);
  switch (r->shape.type) {
    case BSVG_SHAPE_RECT: {
      bsvg_shape_rect_t s = read_at<bsvg_shape_rect_t>(p);
      vgcanvas_rounded_rect(vg, s.x, s.y, s.w, s.h, s.r);
      break;
    }
    case BSVG_SHAPE_CIRCLE: {
      bsvg_shape_circle_t s = read_at<bsvg_shape_circle_t>(p);
      vgcanvas_arc(vg, s.cx, s.cy, s.r, 0, FULL_CIRCLE, false);
      break;
    }
    case BSVG_SHAPE_ELLIPSE: {
      bsvg_shape_ellipse_t s = read_at<bsvg_shape_ellipse_t>(p);
      vgcanvas_ellipse(vg, s.cx, s.cy, s.rx, s.ry);
      break;
    }
    case BSVG_SHAPE_LINE: {
      bsvg_shape_line_t s = read_at<bsvg_shape_line_t>(p);
      vgcanvas_move_to(vg, s.x1, s.y1);
      vgcanvas_line_to(vg, s.x2, s.y2);
      break;
    }
    case BSVG_SHAPE_POLYLINE:
    case BSVG_SHAPE_POLYGON:
      draw_polyline(vg, p);
      // Only polygons close, joining the last point back to the first.
      if (r->shape.type == BSVG_SHAPE_POLYGON) vgcanvas_close_path(vg);
      break;
    default:
      // A path is finished by its end command; an empty shape draws nothing.
      return RET_OK;
  }
  // Basic shapes are styled and painted immediately; they do not move the current point r->p.
  finish_shape(r);
  return RET_OK;
}

// The angle from u to v, in [0, 2pi).
float angle_between(point_f u, point_f v) {
  // Example: u = (1, 0) and v = (0, -1) give a = 0 and b = -pi/2, so a > b and the result is 2pi -
  // pi/2 = 3pi/2.
  float a = std::atan2(u.y, u.x);
  float b = std::atan2(v.y, v.x);
  return a <= b ? b - a : TWO_PI - (a - b);
}

// An elliptical arc from the current point to end as cubic Beziers, through the centre form of
// the arc (endpoint-to-centre conversion).
void arc_to(renderer_t* r, float rx, float ry, float rotation, bool large_arc, bool sweep,
            point_f end) {
  point_f start = r->p;
  // Equal endpoints draw nothing, not even a line.
  if (start.x == end.x && start.y == end.y) return;
  // A zero radius turns the arc into a straight line to the end.
  if (rx == 0 || ry == 0) {
    vgcanvas_line_to(r->vg, end.x, end.y);
    return;
  }
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  float phi = rotation * DEG_TO_RAD;
  float cos_phi = std::cos(phi), sin_phi = std::sin(phi);
  // (x1, y1) is half the chord from end to start, rotated by -phi into the ellipse's own axes.
  float hx = (start.x - end.x) / 2, hy = (start.y - end.y) / 2;
  float x1 = cos_phi * hx + sin_phi * hy;
  float y1 = -sin_phi * hx + cos_phi * hy;

  float rr = rx * rx * ry * ry;
  float a = rx * rx * y1 * y1;
  float b = ry * ry * x1 * x1;
  float u = rr - a - b;
  float coefficient = 0;
  // u < 0 means the radii are too small to span start to end. Both radii are scaled by
  // sqrt(x1²/rx² + y1²/ry²) so the ellipse just fits, and the centre stays at the chord's midpoint
  // because coefficient stays 0.
  if (u < 0) {
    float grow = std::sqrt(1 - u / rr);
    rx *= grow;
    ry *= grow;
  } else {
    coefficient = std::sqrt(u / (a + b));
    // The sign picks which of the two possible centres is used: equal flags put it on one side of
    // the chord, differing flags on the other.
    if (large_arc == sweep) coefficient = -coefficient;
  }
  float cx1 = coefficient * rx * y1 / ry;
  float cy1 = -coefficient * ry * x1 / rx;
  float cx = cos_phi * cx1 - sin_phi * cy1 + (start.x + end.x) / 2;
  float cy = sin_phi * cx1 + cos_phi * cy1 + (start.y + end.y) / 2;

  // from and to are the start and end directions on the unit circle once radii and centre are
  // removed. theta is the start angle and delta the swept angle.
  point_f from = {(x1 - cx1) / rx, (y1 - cy1) / ry};
  point_f to = {(-x1 - cx1) / rx, (-y1 - cy1) / ry};
  float theta = angle_between({1, 0}, from);
  float delta = angle_between(from, to);
  // When sweep is false, a positive delta is moved back by a full turn, so the arc runs the
  // opposite way.
  if (!sweep && delta > 0) delta -= TWO_PI;
  if (sweep && delta < 0) delta += TWO_PI;
  // Degenerate numbers (too small or too large radii) give no finite angle: nothing to draw.
  if (!std::isfinite(delta) || !std::isfinite(theta)) return;

  // One cubic per quarter turn or less. Example: delta = 3pi/4 gives n = ceil(1.5) = 2 segments of
  // 3pi/8 each.
  uint32_t n = (uint32_t)std::ceil(std::fabs(delta) / HALF_PI);
  if (n == 0) return;
  float step = delta / (float)n;
  // k equals 4/3 * tan(step / 4), through tan(x / 2) = 2 sin²(x / 2) / sin(x) with x = step / 2. A
  // negative step gives a negative k, which flips the tangents to follow the direction.
  float k = CONTROL_FACTOR * std::sin(step / 4) * std::sin(step / 4) / std::sin(step / 2);
  point_f s = start;
  for (uint32_t i = 0; i < n; i++) {
    float c0 = std::cos(theta), s0 = std::sin(theta);
    float c1 = std::cos(theta + step), s1 = std::sin(theta + step);
    point_f e = {cos_phi * rx * c1 - sin_phi * ry * s1 + cx, sin_phi * rx * c1 + cos_phi * ry * s1 + cy};
    // cp1 leaves s along the ellipse's tangent at theta, and cp2 reaches e along the tangent at
    // theta + step. Both tangents come from the derivative of the rotated, scaled circle.
    point_f cp1 = {s.x + k * (-cos_phi * rx * s0 - sin_phi * ry * c0),
                   s.y + k * (-sin_phi * rx * s0 + cos_phi * ry * c0)};
    point_f cp2 = {e.x + k * (cos_phi * rx * s1 + sin_phi * ry * c1),
                   e.y + k * (sin_phi * rx * s1 - cos_phi * ry * c1)};
    vgcanvas_bezier_to(r->vg, cp1.x, cp1.y, cp2.x, cp2.y, e.x, e.y);
    // Each segment starts exactly where the previous one ended, so no gaps open between segments.
    s = e;
    theta += step;
  }
}

// A smooth command reflects a control point only after a command of the same family. These ranges
// depend on the cubic and quadratic command numbers being contiguous.
bool follows_cubic(uint32_t type) { return type >= BSVG_CMD_CUBIC && type <= BSVG_CMD_SCUBIC_REL; }
bool follows_quad(uint32_t type) { return type >= BSVG_CMD_QUAD && type <= BSVG_CMD_SQUAD_REL; }

ret_t on_path_cmd(void* ctx, const bsvg_cmd_t* cmd) {
  renderer_t* r = (renderer_t*)ctx;
  vgcanvas_t* vg = r->vg;
  uint32_t type = read_at<uint32_t>(cmd);
  bool rel = type % 2 == 0;  // the relative form of every command pair has the even number
  // For absolute commands the origin is (0, 0), so one addition serves both forms.
  point_f origin = rel ? r->p : point_f{0, 0};
  switch (type) {
    case BSVG_CMD_MOVE:
    case BSVG_CMD_MOVE_REL:
    case BSVG_CMD_LINE:
    case BSVG_CMD_LINE_REL: {
      bsvg_cmd_move_t c = read_at<bsvg_cmd_move_t>(cmd);
      r->p = origin + point_f{c.x, c.y};
      // This depends on the move pair being numbered below the line pair.
      if (type <= BSVG_CMD_MOVE_REL) {
        vgcanvas_move_to(vg, r->p.x, r->p.y);
      } else {
        vgcanvas_line_to(vg, r->p.x, r->p.y);
      }
      break;
    }
    case BSVG_CMD_HLINE:
    case BSVG_CMD_HLINE_REL:
      r->p.x = origin.x + read_at<bsvg_cmd_hline_t>(cmd).x;
      vgcanvas_line_to(vg, r->p.x, r->p.y);
      break;
    case BSVG_CMD_VLINE:
    case BSVG_CMD_VLINE_REL:
      r->p.y = origin.y + read_at<bsvg_cmd_vline_t>(cmd).y;
      vgcanvas_line_to(vg, r->p.x, r->p.y);
      break;
    case BSVG_CMD_CUBIC:
    case BSVG_CMD_CUBIC_REL: {
      bsvg_cmd_cubic_t c = read_at<bsvg_cmd_cubic_t>(cmd);
      point_f c1 = origin + point_f{c.x1, c.y1};
      point_f c2 = origin + point_f{c.x2, c.y2};
      r->p = origin + point_f{c.x, c.y};
      vgcanvas_bezier_to(vg, c1.x, c1.y, c2.x, c2.y, r->p.x, r->p.y);
      r->cubic = c2;
      break;
    }
    case BSVG_CMD_SCUBIC:
    case BSVG_CMD_SCUBIC_REL: {
      bsvg_cmd_scubic_t c = read_at<bsvg_cmd_scubic_t>(cmd);
      // After any other command, the first control point is the current point itself. Example: a
      // previous control point of (2, 0) and a current point of (3, 1) give (4, 2).
      point_f c1 = follows_cubic(r->last) ? reflect(r->cubic, r->p) : r->p;
      point_f c2 = origin + point_f{c.x2, c.y2};
      r->p = origin + point_f{c.x, c.y};
      vgcanvas_bezier_to(vg, c1.x, c1.y, c2.x, c2.y, r->p.x, r->p.y);
      r->cubic = c2;
      break;
    }
    case BSVG_CMD_QUAD:
    case BSVG_CMD_QUAD_REL: {
      bsvg_cmd_quad_t c = read_at<bsvg_cmd_quad_t>(cmd);
      point_f c1 = origin + point_f{c.x1, c.y1};
      r->p = origin + point_f{c.x, c.y};
      vgcanvas_quad_to(vg, c1.x, c1.y, r->p.x, r->p.y);
      r->quad = c1;
      break;
    }
    case BSVG_CMD_SQUAD:
    case BSVG_CMD_SQUAD_REL: {
      bsvg_cmd_squad_t c = read_at<bsvg_cmd_squad_t>(cmd);
      point_f c1 = follows_quad(r->last) ? reflect(r->quad, r->p) : r->p;
      r->p = origin + point_f{c.x, c.y};
      vgcanvas_quad_to(vg, c1.x, c1.y, r->p.x, r->p.y);
      r->quad = c1;
      break;
    }
    case BSVG_CMD_ARC:
    case BSVG_CMD_ARC_REL: {
      bsvg_cmd_arc_t c = read_at<bsvg_cmd_arc_t>(cmd);
      point_f end = (type == BSVG_CMD_ARC_REL ? r->p : point_f{0, 0}) + point_f{c.x, c.y};
      arc_to(r, c.rx, c.ry, c.rotation, c.large_arc != 0, c.sweep != 0, end);
      // The current point becomes end even when arc_to drew nothing.
      r->p = end;
      break;
    }
    case BSVG_CMD_CLOSE:
      vgcanvas_close_path(vg);
      break;
    case BSVG_CMD_END:
      // Path shapes are styled and painted here, because on_shape returned before finish_shape for
      // them.
      finish_shape(r);
      break;
    default:
      break;
  }
  // Recorded after every command, including unknown ones, so a smooth curve following any other
  // command starts from the current point.
  r->last = type;
  return RET_OK;
}

}  // namespace

ret_t bsvg_draw(bsvg_t* bsvg, vgcanvas_t* vg) {
  return_value_if_fail(bsvg != nullptr && bsvg->header != nullptr && vg != nullptr,
                       RET_BAD_PARAMS);
  renderer_t r = {};
  r.header = read_at<bsvg_header_t>(bsvg->header);
  r.vg = vg;
  vgcanvas_save(vg);
  const bsvg_header_t* h = &r.header;
  // The drawing is scaled only when all four sizes are non-zero. For example, w = 200 over
  // viewport_w = 100 gives sx = 2. Otherwise the drawing is at 1:1.
  bool sized = h->w != 0 && h->h != 0 && h->viewport_w != 0 && h->viewport_h != 0;
  float sx = sized ? (float)h->w / (float)h->viewport_w : 1.0f;
  float sy = sized ? (float)h->h / (float)h->viewport_h : 1.0f;
  vgcanvas_scale(vg, sx, sy);
  ret_t ret = bsvg_visit(bsvg, &r, on_shape, on_path_cmd);
  // Restored whatever bsvg_visit returns, so the scale does not reach the caller's later drawing.
  vgcanvas_restore(vg);
  return ret;
}
