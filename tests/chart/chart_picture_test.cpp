// A whole chart painted headless: two axes with labels and split lines, two line series, a bar
// series, a tooltip at a clicked point, and a pie of three slices beside it. The picture is
// written as a PNG when VE_CHART_PNG names a file, for a person to look at.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chart/bar_series.h"
#include "chart/pie_slice.h"
#include "chart/tooltip.h"
#include "tests/chart/support/chart_fixture.h"
#include "graphics/vgcanvas.h"
#include "pixels/bitmap.h"
#include "pixels/lcd_mem.h"

namespace {

const int32_t PIC_W = 640, PIC_H = 360;

class ChartPicture : public ChartTest {};

void style(widget_t* w, const char* name, uint32_t color) {
  test_style_put_color(w->style_obj, "normal", name, color);
}

TEST_F(ChartPicture, PaintsAxesSeriesTooltipAndPie) {
  vgcanvas_install_for_lcd_mem(vgcanvas_create);
  lcd_t* lcd = lcd_mem_bgra8888_create(PIC_W, PIC_H, true);
  canvas_t c;
  canvas_init(&c, lcd, fonts);
  widget_set_prop_pointer(win, "canvas", &c);
  widget_move_resize(win, 0, 0, PIC_W, PIC_H);
  widget_ensure_style_mutable(win);
  style(win, "bg_color", 0xFFFFFFFF);

  widget_move_resize(chart, 0, 0, 440, PIC_H);
  widget_ensure_style_mutable(chart);
  test_style_put_int(chart->style_obj, "normal", "margin_left", 40);
  test_style_put_int(chart->style_obj, "normal", "margin_bottom", 30);
  test_style_put_int(chart->style_obj, "normal", "margin_top", 15);
  test_style_put_int(chart->style_obj, "normal", "margin_right", 15);
  widget_set_prop_str(x, "axis_type", "category");
  widget_set_prop_str(x, "data", "[一,二,三,四,五,六,七,八,九,十]");
  widget_set_prop_str(x, "tick", "{align_with_label:true}");
  widget_set_prop_str(y, "data", "[0,25,50,75,100]");
  for (widget_t* a : {x, y}) {
    widget_ensure_style_mutable(a);
    style(a, "fg_color", 0xFF000000);
    style(a, "tick_color", 0xFF000000);
    style(a, "split_line_color", 0xFFDDDDDD);
    style(a, "text_color", 0xFF333333);
    test_style_put_int(a->style_obj, "normal", "font_size", 14);
  }

  widget_t* bars = bar_series_create(chart, 0, 0, W, H);
  widget_set_prop_int(bars, "value_animation", 0);
  widget_set_prop_int(bars, "capacity", 10);
  float bar_values[10] = {20, 35, 30, 55, 45, 60, 52, 70, 65, 80};
  series_push(bars, bar_values, 10);
  widget_ensure_style_mutable(bars);
  style(bars, "fg_color", 0xFF80C0F0);
  style(bars, "border_color", 0xFF4080C0);

  float a_values[10] = {10, 25, 40, 35, 50, 45, 65, 60, 75, 90};
  float b_values[10] = {90, 70, 75, 60, 55, 40, 45, 30, 20, 15};
  widget_t* lines[2];
  float* values[2] = {a_values, b_values};
  uint32_t colors[2] = {0xFFFF6020, 0xFF2060FF};
  for (int i = 0; i < 2; i++) {
    lines[i] = line_series_create(chart, 0, 0, W, H);
    widget_set_prop_int(lines[i], "value_animation", 0);
    widget_set_prop_int(lines[i], "capacity", 10);
    series_push(lines[i], values[i], 10);
    widget_set_prop_str(lines[i], "symbol", "{show:true,size:3}");
    widget_ensure_style_mutable(lines[i]);
    style(lines[i], "line_border_color", colors[i]);
    test_style_put_int(lines[i]->style_obj, "normal", "line_border_width", 2);
    style(lines[i], "symbol_bg_color", 0xFFFFFFFF);
    style(lines[i], "symbol_border_color", colors[i]);
  }
  widget_set_text_utf8(lines[0], "温度");
  widget_set_text_utf8(lines[1], "湿度");

  widget_t* tip = tooltip_create(chart, 0, 0, W, H);
  widget_ensure_style_mutable(tip);
  style(tip, "fg_color", 0xFF808080);
  style(tip, "symbol_bg_color", 0xFF000000);
  style(tip, "bg_color", 0xFFFFFFE0);
  style(tip, "border_color", 0xFF404040);
  test_style_put_int(tip->style_obj, "normal", "font_size", 14);
  test_style_put_int(tip->style_obj, "normal", "margin", 4);

  widget_t* pie = widget_create(win, widget_base_vt(), 440, 80, 200, 200);
  float slices[3][2] = {{0, 150}, {150, 120}, {270, 90}};
  uint32_t slice_colors[3] = {0xFF4080FF, 0xFF40C060, 0xFFFFB020};
  for (int i = 0; i < 3; i++) {
    widget_t* s = pie_slice_create(pie, 0, 0, 200, 200);
    widget_set_prop_int(s, "max", 360);
    widget_set_prop_int(s, "start_angle", (int32_t)slices[i][0]);
    widget_set_prop_float(s, "value", slices[i][1]);
    widget_set_prop_int(s, "inner_radius", 40);
    widget_ensure_style_mutable(s);
    style(s, "fg_color", slice_colors[i]);
  }

  widget_layout(win);
  auto draw = [&]() {
    canvas_begin_frame(&c, NULL, LCD_DRAW_OFFLINE);
    widget_paint(win, &c);
    canvas_end_frame(&c);
  };
  draw();
  point_t p = screen_point(lines[0], 6);
  tooltip_move_to(tip, p.x, p.y);
  tooltip_t* t = (tooltip_t*)tip;
  ASSERT_NE(t->move_animator, nullptr);
  widget_animator_update(t->move_animator, 1.0f);
  widget_animator_destroy(t->move_animator);
  t->move_animator = NULL;
  draw();

  bitmap_t view;
  lcd_mem_draw_bitmap(lcd, &view);
  color_t px;
  bitmap_get_pixel(&view, 600, 180, &px);  // the pie's ring, right of its centre
  EXPECT_NE(px.color, 0xFFFFFFFFu);
  const char* out = getenv("VE_CHART_PNG");
  if (out != NULL) {
    EXPECT_TRUE(bitmap_save_png(&view, out));
  }

  widget_set_prop_pointer(win, "canvas", &canvas);
  canvas_deinit(&c);
  lcd_destroy(lcd);
  vgcanvas_install_for_lcd_mem(nullptr);
}


// A wave far faster than the pixel columns (about ten samples a column) must fill each column
// from its lowest to its highest sample, not collapse into a slow curve through one sample a
// column.
TEST_F(ChartPicture, DenseWaveFillsEveryColumnBetweenItsExtremes) {
  const uint32_t SAMPLES = 2000;
  struct wave_t {
    const char* name;
    float (*value)(uint32_t i);
  };
  const wave_t waves[] = {
      {"alternating 20/80", [](uint32_t i) { return i % 2 == 0 ? 20.0f : 80.0f; }},
      {"sine of 10 samples, 50 +- 30",
       [](uint32_t i) { return 50.0f + 30.0f * std::sin(6.2831853f * (float)(i % 10) / 10.0f); }},
  };
  widget_t* s = series(std::vector<float>(SAMPLES, 0.0f));
  test_style_put_color(style_of(s), "normal", "line_border_color", 0xFFFF0000);  // blue
  for (const wave_t& w : waves) {
    std::vector<float> v;
    for (uint32_t i = 0; i < SAMPLES; i++) v.push_back(w.value(i));
    series_push(s, v.data(), SAMPLES);  // replaces every sample
    layout_and_paint();
    const rect_t& plot = ((axis_t*)y)->draw;
    const rect_t& along = ((axis_t*)x)->draw;
    auto row = [&](float value) {
      return (int32_t)((float)(plot.y + plot.h - 1) - value / 100 * (float)(plot.h - 1));
    };
    for (int32_t px = along.x + 2; px < along.x + along.w - 2; px++) {
      for (float value : {25.0f, 50.0f, 75.0f}) {
        ASSERT_GT(pixel(px, row(value)).rgba.b, 0)
            << w.name << ": column " << px << " has no pixel at value " << value;
      }
    }
  }
}

// 250 samples on a 100-point axis, the last push 50 samples into a period: samples 0..199 at 20,
// 200..249 at 80. Push mode shows the newest 100 as one run (150..199 on the left half, 200..249
// on the right); cover mode draws the current period 200..249 from the axis start and, when
// asked, the previous sweep (151..199, one step of gap) ahead of it on the right half.
TEST_F(ChartPicture, PushIsOneRunAndCoverKeepsThePreviousSweepAheadOfTheCursor) {
  std::vector<float> v(250, 20.0f);
  for (uint32_t i = 200; i < 250; i++) v[i] = 80.0f;
  widget_t* s = series(v, 100);
  widget_set_prop_int(s, "new_period", 50);
  test_style_put_color(style_of(s), "normal", "line_border_color", 0xFFFF0000);  // blue
  struct {
    int32_t mode;
    bool show_old;
    float left, right;  // -1: nothing drawn on that half
  } cases[] = {
      {SERIES_DISPLAY_PUSH, false, 20, 80},
      {SERIES_DISPLAY_COVER, true, 80, 20},
      {SERIES_DISPLAY_COVER, false, 80, -1},
  };
  for (const auto& c : cases) {
    widget_set_prop_int(s, "display_mode", c.mode);
    widget_set_prop_bool(s, "is_show_old_period", c.show_old);
    layout_and_paint();
    const rect_t& plot = ((axis_t*)y)->draw;
    const rect_t& along = ((axis_t*)x)->draw;
    auto row = [&](float value) {
      return (int32_t)((float)(plot.y + plot.h - 1) - value / 100 * (float)(plot.h - 1));
    };
    auto drawn_at = [&](int32_t px, float value) { return pixel(px, row(value)).rgba.b > 0; };
    int32_t mid = along.x + along.w / 2;
    for (int32_t px = along.x + 3; px < mid - 3; px++) {
      ASSERT_TRUE(drawn_at(px, c.left)) << c.mode << c.show_old << " left column " << px;
      ASSERT_FALSE(drawn_at(px, c.left == 20 ? 80 : 20)) << c.mode << " left column " << px;
    }
    for (int32_t px = mid + 4; px < along.x + along.w - 3; px++) {
      if (c.right < 0) {
        ASSERT_FALSE(drawn_at(px, 20) || drawn_at(px, 80)) << c.mode << " right column " << px;
      } else {
        ASSERT_TRUE(drawn_at(px, c.right)) << c.mode << c.show_old << " right column " << px;
      }
    }
  }
}

// A box zoom narrows the value axis to 40..60 over a ramp from 0 to 100: the parts beyond the new
// range are cut at the plot's edges, margins of 20 around it (plot columns 20..179, rows
// 20..99), in every paint form: push, cover, the dragged push, and bars.
TEST_F(ChartPicture, ZoomedSeriesStayInsideThePlot) {
  widget_ensure_style_mutable(chart);
  test_style_put_int(chart->style_obj, "normal", "margin", 20);
  widget_set_visible(x, false);  // only the series' own pixels on the picture
  widget_set_visible(y, false);
  std::vector<float> ramp;
  for (int32_t i = 0; i <= 20; i++) ramp.push_back((float)i * 5);
  struct {
    const char* name;
    bool bars;
    int32_t mode;
    bool dragged;
  } cases[] = {
      {"line push", false, SERIES_DISPLAY_PUSH, false},
      {"line cover", false, SERIES_DISPLAY_COVER, false},
      {"line dragged", false, SERIES_DISPLAY_PUSH, true},
      {"bars push", true, SERIES_DISPLAY_PUSH, false},
      {"bars cover", true, SERIES_DISPLAY_COVER, false},
  };
  for (const auto& c : cases) {
    widget_t* s = c.bars ? bar_series_create(chart, 0, 0, W, H) : series(ramp);
    if (c.bars) {
      widget_set_prop_int(s, "value_animation", 0);
      widget_set_prop_int(s, "capacity", (int32_t)ramp.size());
      series_push(s, ramp.data(), (uint32_t)ramp.size());
      axis_set_range(x, 0, (float)ramp.size() - 1);
    }
    test_style_put_color(style_of(s), "normal", c.bars ? "fg_color" : "line_border_color",
                         0xFFFF0000);  // blue
    widget_set_prop_int(s, "display_mode", c.mode);
    widget_set_prop_bool(chart, "can_drag", c.dragged);
    view()->has_drag = c.dragged;
    axis_set_range(y, 40, 60);
    layout_and_paint();
    int32_t inside = 0, outside = 0;
    for (int32_t py = 0; py < H; py++) {
      for (int32_t px = 0; px < W; px++) {
        if (pixel(px, py).rgba.b == 0) continue;
        bool in_plot = px >= 20 && px < 180 && py >= 20 && py < 100;
        (in_plot ? inside : outside)++;
      }
    }
    EXPECT_GT(inside, 0) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    widget_destroy(s);
  }
}

// A flat line at 50 of 0..100 with 7 x 7 symbols, margins of 20 (plot columns 20..179, rows
// 20..99): the symbols of the first and the last sample sit on the plot's left and right edges
// and are cut there, in push, cover and the dragged push alike.
TEST_F(ChartPicture, LineSymbolsStayInsideThePlot) {
  widget_ensure_style_mutable(chart);
  test_style_put_int(chart->style_obj, "normal", "margin", 20);
  widget_set_visible(x, false);
  widget_set_visible(y, false);
  widget_t* s = series(std::vector<float>(21, 50.0f));
  widget_set_prop_str(s, "symbol", "{show:true,size:3}");
  test_style_put_color(style_of(s), "normal", "symbol_bg_color", 0xFFFF0000);  // blue
  struct {
    const char* name;
    int32_t mode;
    bool dragged;
  } cases[] = {{"push", SERIES_DISPLAY_PUSH, false},
               {"cover", SERIES_DISPLAY_COVER, false},
               {"dragged", SERIES_DISPLAY_PUSH, true}};
  const int32_t ROW = 59;  // 99 - 50 / 100 * 79, truncated
  for (const auto& c : cases) {
    widget_set_prop_int(s, "display_mode", c.mode);
    widget_set_prop_bool(chart, "can_drag", c.dragged);
    view()->has_drag = c.dragged;
    layout_and_paint();
    int32_t outside = 0;
    for (int32_t py = 0; py < H; py++) {
      for (int32_t px = 0; px < W; px++) {
        bool in_plot = px >= 20 && px < 180 && py >= 20 && py < 100;
        outside += !in_plot && pixel(px, py).rgba.b != 0;
      }
    }
    EXPECT_EQ(outside, 0) << c.name;
    EXPECT_GT(pixel(20, ROW).rgba.b, 0) << c.name;   // the first symbol's inner half
    EXPECT_GT(pixel(179, ROW).rgba.b, 0) << c.name;  // the last one's
  }
}

}  // namespace
