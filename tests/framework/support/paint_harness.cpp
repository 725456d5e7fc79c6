/*
 * Sets up a fake window that paints through a canvas into a W by H RGBA8888 buffer that tests read
 * back. It uses a global font manager with one TrueType font and an image manager that falls back
 * to test_images_get_bitmap for missing names. paint clears the buffer and draws one offline
 * frame. TearDown destroys the widgets before the canvas, fonts and images they use.
 */
#include "paint_harness.h"

#include <cstdio>

#include "framework/widget/widget_resources.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "pixels/lcd_mem.h"

std::vector<std::string> PaintTest::asked;

namespace {

const uint32_t ICON_SIDE = 16;
const char* const TEST_FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// One static pixel buffer backs every answered image, refilled blue on each request.
uint32_t s_blue[ICON_SIDE * ICON_SIDE];

}  // namespace

ret_t test_images_get_bitmap(image_manager_t* im, const char* name, bitmap_t* image) {
  // Every requested name is recorded, including ones that are not found.
  PaintTest::asked.push_back(name);
  if (strcmp(name, "blue") != 0 && strcmp(name, "icon") != 0) return RET_NOT_FOUND;
  color_t blue = color_init(0, 0, 255, 255);
  for (uint32_t& p : s_blue) p = blue.color;
  // Cached like a loaded image, so the manager frees it.
  bitmap_init(image, ICON_SIDE, ICON_SIDE, BITMAP_FMT_RGBA8888, (uint8_t*)s_blue);
  return image_manager_add(im, name, image);
}

// Reads the file in 64 KiB chunks and returns an empty vector when it cannot be opened.
std::vector<uint8_t> read_file(const char* path) {
  std::vector<uint8_t> data;
  FILE* f = fopen(path, "rb");
  if (f == NULL) return data;
  uint8_t chunk[65536];
  size_t n = 0;
  while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) data.insert(data.end(), chunk, chunk + n);
  fclose(f);
  return data;
}

void PaintTest::SetUp() {
  WidgetTest::SetUp();
  asked.clear();
  images = image_manager_create();
  image_manager_set_fallback_get_bitmap(images, test_images_get_bitmap);
  image_manager_set(images);
  fb.assign(W * H, 0);
  lcd = lcd_mem_rgba8888_create_single_fb(W, H, (uint8_t*)fb.data());
  fonts = font_manager_create(NULL);
  // The font bytes are kept in font_data for the fixture's lifetime, since the font is built over
  // them.
  font_data = read_file(TEST_FONT_FILE);
  font_manager_add_font(fonts, font_truetype_create("default", font_data.data(),
                                                    (uint32_t)font_data.size()));
  font_manager_set(fonts);
  canvas_init(&canvas, lcd, fonts);
  win = fake_window_create(wm, 3);
  widget_move_resize(win, 0, 0, W, H);
  // The window is given the canvas as a property, so painting the window uses this canvas.
  widget_set_prop_pointer(win, "canvas", &canvas);
}

void PaintTest::TearDown() {
  // The widget tree goes before the canvas, lcd, fonts and images it may still reference.
  WidgetTest::TearDown();
  canvas_deinit(&canvas);
  lcd_destroy(lcd);
  font_manager_set(NULL);
  font_manager_destroy(fonts);
  image_manager_set(NULL);
  image_manager_destroy(images);
}

void PaintTest::paint() {
  // Cleared to 0 so pixels left unpainted read back as transparent black.
  std::fill(fb.begin(), fb.end(), 0);
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  widget_paint(win, &canvas);
  canvas_end_frame(&canvas);
}

color_t PaintTest::pixel(int32_t x, int32_t y) const {
  color_t c;
  // Row-major: pixel (3, 2) is at 2 * 200 + 3 = 403.
  c.color = fb[y * W + x];
  return c;
}

style_t* PaintTest::style_of(widget_t* widget) {
  // Made mutable first so values set through the returned style belong to this widget only.
  widget_ensure_style_mutable(widget);
  return widget->style_obj;
}
