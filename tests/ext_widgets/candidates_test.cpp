// The candidates bar against the input method's events: lists shown and hidden, keys that pick
// and move, commits and the word suggestions that follow them.
#include "ext_widgets/candidates.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/asset_info.h"
#include "fake_widgets.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/input_method/input_engine.h"
#include "framework/input_method/input_method.h"
#include "framework/input_method/suggest_words.h"

namespace {

// ctx is the fixture's commits vector; each commit event's text is appended to it.
ret_t record_commit(void* ctx, event_t* e) {
  ((std::vector<std::string>*)ctx)->push_back(((im_commit_event_t*)e)->text);
  return RET_OK;
}

// The suggestion data of one character with two words, laid out by hand: 你 -> 好, 们.
const uint8_t SUGGESTIONS[] = {0, 0, 0, 0, 1, 0, 0, 0, 0x60, 0x4F, 0, 0, 0, 0, 0, 0,
                               2, 0, 0, 0, 0x7D, 0x59, 0, 0, 0xEC, 0x4E, 0, 0};

// An edit registered as the input method's widget records commits, while a candidates bar below it
// in the same fake window receives the method's lists.
class CandidatesTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Focusing a candidate scrolls it into view with an animation.
    animators = widget_animator_manager_create();
    widget_animator_manager_set(animators);
    im = input_method_null_create();
    input_method_set(im);
    win = fake_window_create(wm, 3);
    edit = widget_create(win, fake_plain_vt(), 0, 0, 100, 30);
    widget_on(edit, EVT_IM_COMMIT, record_commit, &commits);
    im->widget = edit;
    bar = candidates_create(win, 0, 100, 100, 30);
    // Sent after the input method is installed, the same order the pre bar follows in
    // PreCandidateGettingTheFocusSearchesAgain.
    opened();
  }
  void TearDown() override {
    // Only the suggestion test creates an asset, so only then are the suggestion data freed.
    if (asset != NULL) {
      suggest_words_destroy(im->suggest_words);
      asset_info_destroy(asset);
    }
    WidgetTest::TearDown();
    widget_animator_manager_set(NULL);
    widget_animator_manager_destroy(animators);
    input_method_set(NULL);
    input_method_destroy(im);
  }
  void opened() {
    event_t e = event_init(EVT_WINDOW_OPEN, win);
    widget_dispatch(bar, &e);
  }
  // Each text is followed by '\0': {"a", "b"} gives "a\0b\0" with a count of 2, and {} gives an
  // empty buffer with a count of 0.
  void show(const std::vector<std::string>& texts, int32_t selected = 0) {
    std::string buffer;
    for (const auto& t : texts) buffer += t + '\0';
    input_method_dispatch_candidates(im, buffer.c_str(), (uint32_t)texts.size(), selected);
  }
  // Calls the bar's on_keyup directly rather than through dispatch; RET_STOP means the bar kept
  // the key.
  ret_t key_up(uint32_t key) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_UP, bar, key);
    return bar->vt->on_keyup(bar, &e);
  }
  std::string text_of(int32_t i) {
    char text[64];
    widget_get_text_utf8(widget_get_child(bar, i), text, sizeof(text));
    return text;
  }
  // Index of the first focused button, or -1 when none has focus.
  int32_t focused() {
    for (int32_t i = 0; i < widget_count_children(bar); i++) {
      if (widget_get_child(bar, i)->focused) return i;
    }
    return -1;
  }
  candidates_t* c() { return (candidates_t*)bar; }

  widget_animator_manager_t* animators = NULL;
  input_method_t* im = NULL;
  widget_t* win = NULL;
  widget_t* edit = NULL;
  widget_t* bar = NULL;
  asset_info_t* asset = NULL;
  std::vector<std::string> commits;
};

TEST_F(CandidatesTest, ListsShowInButtonsAndAutoHideHidesAnEmptyBar) {
  widget_set_prop_bool(bar, "auto_hide", true);
  show({"ni", "你", "泥"});
  EXPECT_TRUE(bar->visible);
  EXPECT_EQ(c()->candidates_nr, 3u);
  // Three candidates give four buttons; the spare one stays hidden.
  EXPECT_EQ(widget_count_children(bar), 4);  // one spare
  EXPECT_EQ(text_of(1), "你");
  EXPECT_TRUE(widget_get_child(bar, 2)->visible);
  EXPECT_FALSE(widget_get_child(bar, 3)->visible);
  EXPECT_EQ(focused(), 0);

  show({});
  EXPECT_FALSE(bar->visible);
  EXPECT_EQ(text_of(0), "");
  EXPECT_FALSE(widget_get_child(bar, 0)->visible);
  widget_set_prop_bool(bar, "auto_hide", false);
  show({});
  EXPECT_TRUE(bar->visible);

  widget_set_prop_bool(bar, "enable_preview", true);
  EXPECT_TRUE(widget_get_prop_bool(bar, "enable_preview", false));
  EXPECT_TRUE(widget_get_prop_bool(bar, "select_by_num", false));
}

TEST_F(CandidatesTest, DigitsPickAndArrowsMove) {
  show({"a", "b", "c", "d", "e"});
  // Digit 2 picks the second candidate, so "b" is committed.
  EXPECT_EQ(key_up(SDLK_2), RET_STOP);
  EXPECT_EQ(commits, (std::vector<std::string>{"b"}));
  show({"a", "b", "c", "d", "e"});
  EXPECT_EQ(key_up(SDLK_9), RET_OK);  // no ninth candidate
  EXPECT_EQ(key_up(SDLK_LEFT), RET_STOP);
  EXPECT_EQ(focused(), 0);  // LEFT on the first stays
  show({"a", "b", "c", "d", "e"}, 4);
  EXPECT_EQ(key_up(SDLK_RIGHT), RET_STOP);
  EXPECT_EQ(focused(), 0);  // RIGHT on the last wraps
  EXPECT_EQ(key_up(SDLK_RIGHT), RET_STOP);
  EXPECT_EQ(focused(), 1);

  show({"a", "b"});
  EXPECT_EQ(key_up(SDLK_RIGHT), RET_OK);  // two candidates: the arrows go on
  show({"a"});
  EXPECT_EQ(key_up(SDLK_1), RET_OK);  // one candidate: digits go on
  widget_set_prop_bool(bar, "select_by_num", false);
  show({"a", "b"});
  EXPECT_EQ(key_up(SDLK_1), RET_OK);
  // Only the SDLK_2 pick ever committed.
  EXPECT_EQ(commits.size(), 1u);
}

TEST_F(CandidatesTest, CommittingACharacterOffersTheWordsThatFollowIt) {
  asset = asset_info_create(ASSET_TYPE_DATA, 0, "suggest_words_zh_cn.dat", sizeof(SUGGESTIONS));
  // The asset is sized to the table and filled with it before suggest_words_create reads it.
  memcpy(asset->data, SUGGESTIONS, sizeof(SUGGESTIONS));
  im->suggest_words = suggest_words_create(asset);
  show({"ni", "你", "泥"});
  pointer_event_t click;
  // Clicking button 1 commits its text.
  pointer_event_init(&click, EVT_CLICK, widget_get_child(bar, 1), 0, 0);
  widget_dispatch(widget_get_child(bar, 1), &click.e);
  EXPECT_EQ(commits, (std::vector<std::string>{"你"}));
  EXPECT_EQ(c()->candidates_nr, 2u);
  EXPECT_EQ(text_of(0), "好");
  EXPECT_EQ(text_of(1), "们");
  EXPECT_EQ(focused(), 0);
  EXPECT_TRUE(c()->is_suggestion);

  EXPECT_EQ(key_up(SDLK_BACKSPACE), RET_STOP);  // clears the suggestions, not the edit
  EXPECT_EQ(c()->candidates_nr, 0u);
  show({"a", "b"});
  EXPECT_EQ(key_up(SDLK_BACKSPACE), RET_OK);  // engine candidates: the key goes on
}

// With 40 candidates and number 30 selected, the bar's xoffset equals that button's x; selecting
// number 1 brings it back to 0.
TEST_F(CandidatesTest, FocusedCandidateBeyondTheMiddleScrollsIntoView) {
  std::vector<std::string> many;
  for (int i = 0; i < 40; i++) many.push_back(std::to_string(i));
  show(many, 30);
  int32_t x = widget_get_child(bar, 30)->x;
  EXPECT_GT(x, 50);
  EXPECT_EQ(widget_get_prop_int(bar, "xoffset", -1), x);
  show(many, 1);
  EXPECT_EQ(widget_get_prop_int(bar, "xoffset", -1), 0);
}

// The engine's search callback gets no context, so results land in a file-level vector that is
// cleared before use.
std::vector<std::string> s_searched;
ret_t record_search(input_engine_t*, const char* keys) {
  s_searched.push_back(keys);
  return RET_OK;
}

TEST_F(CandidatesTest, PreCandidateGettingTheFocusSearchesAgain) {
  widget_t* pre = candidates_create(win, 0, 0, 100, 30);
  widget_set_prop_bool(pre, "pre", true);
  event_t e = event_init(EVT_WINDOW_OPEN, win);
  widget_dispatch(pre, &e);
  // A stack engine with only search set; it is detached from im before the test returns.
  input_engine_t engine = {};
  engine.search = record_search;
  im->engine = &engine;
  s_searched.clear();
  // Two pre-candidates with index 1 selected: the search receives the second one.
  input_method_dispatch_pre_candidates(im, "zhong\0zhon\0", 2, 1);
  EXPECT_EQ(s_searched, (std::vector<std::string>{"zhon"}));
  EXPECT_EQ(c()->candidates_nr, 0u);  // the plain bar ignores pre-candidates
  im->engine = NULL;
}

}  // namespace
