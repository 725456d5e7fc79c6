// A sample frame painted through the canvas into a bitmap and written as canvas_sample.png in
// the test folder, for people to look at: aligned Latin and Chinese text, ellipsis, bidi,
// wrapped lines, gradients, rounded rectangles, a nine-patch and tiles. The checks below only
// pin down what the eye would catch first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/mem.h"
#include "core/wstr.h"
#include "io/fs.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "graphics/gradient.h"
#include "graphics/text/line_parser.h"
#include "pixels/lcd_mem.h"
#include "tests/graphics/support/stb_reference.h"
#include "tests/graphics/support/test_images.h"

namespace {

const int32_t W = 480;
const int32_t H = 440;
const int32_t TILE = 24;
// Debian's fonts-dejavu-core, for the right-to-left scripts the CJK font lacks.
const char* const BIDI_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::u16string U16(const char* utf8) {
  wstr_t ws = {};
  wstr_set_utf8(&ws, utf8);
  std::u16string s(ws.str, ws.size);
  wstr_reset(&ws);
  return s;
}

// A button face: a 2-pixel dark-blue border with cut corners around a light body.
bitmap_t* make_button_tile() {
  bitmap_t* img = bitmap_create_ex(TILE, TILE, 0, BITMAP_FMT_BGRA8888);
  uint8_t* p = bitmap_lock_buffer_for_write(img);
  for (int32_t y = 0; y < TILE; y++) {
    for (int32_t x = 0; x < TILE; x++) {
      uint8_t* px = p + y * img->line_length + x * 4;
      int32_t dx = x < TILE / 2 ? x : TILE - 1 - x;
      int32_t dy = y < TILE / 2 ? y : TILE - 1 - y;
      bool outside = dx + dy < 3;
      bool border = !outside && (dx < 2 || dy < 2 || dx + dy < 5);
      uint8_t shade = (uint8_t)(235 - y * 2);
      px[0] = border ? 150 : 255;  // b
      px[1] = border ? 70 : shade;
      px[2] = border ? 20 : shade;
      px[3] = outside ? 0 : 255;
    }
  }
  bitmap_unlock_buffer(img);
  return img;
}

class CanvasSampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_manager_init(&fm, nullptr);
    const std::vector<uint8_t>& cjk = TestFontData();
    ASSERT_FALSE(cjk.empty());
    font_manager_add_font(&fm, font_truetype_create("default", cjk.data(), (uint32_t)cjk.size()));
    uint32_t size = 0;
    bidi_font = (uint8_t*)file_read(BIDI_FONT_PATH, &size);
    ASSERT_NE(bidi_font, nullptr) << "missing " << BIDI_FONT_PATH;
    font_manager_add_font(&fm, font_truetype_create("bidi", bidi_font, size));
    frame = bitmap_create_ex(W, H, 0, BITMAP_FMT_BGRA8888);
    pixels = bitmap_lock_buffer_for_write(frame);
    lcd = lcd_mem_bgra8888_create_single_fb(W, H, pixels);
    ASSERT_NE(lcd, nullptr);
    ASSERT_NE(canvas_init(&c, lcd, &fm), nullptr);
  }
  void TearDown() override {
    canvas_deinit(&c);
    lcd_destroy(lcd);
    bitmap_unlock_buffer(frame);
    bitmap_destroy(frame);
    font_manager_deinit(&fm);
    ve_mem_free(bidi_font);
  }
  color_t At(int32_t x, int32_t y) {
    const uint8_t* px = pixels + y * frame->line_length + x * 4;
    return color_init(px[2], px[1], px[0], px[3]);
  }
  // Whether any pixel of the rectangle is much darker than the background.
  bool HasInk(int32_t x, int32_t y, int32_t w, int32_t h) {
    for (int32_t j = y; j < y + h; j++) {
      for (int32_t i = x; i < x + w; i++) {
        if (At(i, j).rgba.g < 120) return true;
      }
    }
    return false;
  }
  void Box(const rect_t& r) {
    canvas_set_stroke_color(&c, color_init(190, 190, 190, 255));
    canvas_stroke_rect(&c, r.x, r.y, r.w, r.h);
  }
  void Text(const char* utf8, rect_t r, int32_t align_h, bool ellipses = false,
            const char* bidi = nullptr) {
    Box(r);
    canvas_set_text_align(&c, align_h, 1);
    std::u16string s = U16(utf8);
    canvas_draw_text_bidi_in_rect(&c, s.data(), (uint32_t)s.size(), &r, bidi, ellipses);
  }
  void Paint();
  void WritePng(const char* path) {
    EXPECT_TRUE(write_png_file(path, W, H, [this](int x, int y) { return At(x, y); }));
  }
  font_manager_t fm;
  uint8_t* bidi_font = nullptr;
  bitmap_t* frame = nullptr;
  uint8_t* pixels = nullptr;
  lcd_t* lcd = nullptr;
  canvas_t c;
};

void CanvasSampleTest::Paint() {
  canvas_begin_frame(&c, nullptr, LCD_DRAW_OFFLINE);
  canvas_set_fill_color(&c, color_init(248, 248, 248, 255));
  canvas_fill_rect(&c, 0, 0, W, H);
  canvas_set_text_color(&c, color_init(20, 20, 20, 255));

  canvas_set_font(&c, nullptr, 18);
  Text("Left", {10, 10, 150, 30}, 2);
  Text("Center", {165, 10, 150, 30}, 1);
  Text("Right", {320, 10, 150, 30}, 3);
  Text("左对齐", {10, 45, 150, 30}, 2);
  Text("居中", {165, 45, 150, 30}, 1);
  Text("右对齐", {320, 45, 150, 30}, 3);
  Text("这是一段很长的中文文本，用来显示省略号", {10, 80, 225, 30}, 2, true);
  Text("A long Latin sentence that cannot fit", {245, 80, 225, 30}, 2, true);

  canvas_set_font(&c, "bidi", 18);
  Text("abc \xd7\x90\xd7\x91\xd7\x92\xd7\x93 123", {10, 115, 225, 30}, 2);
  Text("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d world", {245, 115, 225, 30}, 3, false, "rtl");

  gradient_t g;
  gradient_init_from_str(&g, "linear-gradient(180deg, #FF0000 0%, #0000FF 100%)");
  canvas_fill_rect_gradient(&c, 10, 155, 140, 80, &g);
  gradient_deinit(&g);
  gradient_init_from_str(&g, "linear-gradient(180deg, #FFD700 0%, #FF4500 100%)");
  rect_t rr = {165, 155, 140, 80};
  canvas_fill_rounded_rect_gradient(&c, &rr, &rr, &g, 16);
  gradient_deinit(&g);
  rect_t solid = {320, 155, 150, 80};
  color_t green = color_init(40, 160, 90, 255);
  canvas_fill_rounded_rect(&c, &solid, &solid, &green, 10);
  color_t dark = color_init(20, 60, 40, 255);
  canvas_stroke_rounded_rect(&c, &solid, &solid, &dark, 10, 1);

  bitmap_t* tile = make_button_tile();
  rect_t button = {10, 245, 200, 60};
  canvas_draw_image_ex(&c, tile, IMAGE_DRAW_PATCH9, &button);
  canvas_set_font(&c, nullptr, 20);
  canvas_set_text_align(&c, 1, 1);
  std::u16string label = U16("按钮 Button");
  canvas_draw_text_in_rect(&c, label.data(), (uint32_t)label.size(), &button);
  rect_t tiled = {225, 245, 120, 60};
  canvas_draw_image_ex(&c, tile, IMAGE_DRAW_REPEAT9, &tiled);
  rect_t repeat = {360, 245, 110, 60};
  canvas_draw_image_ex(&c, tile, IMAGE_DRAW_REPEAT, &repeat);
  bitmap_destroy(tile);

  // A paragraph wrapped into 300 pixels, one canvas line per parsed line.
  canvas_set_font(&c, nullptr, 16);
  std::u16string para = U16(
      "测量模块按周期上报温度数据，程序把采样画成实时曲线并写入 CSV 文件。"
      "Each sample is logged with its time stamp.\n第二段：超时与错误显示在状态栏。");
  rect_t box = {10, 315, 300, 115};
  Box(box);
  line_parser_t lp;
  line_parser_init(&lp, &c, para.data(), (uint32_t)para.size(), 16, (uint32_t)box.w, true, true);
  int32_t y = box.y + 2;
  while (line_parser_next(&lp) == RET_OK) {
    uint32_t n = lp.line_size;
    while (n > 0 && (lp.line[n - 1] == '\n' || lp.line[n - 1] == '\r')) n--;
    canvas_draw_text(&c, lp.line, n, box.x + 1, y);
    y += 18;
  }
  line_parser_deinit(&lp);
  canvas_end_frame(&c);
}

TEST_F(CanvasSampleTest, PaintsTheSampleFrame) {
  Paint();
  WritePng("canvas_sample.png");
  // Alignment: each box's ink lies on its own side.
  EXPECT_TRUE(HasInk(12, 12, 40, 26));
  EXPECT_FALSE(HasInk(110, 12, 48, 26));
  EXPECT_FALSE(HasInk(167, 12, 30, 26));
  EXPECT_FALSE(HasInk(322, 12, 50, 26));
  EXPECT_TRUE(HasInk(420, 12, 48, 26));
  EXPECT_TRUE(HasInk(12, 47, 40, 26));
  EXPECT_TRUE(HasInk(420, 47, 48, 26));
  // Ellipsised text stays inside its box.
  EXPECT_TRUE(HasInk(12, 82, 200, 26));
  EXPECT_FALSE(HasInk(236, 82, 8, 26));
  // The vertical gradient runs from red at the top to blue at the bottom.
  color_t top = At(80, 155);
  color_t bottom = At(80, 234);
  EXPECT_GT(top.rgba.r, 240);
  EXPECT_LT(top.rgba.b, 10);
  EXPECT_LT(bottom.rgba.r, 10);
  EXPECT_GT(bottom.rgba.b, 240);
  // The nine-patch keeps its 12-pixel corners: the corner pixel itself is cut away.
  EXPECT_EQ(At(10, 245).rgba.r, 248);
  EXPECT_EQ(At(10 + 100, 245).rgba.b, 150);  // top border stretched across
}

}  // namespace
