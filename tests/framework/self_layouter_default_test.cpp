#include <gtest/gtest.h>

#include "framework/layout/self_layouter_default.h"
#include "support/builtin_layouters.h"

namespace {

class SelfLayouterDefault : public BuiltinLayouterTest {};

struct place_case_t {
  const char* layout;
  int32_t parent_w, parent_h;
  int32_t own_w, own_h;  // the widget's size before the layout
  std::vector<int32_t> expected;
};

// A class that sizes the widget from its content: always 40 by 20.
ret_t size_to_content(widget_t* widget) {
  widget->w = 40;
  widget->h = 20;
  return RET_OK;
}

const widget_vtable_t s_content_sized_vtable = {
    .size = sizeof(widget_t), .type = "label", .auto_adjust_size = size_to_content};

}  // namespace

TEST_F(SelfLayouterDefault, PlacesByPixelsPercentAndAlignment) {
  const place_case_t cases[] = {
      {"default(x=c,y=m,w=50%,h=50%)", 200, 100, 10, 10, {50, 25, 100, 50}},
      // A negative size counts from the far edge; r: and b: keep a distance from it.
      {"default(x=r:10,y=b:10,w=-20,h=30)", 200, 100, 10, 10, {10, 60, 180, 30}},
      // Centred plus a percent of the area, the width left as it is: 75 + 20.
      {"default(x=c:10%)", 200, 100, 50, 10, {95, 0, 50, 10}},
      {"default(x=r:5%,y=b:10%,w=10%,h=n)", 200, 100, 10, 30, {170, 60, 20, 30}},
      {"default(x=25%,y=10,w=30,h=40)", 200, 100, 10, 10, {50, 10, 30, 40}},
      // Halves round away from zero.
      {"default(x=2.5,y=-2.5)", 200, 100, 10, 10, {3, -3, 10, 10}},
      {"default(x=1.25%,y=m)", 200, 100, 10, 11, {3, 45, 10, 11}},
      // Without a layout area the numbers stand as they are, percent and alignment included.
      {"default(x=c:7,y=10%,w=50%,h=20)", 0, 100, 10, 10, {7, 10, 50, 20}},
      // Undefined parts keep the widget's own place and size.
      {"default(x=n,y=n,w=n,h=n)", 200, 100, 33, 44, {0, 0, 33, 44}},
      {"default", 200, 100, 33, 44, {0, 0, 33, 44}},
      // Absurd numbers from a description are pinned to 2^24 rather than overflowing.
      {"default(x=1e300,y=-1e300,w=1e999,h=-1e999)", 200, 100, 10, 10,
       {16777216, -16777216, 16777216, -16777216}},
  };
  for (const auto& c : cases) {
    widget_t* parent = child(win, c.parent_w, c.parent_h);
    widget_t* w = child(parent, c.own_w, c.own_h, c.layout);
    ASSERT_TRUE(self_layouter_is_default(w->self_layouter)) << c.layout;
    EXPECT_EQ(widget_layout_self(w), RET_OK) << c.layout;
    EXPECT_EQ(geometry(w), c.expected) << c.layout;
  }
}

TEST_F(SelfLayouterDefault, WritesItsCanonicalText) {
  const std::pair<const char*, const char*> cases[] = {
      {"default", "default()"},
      {"default(x=n,w=n)", "default()"},
      // Without h the comma after the last part stays before the parenthesis.
      {"default(x=10,y=20)", "default(x=10,y=20,)"},
      {"default(x=c:0,y=m:0,w=50%,h=33.33%)", "default(x=c:0,y=m:0,w=50%,h=33.33%)"},
      // Pixels are truncated, percents keep two decimals.
      {"default(x=c:10.5,y=b:7.9)", "default(x=c:10,y=b:7,)"},
      {"default(x=c:10.5%,y=m:5%)", "default(x=c:10.50%,y=m:5%,)"},
      {"default(x=r,y=b:5%,w=12.7,h=10)", "default(x=r:0,y=b:5%,w=12,h=10)"},
      {"default(x=-3.5,y=12.5%)", "default(x=-3,y=12.50%,)"},
      {"default(h=4)", "default(h=4)"},
      // Absurd numbers are written at the int32 limits rather than overflowing.
      {"default(x=1e300,y=-1e300)", "default(x=2147483647,y=-2147483648,)"},
  };
  for (const auto& c : cases) {
    self_layouter_t* l = self_layouter_create(c.first);
    ASSERT_NE(l, nullptr) << c.first;
    EXPECT_STREQ(self_layouter_to_string(l), c.second) << c.first;
    self_layouter_destroy(l);
  }
}

TEST_F(SelfLayouterDefault, ParametersByFirstLetter) {
  self_layouter_t* l = self_layouter_create("default(x=c:4,yy=b,width=30%,zz=7)");
  ASSERT_NE(l, nullptr);
  EXPECT_FLOAT_EQ(self_layouter_get_param_float(l, "x", -1), 4);
  EXPECT_EQ(self_layouter_get_param_int(l, "x_attr", -1), X_ATTR_CENTER);
  EXPECT_EQ(self_layouter_get_param_int(l, "y_attr", -1), X_ATTR_RIGHT);
  EXPECT_FLOAT_EQ(self_layouter_get_param_float(l, "w", -1), 30);
  EXPECT_EQ(self_layouter_get_param_int(l, "w_attr", -1), W_ATTR_PERCENT);
  EXPECT_EQ(self_layouter_get_param_int(l, "h_attr", -1), W_ATTR_UNDEF);
  EXPECT_EQ(self_layouter_get_param_int(l, "zz", -1), -1);

  // A value that is not text counts as "0".
  value_t v;
  EXPECT_EQ(self_layouter_set_param(l, "x", value_set_int(&v, 55)), RET_OK);
  EXPECT_EQ(self_layouter_get_param_int(l, "x_attr", -1), X_ATTR_DEFAULT);
  EXPECT_FLOAT_EQ(self_layouter_get_param_float(l, "x", -1), 0);
  // Without ":" a centred x keeps its number.
  self_layouter_set_param_str(l, "x", "12");
  self_layouter_set_param_str(l, "x", "c");
  EXPECT_FLOAT_EQ(self_layouter_get_param_float(l, "x", -1), 12);

  str_set(&l->params, "default(x=c:4)");
  self_layouter_t* copy = self_layouter_clone(l);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->params.str, "default(x=c:4)");
  EXPECT_STREQ(self_layouter_to_string(copy), self_layouter_to_string(l));
  self_layouter_destroy(copy);
  self_layouter_destroy(l);
}

TEST_F(SelfLayouterDefault, AClassThatSizesItselfIsFittedAfterThePlacing) {
  widget_t* parent = child(win, 200, 100);
  widget_t* label = widget_create(parent, &s_content_sized_vtable, 0, 0, 10, 10);
  widget_set_self_layout(label, "default(x=r:0,y=b:0,w=100,h=30)");
  widget_layout_self(label);
  // Placed for 100 by 30, then sized by the class.
  EXPECT_EQ(geometry(label), (std::vector<int32_t>{100, 70, 40, 20}));

  // With the widget's auto size flag the alignment is worked again for the new size.
  widget_set_auto_adjust_size(label, true);
  widget_layout_self(label);
  EXPECT_EQ(geometry(label), (std::vector<int32_t>{160, 80, 40, 20}));
}

TEST_F(SelfLayouterDefault, AWidgetWithMaxWIsSizedByItsClassFirst) {
  widget_t* parent = child(win, 200, 100);
  widget_t* label = widget_create(parent, &s_content_sized_vtable, 0, 0, 10, 10);
  widget_set_auto_adjust_size(label, true);
  widget_set_prop_int(label, "max_w", 150);
  widget_set_self_layout(label, "default(x=c,y=m,w=100,h=30)");
  widget_layout_self(label);
  EXPECT_EQ(geometry(label), (std::vector<int32_t>{80, 40, 40, 20}));
  EXPECT_EQ(self_layouter_get_param_int(label->self_layouter, "w_attr", -1), W_ATTR_UNDEF);
  EXPECT_EQ(self_layouter_get_param_int(label->self_layouter, "h_attr", -1), W_ATTR_UNDEF);
}

TEST_F(SelfLayouterDefault, RefusesWidgetsWithoutParentAndOtherKinds) {
  self_layouter_t* l = self_layouter_default_create();
  widget_t* orphan = widget_create(NULL, widget_base_vt(), 0, 0, 1, 1);
  rect_t area = rect_init(0, 0, 10, 10);
  EXPECT_EQ(self_layouter_layout(l, orphan, &area), RET_BAD_PARAMS);
  EXPECT_FALSE(self_layouter_is_default(NULL));
  self_layouter_destroy(l);
  widget_destroy_sync(orphan);
}
