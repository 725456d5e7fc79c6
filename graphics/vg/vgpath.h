#pragma once
// The path library: a drawing context with a state stack, transforms, path building (lines,
// arcs, béziers), flattening in device pixels, paints and a scissor. It paints nothing itself:
// flattened fills and stroke centre lines go to a renderer through a block of callbacks.
#include "core/types_def.h"

typedef struct _vgpath_t vgpath_t;

enum {
  VGPATH_MAX_STATES = 32,
  VGPATH_CCW = 1,  // arc direction; as a path winding: solid
  VGPATH_CW = 2,   // arc direction; as a path winding: hole
  VGPATH_CAP_BUTT = 0,
  VGPATH_CAP_ROUND = 1,
  VGPATH_CAP_SQUARE = 2,
  VGPATH_JOIN_ROUND = 1,
  VGPATH_JOIN_BEVEL = 3,
  VGPATH_JOIN_MITER = 4,
  VGPATH_ALPHA_PREMULTIPLIED = 16,
  VGPATH_ALPHA_STRAIGHT = 32,
};

// Linear gradients are carried in a paint as a frame whose origin lies this far behind the start
// point along the gradient direction; the renderer undoes it.
#define VGPATH_LINEAR_FAR 1e5f

typedef struct _vgpath_color_t {
  float r, g, b, a;  // 0..1
} vgpath_color_t;

typedef struct _vgpath_paint_t {
  float xform[6];  // a, b, c, d, e, f in device space
  float extent[2];
  float radius;
  float feather;
  vgpath_color_t inner_color;
  vgpath_color_t outer_color;
  int image;  // 0: none
} vgpath_paint_t;

typedef struct _vgpath_scissor_t {
  float xform[6];
  float extent[2];  // half width and height; negative: no scissor
} vgpath_scissor_t;

typedef struct _vgpath_vertex_t {
  float x, y, u, v;
} vgpath_vertex_t;

// One flattened sub-path handed to the renderer.
typedef struct _vgpath_path_t {
  int first;  // index of its first point in the context (internal)
  int count;  // number of points
  uint8_t closed;
  uint8_t winding;
  vgpath_vertex_t* fill;
  int nfill;
  vgpath_vertex_t* stroke;  // the centre line; closed lines repeat their first point at the end
  int nstroke;
} vgpath_path_t;

// The renderer's callbacks, cell for cell in the order the context calls them by.
typedef struct _vgpath_renderer_t {
  void* user;
  int edge_anti_alias;
  void (*set_line_cap)(void* user, int cap);
  void (*set_line_join)(void* user, int join);
  int (*clear_cache)(void* user);
  int (*create)(void* user);
  int (*find_texture)(void* user, const void* pixels);
  void* reserved;
  int (*create_texture)(void* user, int kind, int w, int h, int stride, int alpha_mode,
                        int orientation, const uint8_t* pixels);
  int (*delete_texture)(void* user, int image);
  int (*update_texture)(void* user, int image, int x, int y, int w, int h, const uint8_t* pixels);
  int (*get_texture_size)(void* user, int image, int* w, int* h);
  void (*viewport)(void* user, float w, float h, float ratio);
  void (*cancel)(void* user);
  void (*flush)(void* user);
  void (*set_orientation)(void* user, int orientation);
  void (*fill)(void* user, vgpath_paint_t* paint, int composite, vgpath_scissor_t* scissor,
               float fringe, const float* bounds, const vgpath_path_t* paths, int npaths);
  void (*stroke)(void* user, vgpath_paint_t* paint, int composite, vgpath_scissor_t* scissor,
                 float fringe, float stroke_width, const vgpath_path_t* paths, int npaths);
  void* triangles;
  void (*destroy)(void* user);
} vgpath_renderer_t;

// The context keeps its own copy of the block; NULL when memory runs out or create answers 0.
vgpath_t* vgpath_create(const vgpath_renderer_t* renderer);
// Deletes the renderer through its destroy callback, then the context.
void vgpath_destroy(vgpath_t* ctx);
vgpath_renderer_t* vgpath_renderer(vgpath_t* ctx);

// Resets the state stack to one default state.
void vgpath_begin_frame(vgpath_t* ctx, float w, float h, float ratio, int orientation);
void vgpath_end_frame(vgpath_t* ctx);
void vgpath_cancel_frame(vgpath_t* ctx);

// A save beyond VGPATH_MAX_STATES is ignored; a restore never removes the last state.
void vgpath_save(vgpath_t* ctx);
void vgpath_restore(vgpath_t* ctx);
void vgpath_reset(vgpath_t* ctx);

vgpath_color_t vgpath_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void vgpath_stroke_color(vgpath_t* ctx, vgpath_color_t c);
void vgpath_fill_color(vgpath_t* ctx, vgpath_color_t c);
void vgpath_stroke_paint(vgpath_t* ctx, vgpath_paint_t paint);
void vgpath_fill_paint(vgpath_t* ctx, vgpath_paint_t paint);
void vgpath_stroke_width(vgpath_t* ctx, float width);
void vgpath_miter_limit(vgpath_t* ctx, float limit);
// Also tells the renderer.
void vgpath_line_cap(vgpath_t* ctx, int cap);
void vgpath_line_join(vgpath_t* ctx, int join);
void vgpath_global_alpha(vgpath_t* ctx, float alpha);

void vgpath_reset_transform(vgpath_t* ctx);
void vgpath_transform(vgpath_t* ctx, float a, float b, float c, float d, float e, float f);
void vgpath_translate(vgpath_t* ctx, float x, float y);
void vgpath_rotate(vgpath_t* ctx, float angle);
void vgpath_scale(vgpath_t* ctx, float x, float y);
void vgpath_current_transform(vgpath_t* ctx, float* xform);

// Paints in the current user space.
vgpath_paint_t vgpath_linear_gradient(vgpath_t* ctx, float sx, float sy, float ex, float ey,
                                      vgpath_color_t inner, vgpath_color_t outer);
vgpath_paint_t vgpath_radial_gradient(vgpath_t* ctx, float cx, float cy, float inr, float outr,
                                      vgpath_color_t inner, vgpath_color_t outer);
vgpath_paint_t vgpath_image_pattern(vgpath_t* ctx, float ox, float oy, float w, float h,
                                    float angle, int image, float alpha);

void vgpath_scissor(vgpath_t* ctx, float x, float y, float w, float h);
// Without a scissor, sets the given one; the rectangle is narrowed to the intersection in place.
void vgpath_intersect_scissor(vgpath_t* ctx, float* x, float* y, float* w, float* h);
void vgpath_reset_scissor(vgpath_t* ctx);
// The scissor's enclosing box in the current user space; w = h = 0 without a scissor.
void vgpath_get_scissor(vgpath_t* ctx, float* x, float* y, float* w, float* h);

void vgpath_begin_path(vgpath_t* ctx);
void vgpath_move_to(vgpath_t* ctx, float x, float y);
void vgpath_line_to(vgpath_t* ctx, float x, float y);
void vgpath_bezier_to(vgpath_t* ctx, float c1x, float c1y, float c2x, float c2y, float x, float y);
void vgpath_quad_to(vgpath_t* ctx, float cx, float cy, float x, float y);
void vgpath_arc_to(vgpath_t* ctx, float x1, float y1, float x2, float y2, float radius);
// Angles in radians, growing clockwise on screen; dir VGPATH_CW or VGPATH_CCW.
void vgpath_arc(vgpath_t* ctx, float cx, float cy, float r, float a0, float a1, int dir);
void vgpath_rect(vgpath_t* ctx, float x, float y, float w, float h);
void vgpath_rounded_rect(vgpath_t* ctx, float x, float y, float w, float h, float r);
void vgpath_ellipse(vgpath_t* ctx, float cx, float cy, float rx, float ry);
void vgpath_circle(vgpath_t* ctx, float cx, float cy, float r);
void vgpath_close_path(vgpath_t* ctx);
void vgpath_path_winding(vgpath_t* ctx, int dir);
void vgpath_fill(vgpath_t* ctx);
void vgpath_stroke(vgpath_t* ctx);

// The recorded commands in device space, for inspection: each command is its code
// (VGPATH_CMD_*) followed by its points.
enum { VGPATH_CMD_MOVE = 0, VGPATH_CMD_LINE = 1, VGPATH_CMD_BEZIER = 2, VGPATH_CMD_CLOSE = 3,
       VGPATH_CMD_WINDING = 4 };
const float* vgpath_commands(vgpath_t* ctx, int* count);

// Images are the renderer's textures over raw pixels, never copied.
int vgpath_create_image_raw(vgpath_t* ctx, int w, int h, int kind, int stride, int alpha_mode,
                            int orientation, const uint8_t* pixels);
int vgpath_find_image(vgpath_t* ctx, const void* pixels);
void vgpath_update_image(vgpath_t* ctx, int image, const uint8_t* pixels);
void vgpath_image_size(vgpath_t* ctx, int image, int* w, int* h);
void vgpath_delete_image(vgpath_t* ctx, int image);
// Lets the renderer and the context drop their working memory.
void vgpath_clear_cache(vgpath_t* ctx);

// Fonts are registered by name only: this library has no font engine, so text draws nothing
// and measures 0.
int vgpath_create_font_mem(vgpath_t* ctx, const char* name, const uint8_t* data, int size,
                           int free_data);
int vgpath_find_font(vgpath_t* ctx, const char* name);
// NULL: every font.
void vgpath_delete_font(vgpath_t* ctx, const char* name);
void vgpath_font_face_id(vgpath_t* ctx, int font);
void vgpath_font_size(vgpath_t* ctx, float size);
void vgpath_text_align(vgpath_t* ctx, int align);
float vgpath_text(vgpath_t* ctx, float x, float y, const char* text);
float vgpath_text_bounds(vgpath_t* ctx, float x, float y, const char* text, float* bounds);
