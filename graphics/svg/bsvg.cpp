/*
 * Reads and writes binary SVG data. bsvg_init checks the magic and borrows the buffer. bsvg_visit
 * then walks it from the end of the 40-byte header. It sizes each shape record by its type byte,
 * plus the float count for polylines, using the size tables. After a path record it sizes each
 * command by its type up to the end command. Each size is checked against the bytes left before
 * the record reaches a callback, so a record cut off by the end of data is never passed on. The
 * init functions fill records in place for a writer: shapes are zeroed first, commands are not.
 */
#include "graphics/svg/bsvg.h"

#include <cstring>

namespace {

// Records lie in data of any alignment: fields are copied out, never read in place.
template <typename T>
T read_at(const void* p) {
  T v;
  memcpy(&v, p, sizeof(v));
  return v;
}

// Indexed by shape type. Entry 0 is the bare head of a null shape, and the polygon reuses the
// polyline record. A polyline entry covers only its head, not the floats after it.
const uint32_t SHAPE_SIZES[] = {
    sizeof(bsvg_shape_t),          sizeof(bsvg_shape_rect_t),     sizeof(bsvg_shape_circle_t),
    sizeof(bsvg_shape_ellipse_t),  sizeof(bsvg_shape_line_t),     sizeof(bsvg_shape_polyline_t),
    sizeof(bsvg_shape_polyline_t), sizeof(bsvg_shape_path_t),
};

// Indexed by command type from END (0) to CLOSE (19). END and CLOSE carry no arguments, and each
// absolute and relative pair shares one record layout.
const uint32_t CMD_SIZES[] = {
    sizeof(bsvg_cmd_t),        sizeof(bsvg_cmd_move_t),   sizeof(bsvg_cmd_move_t),
    sizeof(bsvg_cmd_line_t),   sizeof(bsvg_cmd_line_t),   sizeof(bsvg_cmd_hline_t),
    sizeof(bsvg_cmd_hline_t),  sizeof(bsvg_cmd_vline_t),  sizeof(bsvg_cmd_vline_t),
    sizeof(bsvg_cmd_cubic_t),  sizeof(bsvg_cmd_cubic_t),  sizeof(bsvg_cmd_scubic_t),
    sizeof(bsvg_cmd_scubic_t), sizeof(bsvg_cmd_quad_t),   sizeof(bsvg_cmd_quad_t),
    sizeof(bsvg_cmd_squad_t),  sizeof(bsvg_cmd_squad_t),  sizeof(bsvg_cmd_arc_t),
    sizeof(bsvg_cmd_arc_t),    sizeof(bsvg_cmd_t),
};

// The table lengths bound the valid types: a type at or past them gives size 0, which the walker
// reports as RET_FAIL.
const uint32_t SHAPE_TYPE_NR = sizeof(SHAPE_SIZES) / sizeof(SHAPE_SIZES[0]);
const uint32_t CMD_TYPE_NR = sizeof(CMD_SIZES) / sizeof(CMD_SIZES[0]);

bool is_polyline(uint8_t type) { return type == BSVG_SHAPE_POLYLINE || type == BSVG_SHAPE_POLYGON; }

// The size of the shape record at p within remaining bytes: 0 for an unknown type, and more
// than remaining when it does not fit. The float count of a polyline is checked against what
// remains before it is multiplied, so no size wraps around.
uint64_t shape_size_within(const uint8_t* p, uint32_t remaining) {
  uint8_t type = p[0];
  // Type 0, the null shape, is valid and is sized as a bare head.
  if (type >= SHAPE_TYPE_NR) return 0;
  uint64_t head = SHAPE_SIZES[type];
  // The head must fit before its count field is read. A truncated head returns its own size, which
  // the caller sees is larger than remaining, and nothing past the data is read.
  if (!is_polyline(type) || head > remaining) return head;
  uint32_t n = read_at<uint32_t>(p + offsetof(bsvg_shape_polyline_t, size));
  // Summed in 64 bits: a count of 20 adds 80 bytes with four-byte floats, and even a count of
  // UINT32_MAX cannot wrap.
  return head + (uint64_t)n * sizeof(float);
}

// Clears every byte of the record, padding included, before the type is set. A null record is
// passed back with nothing written.
template <typename T>
T* zeroed(T* s, uint8_t type) {
  if (s != nullptr) {
    memset(s, 0, sizeof(*s));
    s->shape.type = type;
  }
  return s;
}

// Sets only the type, so the argument fields keep their old bytes until the caller writes them.
template <typename T>
T* typed(T* c, uint32_t type) {
  if (c != nullptr) c->cmd.type = type;
  return c;
}

}  // namespace

// Keeps pointers into data without copying, so data must outlive bsvg. Records are bounded only
// later, when they are walked.
bsvg_t* bsvg_init(bsvg_t* bsvg, const void* data, uint32_t size) {
  return_value_if_fail(bsvg != nullptr && data != nullptr && size > BSVG_MIN_SIZE, nullptr);
  return_value_if_fail(read_at<uint32_t>(data) == BSVG_MAGIC, nullptr);
  bsvg->size = size;
  bsvg->data = (const uint8_t*)data;
  bsvg->header = (const bsvg_header_t*)data;
  return bsvg;
}

// Callback results are ignored. Each shape goes to on_shape, and a path's commands follow it
// through on_path_cmd before the next shape is read.
ret_t bsvg_visit(bsvg_t* bsvg, void* ctx, bsvg_on_shape_t on_shape,
                 bsvg_on_path_cmd_t on_path_cmd) {
  return_value_if_fail(bsvg != nullptr && bsvg->data != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(on_shape != nullptr && on_path_cmd != nullptr, RET_BAD_PARAMS);
  const uint8_t* data = bsvg->data;
  uint32_t size = bsvg->size;
  uint32_t offset = BSVG_HEADER_SIZE;
  while (offset < size) {
    const uint8_t* shape = data + offset;
    uint64_t shape_size = shape_size_within(shape, size - offset);
    if (shape_size == 0) return RET_FAIL;
    // A cut-off record ends the walk quietly. With 60 bytes left, a polyline counting 20 floats
    // needs its head plus 80 bytes, so on_shape is never called for it.
    if (shape_size > size - offset) return RET_OK;
    on_shape(ctx, (const bsvg_shape_t*)shape);
    // This cannot overflow, because shape_size is at most size - offset at this point.
    offset += (uint32_t)shape_size;
    // Only path records are followed by commands; any other shape, the null shape included, moves
    // straight to the next record.
    if (shape[0] != BSVG_SHAPE_PATH) continue;
    for (;;) {
      // The four-byte type has to lie inside the data before bsvg_cmd_size reads it.
      if (size - offset < sizeof(bsvg_cmd_t)) return RET_OK;
      const bsvg_cmd_t* cmd = (const bsvg_cmd_t*)(data + offset);
      uint32_t cmd_size = bsvg_cmd_size(cmd);
      if (cmd_size == 0) return RET_FAIL;
      if (cmd_size > size - offset) return RET_OK;
      on_path_cmd(ctx, cmd);
      offset += cmd_size;
      // END reaches on_path_cmd before the loop stops. A path with no END takes commands up to the
      // end of data and returns RET_OK.
      if (read_at<uint32_t>(cmd) == BSVG_CMD_END) break;
    }
  }
  return RET_OK;
}

// No record is checked here. After bsvg_init, at least 17 bytes follow the 40-byte header, since
// size must be more than BSVG_MIN_SIZE.
const bsvg_shape_t* bsvg_get_first_shape(bsvg_t* bsvg) {
  return_value_if_fail(bsvg != nullptr && bsvg->data != nullptr, nullptr);
  return (const bsvg_shape_t*)(bsvg->data + BSVG_HEADER_SIZE);
}

uint32_t bsvg_shape_size(const bsvg_shape_t* shape) {
  return_value_if_fail(shape != nullptr, 0);
  // With UINT32_MAX as the limit, a polyline's count is always read, so shape must point at a
  // whole head. The 64-bit sum is then clamped to the return type.
  uint64_t size = shape_size_within((const uint8_t*)shape, UINT32_MAX);
  return size > UINT32_MAX ? UINT32_MAX : (uint32_t)size;
}

uint32_t bsvg_cmd_size(const bsvg_cmd_t* cmd) {
  return_value_if_fail(cmd != nullptr, 0);
  // Read through read_at because command records may be unaligned; any type of 20 or more gives 0.
  uint32_t type = read_at<uint32_t>(cmd);
  return type < CMD_TYPE_NR ? CMD_SIZES[type] : 0;
}

bsvg_shape_rect_t* bsvg_shape_rect_init(bsvg_shape_rect_t* s, float x, float y, float w, float h,
                                        float r) {
  if (zeroed(s, BSVG_SHAPE_RECT) != nullptr) {
    s->x = x;
    s->y = y;
    s->w = w;
    s->h = h;
    s->r = r;
  }
  return s;
}

bsvg_shape_circle_t* bsvg_shape_circle_init(bsvg_shape_circle_t* s, float cx, float cy, float r) {
  if (zeroed(s, BSVG_SHAPE_CIRCLE) != nullptr) {
    s->cx = cx;
    s->cy = cy;
    s->r = r;
  }
  return s;
}

bsvg_shape_ellipse_t* bsvg_shape_ellipse_init(bsvg_shape_ellipse_t* s, float cx, float cy,
                                              float rx, float ry) {
  if (zeroed(s, BSVG_SHAPE_ELLIPSE) != nullptr) {
    s->cx = cx;
    s->cy = cy;
    s->rx = rx;
    s->ry = ry;
  }
  return s;
}

bsvg_shape_line_t* bsvg_shape_line_init(bsvg_shape_line_t* s, float x1, float y1, float x2,
                                        float y2) {
  if (zeroed(s, BSVG_SHAPE_LINE) != nullptr) {
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
  }
  return s;
}

bsvg_shape_polyline_t* bsvg_shape_polyline_init(bsvg_shape_polyline_t* s) {
  return zeroed(s, BSVG_SHAPE_POLYLINE);
}

bsvg_shape_polyline_t* bsvg_shape_polygon_init(bsvg_shape_polyline_t* s) {
  return zeroed(s, BSVG_SHAPE_POLYGON);
}

bsvg_shape_path_t* bsvg_shape_path_init(bsvg_shape_path_t* s) {
  return zeroed(s, BSVG_SHAPE_PATH);
}

namespace {

// Move, line and smooth quadratic records share one layout, so this helper fills the six
// initialisers of those types.
bsvg_cmd_move_t* point_cmd(bsvg_cmd_move_t* c, uint32_t type, float x, float y) {
  if (typed(c, type) != nullptr) {
    c->x = x;
    c->y = y;
  }
  return c;
}

bsvg_cmd_cubic_t* cubic_cmd(bsvg_cmd_cubic_t* c, uint32_t type, float x1, float y1, float x2,
                            float y2, float x, float y) {
  // Assigns the whole record at once, carrying over the type that typed just set.
  if (typed(c, type) != nullptr) *c = {c->cmd, x1, y1, x2, y2, x, y};
  return c;
}

bsvg_cmd_scubic_t* scubic_cmd(bsvg_cmd_scubic_t* c, uint32_t type, float x2, float y2, float x,
                              float y) {
  if (typed(c, type) != nullptr) *c = {c->cmd, x2, y2, x, y};
  return c;
}

bsvg_cmd_quad_t* quad_cmd(bsvg_cmd_quad_t* c, uint32_t type, float x1, float y1, float x,
                          float y) {
  if (typed(c, type) != nullptr) *c = {c->cmd, x1, y1, x, y};
  return c;
}

bsvg_cmd_arc_t* arc_cmd(bsvg_cmd_arc_t* c, uint32_t type, float rx, float ry, float rotation,
                        bool large_arc, bool sweep, float x, float y) {
  if (typed(c, type) != nullptr) {
    c->rx = rx;
    c->ry = ry;
    c->rotation = rotation;
    // The flags are stored as 1 or 0 in 16-bit fields.
    c->large_arc = large_arc ? 1 : 0;
    c->sweep = sweep ? 1 : 0;
    c->x = x;
    c->y = y;
  }
  return c;
}

}  // namespace

bsvg_cmd_move_t* bsvg_cmd_move_init(bsvg_cmd_move_t* c, float x, float y) {
  return point_cmd(c, BSVG_CMD_MOVE, x, y);
}
bsvg_cmd_move_t* bsvg_cmd_move_rel_init(bsvg_cmd_move_t* c, float x, float y) {
  return point_cmd(c, BSVG_CMD_MOVE_REL, x, y);
}
bsvg_cmd_line_t* bsvg_cmd_line_init(bsvg_cmd_line_t* c, float x, float y) {
  return point_cmd(c, BSVG_CMD_LINE, x, y);
}
bsvg_cmd_line_t* bsvg_cmd_line_rel_init(bsvg_cmd_line_t* c, float x, float y) {
  return point_cmd(c, BSVG_CMD_LINE_REL, x, y);
}
// The hline and vline records carry a single coordinate, so each is written directly after the
// type.
bsvg_cmd_hline_t* bsvg_cmd_hline_init(bsvg_cmd_hline_t* c, float x) {
  if (typed(c, BSVG_CMD_HLINE) != nullptr) c->x = x;
  return c;
}
bsvg_cmd_hline_t* bsvg_cmd_hline_rel_init(bsvg_cmd_hline_t* c, float x) {
  if (typed(c, BSVG_CMD_HLINE_REL) != nullptr) c->x = x;
  return c;
}
bsvg_cmd_vline_t* bsvg_cmd_vline_init(bsvg_cmd_vline_t* c, float y) {
  if (typed(c, BSVG_CMD_VLINE) != nullptr) c->y = y;
  return c;
}
bsvg_cmd_vline_t* bsvg_cmd_vline_rel_init(bsvg_cmd_vline_t* c, float y) {
  if (typed(c, BSVG_CMD_VLINE_REL) != nullptr) c->y = y;
  return c;
}
bsvg_cmd_cubic_t* bsvg_cmd_cubic_init(bsvg_cmd_cubic_t* c, float x1, float y1, float x2,
                                      float y2, float x, float y) {
  return cubic_cmd(c, BSVG_CMD_CUBIC, x1, y1, x2, y2, x, y);
}
bsvg_cmd_cubic_t* bsvg_cmd_cubic_rel_init(bsvg_cmd_cubic_t* c, float x1, float y1, float x2,
                                          float y2, float x, float y) {
  return cubic_cmd(c, BSVG_CMD_CUBIC_REL, x1, y1, x2, y2, x, y);
}
bsvg_cmd_scubic_t* bsvg_cmd_scubic_init(bsvg_cmd_scubic_t* c, float x2, float y2, float x,
                                        float y) {
  return scubic_cmd(c, BSVG_CMD_SCUBIC, x2, y2, x, y);
}
bsvg_cmd_scubic_t* bsvg_cmd_scubic_rel_init(bsvg_cmd_scubic_t* c, float x2, float y2, float x,
                                            float y) {
  return scubic_cmd(c, BSVG_CMD_SCUBIC_REL, x2, y2, x, y);
}
bsvg_cmd_quad_t* bsvg_cmd_quad_init(bsvg_cmd_quad_t* c, float x1, float y1, float x, float y) {
  return quad_cmd(c, BSVG_CMD_QUAD, x1, y1, x, y);
}
bsvg_cmd_quad_t* bsvg_cmd_quad_rel_init(bsvg_cmd_quad_t* c, float x1, float y1, float x,
                                        float y) {
  return quad_cmd(c, BSVG_CMD_QUAD_REL, x1, y1, x, y);
}
// The smooth quadratic record is the move layout, so it takes only the end point.
bsvg_cmd_squad_t* bsvg_cmd_squad_init(bsvg_cmd_squad_t* c, float x, float y) {
  return point_cmd(c, BSVG_CMD_SQUAD, x, y);
}
bsvg_cmd_squad_t* bsvg_cmd_squad_rel_init(bsvg_cmd_squad_t* c, float x, float y) {
  return point_cmd(c, BSVG_CMD_SQUAD_REL, x, y);
}
bsvg_cmd_arc_t* bsvg_cmd_arc_init(bsvg_cmd_arc_t* c, float rx, float ry, float rotation,
                                  bool large_arc, bool sweep, float x, float y) {
  return arc_cmd(c, BSVG_CMD_ARC, rx, ry, rotation, large_arc, sweep, x, y);
}
// The relative arc differs from the absolute one only in its type value.
bsvg_cmd_arc_t* bsvg_cmd_arc_rel_init(bsvg_cmd_arc_t* c, float rx, float ry, float rotation,
                                      bool large_arc, bool sweep, float x, float y) {
  return arc_cmd(c, BSVG_CMD_ARC_REL, rx, ry, rotation, large_arc, sweep, x, y);
}
