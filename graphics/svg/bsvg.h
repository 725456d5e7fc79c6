#pragma once
// Binary SVG: an SVG drawing converted ahead of time into a 40-byte header, fixed-layout shape
// records and, after each path record, SVG path commands up to an end command. All numbers are
// little-endian, floats single precision, colours bytes r, g, b, a. The reader borrows the data;
// the record initialisers are the writer's side.
#include "core/color.h"
#include "core/types_def.h"

#define BSVG_MAGIC 0x20181115u
#define BSVG_HEADER_SIZE 40u
// Data of this size or less holds no drawing.
#define BSVG_MIN_SIZE 56u

typedef struct _bsvg_header_t {
  uint32_t magic;
  uint8_t reserved0;
  uint8_t line_cap;      // 'r' round, 's' square, other non-zero butt; 0 none
  uint8_t line_join;     // 'r' round, 'b' bevel, other non-zero miter; 0 none
  uint8_t stroke_width;  // pixels; 0 none
  color_t fill;          // used when its alpha is not 0
  color_t stroke;        // used when its alpha is not 0
  uint8_t reserved1[8];
  int32_t viewport_w;
  int32_t viewport_h;
  uint32_t w;
  uint32_t h;
} bsvg_header_t;

typedef enum _bsvg_shape_type_t {
  BSVG_SHAPE_NULL = 0,
  BSVG_SHAPE_RECT = 1,
  BSVG_SHAPE_CIRCLE = 2,
  BSVG_SHAPE_ELLIPSE = 3,
  BSVG_SHAPE_LINE = 4,
  BSVG_SHAPE_POLYLINE = 5,
  BSVG_SHAPE_POLYGON = 6,
  BSVG_SHAPE_PATH = 7,
} bsvg_shape_type_t;

// The head of every shape record; 0 in a style field means the header's.
typedef struct _bsvg_shape_t {
  uint8_t type;
  uint8_t line_cap;
  uint8_t line_join;
  uint8_t stroke_width;
  uint8_t no_fill;
  uint8_t no_stroke;
  uint16_t reserved;
  color_t fill;
  color_t stroke;
} bsvg_shape_t;

typedef struct _bsvg_shape_rect_t {
  bsvg_shape_t shape;
  float x, y, w, h, r;
} bsvg_shape_rect_t;

typedef struct _bsvg_shape_circle_t {
  bsvg_shape_t shape;
  float cx, cy, r;
} bsvg_shape_circle_t;

typedef struct _bsvg_shape_ellipse_t {
  bsvg_shape_t shape;
  float cx, cy, rx, ry;
} bsvg_shape_ellipse_t;

typedef struct _bsvg_shape_line_t {
  bsvg_shape_t shape;
  float x1, y1, x2, y2;
} bsvg_shape_line_t;

// Polylines and polygons: size floats (x, y pairs) follow the record.
typedef struct _bsvg_shape_polyline_t {
  bsvg_shape_t shape;
  uint32_t size;
} bsvg_shape_polyline_t;

// Path commands follow the record, up to and including BSVG_CMD_END.
typedef struct _bsvg_shape_path_t {
  bsvg_shape_t shape;
  uint32_t reserved;
} bsvg_shape_path_t;

typedef enum _bsvg_cmd_type_t {
  BSVG_CMD_END = 0,
  BSVG_CMD_MOVE = 1,
  BSVG_CMD_MOVE_REL = 2,
  BSVG_CMD_LINE = 3,
  BSVG_CMD_LINE_REL = 4,
  BSVG_CMD_HLINE = 5,
  BSVG_CMD_HLINE_REL = 6,
  BSVG_CMD_VLINE = 7,
  BSVG_CMD_VLINE_REL = 8,
  BSVG_CMD_CUBIC = 9,
  BSVG_CMD_CUBIC_REL = 10,
  BSVG_CMD_SCUBIC = 11,
  BSVG_CMD_SCUBIC_REL = 12,
  BSVG_CMD_QUAD = 13,
  BSVG_CMD_QUAD_REL = 14,
  BSVG_CMD_SQUAD = 15,
  BSVG_CMD_SQUAD_REL = 16,
  BSVG_CMD_ARC = 17,
  BSVG_CMD_ARC_REL = 18,
  BSVG_CMD_CLOSE = 19,
} bsvg_cmd_type_t;

typedef struct _bsvg_cmd_t {
  uint32_t type;
} bsvg_cmd_t;

// Move and line to, and the smooth quadratic curve: one point.
typedef struct _bsvg_cmd_move_t {
  bsvg_cmd_t cmd;
  float x, y;
} bsvg_cmd_move_t;
typedef bsvg_cmd_move_t bsvg_cmd_line_t;
typedef bsvg_cmd_move_t bsvg_cmd_squad_t;

typedef struct _bsvg_cmd_hline_t {
  bsvg_cmd_t cmd;
  float x;
} bsvg_cmd_hline_t;

typedef struct _bsvg_cmd_vline_t {
  bsvg_cmd_t cmd;
  float y;
} bsvg_cmd_vline_t;

typedef struct _bsvg_cmd_cubic_t {
  bsvg_cmd_t cmd;
  float x1, y1, x2, y2, x, y;
} bsvg_cmd_cubic_t;

typedef struct _bsvg_cmd_scubic_t {
  bsvg_cmd_t cmd;
  float x2, y2, x, y;
} bsvg_cmd_scubic_t;

typedef struct _bsvg_cmd_quad_t {
  bsvg_cmd_t cmd;
  float x1, y1, x, y;
} bsvg_cmd_quad_t;

typedef struct _bsvg_cmd_arc_t {
  bsvg_cmd_t cmd;
  float rx, ry, rotation;  // rotation of the x axis in degrees
  uint16_t large_arc;
  uint16_t sweep;
  float x, y;
} bsvg_cmd_arc_t;

typedef struct _bsvg_t {
  uint32_t size;
  const uint8_t* data;
  const bsvg_header_t* header;  // the same address as data
} bsvg_t;

typedef ret_t (*bsvg_on_shape_t)(void* ctx, const bsvg_shape_t* shape);
typedef ret_t (*bsvg_on_path_cmd_t)(void* ctx, const bsvg_cmd_t* cmd);

// NULL for a NULL argument, BSVG_MIN_SIZE bytes or less, or a wrong magic.
bsvg_t* bsvg_init(bsvg_t* bsvg, const void* data, uint32_t size);
// Walks every shape record and every path command in order, within the data. A record of an
// unknown type ends the walk with RET_FAIL; one running past the data ends it with RET_OK.
ret_t bsvg_visit(bsvg_t* bsvg, void* ctx, bsvg_on_shape_t on_shape,
                 bsvg_on_path_cmd_t on_path_cmd);
const bsvg_shape_t* bsvg_get_first_shape(bsvg_t* bsvg);
// Bytes of the record; 0 for an unknown type. A polyline too long for 32 bits gives UINT32_MAX.
uint32_t bsvg_shape_size(const bsvg_shape_t* shape);
uint32_t bsvg_cmd_size(const bsvg_cmd_t* cmd);

// Shape initialisers zero the whole record, then set the type and the data.
bsvg_shape_rect_t* bsvg_shape_rect_init(bsvg_shape_rect_t* s, float x, float y, float w, float h,
                                        float r);
bsvg_shape_circle_t* bsvg_shape_circle_init(bsvg_shape_circle_t* s, float cx, float cy, float r);
bsvg_shape_ellipse_t* bsvg_shape_ellipse_init(bsvg_shape_ellipse_t* s, float cx, float cy,
                                              float rx, float ry);
bsvg_shape_line_t* bsvg_shape_line_init(bsvg_shape_line_t* s, float x1, float y1, float x2,
                                        float y2);
bsvg_shape_polyline_t* bsvg_shape_polyline_init(bsvg_shape_polyline_t* s);
bsvg_shape_polyline_t* bsvg_shape_polygon_init(bsvg_shape_polyline_t* s);
bsvg_shape_path_t* bsvg_shape_path_init(bsvg_shape_path_t* s);

// Command initialisers set the type and the arguments only.
bsvg_cmd_move_t* bsvg_cmd_move_init(bsvg_cmd_move_t* c, float x, float y);
bsvg_cmd_move_t* bsvg_cmd_move_rel_init(bsvg_cmd_move_t* c, float x, float y);
bsvg_cmd_line_t* bsvg_cmd_line_init(bsvg_cmd_line_t* c, float x, float y);
bsvg_cmd_line_t* bsvg_cmd_line_rel_init(bsvg_cmd_line_t* c, float x, float y);
bsvg_cmd_hline_t* bsvg_cmd_hline_init(bsvg_cmd_hline_t* c, float x);
bsvg_cmd_hline_t* bsvg_cmd_hline_rel_init(bsvg_cmd_hline_t* c, float x);
bsvg_cmd_vline_t* bsvg_cmd_vline_init(bsvg_cmd_vline_t* c, float y);
bsvg_cmd_vline_t* bsvg_cmd_vline_rel_init(bsvg_cmd_vline_t* c, float y);
bsvg_cmd_cubic_t* bsvg_cmd_cubic_init(bsvg_cmd_cubic_t* c, float x1, float y1, float x2,
                                      float y2, float x, float y);
bsvg_cmd_cubic_t* bsvg_cmd_cubic_rel_init(bsvg_cmd_cubic_t* c, float x1, float y1, float x2,
                                          float y2, float x, float y);
bsvg_cmd_scubic_t* bsvg_cmd_scubic_init(bsvg_cmd_scubic_t* c, float x2, float y2, float x,
                                        float y);
bsvg_cmd_scubic_t* bsvg_cmd_scubic_rel_init(bsvg_cmd_scubic_t* c, float x2, float y2, float x,
                                            float y);
bsvg_cmd_quad_t* bsvg_cmd_quad_init(bsvg_cmd_quad_t* c, float x1, float y1, float x, float y);
bsvg_cmd_quad_t* bsvg_cmd_quad_rel_init(bsvg_cmd_quad_t* c, float x1, float y1, float x,
                                        float y);
bsvg_cmd_squad_t* bsvg_cmd_squad_init(bsvg_cmd_squad_t* c, float x, float y);
bsvg_cmd_squad_t* bsvg_cmd_squad_rel_init(bsvg_cmd_squad_t* c, float x, float y);
bsvg_cmd_arc_t* bsvg_cmd_arc_init(bsvg_cmd_arc_t* c, float rx, float ry, float rotation,
                                  bool large_arc, bool sweep, float x, float y);
bsvg_cmd_arc_t* bsvg_cmd_arc_rel_init(bsvg_cmd_arc_t* c, float rx, float ry, float rotation,
                                      bool large_arc, bool sweep, float x, float y);
