/*
 * Unit tests of the input method front end, built on the null implementation with a request hook
 * that records the served widget, so routing can be checked without a native keyboard. Handlers
 * write numeric event types, plus commit text, key code, candidate count or action text, into
 * ordered logs. One log sits on the window manager for start and stop notices; the other is shared
 * by the edit and the input method's own emitter, so their relative order is checked too.
 * add_engine attaches a heap engine whose search returns the typed keys as its sole candidate, and
 * TearDown releases it before the input method is destroyed.
 */
#include "framework/input_method/input_method.h"

#include <gtest/gtest.h>
#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/mem.h"
#include "framework/input_method/input_engine.h"
#include "framework/support/fake_widgets.h"

namespace {

// What reached a widget or the emitter, in order: the type and, for commits, the text.
struct im_log_t {
  std::vector<std::string> seen;
};

// Builds "type" or "type:detail"; a replacing commit of "12" becomes "<type>:12:replace", and
// action info with empty text and enable false becomes "<type>::off".
ret_t log_event(void* ctx, event_t* e) {
  im_log_t* log = (im_log_t*)ctx;
  std::string entry = std::to_string(e->type);
  if (e->type == EVT_IM_COMMIT) {
    im_commit_event_t* c = (im_commit_event_t*)e;
    entry += std::string(":") + c->text + (c->replace ? ":replace" : "");
  } else if (e->type == EVT_KEY_DOWN || e->type == EVT_KEY_UP) {
    entry += ":" + std::to_string(((key_event_t*)e)->key);
  } else if (e->type == EVT_IM_SHOW_CANDIDATES) {
    entry += ":" + std::to_string(((im_candidates_event_t*)e)->candidates_nr);
  } else if (e->type == EVT_IM_ACTION_INFO) {
    im_action_info_event_t* a = (im_action_info_event_t*)e;
    entry += std::string(":") + a->text + (a->enable ? ":on" : ":off");
  }
  log->seen.push_back(entry);
  return RET_OK;
}

// Counts calls to the request hook; SetUp zeroes it after its own setup so only a test's requests
// count.
int g_requests = 0;

// Stands in for the request operation; storing the widget in im->widget is what makes later
// commits and keys reach it.
ret_t serving_request(input_method_t* im, widget_t* widget) {
  g_requests++;
  im->widget = widget;
  return RET_OK;
}

// An engine that takes printable letters and answers every search with one candidate.
ret_t one_candidate_search(input_engine_t* engine, const char* keys) {
  // Cursor and count are cleared before adding, so each search yields exactly one candidate, the
  // keys typed so far, and candidate log entries end in ":1".
  engine->candidates.cursor = 0;
  engine->candidates_nr = 0;
  input_engine_add_candidate(engine, keys);
  return input_engine_dispatch_candidates(engine, 0);
}

const char* test_lang(input_engine_t*) { return "zh_cn"; }

class InputMethodTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    im = input_method_null_create();
    // Replaced before input_method_set, so every request in the tests goes through
    // serving_request.
    im->request = serving_request;
    input_method_set(im);
    win = fake_window_create(wm, 0);
    edit = widget_create(win, fake_plain_vt(), 10, 10, 100, 30);
    g_requests = 0;
    for (uint32_t type : {EVT_IM_START, EVT_IM_STOP}) widget_on(wm, type, log_event, &wm_log);
    for (uint32_t type : {EVT_IM_COMMIT, EVT_IM_ACTION, EVT_KEY_DOWN, EVT_KEY_UP, EVT_IM_PREEDIT,
                          EVT_IM_PREEDIT_CONFIRM, EVT_IM_PREEDIT_ABORT})
      widget_on(edit, type, log_event, &order);
    for (uint32_t type : {EVT_IM_SHOW_CANDIDATES, EVT_IM_ACTION, EVT_IM_ACTION_INFO,
                          EVT_IM_LANG_CHANGED})
      input_method_on(im, type, log_event, &order);
  }
  void TearDown() override {
    // The engine came from new and its keys from str_init in add_engine, so both are released
    // here, while im->engine can still be read.
    if (im->engine != NULL) {
      input_engine_deinit(im->engine);
      str_reset(&im->engine->keys);
      delete im->engine;
    }
    input_method_set(NULL);
    input_method_destroy(im);
    WidgetTest::TearDown();
  }
  // Keys start with capacity 16; SixteenthLetterGoesToTheEdit expects at most 15 letters held and
  // the next one passed on as a key.
  input_engine_t* add_engine() {
    input_engine_t* engine = new input_engine_t();
    str_init(&engine->keys, 16);
    engine->search = one_candidate_search;
    engine->get_lang = test_lang;
    engine->im = im;
    input_engine_init(engine);
    im->engine = engine;
    return engine;
  }

  input_method_t* im = NULL;
  widget_t* win = NULL;
  widget_t* edit = NULL;
  im_log_t wm_log;
  im_log_t order;  // the widget's and the emitter's events together
};

TEST_F(InputMethodTest, RequestTellsTheWindowManagerOnlyWhenTheServedWidgetChanges) {
  // Trace: NULL while nothing is served is skipped, the first edit request runs the hook, the
  // repeat is skipped, the final NULL runs it, giving two notices and g_requests of 2.
  EXPECT_EQ(input_method_request(im, NULL), RET_OK);  // nothing served: nothing sent
  EXPECT_EQ(input_method_request(im, edit), RET_OK);
  EXPECT_EQ(input_method_request(im, edit), RET_OK);
  EXPECT_EQ(im->widget, edit);
  EXPECT_EQ(input_method_request(im, NULL), RET_OK);
  EXPECT_EQ(wm_log.seen, (std::vector<std::string>{"306", "307"}));
  EXPECT_EQ(g_requests, 2);

  im->keyboard_opening = true;  // a keyboard still opening refuses every request
  EXPECT_EQ(input_method_request(im, edit), RET_FAIL);
  EXPECT_EQ(im->widget, nullptr);
  im->keyboard_opening = false;

  // Without a request operation the call reports bad parameters rather than doing nothing.
  im->request = NULL;
  EXPECT_EQ(input_method_request(im, edit), RET_BAD_PARAMS);
  EXPECT_EQ(input_method_request(NULL, edit), RET_BAD_PARAMS);
}

TEST_F(InputMethodTest, EventsReachOnlyTheServedWidget) {
  // Nothing is served yet, so both calls fail and no log entry appears.
  EXPECT_EQ(input_method_commit_text(im, "lost"), RET_BAD_PARAMS);
  EXPECT_EQ(input_method_dispatch_preedit(im), RET_BAD_PARAMS);
  EXPECT_TRUE(order.seen.empty());

  input_method_request(im, edit);
  EXPECT_EQ(input_method_commit_text(im, "你好"), RET_OK);
  EXPECT_EQ(input_method_commit_text_ex(im, true, "12"), RET_OK);
  input_method_dispatch_preedit(im);
  input_method_dispatch_preedit_confirm(im);
  input_method_dispatch_preedit_abort(im);
  // With no engine the key goes straight to the edit as a down then an up, both carrying SDLK_a,
  // which is 97.
  input_method_dispatch_key(im, SDLK_a);  // no engine: a real key
  EXPECT_EQ(order.seen, (std::vector<std::string>{"308:你好", "308:12:replace", "311", "312",
                                                  "313", "272:97", "276:97"}));
  EXPECT_EQ(input_method_commit_text(im, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(input_method_commit_text(NULL, "x"), RET_BAD_PARAMS);
}

TEST_F(InputMethodTest, EngineTakesLettersAndGivesBackspaceToTheEditWhenEmpty) {
  add_engine();
  input_method_request(im, edit);
  input_method_dispatch_key(im, SDLK_n);
  // The first backspace edits the engine's keys and triggers a new search, hence a second
  // candidate entry; the second finds no keys and reaches the edit as key 8.
  input_method_dispatch_key(im, SDLK_BACKSPACE);  // removes the letter
  input_method_dispatch_key(im, SDLK_BACKSPACE);  // nothing left: a real backspace
  EXPECT_EQ(order.seen, (std::vector<std::string>{"314:1", "314:1", "272:8", "276:8"}));
}

TEST_F(InputMethodTest, SixteenthLetterGoesToTheEdit) {
  input_engine_t* engine = add_engine();
  input_method_request(im, edit);
  for (int i = 0; i < 16; i++) input_method_dispatch_key(im, SDLK_a);
  EXPECT_EQ(engine->keys.size, 15u);
  ASSERT_GE(order.seen.size(), 2u);
  // Of the last two entries, the first is the sixteenth key reaching the edit as a down event.
  EXPECT_EQ(order.seen[order.seen.size() - 2], "272:97");
}

TEST_F(InputMethodTest, CommitResetsTheEngineAndHidesTheCandidatesFirst) {
  input_engine_t* engine = add_engine();
  input_method_request(im, edit);
  input_method_dispatch_key(im, SDLK_n);
  order.seen.clear();
  input_method_commit_text(im, "你");
  EXPECT_EQ(engine->keys.size, 0u);
  // The hidden-candidates entry with count 0 comes before the commit reaches the edit.
  EXPECT_EQ(order.seen, (std::vector<std::string>{"314:0", "308:你"}));
}

TEST_F(InputMethodTest, ActionCommitsTypedLettersBeforeTheEditSeesIt) {
  add_engine();
  input_method_request(im, edit);
  input_method_dispatch_key(im, SDLK_n);
  input_method_dispatch_key(im, SDLK_i);
  order.seen.clear();
  input_method_dispatch_action(im);
  // The action is logged twice because both the emitter and the edit subscribe to it; the typed
  // "ni" is committed between those two entries.
  EXPECT_EQ(order.seen, (std::vector<std::string>{"317", "314:0", "308:ni", "317"}));

  order.seen.clear();
  input_method_dispatch_action(im);  // nothing typed: nothing committed
  EXPECT_EQ(order.seen, (std::vector<std::string>{"317", "317"}));
}

TEST_F(InputMethodTest, ActionButtonInfoIsStoredCutAndAnnounced) {
  // NULL text is stored as an empty string and still announced.
  EXPECT_EQ(input_method_update_action_button_info(im, NULL, false), RET_OK);
  EXPECT_STREQ(im->action_button_text, "");
  EXPECT_FALSE(im->action_button_enable);
  std::string longer(40, 'x');
  input_method_update_action_button_info(im, longer.c_str(), true);
  // A 40-character text is cut to 31 characters.
  EXPECT_EQ(std::string(im->action_button_text), std::string(31, 'x'));
  EXPECT_TRUE(im->action_button_enable);
  EXPECT_EQ(order.seen, (std::vector<std::string>{"318::off", "318:" + std::string(31, 'x') + ":on"}));
}

TEST_F(InputMethodTest, LanguageNeedsAnEngine) {
  EXPECT_EQ(input_method_set_lang(im, "zh_cn"), RET_FAIL);
  EXPECT_EQ(input_method_get_lang(im), nullptr);
  // Without an engine, setting a language fails and no language is read back, yet a search still
  // reports success.
  EXPECT_EQ(input_method_search(im, "ni"), RET_OK);
  add_engine();
  EXPECT_EQ(input_method_set_lang(im, "zh_cn"), RET_OK);
  EXPECT_STREQ(input_method_get_lang(im), "zh_cn");
  // Only the language-change notice is logged; the language read back is test_lang's answer.
  EXPECT_EQ(order.seen, (std::vector<std::string>{"316"}));
  EXPECT_EQ(input_method_set_lang(NULL, "zh_cn"), RET_BAD_PARAMS);
}

TEST_F(InputMethodTest, SubscribersCanLeave) {
  // A NULL input method or NULL handler gives subscription id 0.
  EXPECT_EQ(input_method_on(NULL, EVT_IM_ACTION, log_event, &order), 0u);
  EXPECT_EQ(input_method_on(im, EVT_IM_ACTION, NULL, &order), 0u);
  im_log_t other;
  uint32_t id = input_method_on(im, EVT_IM_LANG_CHANGED, log_event, &other);
  EXPECT_EQ(input_method_off(im, id), RET_OK);
  add_engine();
  input_method_set_lang(im, "zh_cn");
  EXPECT_TRUE(other.seen.empty());
  EXPECT_EQ(input_method_off(NULL, id), RET_BAD_PARAMS);
}

TEST(InputMethodCreate, NativeOnlyOnTheDesktopImplementation) {
  input_method_t* null_im = input_method_null_create();
  input_method_t* sdl_im = input_method_sdl_create();
  EXPECT_FALSE(input_method_is_native(null_im));
  // Of the two constructors only the SDL one reports native, and NULL reports not native.
  EXPECT_TRUE(input_method_is_native(sdl_im));
  EXPECT_FALSE(input_method_is_native(NULL));
  input_method_destroy(null_im);
  input_method_destroy(sdl_im);
  EXPECT_EQ(input_method_destroy(NULL), RET_BAD_PARAMS);
}

}  // namespace
