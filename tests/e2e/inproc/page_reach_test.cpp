// Every control within the user's reach: the wheel scrolls the view under the pointer, lists
// open at their combo however the page is scrolled, pages use their height, the window keeps
// its controls at its smallest size.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/page_records.h"
#include "app/program_entry.h"
#include "e2e/inproc/support/e2e_fixture.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "framework/native_window/native_window_sdl.h"
#include "framework/window_manager/window_manager.h"
#include "widgets/combo_box.h"
#include "framework/style/style.h"
#include "graphics/canvas/canvas.h"

namespace {

class PageReachTest : public E2eTest {
 protected:
  static int32_t YOffset(widget_t* view) { return ((scroll_view_t*)view)->yoffset; }
  // Names of the shown widgets of the subtree that the user cannot see or scroll to: outside a
  // container (a scroll view counts its whole content as reachable) or outside the window.
  static void Unreachable(widget_t* widget, std::vector<std::string>* out);
};

bool Inside(const rect_t& r, int32_t w, int32_t h) {
  return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
}

bool Reachable(widget_t* widget) {
  rect_t r = rect_init(widget->x, widget->y, widget->w, widget->h);
  for (widget_t* p = widget->parent; p != main_window_get()->parent; p = p->parent) {
    int32_t w = p->w, h = p->h;
    if (scroll_view_cast(p) != NULL) {
      w = widget_get_prop_int(p, "virtual_w", w);
      h = widget_get_prop_int(p, "virtual_h", h);
    }
    if (!Inside(r, w, h)) return false;
    r = rect_init(p->x + r.x, p->y + r.y, r.w, r.h);
    if (scroll_view_cast(p) != NULL) r = rect_init(p->x, p->y, p->w, p->h);
  }
  return true;
}

void PageReachTest::Unreachable(widget_t* widget, std::vector<std::string>* out) {
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    if (!child->visible || child->w == 0 || child->h == 0) continue;
    if (!Reachable(child)) {
      const char* text = widget_get_prop_str(child, "text", "");
      out->push_back(std::string(widget_get_type(child)) + " " + (child->name ? child->name : "") +
                     " " + (text != NULL ? text : ""));
    }
    Unreachable(child, out);
  }
}

// The wheel over the view, over its bar and over a row that does not take the wheel scrolls
// the view; a wheel up brings it back.
TEST_F(PageReachTest, TheWheelScrollsTheViewUnderThePointer) {
  ResizeWindow(1280, 600);
  ShowProduct("vor1313");
  ShowTab("vor1313", "config_tab_button");
  widget_t* view = Find("vor1313_function_scroll_view");
  widget_t* bar = Find("vor1313_function_scroll_bar");
  ASSERT_GT(widget_get_prop_int(view, "virtual_h", 0), view->h);
  Wheel(Find("vor1313_channel3_close_radio_btn"), -1);
  int32_t one = YOffset(view);
  EXPECT_GT(one, 0);
  Wheel(bar, -1);
  EXPECT_GT(YOffset(view), one);
  // The middle of the page lies over the view (the view's own middle moves with its content).
  widget_t* page = Find("vor1313_config_view");
  for (int i = 0; i < 60; i++) Wheel(page, -1);
  // At the end the last row's bottom stands at the view's bottom.
  widget_t* last_row = Find("vor1313_device_reset_combo");
  EXPECT_EQ(YOffset(view), last_row->y + last_row->h - view->h);
  Shot("scrolled_to_the_end");
  for (int i = 0; i < 60; i++) Wheel(page, 1);
  EXPECT_EQ(YOffset(view), 0);
}

// With the page scrolled to its end, the list of the last combo opens right at it.
TEST_F(PageReachTest, AListOpensAtItsComboInAScrolledView) {
  ResizeWindow(1280, 600);
  ShowProduct("vor1313");
  ShowTab("vor1313", "config_tab_button");
  widget_t* view = Find("vor1313_function_scroll_view");
  for (int i = 0; i < 60; i++) Wheel(Find("vor1313_config_view"), -1);
  ASSERT_GT(YOffset(view), 0);
  widget_t* combo = Find("vor1313_sample_rate_combo");
  ClickOn(combo);
  Advance(300);
  widget_t* list = ((combo_box_t*)combo)->popup;
  ASSERT_NE(list, nullptr);
  point_t at = point_init(0, 0);
  widget_to_global(combo, &at);
  EXPECT_EQ(list->x, at.x);
  EXPECT_TRUE(list->y == at.y + combo->h || list->y + list->h == at.y) << list->y << " " << at.y;
  Shot("list_at_its_combo");
}

// At the default size both pages show every row without scrolling; at a smaller one their
// views take the height the page has left above its buttons and scroll.
TEST_F(PageReachTest, Vor1313PagesUseTheirHeight) {
  ShowProduct("vor1313");
  const char* views[] = {"vor1313_function_scroll_view", "vor1313_device_scroll_view"};
  for (const char* tab : {"config_tab_button", "calibration_tab_button"}) {
    ShowTab("vor1313", tab);
    Shot(tab);
  }
  for (const char* name : views) {
    widget_t* view = Find(name);
    EXPECT_LE(widget_get_prop_int(view, "virtual_h", 0), view->h) << name;
  }
  ResizeWindow(1280, 600);
  // Page 600 - 50 - 30 high, less 40 of tabs: 480; the function view keeps 10 above and below
  // inside the 56 kept for apply, the calibration view starts at 44 and stops 56 above the end.
  EXPECT_EQ(Find(views[0])->h, 480 - 56 - 20);
  EXPECT_EQ(Find(views[1])->h, 480 - 44 - 56);
}

// The window goes no smaller than its minimum, and there every control of every tab of every
// model lies in the window, inside its containers or within a scroll view's content.
TEST_F(PageReachTest, EveryControlIsInReachAtTheSmallestSize) {
  ResizeWindow(800, 500);
  EXPECT_EQ(window_manager()->w, PROGRAM_MIN_W);
  EXPECT_EQ(window_manager()->h, PROGRAM_MIN_H);
  std::vector<std::string> panel;
  Unreachable(Find("side_panel"), &panel);
  Unreachable(Find("title_bar"), &panel);
  EXPECT_TRUE(panel.empty()) << testing::PrintToString(panel);
  for (const char* model : app_model_names) {
    ShowProduct(model);
    widget_t* tabs = Find((std::string(model) + "_tab_button_group").c_str());
    ASSERT_NE(tabs, nullptr) << model;
    for (int32_t i = 0; i < widget_count_children(tabs); i++) {
      ClickOn(widget_get_child(tabs, i));
      Pump(2);
      std::vector<std::string> cut;
      Unreachable(Find((std::string(model) + "_page").c_str()), &cut);
      EXPECT_TRUE(cut.empty()) << model << " tab " << i << ": " << testing::PrintToString(cut);
      if (strcmp(model, "vor1313") == 0) Shot(widget_get_child(tabs, i)->name);
    }
  }
}

// The window keeps the 1024 x 600 it is given; there the caption rows of a chart, wider than
// the page, scroll under a drag, and a caption brought into view works as anywhere else.
TEST_F(PageReachTest, At1024By600TheCaptionRowsScrollIntoView) {
  ResizeWindow(1024, 600);
  int32_t w = 0, h = 0;
  SDL_GetWindowSize((SDL_Window*)native_window_sdl_get_shared()->handle, &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(window_manager()->w, 1024);
  EXPECT_EQ(window_manager()->h, 600);
  ShowProduct("qel7mb");
  ShowTab("qel7mb", "test_tab_button");
  widget_t* bar = Find("qel7mb_channel_bar");
  widget_t* last = In("qel7mb_page", "ch7_image");
  ASSERT_GT(last->x + last->w, bar->w);  // cut off before the drag
  Drag(bar, 0.9f, 0.5f, 0.1f, 0.5f);
  Advance(1000);  // the fling settles
  int32_t offset = widget_get_prop_int(bar, "xoffset", 0);
  EXPECT_EQ(offset, widget_get_prop_int(bar, "virtual_w", 0) - bar->w);
  EXPECT_LE(last->x + last->w - offset, bar->w);
  Shot("captions_scrolled");
  widget_t* series = In("qel7mb_page", "s7");
  ASSERT_TRUE(widget_is_visible(series));
  ClickOn(last);
  EXPECT_FALSE(widget_is_visible(series));
}

// How wide a label's text paints in its own font.
float TextWidth(widget_t* label) {
  canvas_t* c = native_window_get_canvas(native_window_sdl_get_shared());
  canvas_set_font(c, "default", (uint16_t)style_get_int(label->style_obj, "font_size", 18));
  return canvas_measure_text(c, label->text.str, label->text.size);
}

std::string TextOf(widget_t* widget) {
  char text[128] = {0};
  widget_get_text_utf8(widget, text, sizeof(text));
  return text;
}

// Labels whose text is wider than the label (the text is cut where it is drawn).
void CutTexts(widget_t* widget, std::vector<std::string>* out) {
  for (int32_t i = 0; i < widget_count_children(widget); i++) {
    widget_t* child = widget_get_child(widget, i);
    if (strcmp(widget_get_type(child), "label") == 0 && TextWidth(child) > child->w) {
      out->push_back(TextOf(child));
    }
    CutTexts(child, out);
  }
}

// At 1024 x 600 every entry of every caption row of every chart page (legend entries, alarm
// lights, thresholds with the widest value the settings allow) shows whole in its row, or the
// row carries an arrow towards it and the wheel over the row brings it between the arrows.
TEST_F(PageReachTest, At1024By600EveryCaptionShowsOrTheWheelBringsItBehindAnArrow) {
  ResizeWindow(1024, 600);
  for (const char* model : app_model_names) {
    ShowProduct(model);
    ShowTab(model, "test_tab_button");
    widget_t* box = In((std::string(model) + "_page").c_str(),
                       (std::string(model) + "_chart_box").c_str());
    ASSERT_NE(box, nullptr) << model;
    for (const char* value : {"alert_up_label_value", "alert_down_label_value"}) {
      widget_t* label = widget_lookup(box, value, true);
      if (label != NULL) widget_set_text_utf8(label, "-100.00");
    }
    std::vector<widget_t*> rows;
    for (int32_t i = 0; i < widget_count_children(box); i++) {
      if (scroll_view_cast(widget_get_child(box, i)) != NULL) rows.push_back(widget_get_child(box, i));
    }
    ASSERT_FALSE(rows.empty()) << model;
    for (widget_t* row : rows) {
      std::string where = std::string(model) + " " + row->name;
      std::vector<std::string> cut;
      CutTexts(row, &cut);
      EXPECT_TRUE(cut.empty()) << where << ": " << testing::PrintToString(cut);
      widget_t* left = widget_lookup(box, (std::string(row->name) + "_caption_more_left").c_str(), false);
      widget_t* right = widget_lookup(box, (std::string(row->name) + "_caption_more_right").c_str(), false);
      std::vector<bool> seen(widget_count_children(row), false);
      // Wheel turns towards the end until the right arrow goes (at most a generous number).
      for (int turn = 0; turn < 40; turn++) {
        bool left_shown = left != NULL && widget_is_visible(left);
        bool right_shown = right != NULL && widget_is_visible(right);
        int32_t from = left_shown ? left->w : 0;
        int32_t to = row->w - (right_shown ? right->w : 0);
        int32_t offset = widget_get_prop_int(row, "xoffset", 0);
        for (int32_t i = 0; i < widget_count_children(row); i++) {
          widget_t* c = widget_get_child(row, i);
          if (c->x - offset >= from && c->x + c->w - offset <= to) seen[i] = true;
        }
        if (turn == 0) Shot(where.c_str());
        if (!right_shown) break;
        Wheel(row, -1);
      }
      for (int32_t i = 0; i < widget_count_children(row); i++) {
        widget_t* c = widget_get_child(row, i);
        if (!c->visible) continue;
        EXPECT_TRUE(seen[i]) << where << ": " << widget_get_type(c) << " "
                             << (c->name ? c->name : "") << " " << TextOf(c);
      }
      // Back at the start the way is only to the right.
      for (int turn = 0; turn < 40 && widget_get_prop_int(row, "xoffset", 0) > 0; turn++) {
        Wheel(row, 1);
      }
      EXPECT_EQ(widget_get_prop_int(row, "xoffset", 0), 0) << where;
      if (left != NULL) {
        EXPECT_FALSE(widget_is_visible(left)) << where;
      }
    }
  }
}

// The arrows are buttons too: each click moves the row a page-width towards its side.
TEST_F(PageReachTest, AClickOnACaptionArrowScrollsTheRowThatWay) {
  ResizeWindow(1024, 600);
  ShowProduct("qel7mb");
  ShowTab("qel7mb", "test_tab_button");
  widget_t* row = Find("qel7mb_channel_bar");
  widget_t* left = Find("qel7mb_channel_bar_caption_more_left");
  widget_t* right = Find("qel7mb_channel_bar_caption_more_right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(widget_is_visible(right));
  ClickOn(right);
  EXPECT_GT(widget_get_prop_int(row, "xoffset", 0), 0);
  EXPECT_TRUE(widget_is_visible(left));
  widget_t* last = In("qel7mb_page", "ch7_image");
  EXPECT_LE(last->x + last->w - widget_get_prop_int(row, "xoffset", 0), row->w);
  ClickOn(left);
  EXPECT_EQ(widget_get_prop_int(row, "xoffset", 0), 0);
  EXPECT_FALSE(widget_is_visible(left));
  EXPECT_TRUE(widget_is_visible(right));
}

}  // namespace
