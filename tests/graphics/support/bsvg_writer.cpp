/*
 * Serialises records by raw byte copy into data in call order: the constructor writes the header
 * first, then each shape builder writes its record followed by the floats or commands that belong
 * to it.
 */
#include "tests/graphics/support/bsvg_writer.h"

bsvg_writer_t::bsvg_writer_t(uint32_t w, uint32_t h, int32_t viewport_w, int32_t viewport_h) {
  bsvg_header_t header = {};
  header.magic = BSVG_MAGIC;
  header.w = w;
  header.h = h;
  header.viewport_w = viewport_w;
  header.viewport_h = viewport_h;
  add(header);
}

bsvg_writer_t& bsvg_writer_t::floats(std::initializer_list<float> values) {
  for (float v : values) add(v);
  return *this;
}

bsvg_writer_t& bsvg_writer_t::polyline(uint8_t type, std::initializer_list<float> values) {
  bsvg_shape_polyline_t s;
  if (type == BSVG_SHAPE_POLYGON) {
    bsvg_shape_polygon_init(&s);
  } else {
    bsvg_shape_polyline_init(&s);
  }
  // size counts floats, not points: a segment {0,0, 10,0} stores size 4 followed by those four
  // floats.
  s.size = (uint32_t)values.size();
  return add(s).floats(values);
}

bsvg_writer_t& bsvg_writer_t::path() {
  bsvg_shape_path_t s;
  return add(*bsvg_shape_path_init(&s));
}

bsvg_writer_t& bsvg_writer_t::end_path() {
  bsvg_cmd_t c = {BSVG_CMD_END};
  return add(c);
}
