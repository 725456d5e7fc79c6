/*
 * Tests the language indicator against the null input method. With an image prefix it asks for an
 * icon named prefix plus the current language; without one it shows the language as its text. The
 * fallback image getter records requested names in asked. An engine is added only when a test
 * needs a language, and "none" is used while there is none.
 */
#include "ext_widgets/lang_indicator.h"

#include <string>

#include "framework/input_method/input_engine.h"
#include "framework/input_method/input_method.h"
#include "paint_harness.h"

namespace {

class LangIndicatorTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    image_manager_set_fallback_get_bitmap(images, test_images_get_bitmap);
    im = input_method_null_create();
    input_method_set(im);
    li = lang_indicator_create(win, 0, 0, 60, 30);
    test_style_put_color(style_of(li), "normal", "text_color", 0xFF000000);  // painting needs a style
    // Names asked for while the indicator was created do not count.
    asked.clear();
  }
  void TearDown() override {
    PaintTest::TearDown();
    if (im->engine != NULL) {
      input_engine_deinit(im->engine);
      input_engine_destroy(im->engine);
    }
    input_method_set(NULL);
    input_method_destroy(im);
  }
  void add_engine() {
    im->engine = input_engine_create(im);
    input_engine_init(im->engine);
  }
  std::string text() {
    char buf[32];
    widget_get_text_utf8(li, buf, sizeof(buf));
    return buf;
  }
  input_method_t* im = NULL;
  widget_t* li = NULL;
};

TEST_F(LangIndicatorTest, IconNameIsThePrefixAndTheLanguage) {
  EXPECT_EQ(widget_set_prop_str(li, "image", "lang_"), RET_OK);
  EXPECT_STREQ(widget_get_prop_str(li, "image", NULL), "lang_");
  paint();
  EXPECT_EQ(asked, (std::vector<std::string>{"lang_none"}));  // no engine
  add_engine();
  asked.clear();
  paint();
  // With the engine the language is zh_cn, so the icon becomes "lang_zh_cn".
  EXPECT_EQ(asked, (std::vector<std::string>{"lang_zh_cn"}));
  EXPECT_EQ(lang_indicator_set_image(li, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(lang_indicator_set_image(win, "x"), RET_BAD_PARAMS);
  EXPECT_EQ(widget_set_prop_str(li, "other", "x"), RET_OK);  // a custom property, not its own
}

TEST_F(LangIndicatorTest, WithoutAnImageTheLanguageIsTheTextAndAChangeRepaints) {
  paint();
  EXPECT_EQ(text(), "");
  add_engine();
  paint();
  // Once painted, the text follows the engine's language.
  EXPECT_EQ(text(), "zh_cn");
  EXPECT_FALSE(li->dirty);
  // Changing the language marks the indicator dirty again after the paint above had cleared it.
  input_method_set_lang(im, "en_us");
  EXPECT_TRUE(li->dirty);
}

}  // namespace
