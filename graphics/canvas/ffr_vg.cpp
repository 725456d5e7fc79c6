// Rounded rectangles through the vector canvas. Until the path-building half is in, every
// shape that needs it is reported as not drawable (RET_FAIL), and the caller draws it as a
// plain rectangle, as it does for a display without a vector canvas.
#include "graphics/canvas/ffr.h"

ret_t ffr_vg_fill(canvas_t* canvas, const rect_t* r, const gradient_t* g, uint32_t, uint32_t,
                  uint32_t, uint32_t) {
  return_value_if_fail(canvas != nullptr && r != nullptr && g != nullptr, RET_BAD_PARAMS);
  return RET_FAIL;
}

ret_t ffr_vg_stroke(canvas_t* canvas, const rect_t* r, const color_t* color, uint32_t, uint32_t,
                    uint32_t, uint32_t, uint32_t, uint32_t) {
  return_value_if_fail(canvas != nullptr && r != nullptr && color != nullptr, RET_BAD_PARAMS);
  return RET_FAIL;
}
