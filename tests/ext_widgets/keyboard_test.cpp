// The soft keyboard over the screen tests' window manager: keyboards are UI descriptions in
// memory, the served edit records what the input method sends it, the "opt:" delay runs on a
// fake clock.
#include "ext_widgets/keyboard.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/idle.h"
#include "core/system_info.h"
#include "core/timer.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/input_method/input_engine.h"
#include "framework/input_method/input_method.h"
#include "framework/support/fake_widgets.h"
#include "framework/support/screen_fixture.h"
#include "framework/widget/widget_factory.h"
#include "framework/window/window_open.h"
#include "io/resources/assets_manager.h"
#include "widgets/base_widgets.h"

namespace {

// Fake clock read by the timers; settle() is the only thing that moves it.
uint64_t s_now = 0;
uint64_t fake_now() { return s_now; }

// Logs each event as its type number. Commits add ":" and the committed text, and key events add
// ":" and the key code, the form the expected lists use.
ret_t record(void* ctx, event_t* e) {
  auto* log = (std::vector<std::string>*)ctx;
  std::string entry = std::to_string(e->type);
  if (e->type == EVT_IM_COMMIT) entry += ":" + std::string(((im_commit_event_t*)e)->text);
  if (e->type == EVT_KEY_DOWN || e->type == EVT_KEY_UP) {
    entry += ":" + std::to_string(((key_event_t*)e)->key);
  }
  log->push_back(entry);
  return RET_OK;
}

// The "letters" page holds one button for each name form under test. "english" carries a language
// and has a non-focusable label before its first focusable button. "page:letters" sits outside the
// pages widget.
const char* const KB_XML = R"(<keyboard x="0" y="380" w="800" h="100">
  <pages name="pages" x="0" y="0" w="800" h="100">
    <view name="letters">
      <button name="x" text="x" focusable="true"/>
      <button name="space"/>
      <button name="clear"/>
      <button name="cancel"/>
      <button name="key:BACKSPACE"/>
      <button name="key:nosuch"/>
      <button name="hard_key:nosuch"/>
      <button name="hard_key:TAB"/>
      <button name="opt:abc" text="abc"/>
      <button name="opt:none"/>
      <button name="confirm_preedit"/>
      <button name="action"/>
      <button name="page:english"/>
      <button name="close"/>
    </view>
    <view name="english" lang="en_us">
      <label name="not_focusable"/>
      <button name="first_english" text="q" focusable="true"/>
    </view>
  </pages>
  <button name="page:letters"/>
</keyboard>)";

class KeyboardTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The default timer manager is dropped and timers are prepared on fake_now, so time passes
    // only when settle() moves s_now.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_now = 0;
    timer_prepare(fake_now);
    widget_resize(wm, 800, 480);
    factory = widget_factory_create();
    widget_factory_set(factory);
    // Both widget sets are registered so the keyboard descriptions can build their buttons and
    // pages.
    base_widgets_register();
    ext_widgets_register();
    am = assets_manager_create(10);
    assets_manager_set(am);
    add_ui("kb", KB_XML);
    // A keyboard with no buttons, for the focus and close edge cases.
    add_ui("kb_bare", "<keyboard x=\"0\" y=\"380\" w=\"800\" h=\"100\"><label/></keyboard>");
    im = input_method_null_create();
    input_method_set(im);
    win = widget_factory_create_widget(factory, "window", NULL, 0, 0, 800, 480);
    // The edit is the input target: every input method event and key event that reaches it is
    // recorded in seen.
    edit = widget_create(win, fake_plain_vt(), 10, 10, 200, 30);
    // The loop relies on the input method event types from EVT_IM_COMMIT to EVT_IM_ACTION being
    // numbered consecutively.
    for (uint32_t t = EVT_IM_COMMIT; t <= EVT_IM_ACTION; t++) widget_on(edit, t, record, &seen);
    widget_on(edit, EVT_KEY_DOWN, record, &seen);
    widget_on(edit, EVT_KEY_UP, record, &seen);
    for (uint32_t t : {EVT_IM_LANG_CHANGED, EVT_IM_ACTION}) input_method_on(im, t, record, &emitted);
    // The input method sends its events to this edit.
    im->widget = edit;
    settle();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    // Only some tests create an engine, so it is torn down only if one exists.
    if (im->engine != NULL) {
      input_engine_deinit(im->engine);
      input_engine_destroy(im->engine);
    }
    input_method_set(NULL);
    input_method_destroy(im);
    assets_manager_set(NULL);
    assets_manager_destroy(am);
    widget_factory_set(NULL);
    widget_factory_destroy(factory);
  }
  void add_ui(const char* name, const std::string& xml) {
    assets_manager_add_data(am, name, ASSET_TYPE_UI, 0, (const uint8_t*)xml.data(),
                            (uint32_t)xml.size());
  }
  // Idles run before the clock moves and again after the timers, so work a timer queues as an idle
  // also finishes within one call.
  void settle(uint64_t ms = 0) {
    idle_dispatch();
    s_now += ms;
    timer_dispatch();
    idle_dispatch();
  }
  widget_t* open(const char* name) {
    widget_t* kb = window_open(name);
    // settle() runs whatever the opening queued before the keyboard is used.
    settle();
    return kb;
  }
  ret_t click(widget_t* kb, const char* name) {
    widget_t* button = widget_lookup(kb, name, true);
    EXPECT_NE(button, nullptr) << name;
    if (button == NULL) return RET_NOT_FOUND;
    pointer_event_t e;
    // The click goes straight to the button at (0, 0). A missing button fails the test and returns
    // RET_NOT_FOUND instead.
    pointer_event_init(&e, EVT_CLICK, button, 0, 0);
    return widget_dispatch(button, &e.e);
  }
  ret_t key(widget_t* kb, uint32_t type, uint32_t code) {
    key_event_t e;
    key_event_init(&e, type, kb, code);
    return widget_dispatch(kb, &e.e);
  }
  // Returns the last focused widget without children met in the walk; containers on the focus path
  // have children and are passed over.
  widget_t* focused_in(widget_t* root) {
    widget_t* found = NULL;
    widget_foreach(
        root,
        [](void* ctx, widget_t* w) {
          if (w->focused && widget_count_children(w) == 0) *(widget_t**)ctx = w;
          return RET_OK;
        },
        &found);
    return found;
  }

  widget_factory_t* factory = NULL;
  assets_manager_t* am = NULL;
  input_method_t* im = NULL;
  widget_t* win = NULL;
  widget_t* edit = NULL;
  std::vector<std::string> seen;     // what reached the edit
  std::vector<std::string> emitted;  // what the input method told its listeners
};

TEST_F(KeyboardTest, ButtonNamesSayWhatAClickDoes) {
  widget_t* kb = open("kb");
  ASSERT_NE(keyboard_cast(kb), nullptr);
  const struct {
    const char* button;
    std::vector<std::string> edit_sees;
  } cases[] = {
      {"x", {"308:x"}},
      {"space", {"308: "}},
      {"clear", {"309"}},
      {"cancel", {"310"}},
      {"key:BACKSPACE", {"272:8", "276:8"}},  // no engine: a real key
      {"key:nosuch", {}},
      {"hard_key:nosuch", {}},
      {"action", {"317"}},
      {"page:letters", {}},  // outside the pages: nothing switches
  };
  for (const auto& c : cases) {
    seen.clear();
    // Each click is checked on its own, with seen cleared before it.
    click(kb, c.button);
    EXPECT_EQ(seen, c.edit_sees) << c.button;
  }
  // Of all these clicks, only action made the input method tell its listeners anything.
  EXPECT_EQ(emitted, (std::vector<std::string>{"317"}));
  EXPECT_EQ(inputs().size(), 0u);  // no key name: no hardware key either
  // hard_key:TAB becomes a real key press and release with the TAB key code, recorded as inputs of
  // the screen.
  click(kb, "hard_key:TAB");
  ASSERT_EQ(inputs().size(), 2u);
  EXPECT_EQ(inputs()[0].type, EVT_KEY_DOWN);
  EXPECT_EQ(inputs()[1].type, EVT_KEY_UP);
  EXPECT_EQ(inputs()[1].key, (uint32_t)SDLK_TAB);
}

TEST_F(KeyboardTest, MultiCharacterKeyCyclesInPreEditUntilItRests) {
  widget_t* kb = open("kb");
  for (int i = 0; i < 3; i++) {
    // Each click moves to the next character of "abc" and sends it as pre-edit. 700 ms between
    // clicks is too short for the pending character to be confirmed.
    click(kb, "opt:abc");
    settle(700);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"311", "308:a", "308:b", "308:c"}));
  EXPECT_EQ(widget_get_prop_int(kb, "preedit_index", -5), 2);
  // The confirmation comes between 700 and 800 ms of rest, and the pre-edit index returns to -1.
  settle(100);  // 800 ms after the last click
  EXPECT_EQ(seen.back(), "312");
  EXPECT_EQ(widget_get_prop_int(kb, "preedit_index", -5), -1);

  seen.clear();
  click(kb, "opt:abc");
  click(kb, "x");  // another key confirms the pending character first
  EXPECT_EQ(seen, (std::vector<std::string>{"311", "308:a", "312", "308:x"}));
  settle(1000);
  EXPECT_EQ(seen.size(), 4u);  // the timer went with the confirmation

  seen.clear();
  click(kb, "opt:abc");
  // confirm_preedit confirms the pending character at once.
  click(kb, "confirm_preedit");
  EXPECT_EQ(seen, (std::vector<std::string>{"311", "308:a", "312"}));

  seen.clear();
  click(kb, "opt:none");  // no characters to cycle through
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(widget_get_prop_int(kb, "preedit_index", -5), -1);
}

TEST_F(KeyboardTest, PageWithALanguageSwitchesItAndFocusesItsFirstButton) {
  widget_t* kb = open("kb");
  // On opening, focus goes to the first focusable button of the first page, "x".
  ASSERT_NE(focused_in(kb), nullptr);
  EXPECT_STREQ(focused_in(kb)->name, "x");
  // The language switch is tested with an engine in place.
  im->engine = input_engine_create(im);
  input_engine_init(im->engine);
  EXPECT_EQ(click(kb, "page:english"), RET_OK);
  EXPECT_EQ(emitted, (std::vector<std::string>{"316"}));
  // The non-focusable label is skipped, so focus lands on the first focusable button of the new
  // page.
  EXPECT_STREQ(focused_in(kb)->name, "first_english");
}

TEST_F(KeyboardTest, PhysicalKeysReachTheInputMethodOnRelease) {
  widget_t* kb = open("kb");
  EXPECT_EQ(key(kb, EVT_KEY_UP, SDLK_z), RET_STOP);  // released without a press here: dropped
  EXPECT_TRUE(seen.empty());
  // A press is held back. Only the matching release sends the edit a key down and a key up, both
  // with that code.
  EXPECT_EQ(key(kb, EVT_KEY_DOWN, SDLK_z), RET_STOP);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(key(kb, EVT_KEY_UP, SDLK_z), RET_STOP);
  EXPECT_EQ(seen, (std::vector<std::string>{"272:122", "276:122"}));
  // Arrow keys move focus instead, so they return RET_OK and leave no press pending.
  EXPECT_EQ(key(kb, EVT_KEY_DOWN, SDLK_LEFT), RET_OK);  // arrows move between the buttons
  EXPECT_EQ(((keyboard_t*)kb)->keys_down, 0);
}

TEST_F(KeyboardTest, ActionButtonsFollowTheInputMethod) {
  widget_t* kb = open("kb");
  widget_t* action = widget_lookup(kb, "action", true);
  char text[32];
  widget_get_text_utf8(action, text, sizeof(text));
  // Before any update the action button shows "return".
  EXPECT_STREQ(text, "return");
  // Both the text and the enabled state come from the input method's action button info.
  input_method_update_action_button_info(im, "Go", false);
  widget_get_text_utf8(action, text, sizeof(text));
  EXPECT_STREQ(text, "Go");
  EXPECT_FALSE(action->enable);
}

TEST_F(KeyboardTest, KeyboardWithoutButtonsOpensAndCloses) {
  widget_t* kb = open("kb_bare");
  ASSERT_NE(kb, nullptr);
  // With nothing focusable inside, no widget is focused.
  EXPECT_EQ(focused_in(kb), nullptr);
  EXPECT_EQ(keyboard_close(kb), RET_OK);
  settle();
  // close refuses NULL and any widget that is not a keyboard.
  EXPECT_EQ(keyboard_close(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(keyboard_close(edit), RET_BAD_PARAMS);
}

TEST_F(KeyboardTest, EveryKeyboardOfTheResourceTreeOpens) {
  // The keyboards below are loaded from the resource tree at VE_RES_ROOT, not from memory.
  system_info_init(1, "test", VE_RES_ROOT);
  system_info_set_device_pixel_ratio(system_info_get_global(), 1);
  assets_manager_set_res_root(am, VE_RES_ROOT);
  for (const char* name : {"kb_default", "kb_int", "kb_uint", "kb_hex", "kb_float", "kb_ufloat",
                           "kb_ascii", "kb_phone"}) {
    widget_t* kb = open(name);
    ASSERT_NE(keyboard_cast(kb), nullptr) << name;
    // Each keyboard must have at least one action button, a close button and a backspace key.
    EXPECT_GE(((keyboard_t*)kb)->action_buttons.size, 1u) << name;  // one per page
    EXPECT_NE(widget_lookup(kb, "close", true), nullptr) << name;
    EXPECT_NE(widget_lookup(kb, "key:BACKSPACE", true), nullptr) << name;
    keyboard_close(kb);
    settle();
  }
  // kb_default also holds a candidates bar and a language indicator.
  widget_t* kb = open("kb_default");
  EXPECT_NE(widget_lookup_by_type(kb, "candidates", true), nullptr);
  EXPECT_NE(widget_lookup_by_type(kb, "lang_indicator", true), nullptr);
  system_info_deinit();
}

}  // namespace
