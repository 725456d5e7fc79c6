#pragma once
// Process-wide facts about the screen and the application (size, kind and orientation of the
// display, pixel ratio, font scale, application name and resource root), and the geometry
// that maps points and rectangles between an orientation-rotated screen and the frame buffer.
#include "core/object.h"
#include "core/rect.h"
#include "core/types_def.h"

// An object of type "system_info": its facts read as properties ("lcd_w", "lcd_h", "lcd_type",
// "lcd_orientation", "device_orientation", "device_pixel_ratio", "app_type", "app_name",
// "app_root", "language", "country"); there is no property setter.
typedef struct _system_info_t {
  ve_object_t object;
  uint32_t lcd_w;
  uint32_t lcd_h;
  uint32_t lcd_type;
  float device_pixel_ratio;
  float font_scale;
  const char* default_font;  // borrowed
  int32_t lcd_orientation;   // 0, 90, 180 or 270
  int32_t keyboard_type;
  int32_t app_type;
  const char* app_name;  // borrowed
  char* app_root;        // owned: the folder that holds "assets"
} system_info_t;

// Creates the global instance on first use; later calls only refresh the application fields.
ret_t system_info_init(int32_t app_type, const char* app_name, const char* app_root);
ret_t system_info_deinit(void);
system_info_t* system_info_get_global(void);

ret_t system_info_set_lcd_w(system_info_t* info, uint32_t lcd_w);
ret_t system_info_set_lcd_h(system_info_t* info, uint32_t lcd_h);
ret_t system_info_set_lcd_type(system_info_t* info, uint32_t lcd_type);
ret_t system_info_set_device_pixel_ratio(system_info_t* info, float ratio);
// Accepts 0.5 to 2.0, both included.
ret_t system_info_set_font_scale(system_info_t* info, float font_scale);
ret_t system_info_set_default_font(system_info_t* info, const char* default_font);
ret_t system_info_set_lcd_orientation(system_info_t* info, int32_t orientation);
ret_t system_info_set_keyboard_type(system_info_t* info, int32_t keyboard_type);
// The current language (or country, when asked) for the "language" and "country" properties.
// Locales live above core, so their owner installs the reader; NULL removes it.
typedef const char* (*system_info_locale_reader_t)(bool country);
ret_t system_info_set_locale_reader(system_info_locale_reader_t reader);
ret_t system_info_set_app_name(system_info_t* info, const char* app_name);
// Looks for the resource root from app_root: as given, beside the executable, in the current
// folder, the executable's folder or the current folder's parent (a "bin" folder stands for
// its parent; "res" and "demos" sub-folders are tried). Not found leaves it empty.
ret_t system_info_set_app_info(system_info_t* info, int32_t app_type, const char* app_name,
                               const char* app_root);
// name itself when it is non-empty (or there is no global instance), else the default font.
const char* system_info_fix_font_name(const char* name);

// Orientation values are degrees; anything but 90, 180 and 270 means no rotation.
bool lcd_orientation_swaps_wh(int32_t old_orientation, int32_t new_orientation);
ret_t lcd_orientation_point_rotate_cw(int32_t* x, int32_t* y, int32_t orientation, int32_t w,
                                      int32_t h);
ret_t lcd_orientation_pointf_rotate_cw(float* x, float* y, int32_t orientation, int32_t w,
                                       int32_t h);
ret_t lcd_orientation_point_rotate_ccw(int32_t* x, int32_t* y, int32_t orientation, int32_t w,
                                       int32_t h);
ret_t lcd_orientation_pointf_rotate_ccw(float* x, float* y, int32_t orientation, int32_t w,
                                        int32_t h);
rect_t rect_from_corners(point_t p1, point_t p2);
rectf_t rectf_from_corners(pointf_t p1, pointf_t p2);
// r of a w × h screen in the coordinates of a frame stored turned by the orientation; r is
// clipped to the screen first, except for orientation 0, which returns it as given.
rectf_t lcd_orientation_rect_rotate(const rectf_t* r, int32_t orientation, int32_t w, int32_t h);
rect_t lcd_orientation_rect_rotate_int(const rect_t* r, int32_t orientation, int32_t w,
                                       int32_t h);

// Calls visit (ctx, name) for each comma-separated name of text, after expanding its ${...}
// expressions against info (URLs and names without '$' are taken literally), until one call
// answers OK; otherwise the last call's answer.
typedef ret_t (*system_info_visit_t)(void* ctx, const char* name);
ret_t system_info_visit_alternatives(system_info_t* info, const char* text,
                                     system_info_visit_t visit, void* ctx);
