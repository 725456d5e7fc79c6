// Stroke outlines: the left offset line forward, the end cap, the right offset line backward and
// the start cap make one polygon; a closed line gives two loops of opposite direction.
#include "graphics/vg/vgstroke.h"

#include <cmath>

namespace {

const float PI = 3.14159265358979323846f;
// Round caps and joins stay within this distance of the true arc, in pixels.
const float ARC_TOLERANCE = 0.02f;

typedef vgstroke_point_t pt;

struct frame_t {
  float dx, dy;  // unit direction of the segment
  float nx, ny;  // left normal scaled to the half width
  float len;
};

frame_t segment_frame(const pt& a, const pt& b, float hw) {
  float dx = b.x - a.x, dy = b.y - a.y, l = sqrtf(dx * dx + dy * dy);
  dx /= l, dy /= l;
  return {dx, dy, -dy * hw, dx * hw, l};
}

// How far the inner offset lines of a join reach back along each segment before they meet:
// the half width × tan(turn / 2); very large for a turn that nearly doubles back.
float inner_reach(const frame_t& a, const frame_t& b, float hw) {
  float cross = a.dx * b.dy - a.dy * b.dx, dot = a.dx * b.dx + a.dy * b.dy;
  return 1.0f + dot > 1e-6f ? hw * fabsf(cross) / (1.0f + dot) : INFINITY;
}

int arc_steps(float hw, float angle) {
  float a = fabsf(angle);
  float step = hw > ARC_TOLERANCE ? 2.0f * acosf(1.0f - ARC_TOLERANCE / hw) : PI;
  int n = (int)ceilf(a / step);
  return n < 1 ? 1 : (n > 128 ? 128 : n);
}

// Chord points sit this much outside the circle, so that the chords cross it and the polygon
// neither loses nor gains area on the whole.
float chord_radius(float hw, float step) {
  return 2.0f * hw / (1.0f + cosf(step * 0.5f));
}

// Points of the arc around c from angle a0 by sweep, both ends excluded.
void push_arc(vg_buffer<pt>& out, const pt& c, float hw, float a0, float sweep) {
  int n = arc_steps(hw, sweep);
  float rr = chord_radius(hw, fabsf(sweep) / (float)n);
  for (int i = 1; i < n; i++) {
    float a = a0 + sweep * (float)i / (float)n;
    out.push({c.x + cosf(a) * rr, c.y + sinf(a) * rr});
  }
}

}  // namespace

void vgstroke_init(vgstroke_t* s) {
  s->width = 1.0f;
  s->cap = VGSTROKE_CAP_BUTT;
  s->join = VGSTROKE_JOIN_BEVEL;
}

void vgstroke_release(vgstroke_t* s) {
  s->points.release();
  s->left.release();
  s->right.release();
}

// The point where the offset lines of a and b on one side meet: the miter point outside, the
// inner corner inside.
static pt offset_meet(const pt& p, const frame_t& a, const frame_t& b, float side, float hw) {
  float mx = (a.nx + b.nx) * 0.5f, my = (a.ny + b.ny) * 0.5f, m2 = mx * mx + my * my;
  float k = side * hw * hw / m2;
  return {p.x + mx * k, p.y + my * k};
}

// Adds the join at p between the frames a (incoming) and b (outgoing) on one side (side +1: left,
// -1: right) to out, in the direction of travel. On the inner side the outline cuts the corner
// where both offset lines meet when `meet_inside` says that point lies within both segments;
// otherwise it runs through the vertex, which fills correctly however short the segments are but
// covers the overlap of the two segments twice, and anti-aliased pixels there come out too dark.
static void add_join(const vgstroke_t* s, vg_buffer<pt>& out, const pt& p, const frame_t& a,
                     const frame_t& b, float side, float hw, bool meet_inside) {
  pt pa = {p.x + side * a.nx, p.y + side * a.ny};
  pt pb = {p.x + side * b.nx, p.y + side * b.ny};
  float cross = a.dx * b.dy - a.dy * b.dx, dot = a.dx * b.dx + a.dy * b.dy;
  if (fabsf(cross) < 1e-6f && dot > 0) {
    out.push(pa);
    return;
  }
  if (side * cross > 0) {
    if (meet_inside) {
      out.push(offset_meet(p, a, b, side, hw));
      return;
    }
    out.push(pa);
    out.push(p);
    out.push(pb);
    return;
  }
  out.push(pa);
  if (s->join == VGSTROKE_JOIN_MITER) {
    float mx = (a.nx + b.nx) * 0.5f, my = (a.ny + b.ny) * 0.5f, m2 = mx * mx + my * my;
    if (m2 * VGSTROKE_MITER_LIMIT * VGSTROKE_MITER_LIMIT >= hw * hw && m2 > 1e-12f) {
      out.push(offset_meet(p, a, b, side, hw));
    }
  } else if (s->join == VGSTROKE_JOIN_ROUND) {
    float a0 = atan2f(pa.y - p.y, pa.x - p.x);
    float sweep = atan2f(cross, dot);  // the turn, signed
    push_arc(out, p, hw, a0, sweep);
  }
  out.push(pb);
}

// Cap at p for travel direction f; from the side `from` (+1 left, -1 right) to the other side.
static void add_cap(const vgstroke_t* s, vg_buffer<pt>& out, const pt& p, const frame_t& f,
                    float from, float hw, bool at_end) {
  float ox = at_end ? f.dx * hw : -f.dx * hw, oy = at_end ? f.dy * hw : -f.dy * hw;
  pt a = {p.x + from * f.nx, p.y + from * f.ny}, b = {p.x - from * f.nx, p.y - from * f.ny};
  out.push(a);
  if (s->cap == VGSTROKE_CAP_SQUARE) {
    out.push({a.x + ox, a.y + oy});
    out.push({b.x + ox, b.y + oy});
  } else if (s->cap == VGSTROKE_CAP_ROUND) {
    float a0 = atan2f(a.y - p.y, a.x - p.x);
    // Around the outside of the line end: half a turn towards the cap's far side.
    float sweep = (ox * (a.y - p.y) - oy * (a.x - p.x)) > 0 ? -PI : PI;
    push_arc(out, p, hw, a0, sweep);
  }
  out.push(b);
}

static void emit(vgraster_t* r, const vg_buffer<pt>& poly, bool reversed) {
  int n = poly.size;
  if (n < 2) return;
  const pt& first = poly[reversed ? n - 1 : 0];
  vgraster_move_to(r, first.x, first.y);
  for (int i = 1; i < n; i++) {
    const pt& q = poly[reversed ? n - 1 - i : i];
    vgraster_line_to(r, q.x, q.y);
  }
  vgraster_close(r);
}

static void stroke_dot(vgstroke_t* s, const pt& p, float hw, vgraster_t* r) {
  s->left.clear();
  if (s->cap == VGSTROKE_CAP_ROUND) {
    int n = arc_steps(hw, 2 * PI);
    n = n < 8 ? 8 : n;
    float rr = chord_radius(hw, 2 * PI / (float)n);
    for (int i = 0; i < n; i++) {
      float a = 2 * PI * (float)i / (float)n;
      s->left.push({p.x + cosf(a) * rr, p.y + sinf(a) * rr});
    }
  } else if (s->cap == VGSTROKE_CAP_SQUARE) {
    s->left.push({p.x - hw, p.y - hw});
    s->left.push({p.x + hw, p.y - hw});
    s->left.push({p.x + hw, p.y + hw});
    s->left.push({p.x - hw, p.y + hw});
  }
  emit(r, s->left, false);
}

void vgstroke_polyline(vgstroke_t* s, const float* xy, int n, int stride, bool closed,
                       vgraster_t* r) {
  float hw = s->width * 0.5f;
  if (n <= 0 || !(hw > 0)) return;
  vg_buffer<pt>& pts = s->points;
  pts.clear();
  if (!pts.reserve(n)) return;
  for (int i = 0; i < n; i++) {
    pt p = {xy[i * stride], xy[i * stride + 1]};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (pts.size > 0) {
      float dx = p.x - pts.back().x, dy = p.y - pts.back().y;
      if (dx * dx + dy * dy < 1e-8f) continue;
    }
    pts.push(p);
  }
  if (closed && pts.size > 1) {
    float dx = pts[0].x - pts.back().x, dy = pts[0].y - pts.back().y;
    if (dx * dx + dy * dy < 1e-8f) pts.size--;
  }
  int m = pts.size;
  if (m == 1) {
    stroke_dot(s, pts[0], hw, r);
    return;
  }
  if (m < 2) return;
  if (closed && m < 3) closed = false;
  s->left.clear();
  s->right.clear();
  int nseg = closed ? m : m - 1;
  frame_t prev = segment_frame(pts[closed ? m - 1 : 0], pts[closed ? 0 : 1], hw);
  if (!closed) {
    // The start cap runs from the right side to the left one and heads the outline.
    add_cap(s, s->left, pts[0], prev, -1.0f, hw, false);
    s->right.push({pts[0].x - prev.nx, pts[0].y - prev.ny});
  }
  // How much of the incoming segment's start each side's previous inner corner took: two
  // corners on one side may not take more than the whole segment, or the outline turns back.
  float taken_left = 0, taken_right = 0;
  for (int i = closed ? 0 : 1; i < nseg; i++) {
    const pt& p = pts[i];
    frame_t next = segment_frame(p, pts[(i + 1) % m], hw);
    float reach = inner_reach(prev, next, hw);
    bool left_inner = prev.dx * next.dy - prev.dy * next.dx > 0;
    float taken = left_inner ? taken_left : taken_right;
    // A closed line's first corner would take from the segment its last corner starts; it keeps
    // the vertex rather than track that.
    bool meet = !(closed && i == 0) && reach + taken <= prev.len && reach <= next.len;
    add_join(s, s->left, p, prev, next, 1.0f, hw, meet);
    add_join(s, s->right, p, prev, next, -1.0f, hw, meet);
    taken_left = meet && left_inner ? reach : 0;
    taken_right = meet && !left_inner ? reach : 0;
    prev = next;
  }
  if (closed) {
    emit(r, s->left, false);
    emit(r, s->right, true);
    return;
  }
  // The end cap from the left side to the right one, then the right side backwards.
  add_cap(s, s->left, pts[m - 1], prev, 1.0f, hw, true);
  // The right side's first point repeats the outline's start; closing covers it.
  for (int i = s->right.size - 1; i > 0; i--) s->left.push(s->right[i]);
  emit(r, s->left, false);
}
