/*
 * Tests the widget that shows a number as a row of images, one per character of its formatted
 * text, each named by the image prefix plus that character. digit_images serves "num_0" to "num_9"
 * and "num_minus" as flat grey 20 × 40 bitmaps and logs every name asked for. Tests can then check
 * both which images were requested and which grey level landed on each pixel. Other tests cover
 * formatting, stepping by clicks and a vetoed change.
 */
#include "ext_widgets/image_value.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/value.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

// Digit images "num_0" … "num_9" and "num_minus", 20 x 40 each, every one its own grey level.
uint32_t s_digits[11][20 * 40];

// Every name is logged before it is checked, so missing images such as "num_dot" also appear in
// asked.
ret_t digit_images(image_manager_t* im, const char* name, bitmap_t* image) {
  PaintTest::asked.push_back(name);
  if (strncmp(name, "num_", 4) != 0) return RET_NOT_FOUND;
  const char* suffix = name + 4;
  // Index 10 is the minus image; otherwise the first character after the prefix picks the digit. A
  // longer suffix is refused, so "num_12" is not found.
  int index = strcmp(suffix, "minus") == 0 ? 10 : suffix[0] - '0';
  if (index < 0 || index > 10 || (index < 10 && suffix[1] != '\0')) return RET_NOT_FOUND;
  // Grey levels step by 20 from 10: num_1 is 30, num_5 is 110 and the minus sign 210.
  uint8_t level = (uint8_t)(10 + index * 20);
  for (uint32_t& p : s_digits[index]) p = color_init(level, level, level, 255).color;
  bitmap_init(image, 20, 40, BITMAP_FMT_RGBA8888, (uint8_t*)s_digits[index]);
  return image_manager_add(im, name, image);
}

class ImageValueTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    image_manager_set_fallback_get_bitmap(images, digit_images);
    iv = image_value_create(win, 0, 0, 50, 100);
    widget_set_prop_str(iv, "image", "num_");
  }
  std::string text() {
    // Eight bytes hold the seven-character maximum plus the terminator.
    char t[8];
    image_value_get_text(iv, t);
    return t;
  }
  widget_t* iv = NULL;
};

TEST_F(ImageValueTest, TextFollowsTheFormatWhenItFitsTheValue) {
  struct {
    const char* format;  // NULL: none set
    double value;
    const char* text;
  } cases[] = {
      {NULL, -12.5, "-13"},        // rounded half away from zero
      {"%d", 12.5, "13"},
      {"%d", 123456789, "1234567"},  // at most seven characters
      {"%x", 255, "ff"},
      {"%.1f", 3.14159, "3.1"},
      {"%s", 7, "7"},              // no conversion that fits: the default "%d"
      {"%d/%d", 7, "7"},           // two conversions: the default
      {"%.2f kd", 7, "7"},         // holds a 'd', so an integer is wanted, not a double
      {"%d", 1e30, "2147483"},     // saturated to 32 bits, then cut
  };
  for (const auto& c : cases) {
    // A format set by one case stays for the following ones; only the first case sees the default.
    if (c.format != NULL) widget_set_prop_str(iv, "format", c.format);
    image_value_set_value(iv, c.value);
    EXPECT_EQ(text(), c.text) << (c.format ? c.format : "(none)") << " " << c.value;
  }
}

TEST_F(ImageValueTest, PaintsOneImagePerCharacterScaledAndCentred) {
  // -12.5 gives "-13": a minus image, then the two digits, in that order.
  image_value_set_value(iv, -12.5);
  asked.clear();
  paint();
  EXPECT_EQ(asked, (std::vector<std::string>{"num_minus", "num_1", "num_3"}));

  image_value_set_value(iv, 12345);
  style_t* s = style_of(iv);
  // Auto scaling with no margin lets the row shrink to fit the widget.
  test_style_put_int(s, "normal", "fg_image_draw_type", IMAGE_DRAW_SCALE_AUTO);
  test_style_put_int(s, "normal", "margin", 0);
  paint();
  // Five 20 x 40 images in 50 x 100 at half size: 10 x 20 each, from y 40 to 60.
  EXPECT_EQ(pixel(5, 50).rgba.r, 10 + 1 * 20);
  EXPECT_EQ(pixel(15, 50).rgba.r, 10 + 2 * 20);
  EXPECT_EQ(pixel(45, 59).rgba.r, 10 + 5 * 20);
  EXPECT_EQ(pixel(5, 39).rgba.a, 0);
  EXPECT_EQ(pixel(5, 60).rgba.a, 0);
}

TEST_F(ImageValueTest, AMissingImagePaintsNothing) {
  widget_set_prop_str(iv, "format", "%.1f");  // the '.' asks for "num_dot", which is missing
  image_value_set_value(iv, 1.5);
  paint();
  // The whole row is blank: the one missing image suppresses the digits as well, not only the dot.
  for (int32_t x = 0; x < 50; x++) EXPECT_EQ(pixel(x, 50).rgba.a, 0) << x;
}

TEST_F(ImageValueTest, ClicksStepAndWrapWithinTheRange) {
  widget_set_prop_int(iv, "min", 0);
  widget_set_prop_int(iv, "max", 9);
  widget_set_prop_int(iv, "click_add_delta", 1);
  image_value_set_value(iv, 9);
  pointer_event_t e;
  // A press and release on the widget count as a click: from the top of the range, 9 + 1 wraps to
  // the minimum, 0.
  pointer_event_init(&e, EVT_POINTER_DOWN, iv, 5, 5);
  widget_dispatch(iv, &e.e);
  pointer_event_init(&e, EVT_POINTER_UP, iv, 5, 5);
  widget_dispatch(iv, &e.e);
  EXPECT_EQ(widget_get_prop_float(iv, "value", -1), 0);

  widget_set_prop_int(iv, "click_add_delta", -1);
  // Going down from 0 by 1 wraps to the maximum, 9.
  pointer_event_init(&e, EVT_CLICK, iv, 5, 5);
  widget_dispatch(iv, &e.e);
  EXPECT_EQ(widget_get_prop_float(iv, "value", -1), 9);

  widget_set_prop_int(iv, "max", 0);  // an empty range refuses the step
  EXPECT_EQ(widget_dispatch(iv, &e.e), RET_BAD_PARAMS);
  EXPECT_EQ(widget_get_prop_float(iv, "value", -1), 9);
}

TEST_F(ImageValueTest, AVetoedChangeKeepsTheValue) {
  event_log_t log;
  // The will-change handler returns RET_STOP, which vetoes the change. No changed event follows
  // and the value stays at its initial 0.
  log.ret = RET_STOP;
  widget_on(iv, EVT_VALUE_WILL_CHANGE, event_log_handler, &log);
  event_log_t changed;
  widget_on(iv, EVT_VALUE_CHANGED, event_log_handler, &changed);
  image_value_set_value(iv, 4);
  EXPECT_EQ(log.types.size(), 1u);
  EXPECT_TRUE(changed.types.empty());
  EXPECT_EQ(widget_get_prop_float(iv, "value", -1), 0);
  value_t none;
  // A NULL image name is refused.
  EXPECT_EQ(widget_set_prop(iv, "image", value_set_str(&none, NULL)), RET_BAD_PARAMS);
}

}  // namespace
