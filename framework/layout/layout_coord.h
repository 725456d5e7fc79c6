#pragma once
// Positions and sizes that layouters compute from descriptor numbers. Descriptors come from
// outside files and may hold huge, infinite or meaningless numbers; what becomes a widget's
// geometry is pinned to a range far beyond any screen or scrolled content, so that the sums the
// widget code makes of positions and sizes (edges, offsets of nested widgets) stay in int32.
#include <math.h>

#include "core/types_def.h"

#define LAYOUT_COORD_LIMIT (1 << 24)

inline int32_t layout_coord(int64_t v) {
  if (v > LAYOUT_COORD_LIMIT) return LAYOUT_COORD_LIMIT;
  if (v < -LAYOUT_COORD_LIMIT) return -LAYOUT_COORD_LIMIT;
  return (int32_t)v;
}

// Truncates toward zero; NaN gives 0.
inline int32_t layout_coord_of_double(double v) {
  if (isnan(v)) return 0;
  if (v > LAYOUT_COORD_LIMIT) return LAYOUT_COORD_LIMIT;
  if (v < -LAYOUT_COORD_LIMIT) return -LAYOUT_COORD_LIMIT;
  return (int32_t)v;
}
