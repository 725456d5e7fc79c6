#pragma once
// A window painted into an in-memory RGBA8888 display through a canvas, for tests that read the
// pixels back, and an image manager that answers a few solid test images by name.
#include <string>
#include <vector>

#include "fake_widgets.h"
#include "framework/widget/widget_paint.h"
#include "graphics/image/image_manager.h"
#include "test_style.h"

class PaintTest : public WidgetTest {
 public:
  // Names the image manager was asked for.
  static std::vector<std::string> asked;

 protected:
  void SetUp() override;
  void TearDown() override;
  // Paints the window in one offline frame over a cleared display.
  void paint();
  color_t pixel(int32_t x, int32_t y) const;
  // The style object of a widget, made mutable so that tests can set values.
  style_t* style_of(widget_t* widget);

  static const int32_t W = 200;
  static const int32_t H = 120;
  TestStyleFactory factory;
  std::vector<uint32_t> fb;
  lcd_t* lcd = NULL;
  canvas_t canvas;
  widget_t* win = NULL;
  image_manager_t* images = NULL;
  font_manager_t* fonts = NULL;
  std::vector<uint8_t> font_data;
};

std::vector<uint8_t> read_file(const char* path);

// The image of a solid 16 x 16 blue square answered for the names "blue" and "icon".
ret_t test_images_get_bitmap(image_manager_t* im, const char* name, bitmap_t* image);
