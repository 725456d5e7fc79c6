// What the program's own resource tree shows: the vor3939 alarm lights paint their icons, a
// combo box's drop-down list finds its theme, and the default font draws the degree Celsius sign.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/models/vor3939_pages.h"
#include "chart/axis.h"
#include "core/idle.h"
#include "core/mem.h"
#include "framework/animators/widget_animator.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/window/window_base.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/stb_truetype_static.h"
#include "io/fs.h"
#include "module_link/vor3939_config.h"
#include "pixels/lcd_mem.h"
#include "support/model_page_fixture.h"
#include "support/paint_alone.h"
#include "widgets/combo_box.h"
#include "widgets/edit.h"

namespace {

const uint16_t CELSIUS = 0x2103;  // ℃
const char* const SYSTEM_CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class ResUiTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_EQ(vor3939_config_load(), RET_OK);
    vor3939_config_get()->alert_temperature_up = 38.0f;
    vor3939_config_get()->alert_temperature_down = 37.0f;
  }
  void TearDown() override {
    wave_page_destroy(wave);
    ModelPageTest::TearDown();
  }
  widget_t* Vor3939Light(int n) {
    std::string name = "channel" + std::to_string(n) + "_indicate_light_image";
    return widget_lookup(Find("vor3939_page"), name.c_str(), true);
  }

  wave_page_t* wave = NULL;
};

// Pixels of the light icons' rims: red (232, 99, 99), grey (206, 206, 206), blue (99, 147, 232).
int CountRed(const std::vector<color_t>& pixels) {
  int n = 0;
  for (color_t c : pixels) n += c.rgba.a > 0 && c.rgba.r > c.rgba.g + 80 && c.rgba.r > c.rgba.b + 80;
  return n;
}

int CountInk(const std::vector<color_t>& pixels) {
  int n = 0;
  for (color_t c : pixels) n += c.rgba.a > 0;
  return n;
}

TEST_F(ResUiTest, Vor3939LightsAreTheTwoChannelKindAndPaintTheirIcons) {
  ASSERT_NE(LoadMain(), nullptr);
  widget_t* two_channel = widget_lookup(Find("qel5ka_page"), "channel1_indicate_light_image", true);
  ASSERT_NE(two_channel, nullptr);
  wave = wave_page_create();
  wave->page_widget = Find("vor3939_page");
  wave->chart = widget_lookup(wave->page_widget, "chart_view", true);
  wave->settings = &vor3939_config_get()->head;
  ASSERT_EQ(vor3939_wave_page_init(wave, main_window), RET_OK);
  ASSERT_EQ(vor3939_wave_page_start(wave), RET_OK);

  for (int n = 1; n <= VOR3939_CHANNELS; n++) {
    widget_t* light = Vor3939Light(n);
    ASSERT_NE(light, nullptr) << n;
    EXPECT_STREQ(widget_get_type(light), widget_get_type(two_channel)) << n;
    EXPECT_STREQ(style_get_str(light->style_obj, "icon", ""), "gray_indicate_light") << n;
    std::vector<color_t> grey = paint_alone(light);
    EXPECT_GT(CountInk(grey), 100) << n;  // the 24 x 24 round icon, not an empty box
    EXPECT_EQ(CountRed(grey), 0) << n;
  }

  // Comparison mode keeps the light opaque, so the red icon must show in the pixels.
  ASSERT_EQ(vor3939_indicate_light_update(3, 1, 1), RET_OK);
  EXPECT_STREQ(style_get_str(Vor3939Light(3)->style_obj, "icon", ""), "red_indicate_light");
  EXPECT_GT(CountRed(paint_alone(Vor3939Light(3))), 100);
  EXPECT_EQ(CountRed(paint_alone(Vor3939Light(4))), 0);
  // Interrupt mode: red and blinking.
  ASSERT_EQ(vor3939_indicate_light_update(5, 1, 0), RET_OK);
  EXPECT_STREQ(style_get_str(Vor3939Light(5)->style_obj, "icon", ""), "red_indicate_light");
  EXPECT_EQ(widget_find_animator(Vor3939Light(5), "blink")->state, ANIMATOR_RUNNING);
  ASSERT_EQ(vor3939_indicate_lights_reset(), RET_OK);
}

// The rows of a painted widget holding pixels of exactly that colour, top to bottom.
std::vector<int> RowsOf(const std::vector<color_t>& pixels, int w, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<int> rows;
  for (int i = 0; i < (int)pixels.size(); i++) {
    const auto& p = pixels[i].rgba;
    if (p.r != r || p.g != g || p.b != b || p.a != 0xff) continue;
    if (rows.empty() || rows.back() != i / w) rows.push_back(i / w);
  }
  return rows;
}

// vor3939's test tab: the toolbar (rows 0 .. 47), the channel and alarm bars, then the chart
// from row 112, whose plot starts 16 rows lower. The upper line (#E02020) of a threshold the
// axis does not hold draws nowhere, least of all over the toolbar; once the axis holds it, it
// stands on the plot.
TEST_F(ResUiTest, Vor3939ThresholdLinesStayOffTheToolbar) {
  ASSERT_NE(LoadMain(), nullptr);
  wave = wave_page_create();
  wave->page_widget = Find("vor3939_page");
  wave->chart = widget_lookup(wave->page_widget, "chart_view", true);
  wave->settings = &vor3939_config_get()->head;
  ASSERT_EQ(vor3939_wave_page_init(wave, main_window), RET_OK);
  widget_t* tab = widget_lookup(wave->page_widget, "wave_page", true);
  ASSERT_NE(tab, nullptr);
  widget_set_visible(tab, true);
  widget_t* y0 = widget_lookup(wave->chart, "y0", true);
  ASSERT_EQ(axis_set_range(y0, -10, 10), RET_OK);
  ASSERT_EQ(vor3939_wave_page_start(wave), RET_OK);
  EXPECT_TRUE(RowsOf(paint_alone(tab), tab->w, 0xE0, 0x20, 0x20).empty());

  ASSERT_EQ(axis_set_range(y0, 30, 40), RET_OK);
  std::vector<int> rows = RowsOf(paint_alone(tab), tab->w, 0xE0, 0x20, 0x20);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_GE(rows[0], 112 + 16);
  EXPECT_EQ(rows[1], rows[0] + 1);
}

// Each number edit holds what its field holds: negative thresholds and the offsets a module
// reports are valid (not drawn red), values no module takes are not.
TEST_F(ResUiTest, NumberEditsTakeTheValuesOfTheirFields) {
  ASSERT_NE(LoadMain(), nullptr);
  struct {
    const char* name;
    std::vector<const char*> valid;
    std::vector<const char*> invalid;
  } cases[] = {
      {"qel5ka_alert_temp_up_edit", {"38", "-40", "300", "-100"}, {"300.5", "99999999999"}},
      {"qel5ka_alert_temp_down_edit", {"37", "-40.5"}, {"-100.5", "1e11"}},
      {"vor3535_alert_temp_down_edit", {"-40"}, {"-1000"}},
      {"vor3939_alert_temp_up_edit", {"-10"}, {"400"}},
      {"channel1_gain_calibration_edit", {"1", "1.5", "0.1", "10"}, {"0", "-1", "99999999"}},
      {"channel8_gain_calibration_edit", {"0.98"}, {"0.05"}},
      {"channel1_detuning_vol_calibration_edit", {"-0.5", "-0.0625", "1", "0"}, {"-10.5", "11"}},
      {"channel8_detuning_vol_calibration_edit", {"-0.25"}, {"1e8"}},
  };
  for (const auto& c : cases) {
    widget_t* edit = Find(c.name);
    ASSERT_NE(edit, nullptr) << c.name;
    for (const char* text : c.valid) {
      widget_set_text_utf8(edit, text);
      EXPECT_TRUE(edit_is_valid_value_default(edit)) << c.name << " " << text;
    }
    for (const char* text : c.invalid) {
      widget_set_text_utf8(edit, text);
      EXPECT_FALSE(edit_is_valid_value_default(edit)) << c.name << " " << text;
    }
  }
}

TEST_F(ResUiTest, ComboPopupHasItsOwnThemeAndItsRowsTheDefaultOne) {
  ASSERT_NE(LoadMain(), nullptr);
  widget_t* combo = Find("vor3939_sample_rate_combo");
  ASSERT_NE(combo, nullptr);
  key_event_t e;
  key_event_init(&e, EVT_KEY_UP, combo, SDLK_RETURN);
  widget_dispatch(combo, &e.e);
  idle_dispatch();  // the popup opens
  widget_t* popup = ((combo_box_t*)combo)->popup;
  ASSERT_NE(popup, nullptr);

  EXPECT_NE(widget_get_prop_pointer(popup, "theme_obj"), nullptr);
  ASSERT_EQ(widget_count_children(popup), 4);
  std::vector<color_t> pixels = paint_alone(popup);
  // The list's thin blue frame and white ground, from the popup's own theme.
  const color_t frame = color_init(0x2c, 0x6a, 0xb0, 0xff);
  const color_t ground = color_init(0xff, 0xff, 0xff, 0xff);
  EXPECT_EQ(pixels[popup->w / 2].color, frame.color);                               // top edge
  EXPECT_EQ(pixels[(popup->h / 2) * popup->w].color, frame.color);                  // left edge
  EXPECT_EQ(pixels[(popup->h - 1) * popup->w + popup->w / 2].color, frame.color);  // bottom
  // The rows keep the combo box item look of the default theme: the chosen one blue, others white.
  int32_t chosen = widget_get_prop_int(combo, "selected_index", -1);
  ASSERT_GE(chosen, 0);
  for (int32_t i = 0; i < 4; i++) {
    widget_t* row = widget_get_child(popup, i);
    EXPECT_EQ(style_get_int(row->style_obj, "font_size", 0), 18) << i;
    color_t inside = pixels[(row->y + 2) * popup->w + popup->w - 3];
    EXPECT_EQ(inside.color, i == chosen ? frame.color : ground.color) << i;
  }
  window_close(popup);
  idle_dispatch();
}

// Pixels whose every channel is darker than 0x60: the ink of dark text.
int CountDark(const std::vector<color_t>& pixels) {
  int n = 0;
  for (color_t c : pixels) n += c.rgba.a > 0 && c.rgba.r < 0x60 && c.rgba.g < 0x60 && c.rgba.b < 0x60;
  return n;
}

int CountDiffering(const std::vector<color_t>& a, const std::vector<color_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i++) n += a[i].color != b[i].color;
  return n;
}

// A locked tab is grey with grey text, the locked active one white with pale blue text; every
// other kind of control the pages use changes its look when disabled.
TEST_F(ResUiTest, DisabledControlsLookDisabled) {
  ASSERT_NE(LoadMain(), nullptr);
  widget_t* tabs = Find("vor1313_tab_button_group");
  widget_t* tab = widget_lookup(tabs, "calibration_tab_button", true);
  widget_t* active = widget_lookup(tabs, "brief_tab_button", true);
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(active, nullptr);
  const int corner = 3 * tab->w + 3;  // (3, 3): ground, clear of the text and the bottom line
  std::vector<color_t> open = paint_alone(tab);
  EXPECT_EQ(open[corner].color, color_init(0xee, 0xee, 0xee, 0xff).color);
  EXPECT_GT(CountDark(open), 30);
  widget_set_enable(tab, false);
  widget_set_enable(active, false);
  std::vector<color_t> locked = paint_alone(tab);
  EXPECT_EQ(locked[corner].color, color_init(0xe0, 0xe0, 0xe0, 0xff).color);
  EXPECT_EQ(CountDark(locked), 0);
  EXPECT_EQ(paint_alone(active)[corner].color, color_init(0xf4, 0xf4, 0xf4, 0xff).color);

  for (const char* name :
       {"vor1313_read_config_btn", "vor1313_calibration_apply_config_btn", "vor1313_work_mode_combo",
        "channel1_gain_calibration_edit", "vor1313_channel1_open_radio_btn",
        "qel5ka_enable_ch1_check_btn", "magnify_btn", "mouse_btn", "hand_btn",
        "channel_enable_switch", "vor1313_information_link_btn"}) {
    widget_t* widget = Find(name);
    ASSERT_NE(widget, nullptr) << name;
    std::vector<color_t> enabled = paint_alone(widget);
    widget_set_enable(widget, false);
    EXPECT_GT(CountDiffering(enabled, paint_alone(widget)), 40) << name;
    widget_set_enable(widget, true);
  }
}

// The port list grows to show a long device path whole and keeps its right edge on the
// screen; a path longer than the screen is wide gets the whole screen.
TEST_F(ResUiTest, PortListShowsTheLongestPathWhole) {
  ASSERT_NE(LoadMain(), nullptr);
  widget_t* combo = Find("serial_port_combo");
  ASSERT_NE(combo, nullptr);
  widget_t* screen = window_manager();
  // Common device paths fit the box itself: left of its square button, right of its margin.
  for (const char* common : {"/dev/ttyUSB10", "/dev/ttyACM10", "/dev/pts/123", "/dev/rfcomm10"}) {
    widget_set_text_utf8(combo, common);
    EXPECT_LE(widget_measure_text(combo, combo->text.str), combo->w - combo->h - 4) << common;
  }
  const std::string path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
  std::string endless;
  for (int i = 0; i < 8; i++) endless += path;
  for (const std::string& longest : {path, endless}) {
    combo_box_set_options(combo, ("/dev/pts/3;" + longest).c_str());
    key_event_t e;
    key_event_init(&e, EVT_KEY_UP, combo, SDLK_RETURN);
    widget_dispatch(combo, &e.e);
    idle_dispatch();
    widget_t* popup = ((combo_box_t*)combo)->popup;
    ASSERT_NE(popup, nullptr);
    widget_t* item = widget_get_child(popup, 1);
    float text_w = widget_measure_text(item, item->text.str);
    EXPECT_GT(popup->w, combo->w);
    EXPECT_LE(popup->x + popup->w, screen->w);
    if (text_w + 8 < screen->w) {
      EXPECT_GE((float)item->w, text_w + 8);  // the text between the rows' 4-pixel margins
    } else {
      EXPECT_EQ(popup->w, screen->w);
      EXPECT_EQ(popup->x, 0);
    }
    window_close(popup);
    idle_dispatch();
  }
}

// stb_truetype's view of one glyph of a font file's first font.
struct FontFileGlyph {
  int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, vertices = 0;
  bool operator==(const FontFileGlyph& o) const {
    return advance == o.advance && lsb == o.lsb && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 &&
           y1 == o.y1 && vertices == o.vertices;
  }
};

class FontFile {
 public:
  explicit FontFile(const char* path) {
    uint32_t size = 0;
    data_ = (uint8_t*)file_read(path, &size);
    ok_ = data_ != NULL && stbtt_InitFont(&info_, data_, stbtt_GetFontOffsetForIndex(data_, 0));
  }
  ~FontFile() { ve_mem_free(data_); }
  bool ok() const { return ok_; }
  FontFileGlyph Glyph(uint32_t code) {
    FontFileGlyph g;
    int index = stbtt_FindGlyphIndex(&info_, (int)code);
    stbtt_GetGlyphHMetrics(&info_, index, &g.advance, &g.lsb);
    stbtt_GetGlyphBox(&info_, index, &g.x0, &g.y0, &g.x1, &g.y1);
    stbtt_vertex* v = NULL;
    g.vertices = stbtt_GetGlyphShape(&info_, index, &v);
    stbtt_FreeShape(&info_, v);
    return g;
  }

 private:
  uint8_t* data_ = NULL;
  stbtt_fontinfo info_ = {};
  bool ok_ = false;
};

TEST_F(ResUiTest, DefaultFontDrawsTheCelsiusSignAndKeepsEveryOtherGlyph) {
  // The toolkit's default font renders the sign with ink.
  font_t* font = font_manager_get_font(font_manager(), "default", 18);
  ASSERT_NE(font, nullptr);
  glyph_t g = {};
  ASSERT_EQ(font_get_glyph(font, CELSIUS, 18, &g), RET_OK);
  ASSERT_NE(g.data, nullptr);
  int ink = 0;
  for (int i = 0; i < g.w * g.h; i++) ink += g.data[i] > 128;
  EXPECT_GT(ink, 20);

  // Read with stb_truetype: the build's font has an outline where Debian's collection has none,
  // at the collection's full-width advance; the other glyphs are the collection's own.
  FontFile built(VE_RES_ROOT "/assets/default/raw/fonts/default.ttf");
  FontFile debian(SYSTEM_CJK_FONT);
  ASSERT_TRUE(built.ok());
  ASSERT_TRUE(debian.ok());
  EXPECT_EQ(debian.Glyph(CELSIUS).vertices, 0);
  EXPECT_GT(built.Glyph(CELSIUS).vertices, 0);
  EXPECT_EQ(built.Glyph(CELSIUS).advance, debian.Glyph(CELSIUS).advance);
  EXPECT_LE(built.Glyph(CELSIUS).x1, built.Glyph(CELSIUS).advance);
  for (uint32_t code : {0x62A5u, 0x8B66u, 0x6E29u, 0x5EA6u, 0x28u, 0x29u, 0x30u, 0x43u, 0xB0u,
                        0x2109u, 0xFF08u, 0x20u}) {
    EXPECT_EQ(built.Glyph(code), debian.Glyph(code)) << std::hex << code;
  }
}

}  // namespace
