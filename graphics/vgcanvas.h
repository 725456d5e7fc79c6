/*
 * Declares the vector canvas record, one function-pointer type per slot signature, the 67-slot
 * operation table and the front-end functions. A call goes from the caller to a vgcanvas_ front
 * end, which reaches the back end through the record's vt pointer. The record holds the target
 * description (size, stride, format, pixel pointer), the pen and text settings, the clip
 * rectangle, the assets manager and the frame depth. Some front ends have no slot of their own:
 * vgcanvas_rect, vgcanvas_draw_icon, the colour-string setters, vgcanvas_cast and
 * vgcanvas_offscreen_bind_bitmap. The back end's vgcanvas_create comes first and vgcanvas_destroy
 * last, and each vgcanvas_begin_frame pairs with a vgcanvas_end_frame.
 */
#pragma once
// The vector canvas: paths, transforms, a rectangular clip, fills and strokes with colours,
// gradients and image patterns. The record and the front ends live here; a back end supplies
// the operation table and creates the record (vgcanvas_create), extending it with its own
// fields. Every front end checks its arguments and answers for an empty slot, so a back end
// fills only what it can do.
#include "core/color.h"
#include "core/rect.h"
#include "core/types_def.h"
#include "pixels/bitmap.h"
#include "pixels/dirty_rects.h"

// Only declared by name: the record, the slots and the front ends use these only through pointers,
// so their definitions are not needed here.
struct _assets_manager_t;
typedef struct _assets_manager_t assets_manager_t;
struct _vg_gradient_t;
typedef struct _vg_gradient_t vg_gradient_t;

// Both names come before their definitions because the slot types below take vgcanvas_t* and the
// record points at the table.
typedef struct _vgcanvas_t vgcanvas_t;
typedef struct _vgcanvas_vtable_t vgcanvas_vtable_t;

// An off-screen drawing target of a back end; the rest of its layout is the back end's.
typedef struct _vgcanvas_offscreen_t {
  // Filled by the create_offscreen slot through its out parameter; the same struct is then passed
  // by pointer to the destroy, bind, unbind and to-bitmap slots.
  uint32_t w;
  uint32_t h;
  uint32_t handle;
} vgcanvas_offscreen_t;

struct _vgcanvas_t {
  // Width, height and stride of the target, matching the parameters of the same names given to
  // vgcanvas_create and vgcanvas_reinit.
  uint32_t w;
  uint32_t h;
  uint32_t stride;
  // Pixel ratio, 1 after vgcanvas_create. vgcanvas_draw_icon divides the source size by it: at
  // ratio 2, a 32 by 32 source part is drawn 16 by 16 and centred in a 40 by 40 destination at
  // offset 12.
  float ratio;
  // Kept as a byte, like the on flag of the set_antialias slot, while vgcanvas_set_antialias takes
  // a bool.
  uint8_t anti_alias;
  float line_width;
  float global_alpha;
  float miter_limit;
  // Because neither line_cap nor line_join is copied, the string given to vgcanvas_set_line_cap or
  // vgcanvas_set_line_join must outlive the canvas's use of it, and vgcanvas_destroy does not free
  // it.
  const char* line_cap;   // the caller's text, not copied
  const char* line_join;  // the caller's text, not copied
  // Owned, unlike line_cap and line_join; font, text_align and text_baseline are the texts
  // vgcanvas_destroy frees.
  char* font;             // owned
  // Can differ from the value given to vgcanvas_set_font_size, since the scale is already applied.
  float font_size;        // after the system font scale
  char* text_align;       // owned
  char* text_baseline;    // owned
  // The record has no gradient field; only these two plain colours are kept here.
  color_t fill_color;
  color_t stroke_color;
  // The canvas does not free it, so it must stay valid until vgcanvas_reinit gives another buffer
  // or the canvas is destroyed.
  uint8_t* buffer;  // target pixels, borrowed
  // Stored as a plain integer, while create and reinit take a bitmap_format_t.
  uint32_t format;  // bitmap_format_t of the target
  rectf_t clip_rect;
  // Points at a const table, so nothing reached through the record can change a slot.
  const vgcanvas_vtable_t* vt;
  assets_manager_t* assets_manager;  // NULL: the global one
  // Counts open frames. With begin, begin, end, end, the back end sees only the first begin (0 to
  // 1) and the last end (1 to 0); the inner pair only moves the count.
  uint32_t frame_depth;
};

// Takes the same parameters as the creator, so an existing record can be pointed at a new target
// without being destroyed.
typedef ret_t (*vgcanvas_reinit_t)(vgcanvas_t* vg, uint32_t w, uint32_t h, uint32_t stride,
                                   bitmap_format_t format, uint8_t* data);
typedef ret_t (*vgcanvas_begin_frame_t)(vgcanvas_t* vg, const dirty_rects_t* dirty_rects);
typedef ret_t (*vgcanvas_set_assets_manager_t)(vgcanvas_t* vg, assets_manager_t* am);
// Thirteen slots share this signature: reset, flush, reset_curr_state, begin_path, close_path,
// reserved24, fill, stroke, save, restore, end_frame, clear_cache and destroy.
typedef ret_t (*vgcanvas_action_t)(vgcanvas_t* vg);
typedef ret_t (*vgcanvas_clear_rect_t)(vgcanvas_t* vg, float x, float y, float w, float h,
                                       color_t c);
// Shared by move_to, line_to, scale and translate; for scale the two floats are the x and y
// factors, as in vgcanvas_scale.
typedef ret_t (*vgcanvas_point_t)(vgcanvas_t* vg, float x, float y);
// ccw is a byte here and a bool in vgcanvas_arc.
typedef ret_t (*vgcanvas_arc_t)(vgcanvas_t* vg, float x, float y, float r, float start_angle,
                                float end_angle, uint8_t ccw);
typedef ret_t (*vgcanvas_arc_to_t)(vgcanvas_t* vg, float x1, float y1, float x2, float y2,
                                   float r);
typedef ret_t (*vgcanvas_bezier_to_t)(vgcanvas_t* vg, float cp1x, float cp1y, float cp2x,
                                      float cp2y, float x, float y);
typedef ret_t (*vgcanvas_quad_to_t)(vgcanvas_t* vg, float cpx, float cpy, float x, float y);
// Returns a bool with no error code, so a failure cannot be told apart from a point outside the
// path.
typedef bool (*vgcanvas_is_point_in_path_t)(vgcanvas_t* vg, float x, float y);
typedef ret_t (*vgcanvas_ellipse_t)(vgcanvas_t* vg, float cx, float cy, float rx, float ry);
typedef ret_t (*vgcanvas_rounded_rect_t)(vgcanvas_t* vg, float x, float y, float w, float h,
                                         float r);
// direction is a byte here and a bool in vgcanvas_path_winding.
typedef ret_t (*vgcanvas_path_winding_t)(vgcanvas_t* vg, uint8_t direction);
typedef ret_t (*vgcanvas_rotate_t)(vgcanvas_t* vg, float angle);
// Shared by transform and set_transform: six floats, a to f, in the order of the front ends'
// parameters.
typedef ret_t (*vgcanvas_transform_t)(vgcanvas_t* vg, float a, float b, float c, float d,
                                      float e, float f);
// Used only by the clip_rect slot; vgcanvas_rect has no slot of this or any other type.
typedef ret_t (*vgcanvas_rect_t)(vgcanvas_t* vg, float x, float y, float w, float h);
typedef const rectf_t* (*vgcanvas_get_clip_rect_t)(vgcanvas_t* vg);
typedef bool (*vgcanvas_is_rectf_in_clip_rect_t)(vgcanvas_t* vg, float left, float top,
                                                 float right, float bottom);
// The slot takes the rectangle by address, while vgcanvas_intersect_clip_rect takes it by value.
typedef ret_t (*vgcanvas_intersect_clip_rect_t)(vgcanvas_t* vg, float* x, float* y, float* w,
                                                float* h);
// stroke is a byte here and a bool in vgcanvas_paint.
typedef ret_t (*vgcanvas_paint_t)(vgcanvas_t* vg, uint8_t stroke, bitmap_t* img);
typedef ret_t (*vgcanvas_set_text_t)(vgcanvas_t* vg, const char* text);
typedef ret_t (*vgcanvas_set_float_t)(vgcanvas_t* vg, float value);
// Placeholder signature for slot 36, which keeps fill_text and every later slot at its number.
typedef ret_t (*vgcanvas_reserved3_t)(vgcanvas_t* vg, void* a, void* b, void* c);
typedef ret_t (*vgcanvas_fill_text_t)(vgcanvas_t* vg, const char* text, float x, float y,
                                      float max_width);
// A width with no error code; the front end's 0 covers the failure case.
typedef float (*vgcanvas_measure_text_t)(vgcanvas_t* vg, const char* text);
typedef ret_t (*vgcanvas_draw_image_t)(vgcanvas_t* vg, bitmap_t* img, float sx, float sy,
                                       float sw, float sh, float dx, float dy, float dw,
                                       float dh);
// Placeholder signature for slot 40, which keeps set_antialias and every later slot at its number.
typedef ret_t (*vgcanvas_reserved_image_t)(vgcanvas_t* vg, bitmap_t* img, float a, float b,
                                           float c, float d, float e, float f, float g, float h,
                                           float i, float j);
typedef ret_t (*vgcanvas_set_antialias_t)(vgcanvas_t* vg, uint8_t on);
typedef ret_t (*vgcanvas_set_color_t)(vgcanvas_t* vg, color_t c);
// Two colours only, so a gradient with more stops cannot pass through these slots intact.
typedef ret_t (*vgcanvas_linear_gradient_t)(vgcanvas_t* vg, float sx, float sy, float ex,
                                            float ey, color_t inner, color_t outer);
typedef ret_t (*vgcanvas_radial_gradient_t)(vgcanvas_t* vg, float cx, float cy,
                                            float inner_radius, float outer_radius,
                                            color_t inner, color_t outer);
typedef ret_t (*vgcanvas_set_gradient_t)(vgcanvas_t* vg, const vg_gradient_t* gradient);
// Shared by get_width and get_height; a plain size with no error code.
typedef uint32_t (*vgcanvas_get_size_t)(vgcanvas_t* vg);
// Fills *out; the same struct is later handed to the destroy, bind, unbind and to-bitmap slots.
typedef ret_t (*vgcanvas_create_offscreen_t)(vgcanvas_t* vg, uint32_t w, uint32_t h,
                                             uint8_t flag, vgcanvas_offscreen_t* out);
// One signature for destroy_offscreen, bind_offscreen and unbind_offscreen.
typedef ret_t (*vgcanvas_offscreen_t_op)(vgcanvas_t* vg, vgcanvas_offscreen_t* target);
typedef ret_t (*vgcanvas_offscreen_to_bitmap_t)(vgcanvas_t* vg, vgcanvas_offscreen_t* target,
                                                bitmap_t* img, void* extra);

// The 67 slots in their fixed order; a back end leaves empty what it does not do.
struct _vgcanvas_vtable_t {
  // The number after each slot is its index. A table filled by position depends on this order, so
  // a new slot belongs at the end and an unused one stays as a reserved entry.
  vgcanvas_reinit_t reinit;                                   // 0
  vgcanvas_begin_frame_t begin_frame;                         // 1
  vgcanvas_set_assets_manager_t set_assets_manager;           // 2
  vgcanvas_action_t reset;                                    // 3
  vgcanvas_action_t flush;                                    // 4
  vgcanvas_clear_rect_t clear_rect;                           // 5
  vgcanvas_action_t reset_curr_state;                         // 6
  vgcanvas_action_t begin_path;                               // 7
  vgcanvas_point_t move_to;                                   // 8
  vgcanvas_point_t line_to;                                   // 9
  vgcanvas_arc_t arc;                                         // 10
  vgcanvas_arc_to_t arc_to;                                   // 11
  vgcanvas_bezier_to_t bezier_to;                             // 12
  vgcanvas_quad_to_t quad_to;                                 // 13
  vgcanvas_is_point_in_path_t is_point_in_path;               // 14
  vgcanvas_ellipse_t ellipse;                                 // 15
  vgcanvas_rounded_rect_t rounded_rect;                       // 16
  vgcanvas_action_t close_path;                               // 17
  vgcanvas_path_winding_t path_winding;                       // 18
  vgcanvas_point_t scale;                                     // 19
  vgcanvas_rotate_t rotate;                                   // 20
  vgcanvas_point_t translate;                                 // 21
  vgcanvas_transform_t transform;                             // 22
  vgcanvas_transform_t set_transform;                         // 23
  // Reserved, so that clip_rect stays slot 25.
  vgcanvas_action_t reserved24;                               // 24
  vgcanvas_rect_t clip_rect;                                  // 25
  vgcanvas_get_clip_rect_t get_clip_rect;                     // 26
  vgcanvas_is_rectf_in_clip_rect_t is_rectf_in_clip_rect;     // 27
  vgcanvas_intersect_clip_rect_t intersect_clip_rect;         // 28
  vgcanvas_action_t fill;                                     // 29
  vgcanvas_action_t stroke;                                   // 30
  vgcanvas_paint_t paint;                                     // 31
  vgcanvas_set_text_t set_font;                               // 32
  vgcanvas_set_float_t set_font_size;                         // 33
  vgcanvas_set_text_t set_text_align;                         // 34
  vgcanvas_set_text_t set_text_baseline;                      // 35
  // Reserved, so that fill_text stays slot 37.
  vgcanvas_reserved3_t reserved36;                            // 36
  vgcanvas_fill_text_t fill_text;                             // 37
  vgcanvas_measure_text_t measure_text;                       // 38
  vgcanvas_draw_image_t draw_image;                           // 39
  // Reserved, so that set_antialias stays slot 41.
  vgcanvas_reserved_image_t reserved40;                       // 40
  vgcanvas_set_antialias_t set_antialias;                     // 41
  vgcanvas_set_float_t set_global_alpha;                      // 42
  vgcanvas_set_float_t set_line_width;                        // 43
  vgcanvas_set_color_t set_fill_color;                        // 44
  vgcanvas_linear_gradient_t set_fill_linear_gradient;        // 45
  vgcanvas_radial_gradient_t set_fill_radial_gradient;        // 46
  vgcanvas_set_color_t set_stroke_color;                      // 47
  vgcanvas_linear_gradient_t set_stroke_linear_gradient;      // 48
  vgcanvas_radial_gradient_t set_stroke_radial_gradient;      // 49
  vgcanvas_set_gradient_t set_fill_gradient;                  // 50
  vgcanvas_set_gradient_t set_stroke_gradient;                // 51
  vgcanvas_set_text_t set_line_join;                          // 52
  vgcanvas_set_text_t set_line_cap;                           // 53
  vgcanvas_set_float_t set_miter_limit;                       // 54
  vgcanvas_action_t save;                                     // 55
  vgcanvas_action_t restore;                                  // 56
  vgcanvas_action_t end_frame;                                // 57
  vgcanvas_get_size_t get_width;                              // 58
  vgcanvas_get_size_t get_height;                             // 59
  vgcanvas_create_offscreen_t create_offscreen;               // 60
  vgcanvas_offscreen_t_op destroy_offscreen;                  // 61
  vgcanvas_offscreen_t_op bind_offscreen;                     // 62
  vgcanvas_offscreen_t_op unbind_offscreen;                   // 63
  vgcanvas_offscreen_to_bitmap_t offscreen_to_bitmap;         // 64
  vgcanvas_action_t clear_cache;                              // 65
  vgcanvas_action_t destroy;                                  // 66
};

// Defined by the back end: a zero-filled record with its table, ratio 1 and the target stored;
// NULL when memory runs out.
vgcanvas_t* vgcanvas_create(uint32_t w, uint32_t h, uint32_t stride, bitmap_format_t format,
                            uint8_t* data);
// Same signature as vgcanvas_create, so vgcanvas_install_for_lcd_mem can take it or any other
// creator.
typedef vgcanvas_t* (*vgcanvas_create_t)(uint32_t w, uint32_t h, uint32_t stride,
                                         bitmap_format_t format, uint8_t* data);

vgcanvas_t* vgcanvas_cast(vgcanvas_t* vg);

ret_t vgcanvas_reinit(vgcanvas_t* vg, uint32_t w, uint32_t h, uint32_t stride,
                      bitmap_format_t format, uint8_t* data);
// Nested frames: only the outermost begin and end reach the back end.
ret_t vgcanvas_begin_frame(vgcanvas_t* vg, const dirty_rects_t* dirty_rects);
ret_t vgcanvas_end_frame(vgcanvas_t* vg);
ret_t vgcanvas_set_assets_manager(vgcanvas_t* vg, assets_manager_t* am);
ret_t vgcanvas_reset(vgcanvas_t* vg);
ret_t vgcanvas_flush(vgcanvas_t* vg);
ret_t vgcanvas_clear_rect(vgcanvas_t* vg, float x, float y, float w, float h, color_t c);
ret_t vgcanvas_reset_curr_state(vgcanvas_t* vg);

ret_t vgcanvas_begin_path(vgcanvas_t* vg);
ret_t vgcanvas_move_to(vgcanvas_t* vg, float x, float y);
ret_t vgcanvas_line_to(vgcanvas_t* vg, float x, float y);
ret_t vgcanvas_arc(vgcanvas_t* vg, float x, float y, float r, float start_angle, float end_angle,
                   bool ccw);
ret_t vgcanvas_arc_to(vgcanvas_t* vg, float x1, float y1, float x2, float y2, float r);
ret_t vgcanvas_bezier_to(vgcanvas_t* vg, float cp1x, float cp1y, float cp2x, float cp2y, float x,
                         float y);
ret_t vgcanvas_quad_to(vgcanvas_t* vg, float cpx, float cpy, float x, float y);
bool vgcanvas_is_point_in_path(vgcanvas_t* vg, float x, float y);
// Each of these three begins a new path.
ret_t vgcanvas_ellipse(vgcanvas_t* vg, float cx, float cy, float rx, float ry);
ret_t vgcanvas_rounded_rect(vgcanvas_t* vg, float x, float y, float w, float h, float r);
ret_t vgcanvas_rect(vgcanvas_t* vg, float x, float y, float w, float h);
ret_t vgcanvas_close_path(vgcanvas_t* vg);
ret_t vgcanvas_path_winding(vgcanvas_t* vg, bool dir);

ret_t vgcanvas_scale(vgcanvas_t* vg, float sx, float sy);
ret_t vgcanvas_rotate(vgcanvas_t* vg, float angle);
ret_t vgcanvas_translate(vgcanvas_t* vg, float x, float y);
ret_t vgcanvas_transform(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f);
ret_t vgcanvas_set_transform(vgcanvas_t* vg, float a, float b, float c, float d, float e,
                             float f);

ret_t vgcanvas_clip_rect(vgcanvas_t* vg, float x, float y, float w, float h);
const rectf_t* vgcanvas_get_clip_rect(vgcanvas_t* vg);
bool vgcanvas_is_rectf_in_clip_rect(vgcanvas_t* vg, float left, float top, float right,
                                    float bottom);
// The narrowed clip is read back with vgcanvas_get_clip_rect.
ret_t vgcanvas_intersect_clip_rect(vgcanvas_t* vg, float x, float y, float w, float h);

ret_t vgcanvas_fill(vgcanvas_t* vg);
ret_t vgcanvas_stroke(vgcanvas_t* vg);
ret_t vgcanvas_paint(vgcanvas_t* vg, bool stroke, bitmap_t* img);

ret_t vgcanvas_set_font(vgcanvas_t* vg, const char* font);
ret_t vgcanvas_set_font_size(vgcanvas_t* vg, float size);
ret_t vgcanvas_set_text_align(vgcanvas_t* vg, const char* value);
ret_t vgcanvas_set_text_baseline(vgcanvas_t* vg, const char* value);
ret_t vgcanvas_fill_text(vgcanvas_t* vg, const char* text, float x, float y, float max_width);
// 0 when the text cannot be measured.
float vgcanvas_measure_text(vgcanvas_t* vg, const char* text);

ret_t vgcanvas_draw_image(vgcanvas_t* vg, bitmap_t* img, float sx, float sy, float sw, float sh,
                          float dx, float dy, float dw, float dh);
// The source part at its size divided by the pixel ratio, centred in the destination.
ret_t vgcanvas_draw_icon(vgcanvas_t* vg, bitmap_t* img, float sx, float sy, float sw, float sh,
                         float dx, float dy, float dw, float dh);

ret_t vgcanvas_set_antialias(vgcanvas_t* vg, bool value);
ret_t vgcanvas_set_global_alpha(vgcanvas_t* vg, float alpha);
ret_t vgcanvas_set_line_width(vgcanvas_t* vg, float value);
ret_t vgcanvas_set_fill_color(vgcanvas_t* vg, color_t color);
ret_t vgcanvas_set_fill_color_str(vgcanvas_t* vg, const char* color);
ret_t vgcanvas_set_fill_linear_gradient(vgcanvas_t* vg, float sx, float sy, float ex, float ey,
                                        color_t inner, color_t outer);
ret_t vgcanvas_set_fill_radial_gradient(vgcanvas_t* vg, float cx, float cy, float inner_radius,
                                        float outer_radius, color_t inner, color_t outer);
ret_t vgcanvas_set_stroke_color(vgcanvas_t* vg, color_t color);
ret_t vgcanvas_set_stroke_color_str(vgcanvas_t* vg, const char* color);
ret_t vgcanvas_set_stroke_linear_gradient(vgcanvas_t* vg, float sx, float sy, float ex, float ey,
                                          color_t inner, color_t outer);
ret_t vgcanvas_set_stroke_radial_gradient(vgcanvas_t* vg, float cx, float cy,
                                          float inner_radius, float outer_radius, color_t inner,
                                          color_t outer);
// Without a gradient slot, passed on as a two-colour linear or radial gradient (first and
// last stop); other kinds answer RET_NOT_IMPL.
ret_t vgcanvas_set_fill_gradient(vgcanvas_t* vg, const vg_gradient_t* gradient);
// For example, with no gradient slot, a linear gradient with stops red, green and blue reaches
// set_stroke_linear_gradient as red to blue, and green is lost.
ret_t vgcanvas_set_stroke_gradient(vgcanvas_t* vg, const vg_gradient_t* gradient);
ret_t vgcanvas_set_line_join(vgcanvas_t* vg, const char* value);
ret_t vgcanvas_set_line_cap(vgcanvas_t* vg, const char* value);
ret_t vgcanvas_set_miter_limit(vgcanvas_t* vg, float value);

ret_t vgcanvas_save(vgcanvas_t* vg);
ret_t vgcanvas_restore(vgcanvas_t* vg);

uint32_t vgcanvas_get_width(vgcanvas_t* vg);
uint32_t vgcanvas_get_height(vgcanvas_t* vg);

ret_t vgcanvas_create_offscreen(vgcanvas_t* vg, uint32_t w, uint32_t h, uint8_t flag,
                                vgcanvas_offscreen_t* out);
ret_t vgcanvas_destroy_offscreen(vgcanvas_t* vg, vgcanvas_offscreen_t* target);
ret_t vgcanvas_bind_offscreen(vgcanvas_t* vg, vgcanvas_offscreen_t* target);
ret_t vgcanvas_unbind_offscreen(vgcanvas_t* vg, vgcanvas_offscreen_t* target);
ret_t vgcanvas_offscreen_to_bitmap(vgcanvas_t* vg, vgcanvas_offscreen_t* target, bitmap_t* img,
                                   void* extra);
// Takes no canvas, so it cannot reach any back end's table.
ret_t vgcanvas_offscreen_bind_bitmap(vgcanvas_offscreen_t* target, bitmap_t* img);

ret_t vgcanvas_clear_cache(vgcanvas_t* vg);
// Frees the owned texts, then the back end frees itself and the record.
ret_t vgcanvas_destroy(vgcanvas_t* vg);

// Hands the front end and the given creator to the in-memory displays, which then make their
// vector canvas over their frame buffer on first use. Start-up passes vgcanvas_create.
ret_t vgcanvas_install_for_lcd_mem(vgcanvas_create_t create);
