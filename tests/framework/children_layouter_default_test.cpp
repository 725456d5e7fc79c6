#include <gtest/gtest.h>

#include "core/log.h"
#include "framework/layout/children_layouter_default.h"
#include "framework/layout/self_layouter_default.h"
#include "support/builtin_layouters.h"

namespace {

typedef std::vector<std::vector<int32_t>> geometries_t;

class ChildrenLayouterDefault : public BuiltinLayouterTest {
 protected:
  // A box of w by h laid out by layout, with children of the given sizes.
  widget_t* box_with(int32_t w, int32_t h, const char* layout,
                     std::vector<std::pair<int32_t, int32_t>> sizes) {
    widget_t* box = child(win, w, h);
    for (auto& s : sizes) child(box, s.first, s.second);
    widget_set_children_layout(box, layout);
    return box;
  }
  geometries_t laid_out(widget_t* box) {
    widget_layout_children(box);
    geometries_t out;
    for (int32_t i = 0; i < widget_count_children(box); i++) {
      out.push_back(geometry(widget_get_child(box, i)));
    }
    return out;
  }
};

struct layout_case_t {
  const char* layout;
  int32_t w, h;
  std::vector<std::pair<int32_t, int32_t>> children;
  geometries_t expected;
};

}  // namespace

TEST_F(ChildrenLayouterDefault, RowsColumnsAndGrids) {
  const layout_case_t cases[] = {
      // A row keeps the children's widths and gives them the content height.
      {"default(r=1,c=0,s=5,x=10)", 200, 50, {{40, 9}, {60, 9}}, {{10, 0, 40, 50}, {55, 0, 60, 50}}},
      {"default(r=1,c=0,s=5,x=10,align_h=center)", 200, 50, {{40, 9}, {60, 9}},
       {{47, 0, 40, 50}, {92, 0, 60, 50}}},
      {"default(r=1,c=0,s=5,x=10,align_h=right)", 200, 50, {{40, 9}, {60, 9}},
       {{85, 0, 40, 50}, {130, 0, 60, 50}}},
      // A column keeps the heights and gives the content width.
      {"default(c=1,r=0,y=4,s=2)", 100, 200, {{9, 20}, {9, 30}}, {{0, 4, 100, 20}, {0, 26, 100, 30}}},
      // A grid of equal cells, centred; what does not fit is collapsed at the origin.
      {"default(r=2,c=3,m=2,s=4)", 100, 50, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
       {{2, 2, 29, 21}, {35, 2, 29, 21}, {68, 2, 29, 21},
        {2, 27, 29, 21}, {35, 27, 29, 21}, {68, 27, 29, 21}, {0, 0, 0, 0}}},
      // A cell height of 30 gives round(100 / 30) = 3 rows of 33; a seventh child still starts
      // inside the widget (at 99) and is placed there.
      {"default(h=30,c=2)", 100, 100, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
       {{0, 0, 50, 33}, {50, 0, 50, 33}, {0, 33, 50, 33},
        {50, 33, 50, 33}, {0, 66, 50, 33}, {50, 66, 50, 33}, {0, 99, 50, 33}}},
      // A cell width of 40 in 100 with spacing 10: round(110 / 50) = 2 columns.
      {"default(w=40,r=1,s=10)", 100, 30, {{1, 1}, {1, 1}, {1, 1}},
       {{0, 0, 45, 30}, {55, 0, 45, 30}, {0, 0, 0, 0}}},
      // round(50 / 40) = 1 row and no columns: a row.
      {"default(h=40)", 200, 50, {{30, 9}, {20, 9}}, {{0, 0, 30, 50}, {30, 0, 20, 50}}},
      // Margins and spacing that leave no room lay nothing out.
      {"default(r=2,c=2,m=30)", 60, 60, {{7, 8}}, {{0, 0, 7, 8}}},
      {"default(r=1,c=0,x=100)", 200, 50, {{7, 8}}, {{0, 0, 7, 8}}},
      {"default(c=1,r=0,s=60)", 100, 100, {{7, 8}, {7, 8}, {7, 8}}, {{0, 0, 7, 8}, {0, 0, 7, 8}, {0, 0, 7, 8}}},
      // A cell size and spacing of 0 fit no count: nothing is laid out.
      {"default(h=0,c=2)", 100, 100, {{7, 8}}, {{0, 0, 7, 8}}},
      // Only a column count: not a supported combination.
      {"default(c=3)", 100, 100, {{7, 8}}, {{0, 0, 7, 8}}},
  };
  for (const auto& c : cases) {
    widget_t* box = box_with(c.w, c.h, c.layout, c.children);
    EXPECT_EQ(laid_out(box), c.expected) << c.layout;
  }
}

TEST_F(ChildrenLayouterDefault, AWideMarginStillCentresTheGrid) {
  // 602 - 510 = 92 of content: cells of 30 and a left offset of 255 + 1, which a byte
  // would have wrapped to 0.
  widget_t* box = box_with(602, 40, "default(r=1,c=3,x=255)", {{1, 1}, {1, 1}, {1, 1}});
  EXPECT_EQ(laid_out(box), (geometries_t{{256, 0, 30, 40}, {286, 0, 30, 40}, {316, 0, 30, 40}}));
}

TEST_F(ChildrenLayouterDefault, InvisibleAndDisabledChildren) {
  widget_t* box = box_with(200, 20, "default(r=1,c=0)", {{10, 1}, {20, 1}, {30, 1}});
  widget_set_visible(widget_get_child(box, 0), false);
  widget_set_enable(widget_get_child(box, 1), false);
  geometries_t g = laid_out(box);
  EXPECT_EQ(g[0], (std::vector<int32_t>{0, 0, 10, 1}));  // takes no room
  EXPECT_EQ(g[1], (std::vector<int32_t>{0, 0, 20, 20}));  // disabled, still in the row
  EXPECT_EQ(g[2], (std::vector<int32_t>{20, 0, 30, 20}));

  widget_set_children_layout(box, "default(r=1,c=0,keep_invisible=true,keep_disable=false)");
  g = laid_out(box);
  EXPECT_EQ(g[0], (std::vector<int32_t>{0, 0, 10, 20}));
  EXPECT_EQ(g[1], (std::vector<int32_t>{0, 0, 20, 20}));  // left where it was
  EXPECT_EQ(g[2], (std::vector<int32_t>{10, 0, 30, 20}));
}

TEST_F(ChildrenLayouterDefault, SelfLayoutsRunInsideCellsAndRows) {
  widget_t* box = box_with(100, 50, "default(r=2,c=3,m=2,s=4)", {});
  widget_t* a = child(box, 1, 1, "default(w=50%,x=c)");
  // Half of 29 is 14.5, drawn 15 wide; centred at 7.25 in the cell at 2; y starts at the cell.
  laid_out(box);
  EXPECT_EQ(geometry(a), (std::vector<int32_t>{9, 2, 15, 21}));
  EXPECT_EQ(self_layouter_get_param_int(a->self_layouter, "y_attr", -1), X_ATTR_DEFAULT);

  // In a row the self layout sizes the child in the content area; the row then places it.
  widget_t* row = box_with(200, 40, "default(r=1,c=0,x=5,y=5)", {});
  widget_t* b = child(row, 1, 1, "default(w=50%)");
  laid_out(row);
  EXPECT_EQ(geometry(b), (std::vector<int32_t>{5, 5, 95, 30}));
}

TEST_F(ChildrenLayouterDefault, AutoSizedWidgetFollowsItsChildren) {
  widget_t* box = box_with(200, 40, "default(r=1,c=0,s=4)", {{30, 10}, {50, 10}});
  widget_destroy_style_object(box);  // widgets get a style by default; this one has none
  widget_set_auto_adjust_size(box, true);
  laid_out(box);
  // Fitted to the children as the self layouts left them (no style: no margins), before the
  // row places them with the height worked out earlier.
  EXPECT_EQ(box->w, 50);
  EXPECT_EQ(box->h, 10);
  EXPECT_EQ(geometry(widget_get_child(box, 1)), (std::vector<int32_t>{34, 0, 50, 40}));
}

TEST_F(ChildrenLayouterDefault, UnsupportedCombinationsAreLoggedAtDebugLevel) {
  widget_t* box = box_with(100, 100, "default(c=3)", {{7, 8}});
  int32_t level = log_get_level();
  log_set_level(LOG_LEVEL_DEBUG);
  testing::internal::CaptureStdout();
  widget_layout_children(box);
  std::string out = testing::internal::GetCapturedStdout();
  log_set_level(level);
  EXPECT_NE(out.find("not supported(rows=0, cols=3)\n"), std::string::npos);
}

TEST_F(ChildrenLayouterDefault, WritesItsCanonicalText) {
  const std::pair<const char*, const char*> cases[] = {
      {"default()", "default(c=0,r=0)"},
      {"default(r=1,c=0,s=4)", "default(c=0,r=1,s=4)"},
      {"default(w=30,h=20,x=1,y=2,keep_disable=false,keep_invisible=true,align_h=right)",
       "default(w=30,h=20,x=1,y=2,keep_disable=false,keep_invisible=true,align_h=right)"},
      {"default(m=3,align_h=center,align_h=left)", "default(c=0,r=0,x=3,y=3)"},
      // A spacing without digits is 0 and not written.
      {"default(r=1,s=abc)", "default(c=0,r=1)"},
      // Counts keep 16 bits, margins 8.
      {"default(c=65537,x=257)", "default(c=1,r=0,x=1)"},
      // The older form without parentheses.
      {"r1 c0 s4", "default(c=0,r=1,s=4)"},
      {"r2,c3,m5", "default(c=3,r=2,x=5,y=5)"},
      {"c=1", "default(c=1,r=0)"},
      {"r-2", "default(c=0,r=2)"},
      {"default", "default(c=0,r=0)"},
      {"k1 a2", "default(c=0,r=0)"},
  };
  for (const auto& c : cases) {
    children_layouter_t* l = children_layouter_create(c.first);
    ASSERT_NE(l, nullptr) << c.first;
    EXPECT_STREQ(children_layouter_to_string(l), c.second) << c.first;
    children_layouter_destroy(l);
  }
}

TEST_F(ChildrenLayouterDefault, ParametersByFirstLetter) {
  children_layouter_t* l = children_layouter_create("default(cols=3,rows=2,kd=false,ki=1)");
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(children_layouter_is_valid(l));
  EXPECT_EQ(children_layouter_get_param_int(l, "c", -1), 3);
  EXPECT_EQ(children_layouter_get_param_int(l, "w", -1), -1);  // given as a count
  EXPECT_EQ(children_layouter_get_param_int(l, "r", -1), 2);
  EXPECT_EQ(children_layouter_get_param_int(l, "h", -1), -1);
  value_t v;
  ASSERT_EQ(children_layouter_get_param(l, "keep_disable", &v), RET_OK);
  EXPECT_FALSE(value_bool(&v));
  ASSERT_EQ(children_layouter_get_param(l, "keep_invisible", &v), RET_OK);
  EXPECT_TRUE(value_bool(&v));
  EXPECT_EQ(children_layouter_get_param(l, "k", &v), RET_FAIL);
  EXPECT_EQ(children_layouter_get_param(l, "q", &v), RET_FAIL);
  // align_h takes only text.
  EXPECT_EQ(children_layouter_set_param(l, "align_h", value_set_int(&v, 3)), RET_BAD_PARAMS);
  EXPECT_EQ(children_layouter_set_param_str(l, "align_h", "right"), RET_OK);
  EXPECT_EQ(children_layouter_get_param_int(l, "align_h", -1), 3);
  EXPECT_EQ(children_layouter_set_param_str(l, "unknown", "1"), RET_OK);

  str_set(&l->params, "default(c=3,r=2)");
  children_layouter_t* copy = children_layouter_clone(l);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->params.str, "default(c=3,r=2)");
  EXPECT_STREQ(children_layouter_to_string(copy), children_layouter_to_string(l));
  children_layouter_destroy(copy);

  children_layouter_set_param_str(l, "c", "0");
  children_layouter_set_param_str(l, "r", "0");
  EXPECT_FALSE(children_layouter_is_valid(l));
  children_layouter_destroy(l);
}
