/*
 * Tests style_normalize_value, which turns an attribute's text into a typed value chosen by the
 * attribute's name, and the style_* front ends, which answer a fallback when the style or a vtable
 * slot is missing. A hand-built vtable with a single slot shows which front ends fall back and
 * which fail. The test_style helper gives a style that can hold a normalised gradient.
 */
#include <gtest/gtest.h>

#include "framework/style/style.h"
#include "graphics/gradient.h"
#include "support/test_style.h"

namespace {

struct int_case_t {
  const char* name;
  const char* text;
  uint32_t type;
  int32_t expected;
};

TEST(StyleNormalize, TextsBecomeTypedValuesByName) {
  // The name picks the parser: border flags, alignment words and draw types become enum numbers,
  // unknown words become 0, "12" and "0x0c" both give 12, a minus sign gives INT32 where "4" gives
  // UINT32, and boolean words become 0 or 1.
  const int_case_t cases[] = {
      {"border", "left|top", VALUE_TYPE_INT32, 5},
      {"border", "all", VALUE_TYPE_INT32, 65535},
      {"border", "12", VALUE_TYPE_INT32, 12},
      {"border", "0x0c", VALUE_TYPE_INT32, 12},
      {"icon_at", "center", VALUE_TYPE_INT32, 5},
      {"icon_at", "left", VALUE_TYPE_INT32, 1},
      {"icon_at", "left top", VALUE_TYPE_INT32, 3},
      {"icon_at", "right bottom", VALUE_TYPE_INT32, 4},
      {"icon_at", "nowhere", VALUE_TYPE_INT32, 0},
      {"text_align_h", "right", VALUE_TYPE_INT32, 3},
      {"text_align_v", "middle", VALUE_TYPE_INT32, 1},
      {"text_align_h", "sideways", VALUE_TYPE_INT32, 0},
      {"bg_image_draw_type", "patch9", VALUE_TYPE_INT32, 12},
      {"bg_image_draw_type", "nonsense", VALUE_TYPE_INT32, 0},
      {"margin", "-3", VALUE_TYPE_INT32, -3},
      {"margin", "4", VALUE_TYPE_UINT32, 4},
      {"feedback", "false", VALUE_TYPE_UINT32, 0},
      {"feedback", "yes", VALUE_TYPE_UINT32, 1},
      {"clear_bg", "F", VALUE_TYPE_UINT32, 0},
  };
  for (const int_case_t& c : cases) {
    value_t v;
    ASSERT_EQ(style_normalize_value(c.name, c.text, &v), RET_OK) << c.name << "=" << c.text;
    EXPECT_EQ(v.type, c.type) << c.name << "=" << c.text;
    EXPECT_EQ(value_int(&v), c.expected) << c.name << "=" << c.text;
    // Reset after each case before v is reused.
    value_reset(&v);
  }
}

TEST(StyleNormalize, ColoursStringsAndGradients) {
  value_t v;
  ASSERT_EQ(style_normalize_value("text_color", "#ff0000", &v), RET_OK);
  EXPECT_EQ(v.type, VALUE_TYPE_UINT32);
  color_t red;
  // The colour comes back as the packed uint32 of a color_t.
  red.color = (uint32_t)value_int(&v);
  EXPECT_EQ(red.rgba.r, 255);
  EXPECT_EQ(red.rgba.g, 0);
  EXPECT_EQ(red.rgba.a, 255);

  ASSERT_EQ(style_normalize_value("font_name", "12x", &v), RET_OK);
  EXPECT_STREQ(value_str(&v), "12x");  // a name keeps its text even when it starts with a digit
  value_reset(&v);
  ASSERT_EQ(style_normalize_value("bg_image", "arrow", &v), RET_OK);
  EXPECT_STREQ(value_str(&v), "arrow");
  value_reset(&v);
  // A name with no known parser keeps its text.
  ASSERT_EQ(style_normalize_value("anything", "-", &v), RET_OK);
  EXPECT_STREQ(value_str(&v), "-");
  value_reset(&v);

  // A gradient is stored as a binary blob that gradient_init_from_binary decodes back into stops.
  ASSERT_EQ(style_normalize_value("bg_color", "linear-gradient(180deg, #FF0000 0%, #0000FF 100%)",
                                  &v),
            RET_OK);
  ASSERT_EQ(v.type, VALUE_TYPE_GRADIENT);
  gradient_t g;
  ASSERT_NE(gradient_init_from_binary(&g, value_gradient(&v)->data, value_gradient(&v)->size),
            nullptr);
  EXPECT_EQ(g.nr, 2u);
  EXPECT_EQ(gradient_get_first_color(&g).rgba.r, 255);
  EXPECT_EQ(gradient_get_last_color(&g).rgba.b, 255);
  value_reset(&v);

  // The keyword without arguments fails, leaving v typed INT32.
  EXPECT_EQ(style_normalize_value("bg_color", "linear-gradient", &v), RET_BAD_PARAMS);
  EXPECT_EQ(v.type, VALUE_TYPE_INT32);
  EXPECT_EQ(style_normalize_value(NULL, "1", &v), RET_BAD_PARAMS);
}

TEST(StyleFrontEnds, MissingStyleOrSlotAnswersTheFallback) {
  EXPECT_EQ(style_get_int(NULL, "margin", 2), 2);
  EXPECT_EQ(style_get_uint(NULL, "margin", 7u), 7u);
  EXPECT_STREQ(style_get_str(NULL, "icon", "x"), "x");
  EXPECT_FALSE(style_is_valid(NULL));
  EXPECT_EQ(style_destroy(NULL), RET_FAIL);
  EXPECT_EQ(style_get_style_type(NULL), nullptr);

  style_vtable_t only_int = {};
  // A vtable with get_int only.
  only_int.get_int = [](style_t*, const char*, int32_t) { return 42; };
  style_t s = {&only_int, NULL, NULL, NULL};
  EXPECT_EQ(style_get_int(&s, "margin", 2), 42);
  // get_uint has no slot, so the fallback 9 answers and not get_int's 42.
  EXPECT_EQ(style_get_uint(&s, "margin", 9u), 9u);
  EXPECT_EQ(style_get_color(&s, "bg_color", color_init(1, 2, 3, 4)).rgba.b, 3);
  EXPECT_EQ(style_set(&s, "normal", "margin", NULL), RET_BAD_PARAMS);
  EXPECT_EQ(style_notify_widget_state_changed(&s, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(style_set_style_data(&s, NULL, "normal"), RET_BAD_PARAMS);
  // Without a destroy slot the call fails; s lives on the stack and needs no freeing.
  EXPECT_EQ(style_destroy(&s), RET_FAIL);
  EXPECT_FALSE(style_is_mutable(&s));
}

TEST(StyleFrontEnds, ColourOfAGradientIsItsFirstColour) {
  style_t* s = test_style_create(false, NULL);
  value_t v;
  ASSERT_EQ(style_normalize_value("bg_color", "linear-gradient(180deg, #00FF00 0%, #0000FF 100%)",
                                  &v),
            RET_OK);
  test_style_put(s, "normal", "bg_color", &v);
  value_reset(&v);
  color_t c = style_get_color(s, "bg_color", color_init(0, 0, 0, 0));
  // The first stop is green, so green answers and not the last stop's blue.
  EXPECT_EQ(c.rgba.g, 255);
  EXPECT_EQ(c.rgba.b, 0);
  style_destroy(s);
}

}  // namespace
