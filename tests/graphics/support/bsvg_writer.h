#pragma once
// Builds binary SVG data for tests from the record initialisers: a header, then records and
// floats appended in order.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "graphics/svg/bsvg.h"

struct bsvg_writer_t {
  std::vector<uint8_t> data;

  // A header of the given size and viewport, no default style.
  explicit bsvg_writer_t(uint32_t w = 0, uint32_t h = 0, int32_t viewport_w = 0,
                         int32_t viewport_h = 0);
  bsvg_header_t* header() { return (bsvg_header_t*)data.data(); }

  template <typename T>
  bsvg_writer_t& add(const T& record) {
    const uint8_t* p = (const uint8_t*)&record;
    data.insert(data.end(), p, p + sizeof(record));
    return *this;
  }
  bsvg_writer_t& u32(uint32_t v) { return add(v); }
  bsvg_writer_t& floats(std::initializer_list<float> values);
  // A polyline or polygon record (type BSVG_SHAPE_POLYLINE or BSVG_SHAPE_POLYGON) with its floats.
  bsvg_writer_t& polyline(uint8_t type, std::initializer_list<float> values);
  // A path record with no style of its own; its commands follow, then add an end command.
  bsvg_writer_t& path();
  bsvg_writer_t& end_path();
};
