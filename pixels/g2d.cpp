/*
 * Checks the pointer arguments and passes each operation unchanged to the matching soft_g2d
 * routine.
 */
#include "pixels/g2d.h"

#include "pixels/soft_g2d.h"

ret_t g2d_fill_rect(bitmap_t* dst, const rect_t* dst_r, color_t c) {
  return_value_if_fail(dst != NULL && dst_r != NULL, RET_OK);
  return soft_fill_rect(dst, dst_r, c);
}

ret_t g2d_clear_rect(bitmap_t* dst, const rect_t* dst_r, color_t c) {
  return_value_if_fail(dst != NULL && dst_r != NULL, RET_OK);
  return soft_clear_rect(dst, dst_r, c);
}

ret_t g2d_copy_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t x, int32_t y) {
  return_value_if_fail(dst != NULL && src != NULL && src_r != NULL, RET_OK);
  return soft_copy_image(dst, src, src_r, x, y);
}

// orientation is not checked here; soft_rotate_image receives it as given.
ret_t g2d_rotate_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t orientation) {
  return_value_if_fail(dst != NULL && src != NULL && src_r != NULL, RET_OK);
  return soft_rotate_image(dst, src, src_r, orientation);
}

ret_t g2d_blend_image(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
                      uint8_t alpha) {
  return_value_if_fail(dst != NULL && src != NULL && dst_r != NULL && src_r != NULL,
                       RET_BAD_PARAMS);
  // The float rectangles and the alpha reach soft_blend_image unchanged, so any scaling between
  // the two rectangles happens there.
  return soft_blend_image(dst, src, dst_r, src_r, alpha);
}
