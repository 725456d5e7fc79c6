#pragma once
// The "default" children layouter: a row of children that keep their widths, a column of
// children that keep their heights, or a grid of equal cells, with margins and spacing.
#include "framework/layout/children_layouter.h"

// Bits of children_layouter_default_t.flags.
typedef enum _children_layouter_flag_t {
  CHILDREN_LAYOUTER_W_GIVEN = 1 << 0,  // cols_or_w holds a cell width
  CHILDREN_LAYOUTER_H_GIVEN = 1 << 1,  // rows_or_h holds a cell height
  CHILDREN_LAYOUTER_KEEP_INVISIBLE = 1 << 2,
  CHILDREN_LAYOUTER_KEEP_DISABLE = 1 << 3,
} children_layouter_flag_t;

typedef struct _children_layouter_default_t {
  children_layouter_t layouter;
  uint16_t rows_or_h;
  uint16_t cols_or_w;
  uint8_t x_margin;
  uint8_t y_margin;
  uint8_t spacing;
  uint8_t flags;
  int32_t align_h;  // 1 centre, 3 right, 0 or 2 left
} children_layouter_default_t;

children_layouter_t* children_layouter_default_create(void);
children_layouter_t* children_layouter_default_clone(children_layouter_t* layouter);
