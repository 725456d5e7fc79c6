// Rounded rectangles through the vector canvas: one arc per rounded corner and straight joins
// between them. A stroke leaves out the sides that are not drawn by starting just after one and
// moving, not drawing, across each.
#include "graphics/canvas/ffr.h"
#include "graphics/gradient.h"
#include "graphics/vgcanvas.h"

namespace {

// Angles are in radians and grow clockwise on screen from 0 pointing right, so PI_3_2 points up
// and PI_2X points right again.
const float PI = 3.1415926f;
const float PI_2 = 1.5707963f;
const float PI_4 = 0.7853981f;
const float PI_3_2 = 4.712389f;
const float PI_2X = 6.2831853f;
const float SIN_PI_4 = 0.70710677f;

// The side a corner is reached along, and the sides whose bits keep its angle_h and angle_v.
struct corner_sides_t {
  uint32_t previous;
  uint32_t horizontal;
  uint32_t vertical;
};

// Indexed by FFR_CORNER_*. The path runs TR, TL, BL, BR and back to TR, so TR is reached along the
// right side, TL along the top, BL along the left and BR along the bottom.
const corner_sides_t CORNER_SIDES[FFR_CORNER_NR] = {
    {FFR_SIDE_RIGHT, FFR_SIDE_TOP, FFR_SIDE_RIGHT},
    {FFR_SIDE_TOP, FFR_SIDE_TOP, FFR_SIDE_LEFT},
    {FFR_SIDE_LEFT, FFR_SIDE_BOTTOM, FFR_SIDE_LEFT},
    {FFR_SIDE_BOTTOM, FFR_SIDE_BOTTOM, FFR_SIDE_RIGHT},
};

// The callers answer RET_FAIL when this is false, so rectangles with no rounded corner are left to
// the caller.
bool any_radius(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  return tl != 0 || tr != 0 || bl != 0 || br != 0;
}

void arc(vgcanvas_t* vg, const ffr_corner_t* k, float start, float end) {
  vgcanvas_arc(vg, (float)k->cx, (float)k->cy, (float)k->radius, start, end, true);
}

// The arc of a fill, from the side it arrives along to the side it leaves along.
void fill_corner(vgcanvas_t* vg, const ffr_corner_t* k, int32_t corner) {
  // A sharp corner is only a point. TR is visited first, so it opens the path and the later
  // corners join to it with lines.
  if (k->radius == 0) {
    if (corner == FFR_CORNER_TR) {
      vgcanvas_move_to(vg, (float)k->cx, (float)k->cy);
    } else {
      vgcanvas_line_to(vg, (float)k->cx, (float)k->cy);
    }
    return;
  }
  float h = k->angle_h, v = k->angle_v;
  switch (corner) {
    // For example, with both angles pi/2 the top-right arc runs from 2*pi (the right side) to
    // 3*pi/2 (the top). A smaller fitted angle moves an end of the arc away from that side.
    case FFR_CORNER_TR: arc(vg, k, PI_3_2 + v, PI_2X - h); break;
    case FFR_CORNER_TL: arc(vg, k, PI + h, PI_3_2 - v); break;
    case FFR_CORNER_BL: arc(vg, k, PI_2 + v, PI - h); break;
    default: arc(vg, k, h, PI_2 - v); break;
  }
}

// The stroke starts at the corner just after a side that is not drawn, so each drawn run is one
// unbroken stretch. For sides 11 (left, right, bottom) it starts at TL, after the missing top, and
// runs left, bottom, right.
int32_t stroke_start_corner(uint32_t sides) {
  switch (sides) {
    case 1: case 9: case 11: return FFR_CORNER_TL;
    case 2: case 3: case 6: case 7: return FFR_CORNER_BR;
    case 8: case 10: case 14: return FFR_CORNER_BL;
    default: return FFR_CORNER_TR;
  }
}

void stroke_corner(vgcanvas_t* vg, const ffr_corner_t* k, int32_t corner, bool first,
                   uint32_t sides) {
  const corner_sides_t* s = CORNER_SIDES + corner;
  // This tells whether the side leading into this corner is drawn. If not, the pen jumps across
  // that side instead of drawing it.
  bool previous_drawn = (sides & s->previous) != 0;
  if (k->radius == 0) {
    if (first || !previous_drawn) {
      vgcanvas_move_to(vg, (float)k->cx, (float)k->cy);
    } else {
      vgcanvas_line_to(vg, (float)k->cx, (float)k->cy);
    }
    return;
  }
  // A rounded corner with neither of its sides drawn adds nothing to the path.
  if ((sides & (s->horizontal | s->vertical)) == 0) return;
  float b = ffr_limit_angle(k->angle_h, sides, s->horizontal);
  float c = ffr_limit_angle(k->angle_v, sides, s->vertical);
  // The top-right and bottom-left arcs start on their vertical side, the others on the
  // horizontal one.
  bool starts_vertical = corner == FFR_CORNER_TR || corner == FFR_CORNER_BL;
  float start_angle = starts_vertical ? k->angle_v : k->angle_h;
  uint32_t start_side = starts_vertical ? s->vertical : s->horizontal;
  // If the arriving side is not drawn and the arc would have started more than 45 degrees along
  // it, the pen first moves to the arc's limited start. For radius 10 at TR, that point is (cx +
  // 7.07, cy - 7.07), the angle 7*pi/4. This keeps a line from running in from the previous
  // corner.
  if (!previous_drawn && start_angle > PI_4 && (sides & start_side) == 0) {
    float d = SIN_PI_4 * (float)k->radius;
    float dx = (corner == FFR_CORNER_TR || corner == FFR_CORNER_BR) ? d : -d;
    float dy = (corner == FFR_CORNER_TR || corner == FFR_CORNER_TL) ? -d : d;
    vgcanvas_move_to(vg, (float)k->cx + dx, (float)k->cy + dy);
  }
  switch (corner) {
    case FFR_CORNER_TR: arc(vg, k, PI_3_2 + c, PI_2X - b); break;
    case FFR_CORNER_TL: arc(vg, k, PI + b, PI_3_2 - c); break;
    case FFR_CORNER_BL: arc(vg, k, PI_2 + c, PI - b); break;
    default: arc(vg, k, b, PI_2 - c); break;
  }
}

}  // namespace

// Each arc centre is inset from its corner by that corner's radius. With r = (0, 0, 100, 40) and
// tr = 10, the top-right centre is (90, 10). A radius-0 centre is the corner point itself.
ffr_corner_t* ffr_corners_init(ffr_corner_t corners[FFR_CORNER_NR], const rect_t* r, uint32_t tl,
                               uint32_t tr, uint32_t bl, uint32_t br) {
  return_value_if_fail(corners != nullptr && r != nullptr, nullptr);
  const int32_t right = r->x + r->w, bottom = r->y + r->h;
  const int32_t at[FFR_CORNER_NR][2] = {
      {right - (int32_t)tr, r->y + (int32_t)tr},
      {r->x + (int32_t)tl, r->y + (int32_t)tl},
      {r->x + (int32_t)bl, bottom - (int32_t)bl},
      {right - (int32_t)br, bottom - (int32_t)br},
  };
  const uint32_t radii[FFR_CORNER_NR] = {tr, tl, bl, br};
  for (int32_t i = 0; i < FFR_CORNER_NR; i++) {
    ffr_corner_t* k = corners + i;
    *k = ffr_corner_t{};
    k->cx = at[i][0];
    k->cy = at[i][1];
    k->radius = radii[i];
    if (k->radius != 0) {
      // angle_v is fitted against the height, because the vertical side's length limits it.
      // angle_h is fitted against the width.
      k->angle_v = ffr_fit_radius(k->radius, r->h).angle;
      k->angle_h = ffr_fit_radius(k->radius, r->w).angle;
    }
  }
  return corners;
}

ret_t ffr_vg_fill(canvas_t* canvas, const rect_t* r, const gradient_t* g, uint32_t tl,
                  uint32_t tr, uint32_t bl, uint32_t br) {
  return_value_if_fail(canvas != nullptr && r != nullptr && g != nullptr, RET_BAD_PARAMS);
  if (!any_radius(tl, tr, bl, br)) return RET_FAIL;
  vgcanvas_t* vg = canvas_get_vgcanvas(canvas);
  if (vg == nullptr) return RET_FAIL;
  ffr_corner_t corners[FFR_CORNER_NR];
  ffr_corners_init(corners, r, tl, tr, bl, br);
  float ox = (float)canvas->ox, oy = (float)canvas->oy;

  vgcanvas_save(vg);
  // global_alpha goes from 0 to 255, so 128 gives about 0.5.
  vgcanvas_set_global_alpha(vg, (float)canvas->global_alpha / 255.0f);
  // Fewer than two stops gives a solid fill with the first stop's colour.
  if (g->nr < 2) {
    vgcanvas_set_fill_color(vg, g->stops[0].color);
  } else {
    // The gradient is placed in display coordinates, before the translation below.
    rect_t moved = rect_init(r->x + canvas->ox, r->y + canvas->oy, r->w, r->h);
    vg_gradient_t vg_gradient;
    vg_gradient_init_with_gradient(&vg_gradient, &moved, g);
    vgcanvas_set_fill_gradient(vg, &vg_gradient);
  }
  // The corners are in canvas coordinates, and this translation moves the path onto the display.
  vgcanvas_translate(vg, ox, oy);
  vgcanvas_begin_path(vg);
  for (int32_t i = 0; i < FFR_CORNER_NR; i++) fill_corner(vg, corners + i, i);
  // Closing the path joins BR back to TR along the right side.
  vgcanvas_close_path(vg);
  vgcanvas_fill(vg);
  vgcanvas_translate(vg, -ox, -oy);
  vgcanvas_restore(vg);
  return RET_OK;
}

ret_t ffr_vg_stroke(canvas_t* canvas, const rect_t* r, const color_t* color, uint32_t tl,
                    uint32_t tr, uint32_t bl, uint32_t br, uint32_t border_width,
                    uint32_t sides) {
  return_value_if_fail(canvas != nullptr && r != nullptr && color != nullptr, RET_BAD_PARAMS);
  if (!any_radius(tl, tr, bl, br)) return RET_FAIL;
  vgcanvas_t* vg = canvas_get_vgcanvas(canvas);
  if (vg == nullptr) return RET_FAIL;
  ffr_corner_t corners[FFR_CORNER_NR];
  ffr_corners_init(corners, r, tl, tr, bl, br);
  float ox = (float)canvas->ox, oy = (float)canvas->oy;

  vgcanvas_save(vg);
  vgcanvas_set_stroke_color(vg, *color);
  vgcanvas_set_line_width(vg, (float)border_width);
  vgcanvas_translate(vg, ox, oy);
  vgcanvas_begin_path(vg);
  int32_t start = stroke_start_corner(sides);
  for (int32_t i = 0; i < FFR_CORNER_NR; i++) {
    // Corners are visited cyclically from the start. Starting at TL gives TL, BL, BR, TR.
    int32_t corner = (start + i) % FFR_CORNER_NR;
    stroke_corner(vg, corners + corner, corner, i == 0, sides);
  }
  // The path is closed only for FFR_SIDES_ALL. Otherwise it stays open, so no line spans a side
  // that is not drawn.
  if (sides == FFR_SIDES_ALL) vgcanvas_close_path(vg);
  vgcanvas_stroke(vg);
  vgcanvas_translate(vg, -ox, -oy);
  vgcanvas_restore(vg);
  return RET_OK;
}
