// The soft-keyboard input method over the screen tests' window manager: keyboards are UI
// descriptions in memory, windows open in the next idle pass, and the close delay runs on a
// fake clock.
#include <gtest/gtest.h>

#include <string>

#include "core/idle.h"
#include "core/timer.h"
#include "framework/input_method/input_method.h"
#include "framework/input_method/suggest_words.h"
#include "framework/support/fake_widgets.h"
#include "framework/support/screen_fixture.h"
#include "framework/widget/widget_factory.h"
#include "framework/window/window.h"
#include "io/resources/assets_manager.h"

namespace {

// Clock for the timers: only settle moves it, so the keyboard's close delay runs exactly as far as
// a test says.
uint64_t s_now = 0;
uint64_t fake_now() { return s_now; }

// Factory entry for "window", so keyboard UI descriptions with a window root can be built.
widget_t* create_window(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return window_create(parent, x, y, w, h);
}

// A bare widget kind with only a type name, so whatever the input method does differently for it
// comes from that name.
const widget_vtable_t s_mledit_vtable = {
    .size = sizeof(widget_t),
    .type = "mledit",
};

// Screen 800 x 480; the keyboards fill the bottom 100 rows, the floating one is 300 x 100.
const int32_t KEYBOARD_Y = 380;

class DefaultInputMethodTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The timer manager is replaced with one driven by fake_now.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_now = 0;
    timer_prepare(fake_now);
    widget_resize(wm, 800, 480);
    factory = widget_factory_create();
    widget_factory_set(factory);
    widget_factory_register(factory, "window", create_window);
    am = assets_manager_create(10);
    assets_manager_set(am);
    // Only the assets added below: the build's resource tree has data assets of its own.
    assets_manager_set_res_root(am, "/nonexistent");
    // Three keyboards share one full-width layout, and kb_float is the narrower floating one. Any
    // other name is missing here.
    for (const char* name : {"kb_default", "kb_int", "kb_ascii"}) {
      add_ui(name, "<window x=\"0\" y=\"380\" w=\"800\" h=\"100\"/>");
    }
    add_ui("kb_float", "<window x=\"0\" y=\"380\" w=\"300\" h=\"100\" floating=\"true\"/>");
    im = input_method_default_create();
    input_method_set(im);
    win = window_create(NULL, 0, 0, 800, 480);
    // Lets the test window's open finish before any test starts.
    settle();
  }
  // The windows go first: their edits and keyboards still hold handlers of the input method.
  void TearDown() override {
    ScreenTest::TearDown();
    input_method_set(NULL);
    input_method_destroy(im);
    assets_manager_set(NULL);
    assets_manager_destroy(am);
    widget_factory_set(NULL);
    widget_factory_destroy(factory);
  }
  // Adds a UI asset from memory under the name that keyboards are looked up by.
  void add_ui(const char* name, const std::string& xml) {
    assets_manager_add_data(am, name, ASSET_TYPE_UI, 0, (const uint8_t*)xml.data(),
                            (uint32_t)xml.size());
  }
  widget_t* edit(int32_t input_type, int32_t x, int32_t y, int32_t w = 200, int32_t h = 30) {
    widget_t* e = widget_create(win, fake_plain_vt(), x, y, w, h);
    widget_set_prop_int(e, "input_type", input_type);
    return e;
  }
  // Opens what was asked to open and lets the close delay run out.
  void settle(uint64_t ms = 0) {
    // The first idle pass opens windows. The timers then see the clock moved by ms, and a second
    // idle pass handles what they queued.
    idle_dispatch();
    s_now += ms;
    timer_dispatch();
    idle_dispatch();
  }
  const char* hint(const char* name) {
    // Reads a string property of the open keyboard, "?" when unset, so a hint set to nothing shows
    // as an empty string.
    return im->keyboard != NULL ? widget_get_prop_str(im->keyboard, name, "?") : "no keyboard";
  }
  // The window manager's children are the open windows: 1 is the test window alone, 2 includes a
  // keyboard.
  int32_t windows() { return widget_count_children(wm); }

  widget_factory_t* factory = NULL;
  assets_manager_t* am = NULL;
  input_method_t* im = NULL;
  widget_t* win = NULL;
};

TEST_F(DefaultInputMethodTest, KeyboardNameFollowsTheInputType) {
  const struct {
    int32_t type;
    const char* keyboard;
  } cases[] = {{0, "kb_default"}, {1, "kb_int"},   {2, "kb_uint"},  {3, "kb_hex"},
               {4, "kb_float"},   {5, "kb_ufloat"}, {6, "kb_ascii"}, {7, "kb_ascii"},
               {8, "kb_phone"},   {9, "kb_uint"},   {10, "kb_uint"}, {11, "kb_uint"},
               {12, "kb_uint"},   {13, NULL},       {14, NULL},      {15, "kb_ascii"},
               {99, "kb_default"}};
  // Types 13 and 14 have no keyboard. Types 9 to 12 share kb_uint, types 6, 7 and 15 share
  // kb_ascii, and the unknown type 99 gets kb_default.
  for (const auto& c : cases) {
    widget_t* e = edit(c.type, 0, 0);
    const char* name = input_method_default_get_keyboard_name(e);
    EXPECT_STREQ(name, c.keyboard) << "input type " << c.type;
  }
  widget_t* named = edit(0, 0, 0);
  // A type given by name maps like its number.
  widget_set_prop_str(named, "input_type", "phone");
  EXPECT_STREQ(input_method_default_get_keyboard_name(named), "kb_phone");
  widget_t* own = edit(1, 0, 0);
  // An edit's own keyboard property wins over its type.
  widget_set_prop_str(own, "keyboard", "kb_mine");
  EXPECT_STREQ(input_method_default_get_keyboard_name(own), "kb_mine");
}

TEST_F(DefaultInputMethodTest, FocusMovingBetweenNumericEditsKeepsTheKeyboard) {
  widget_t* a = edit(1, 10, 10);
  widget_t* b = edit(1, 10, 50);
  // The request only queues the keyboard's window; it opens in the next idle pass.
  ASSERT_EQ(input_method_request(im, a), RET_OK);
  EXPECT_EQ(input_method_request(im, b), RET_FAIL);  // still opening
  settle();
  widget_t* keyboard = im->keyboard;
  ASSERT_NE(keyboard, nullptr);
  EXPECT_STREQ(keyboard->name, "kb_int");
  // A freshly opened keyboard animates in with "popup".
  EXPECT_STREQ(hint("open_anim_hint"), "popup");
  EXPECT_FALSE(im->keyboard_opening);

  // Unfocusing starts the close delay. Refocusing after 50 ms, within the delay, gives b the same
  // keyboard window instead of a new one.
  input_method_request(im, NULL);
  settle(50);
  input_method_request(im, b);
  settle(200);
  EXPECT_EQ(im->keyboard, keyboard);
  EXPECT_EQ(im->widget, b);
  EXPECT_EQ(windows(), 2);

  input_method_request(im, NULL);
  // The close delay is 100 ms: after 99 ms the keyboard is still open, and one more closes it.
  settle(99);
  EXPECT_EQ(windows(), 2);
  settle(1);
  EXPECT_EQ(windows(), 1);
  EXPECT_EQ(im->keyboard, nullptr);
  EXPECT_EQ(im->widget, nullptr);
}

TEST_F(DefaultInputMethodTest, AnotherKeyboardReplacesTheOpenOneWithoutAnimation) {
  widget_t* text = edit(0, 10, 10);
  widget_t* number = edit(1, 10, 50);
  input_method_request(im, text);
  settle();
  widget_t* first = im->keyboard;
  ASSERT_NE(first, nullptr);
  std::string old_hints;
  // The close handler snapshots the replaced keyboard's two animation hints.
  widget_on(first, EVT_WINDOW_CLOSE, [](void* ctx, event_t* e) {
    widget_t* kb = (widget_t*)e->target;
    *(std::string*)ctx = std::string(widget_get_prop_str(kb, "open_anim_hint", "?")) + "|" +
                         widget_get_prop_str(kb, "close_anim_hint", "?");
    return RET_OK;
  }, &old_hints);
  input_method_request(im, number);
  settle();
  // Both hints were cleared before the old keyboard closed, and the new one opens with an empty
  // open hint, so the swap runs without animation.
  EXPECT_EQ(old_hints, "|");
  ASSERT_NE(im->keyboard, nullptr);
  EXPECT_STREQ(im->keyboard->name, "kb_int");
  EXPECT_STREQ(hint("open_anim_hint"), "");
  EXPECT_EQ(windows(), 2);
}

TEST_F(DefaultInputMethodTest, EditNearTheBottomLiftsItsWindowWhileTheKeyboardIsUp) {
  widget_t* low = edit(1, 10, 400);
  // The keyboard exists as soon as it is requested, and its close hint is already set from the
  // overlap between the edit and the keyboard.
  input_method_request(im, low);
  EXPECT_STREQ(hint("close_anim_hint"), "vtranslate(prev_win_y_range=50)");  // 430 - 380
  EXPECT_EQ(win->y, 0);  // the lift waits for the keyboard to open
  settle();
  // Once the keyboard is open, the window moves up by the overlap, 50.
  EXPECT_EQ(win->y, -50);
  input_method_request(im, NULL);
  // After the 100 ms close delay the window is back at 0.
  settle(100);
  EXPECT_EQ(win->y, 0);
}

TEST_F(DefaultInputMethodTest, EditBesideTheKeyboardLiftsNothing) {
  add_ui("kb_narrow", "<window x=\"0\" y=\"380\" w=\"300\" h=\"100\"/>");
  // The edit spans x 500 to 700, right of the 300-wide keyboard. Its bottom at 430 is below 380,
  // but nothing overlaps, so the hint stays "popup".
  widget_t* right = edit(1, 500, 400);
  widget_set_prop_str(right, "keyboard", "kb_narrow");
  input_method_request(im, right);
  settle();
  EXPECT_STREQ(hint("close_anim_hint"), "popup");
  EXPECT_EQ(win->y, 0);
}

TEST_F(DefaultInputMethodTest, FloatingKeyboardStaysBesideTheEditOnScreen) {
  const struct {
    int32_t x, y;
    int32_t kx, ky;
    const char* hint;
  } cases[] = {
      {10, 100, 10, 130, "popdown"},  // below the edit
      {10, 400, 10, 300, "popup"},    // no room below: above
      {700, 100, 500, 130, "popdown"},  // kept inside the right edge
  };
  // The keyboard is 300 x 100. Under an edit at y 100 it goes to 100 + 30 = 130. An edit at y 400
  // leaves no room above 480, so the keyboard sits at 400 - 100 = 300. An edit at x 700 would push
  // it past 800, so x becomes 800 - 300 = 500.
  for (const auto& c : cases) {
    widget_t* e = edit(0, c.x, c.y);
    widget_set_prop_str(e, "keyboard", "kb_float");
    input_method_request(im, e);
    settle();
    ASSERT_NE(im->keyboard, nullptr);
    EXPECT_EQ(im->keyboard->x, c.kx) << c.x << "," << c.y;
    EXPECT_EQ(im->keyboard->y, c.ky) << c.x << "," << c.y;
    EXPECT_STREQ(hint("open_anim_hint"), c.hint);
    EXPECT_STREQ(hint("close_anim_hint"), c.hint);
    input_method_request(im, NULL);
    settle(100);
  }
}

TEST_F(DefaultInputMethodTest, MultiLineEditShrinksAboveTheKeyboardAndGrowsBack) {
  // The caret line at its top stays visible, so the window is not lifted.
  widget_t* ml = widget_create(win, &s_mledit_vtable, 10, 50, 300, 400);
  input_method_request(im, ml);
  settle();
  EXPECT_EQ(win->y, 0);
  EXPECT_EQ(ml->h, 400 - 70);  // it ended at 450, the keyboard starts at 380
  input_method_request(im, NULL);
  // After the close delay the edit gets its full 400 back.
  settle(100);
  EXPECT_EQ(ml->h, 400);
}

TEST_F(DefaultInputMethodTest, MissingKeyboardFallsBackToTheDefaultOne) {
  widget_t* phone = edit(8, 10, 10);  // no "kb_phone" here
  input_method_request(im, phone);
  settle();
  ASSERT_NE(im->keyboard, nullptr);
  EXPECT_STREQ(im->keyboard->name, "kb_default");
}

TEST_F(DefaultInputMethodTest, CustomTypesOpenNoKeyboardButAreServed) {
  widget_t* custom = edit(13, 10, 10);
  // Type 13 has no keyboard name, yet the request succeeds and the edit is served with no window
  // opened.
  EXPECT_EQ(input_method_request(im, custom), RET_OK);
  settle();
  EXPECT_EQ(im->keyboard, nullptr);
  EXPECT_EQ(im->widget, custom);
  EXPECT_EQ(windows(), 1);
  // Releasing clears the widget at once; with no keyboard open there is no delay to wait for.
  input_method_request(im, NULL);
  EXPECT_EQ(im->widget, nullptr);
}

TEST_F(DefaultInputMethodTest, DestroyingTheServedEditClosesTheKeyboard) {
  widget_t* e = edit(1, 10, 10);
  input_method_request(im, e);
  settle();
  ASSERT_EQ(windows(), 2);
  // Destroying the edit, without a request for NULL, closes the keyboard on the next settle, with
  // no 100 ms wait.
  widget_destroy(e);
  settle();
  EXPECT_EQ(im->widget, nullptr);
  EXPECT_EQ(im->keyboard, nullptr);
  EXPECT_EQ(windows(), 1);
}

TEST_F(DefaultInputMethodTest, ClosingTheEditsWindowClosesTheKeyboard) {
  widget_t* e = edit(1, 10, 400);
  input_method_request(im, e);
  settle();
  // Closing the edit's window closes the keyboard with it, leaving no windows.
  window_close(win);
  settle();
  win = NULL;
  EXPECT_EQ(im->keyboard, nullptr);
  EXPECT_EQ(windows(), 0);
}

TEST_F(DefaultInputMethodTest, KeyboardGoneBeforeItOpenedRefusesNothingLater) {
  widget_t* e = edit(1, 10, 10);
  input_method_request(im, e);
  window_close(win);  // before the keyboard's window has opened
  settle();
  win = window_create(NULL, 0, 0, 800, 480);
  settle();
  // A keyboard that never opened must not leave keyboard_opening set, so a new request succeeds.
  EXPECT_EQ(input_method_request(im, edit(1, 10, 10)), RET_OK);
  settle();
  EXPECT_NE(im->keyboard, nullptr);
}

TEST_F(DefaultInputMethodTest, WordSuggestionsComeFromTheirDataAsset) {
  widget_t* e = edit(0, 10, 10);
  input_method_request(im, e);
  settle();
  EXPECT_EQ(im->suggest_words, nullptr);  // no data asset: no suggestions, the rest works
  EXPECT_NE(im->keyboard, nullptr);
  input_method_request(im, NULL);
  settle(100);

  // One entry: U+4F60 followed by the word U+597D.
  const uint8_t data[] = {0, 0, 0, 0, 1, 0, 0, 0, 0x60, 0x4F, 0, 0, 0, 0, 0, 0,
                          1, 0, 0, 0, 0x7D, 0x59, 0, 0};
  // The asset is looked up when a request is made, so the next request loads it without a settle.
  assets_manager_add_data(am, "suggest_words_zh_cn.dat", ASSET_TYPE_DATA, 0, data, sizeof(data));
  input_method_request(im, e);
  ASSERT_NE(im->suggest_words, nullptr);
  // Looking up U+4F60 fills words with the words of its entry.
  suggest_words_find(im->suggest_words, 0x4F60);
  EXPECT_STREQ(im->suggest_words->words, "好");
}

TEST_F(DefaultInputMethodTest, DestroyWithACloseStillPendingLeavesNoTimer) {
  widget_t* e = edit(1, 10, 10);
  input_method_request(im, e);
  settle();
  widget_t* keyboard = im->keyboard;
  input_method_request(im, NULL);
  // Count taken while the close delay is still pending.
  uint32_t timers = timer_count();
  // The handlers on the edit, its window and the keyboard go with the input method.
  for (widget_t* w : {e, win, keyboard}) widget_off_by_ctx(w, im);
  input_method_set(NULL);
  input_method_destroy(im);
  // A null input method takes its place, so TearDown has one to destroy.
  im = input_method_null_create();
  // Destroying the input method removed its pending close timer.
  EXPECT_EQ(timer_count(), timers - 1);
  // Running past the old delay afterwards must find nothing left of the destroyed input method.
  settle(200);
}

}  // namespace
