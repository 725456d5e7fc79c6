#include "core/system_info.h"

#include "core/mem.h"

namespace {

system_info_t* s_system_info = nullptr;
const char* const DEFAULT_APP_NAME = "Velk Simulator";

char* copy_text(const char* text) {
  size_t size = strlen(text) + 1;
  char* copy = (char*)VE_MEM_ALLOC((uint32_t)size);
  if (copy != nullptr) memcpy(copy, text, size);
  return copy;
}

template <typename T>
ret_t point_rotate_cw(T* x, T* y, int32_t orientation, int32_t w, int32_t h) {
  return_value_if_fail(x != nullptr && y != nullptr, RET_BAD_PARAMS);
  T px = *x;
  T py = *y;
  switch (orientation) {
    case 90: *x = h - 1 - py; *y = px; break;
    case 180: *x = w - 1 - px; *y = h - 1 - py; break;
    case 270: *x = py; *y = w - 1 - px; break;
    default: break;
  }
  return RET_OK;
}

template <typename T>
ret_t point_rotate_ccw(T* x, T* y, int32_t orientation, int32_t w, int32_t h) {
  return_value_if_fail(x != nullptr && y != nullptr, RET_BAD_PARAMS);
  T px = *x;
  T py = *y;
  switch (orientation) {
    case 90: *x = py; *y = w - 1 - px; break;
    case 180: *x = w - 1 - px; *y = h - 1 - py; break;
    case 270: *x = h - 1 - py; *y = px; break;
    default: break;
  }
  return RET_OK;
}

template <typename R, typename P>
R rect_between(P p1, P p2) {
  return R{p1.x, p1.y, p2.x - p1.x + 1, p2.y - p1.y + 1};
}

rect_t fix_rect(rect_t* r, int32_t w, int32_t h) { return rect_fix(r, w, h); }
rectf_t fix_rect(rectf_t* r, int32_t w, int32_t h) { return rectf_fix(r, w, h); }

// Both corners of the clipped rectangle are turned like single pixels, so an edge pixel of
// the screen lands on an edge pixel of the frame.
template <typename R, typename P>
R rect_rotate(const R* r, int32_t orientation, int32_t w, int32_t h) {
  if (r == nullptr) return R{0, 0, 0, 0};
  if (orientation == 0) return *r;
  R c = *r;
  c = fix_rect(&c, w, h);
  P first{c.x, c.y};
  P second{c.x + c.w - 1, c.y + c.h - 1};
  point_rotate_ccw(&first.x, &first.y, orientation, w, h);
  point_rotate_ccw(&second.x, &second.y, orientation, w, h);
  switch (orientation) {
    case 90: return rect_between<R>(P{first.x, second.y}, P{second.x, first.y});
    case 180: return rect_between<R>(second, first);
    case 270: return rect_between<R>(P{second.x, first.y}, P{first.x, second.y});
    default: return rect_between<R>(first, second);
  }
}

}  // namespace

ret_t system_info_set_app_info(system_info_t* info, int32_t app_type, const char* app_name,
                               const char* app_root) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  info->app_type = app_type;
  char* root = copy_text(app_root != nullptr ? app_root : "./");
  if (root != nullptr) {
    VE_FREE(info->app_root);
    info->app_root = root;
  }
  return system_info_set_app_name(info, app_name);
}

ret_t system_info_init(int32_t app_type, const char* app_name, const char* app_root) {
  if (s_system_info == nullptr) {
    system_info_t* info = VE_ZALLOC(system_info_t);
    return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
    info->device_pixel_ratio = 1.0f;
    info->font_scale = 1.0f;
    info->keyboard_type = 1;
    s_system_info = info;
    system_info_set_app_info(info, app_type, app_name, app_root);
    return system_info_set_default_font(info, "default");
  }
  return system_info_set_app_info(s_system_info, app_type, app_name, app_root);
}

ret_t system_info_deinit(void) {
  return_value_if_fail(s_system_info != nullptr, RET_BAD_PARAMS);
  VE_FREE(s_system_info->app_root);
  VE_FREE(s_system_info);
  s_system_info = nullptr;
  return RET_OK;
}

system_info_t* system_info_get_global(void) { return s_system_info; }

#define SYSTEM_INFO_SETTER(name, type, field)               \
  ret_t system_info_set_##name(system_info_t* info, type v) { \
    return_value_if_fail(info != nullptr, RET_BAD_PARAMS);    \
    info->field = v;                                          \
    return RET_OK;                                            \
  }

SYSTEM_INFO_SETTER(lcd_w, uint32_t, lcd_w)
SYSTEM_INFO_SETTER(lcd_h, uint32_t, lcd_h)
SYSTEM_INFO_SETTER(lcd_type, uint32_t, lcd_type)
SYSTEM_INFO_SETTER(device_pixel_ratio, float, device_pixel_ratio)
SYSTEM_INFO_SETTER(lcd_orientation, int32_t, lcd_orientation)
SYSTEM_INFO_SETTER(keyboard_type, int32_t, keyboard_type)

ret_t system_info_set_font_scale(system_info_t* info, float font_scale) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(font_scale >= 0.5f && font_scale <= 2.0f, RET_BAD_PARAMS);
  info->font_scale = font_scale;
  return RET_OK;
}

ret_t system_info_set_default_font(system_info_t* info, const char* default_font) {
  return_value_if_fail(info != nullptr && default_font != nullptr, RET_BAD_PARAMS);
  info->default_font = default_font;
  return RET_OK;
}

ret_t system_info_set_app_name(system_info_t* info, const char* app_name) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  info->app_name = app_name != nullptr ? app_name : DEFAULT_APP_NAME;
  return RET_OK;
}

const char* system_info_fix_font_name(const char* name) {
  if ((name != nullptr && *name != '\0') || s_system_info == nullptr) return name;
  return s_system_info->default_font;
}

bool lcd_orientation_swaps_wh(int32_t old_orientation, int32_t new_orientation) {
  bool new_upright = new_orientation == 0 || new_orientation == 180;
  if (old_orientation == 0 || old_orientation == 180) {
    return new_orientation == 90 || new_orientation == 270;
  }
  return new_upright;
}

ret_t lcd_orientation_point_rotate_cw(int32_t* x, int32_t* y, int32_t orientation, int32_t w,
                                      int32_t h) {
  return point_rotate_cw(x, y, orientation, w, h);
}

ret_t lcd_orientation_pointf_rotate_cw(float* x, float* y, int32_t orientation, int32_t w,
                                       int32_t h) {
  return point_rotate_cw(x, y, orientation, w, h);
}

ret_t lcd_orientation_point_rotate_ccw(int32_t* x, int32_t* y, int32_t orientation, int32_t w,
                                       int32_t h) {
  return point_rotate_ccw(x, y, orientation, w, h);
}

ret_t lcd_orientation_pointf_rotate_ccw(float* x, float* y, int32_t orientation, int32_t w,
                                        int32_t h) {
  return point_rotate_ccw(x, y, orientation, w, h);
}

rect_t rect_from_corners(point_t p1, point_t p2) { return rect_between<rect_t>(p1, p2); }

rectf_t rectf_from_corners(pointf_t p1, pointf_t p2) { return rect_between<rectf_t>(p1, p2); }

rectf_t lcd_orientation_rect_rotate(const rectf_t* r, int32_t orientation, int32_t w, int32_t h) {
  return rect_rotate<rectf_t, pointf_t>(r, orientation, w, h);
}

rect_t lcd_orientation_rect_rotate_int(const rect_t* r, int32_t orientation, int32_t w,
                                       int32_t h) {
  return rect_rotate<rect_t, point_t>(r, orientation, w, h);
}
