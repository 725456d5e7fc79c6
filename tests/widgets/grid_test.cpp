/*
 * Tests grid layout from a columns definition string, the grid and grid-item property and cast
 * paths, and grid painting with alternating row colours and grid lines. grid_with creates a grid
 * of a given size, sets its columns, adds plain children and lays them out. cell reads one child's
 * rectangle back, and the local operator== compares it field by field.
 */
#include "widgets/grid.h"

#include <vector>

#include "paint_harness.h"
#include "widgets/grid_item.h"

namespace {

const uint32_t RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLACK = 0xFF000000;

class GridTest : public PaintTest {
 protected:
  widget_t* grid_with(const char* columns, int32_t w, int32_t h, int32_t children) {
    widget_t* grid = grid_create(win, 0, 0, w, h);
    grid_set_columns_definition(grid, columns);
    for (int32_t i = 0; i < children; i++) widget_create(grid, widget_base_vt(), 0, 0, 1, 1);
    widget_layout_children(grid);
    return grid;
  }
  rect_t cell(widget_t* grid, int32_t i) {
    widget_t* c = widget_get_child(grid, i);
    return rect_init(c->x, c->y, c->w, c->h);
  }
};

// rect_t is a plain struct with no equality of its own, so EXPECT_TRUE compares through this.
bool operator==(const rect_t& a, const rect_t& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST_F(GridTest, CellsFromTheColumnsDefinition) {
  struct {
    const char* columns;
    int32_t w;
    std::vector<rect_t> cells;
  } cases[] = {
      {"col(w=0.5);col(w=0.5)", 200,
       {{0, 0, 100, 30}, {100, 0, 100, 30}, {0, 30, 100, 30}, {100, 60, 100, 30}, {0, 90, 100, 30}}},
      {"col(w=100);col(w=0,fill=true)", 300, {{0, 0, 100, 30}, {100, 0, 200, 30}}},
      {"col(w=-50)", 300, {{0, 0, 250, 30}, {0, 30, 250, 30}}},
      {"col(m=5,w=0.5)", 200, {{5, 5, 90, 20}, {5, 35, 90, 20}}},
      {"c(w=20, left_margin=2, right=3, top=4, bottom_margin=1)", 200, {{2, 4, 15, 25}}},
      // widths from a file are pinned to the layout range
      {"col(w=1e30)", 200, {{0, 0, 1 << 24, 30}}},
      // an invalid column ends the definition: the third is never read
      {"col(w=0.5);col(x=1);col(w=0.5)", 200, {{0, 0, 100, 30}, {0, 30, 100, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    // Only the five-cell case uses seven children, and it checks children 0, 1, 2, 5 and 6. Every
    // other case has one child per expected cell.
    int32_t n = c.cells.size() == 5 ? 7 : (int32_t)c.cells.size();
    widget_t* grid = grid_with(c.columns, c.w, 90, n);
    // With two half-width columns in a 200-wide grid, rows are 30 high, and the seventh child
    // lands at y 90.
    std::vector<int32_t> picks = {0, 1, 2, 5, 6};
    for (size_t i = 0; i < c.cells.size(); i++) {
      int32_t k = c.cells.size() == 5 ? picks[i] : (int32_t)i;
      EXPECT_TRUE(cell(grid, k) == c.cells[i]) << "child " << k;
    }
    widget_destroy(grid);
  }
  // An invalid definition gives no column definition at all.
  EXPECT_EQ(column_definition_create("col(x=1)"), nullptr);
}

// With rows set to 0, the child keeps its own 7, 8, 9, 10 geometry and the layout call returns
// RET_BAD_PARAMS. A NULL definition empties the column list.
TEST_F(GridTest, NoRowsNoLayoutAndItemsAreRows) {
  widget_t* grid = grid_create(win, 0, 0, 200, 90);
  widget_set_prop_str(grid, "columns_definition", "col(w=0.5)");
  widget_set_prop_int(grid, "rows", 0);
  widget_t* child = widget_create(grid, widget_base_vt(), 7, 8, 9, 10);
  widget_layout_children(grid);
  EXPECT_EQ(child->x, 7);
  EXPECT_EQ(child->w, 9);
  EXPECT_EQ(grid_on_layout_children_impl(grid), RET_BAD_PARAMS);
  EXPECT_STREQ(widget_get_prop_str(grid, "columns_definition", ""), "col(w=0.5)");
  grid_set_columns_definition(grid, NULL);
  EXPECT_EQ(((grid_t*)grid)->cols_definition.size, 0u);

  widget_t* item = grid_item_create(grid, 0, 0, 10, 10);
  EXPECT_STREQ(widget_get_type(item), "row");
  EXPECT_NE(grid_item_cast(item), nullptr);
  EXPECT_EQ(grid_cast(item), nullptr);
}

// Rows are 30 high, so y 10 and 70 are even rows (RED) and y 40 is an odd row (GREEN). The lines
// lie at y 30 and x 100, and x 99 still shows the row colour.
TEST_F(GridTest, PaintsAlternatingRowsAndGridLines) {
  widget_t* grid = grid_with("col(w=0.5);col(w=0.5)", 200, 90, 0);
  style_t* s = style_of(grid);
  test_style_put_color(s, "normal", "even_bg_color", RED);
  test_style_put_color(s, "normal", "odd_bg_color", GREEN);
  grid_set_show_grid(grid, true);
  widget_layout_children(grid);
  paint();
  EXPECT_EQ(pixel(50, 10).color, RED);
  EXPECT_EQ(pixel(50, 40).color, GREEN);
  EXPECT_EQ(pixel(50, 70).color, RED);
  EXPECT_EQ(pixel(50, 30).color, BLACK);   // the line between rows 0 and 1
  EXPECT_EQ(pixel(100, 10).color, BLACK);  // the line before the second column
  EXPECT_EQ(pixel(99, 10).color, RED);

  // rows thinner than a pixel: nothing to fill, and no four billion fills either
  grid_set_rows(grid, 0xFFFFFFFFu);
  paint();
  // Alpha 0 means nothing was drawn at that pixel.
  EXPECT_EQ(pixel(50, 10).rgba.a, 0);
}

}  // namespace
