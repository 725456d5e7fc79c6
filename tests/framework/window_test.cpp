/*
 * Checks window and dialog behaviour inside a screen fixture whose window manager is resized to
 * 800 by 480 and driven by a simple main loop. The checks cover window stages, close requests,
 * animation and focus-key props, child auto-scaling, applet names, modal dialog loops and their
 * effect on the application's quit state, feedback hooks, per-window themes loaded from style
 * assets, arrow navigation chosen by keyboard type, and translation through an applet's strings.
 * Most tests call run_idles after creating or closing a window before checking anything, because
 * opening and destroying finish in that step.
 */
#include "framework/window/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_loop.h"
#include "core/timer.h"
#include "framework/window/dialog.h"
#include "framework/window/ui_feedback.h"
#include "core/system_info.h"
#include "framework/input/widget_input.h"
#include "framework/style/theme.h"
#include "framework/support/fake_widgets.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "framework/support/screen_fixture.h"
#include "tests/io/support/string_table.h"

namespace {

class WindowTest : public ScreenTest {
 protected:
  // The window manager is resized first so that 800 by 480 windows fill it exactly, and the simple
  // loop gives dialog_modal and the timers in these tests a loop to run in.
  void SetUp() override {
    ScreenTest::SetUp();
    widget_resize(wm, 800, 480);
    simple = main_loop_simple_init(800, 480, NULL, NULL);
    ASSERT_NE(simple, nullptr);
  }
  // main_loop_set(NULL) comes after the loop is reset, so no later code reaches the reset loop
  // through main_loop().
  void TearDown() override {
    ScreenTest::TearDown();
    main_loop_simple_reset(simple);
    main_loop_set(NULL);
  }
  main_loop_simple_t* simple = NULL;
};

// -1 is returned for a widget with no "stage" prop, so a missing prop cannot pass for a real
// stage.
int32_t stage(widget_t* w) { return widget_get_prop_int(w, "stage", -1); }

// Covering the first window moves it to the background, and closing the cover restores it. The
// last check runs without run_idles, so the stage comes back as soon as the close is forced.
TEST_F(WindowTest, StagesFollowTheWindowEvents) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  EXPECT_EQ(stage(main), WINDOW_STAGE_OPENED);
  widget_t* page = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  EXPECT_EQ(stage(main), WINDOW_STAGE_BACKGROUND);
  window_manager_close_window_force(wm, page);
  EXPECT_EQ(stage(main), WINDOW_STAGE_OPENED);
}

// "no" swallows the request with RET_STOP before any handler sees it. "confirm" lets the handler
// hear it once, but the window stays: the manager still has one child.
TEST_F(WindowTest, RequestCloseFollowsClosable) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  int heard = 0;
  widget_on(main, EVT_REQUEST_CLOSE_WINDOW, [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  }, &heard);
  event_t e = event_init(EVT_REQUEST_CLOSE_WINDOW, main);
  widget_set_prop_str(main, "closable", "no");
  EXPECT_EQ(widget_dispatch(main, &e), RET_STOP);
  widget_set_prop_str(main, "closable", "confirm");
  widget_dispatch(main, &e);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(widget_count_children(wm), 1);
  widget_set_prop_str(main, "closable", "bogus");  // unknown names change nothing
  // The 2 read back is the value left by "confirm".
  EXPECT_EQ(widget_get_prop_int(main, "closable", -1), 2);
}

// One "anim_hint" fills both the open and the close hint. After disable_anim, the open hint reads
// as null instead of the default "none", so the prop is answered with no value rather than treated
// as missing.
TEST_F(WindowTest, AnimationHints) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  widget_set_prop_str(main, "anim_hint", "htranslate");
  EXPECT_STREQ(widget_get_prop_str(main, "open_anim_hint", NULL), "htranslate");
  EXPECT_STREQ(widget_get_prop_str(main, "close_anim_hint", NULL), "htranslate");
  widget_set_prop_bool(main, "disable_anim", true);
  EXPECT_EQ(widget_get_prop_str(main, "open_anim_hint", "none"), nullptr);
  EXPECT_STREQ(widget_get_prop_str(main, "move_focus_next_key", NULL), "tab");
  EXPECT_STREQ(widget_get_prop_str(main, "move_focus_prev_key", NULL), "shift+tab");
}

// The window is 1600 wide against a design of 800 by 480, so x scales by 2 and y by 1: the child
// at (10, 20, 30, 40) gets x 20, w 60 and keeps y 20. The window's own width is left at 1600.
TEST_F(WindowTest, AutoScaleLeavesLayoutPlacedChildrenAndTheWindow) {
  widget_t* main = window_create(NULL, 0, 0, 1600, 480);
  run_idles();
  widget_t* child = widget_create(main, widget_base_vt(), 10, 20, 30, 40);
  ASSERT_EQ(window_base_set_auto_scale_children(main, 800, 480), RET_OK);
  EXPECT_EQ(child->x, 20);
  EXPECT_EQ(child->w, 60);
  EXPECT_EQ(child->y, 20);
  EXPECT_EQ(main->w, 1600);
  // A zero design width is refused.
  EXPECT_EQ(window_base_set_auto_scale_children(main, 0, 480), RET_BAD_PARAMS);
}

// Names holding a path separator or ".." are refused and leave applet_name unset. The empty string
// clears a set name back to null, and the window then answers the global assets manager.
TEST_F(WindowTest, AppletNameIsOnePlainComponent) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  const char* refused[] = {"../x", "a/b", "a\\b", "..", "x/.."};
  for (const char* name : refused) {
    EXPECT_EQ(window_base_set_applet_name(main, name), RET_BAD_PARAMS) << name;
    EXPECT_EQ(WINDOW_BASE(main)->applet_name, nullptr) << name;
  }
  EXPECT_EQ(window_base_set_applet_name(main, "meter"), RET_OK);
  EXPECT_STREQ(widget_get_prop_str(main, "applet_name", NULL), "meter");
  EXPECT_EQ(window_base_set_applet_name(main, ""), RET_OK);
  EXPECT_EQ(WINDOW_BASE(main)->applet_name, nullptr);
  EXPECT_EQ(widget_get_prop_pointer(main, "assets_manager"), (void*)assets_manager());
}

TEST_F(WindowTest, FullscreenFlag) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  EXPECT_EQ(window_set_fullscreen(main, true), RET_OK);
  EXPECT_TRUE(widget_get_prop_bool(main, "fullscreen", false));
  // A dialog is refused where a plain window is accepted.
  widget_t* dialog = dialog_create(NULL, 0, 0, 100, 100);
  run_idles();
  EXPECT_EQ(window_set_fullscreen(dialog, true), RET_BAD_PARAMS);
}

// Runs fn from a timer of the nested loop, so that it acts while the dialog is modal.
void later(uint32_t ms, timer_func_t fn, void* ctx) { timer_add(fn, ctx, ms); }

// The timer callback ends the dialog passed as ctx with code 2. RET_REMOVE makes it fire once.
ret_t quit_with_two(const timer_info_t* t) {
  dialog_quit(WIDGET(t->ctx), 2);
  return RET_REMOVE;
}

// Asks the global loop to quit while the dialog's nested loop is the one running.
ret_t quit_loop(const timer_info_t* t) {
  (void)t;
  main_loop_quit(main_loop());
  return RET_REMOVE;
}

// dialog_modal blocks in a nested loop until the timer quits it, then returns the code 2. The
// dialog is still a child of the manager on return and is gone after the next idle step.
TEST_F(WindowTest, ModalDialogAnswersItsQuitCodeAndClosesNextStep) {
  widget_t* dialog = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  later(1, quit_with_two, dialog);
  EXPECT_EQ(dialog_modal(dialog), 2u);
  EXPECT_EQ(widget_count_children(wm), 1);
  run_idles();
  EXPECT_EQ(widget_count_children(wm), 0);
}

// running is set to 1 to stand for the application's loop. A quit request made during the modal
// ends only the dialog, with DIALOG_QUIT_CANCEL, and leaves quit_num at 0, so nothing is left
// pending for the application. running is reset at the end.
TEST_F(WindowTest, OutsideQuitEndsOnlyTheDialogAndAnswersCancel) {
  widget_t* dialog = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  main_loop()->running = 1;  // the application's own run
  later(1, quit_loop, NULL);
  EXPECT_EQ(dialog_modal(dialog), (uint32_t)DIALOG_QUIT_CANCEL);
  EXPECT_EQ(main_loop()->running, 1);
  EXPECT_EQ(main_loop()->quit_num, 0);
  main_loop()->running = 0;
}

// A quit requested before the modal began is still counted in quit_num after the dialog returns
// its own code.
TEST_F(WindowTest, PendingQuitSurvivesTheDialog) {
  widget_t* dialog = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  main_loop()->running = 1;
  main_loop_quit(main_loop());  // pending for the application loop
  later(1, quit_with_two, dialog);
  EXPECT_EQ(dialog_modal(dialog), 2u);
  EXPECT_EQ(main_loop()->quit_num, 1);
  main_loop()->running = 0;
  main_loop()->quit_num = 0;
}

// Only the topmost dialog may quit, and only once. The dialog below becomes quittable as soon as
// the upper one has quit.
TEST_F(WindowTest, StackedDialogsQuitTopFirst) {
  widget_t* lower = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  widget_t* upper = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  EXPECT_FALSE(dialog_can_quit(lower));
  EXPECT_EQ(dialog_quit(lower, 1), RET_BAD_PARAMS);
  ASSERT_EQ(dialog_quit(upper, 0), RET_OK);
  EXPECT_EQ(dialog_quit(upper, 0), RET_BAD_PARAMS);  // only once
  EXPECT_TRUE(dialog_can_quit(lower));
  main_loop()->quit_num = 0;
}

// Going back through the window manager ends a running modal dialog with code 0.
TEST_F(WindowTest, BackQuitsAModalDialogWithZero) {
  widget_t* dialog = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  timer_add([](const timer_info_t* t) {
    window_manager_back(WIDGET(t->ctx));
    return RET_REMOVE;
  }, wm, 1);
  EXPECT_EQ(dialog_modal(dialog), 0u);
}

// The highlight string is kept as given. Dialog calls on a plain window answer 0, refuse the title
// and report it as not modal.
TEST_F(WindowTest, DialogKeepsHighlightAndAnswersNotDialogs) {
  widget_t* dialog = dialog_create(NULL, 0, 0, 200, 100);
  run_idles();
  widget_set_prop_str(dialog, "highlight", "default(alpha=40)");
  EXPECT_STREQ(widget_get_prop_str(dialog, "highlight", NULL), "default(alpha=40)");
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  EXPECT_EQ(dialog_modal(main), 0u);
  EXPECT_EQ(dialog_set_title(main, "x"), RET_BAD_PARAMS);
  EXPECT_FALSE(dialog_is_modal(main));
}

// calls is static because the handler is a capture-less lambda passed as a plain function pointer.
// The request is refused while the feedback flag is off, succeeds silently with no handler
// installed, and reaches the handler once after ui_feedback_init.
TEST_F(WindowTest, FeedbackHookOnlyForWidgetsWithFeedback) {
  static int calls = 0;
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  event_t e = event_init(EVT_POINTER_DOWN, main);
  EXPECT_EQ(ui_feedback_request(main, &e), RET_BAD_PARAMS);  // flag off
  widget_set_feedback(main, true);
  EXPECT_EQ(ui_feedback_request(main, &e), RET_OK);  // no handler: nothing happens
  ui_feedback_init([](void*, widget_t*, event_t*) {
    calls++;
    return RET_OK;
  }, NULL);
  ui_feedback_request(main, &e);
  ui_feedback_deinit();
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {
int g_theme_destroys;
// A fake theme whose destroy only counts calls, so the test can see when a window releases its
// theme.
theme_vtable_t g_window_theme_vt = {.destroy = [](theme_t*) {
  g_theme_destroys++;
  return RET_OK;
}};
theme_t g_window_theme = {&g_window_theme_vt, NULL};
}  // namespace

// The load hook serves "<theme/>" only for the style asset named "meter", and the data loader
// turns only that name and content into the fake theme. A window named "meter" therefore gets its
// own theme, while the other one keeps reading the global theme through "default_theme_obj".
TEST_F(WindowTest, OwnThemeIsBuiltFromTheStyleAssetOfItsName) {
  assets_manager_t* am = assets_manager_create(30);
  assets_manager_set(am);
  assets_manager_set_load_hook(
      am,
      [](void*, uint16_t type, uint16_t subtype, const char* name) -> asset_info_t* {
        if (type != ASSET_TYPE_STYLE || strcmp(name, "meter") != 0) return NULL;
        static const char text[] = "<theme/>";
        // sizeof(text) includes the terminating zero, so the data loader can strcmp the bytes.
        asset_info_t* info = asset_info_create(type, (uint8_t)subtype, name, sizeof(text));
        if (info != NULL) memcpy(info->data, text, sizeof(text));
        return info;
      },
      NULL);
  theme_set_data_loader([](const char* name, const uint8_t* data, uint32_t) -> theme_t* {
    return strcmp(name, "meter") == 0 && strcmp((const char*)data, "<theme/>") == 0
               ? &g_window_theme
               : NULL;
  });
  g_theme_destroys = 0;
  static theme_t global = {NULL, NULL};
  theme_set(&global);

  widget_t* plain = window_create(NULL, 0, 0, 800, 480);
  widget_t* meter = window_create(NULL, 0, 0, 800, 480);
  widget_set_name(meter, "meter");
  run_idles();
  // A window without a style asset of its name stays on the global theme.
  EXPECT_EQ(widget_get_prop_pointer(plain, "theme_obj"), nullptr);
  EXPECT_EQ(widget_get_prop_pointer(plain, "default_theme_obj"), (void*)&global);
  EXPECT_EQ(widget_get_prop_pointer(meter, "theme_obj"), (void*)&g_window_theme);

  // "theme" names another asset: the old theme goes, and nothing replaces it.
  widget_set_prop_str(meter, "theme", "missing");
  // Naming an asset that cannot be loaded destroys the old theme once and leaves no own theme.
  // Naming "meter" again loads a new one, which is destroyed when the window is closed, bringing
  // the count to 2.
  EXPECT_EQ(g_theme_destroys, 1);
  EXPECT_EQ(widget_get_prop_pointer(meter, "theme_obj"), nullptr);
  widget_set_prop_str(meter, "theme", "meter");
  EXPECT_EQ(widget_get_prop_pointer(meter, "theme_obj"), (void*)&g_window_theme);
  window_manager_close_window_force(wm, meter);
  run_idles();
  EXPECT_EQ(g_theme_destroys, 2);

  // The loader and the global theme are cleared before the remaining window closes, and the assets
  // manager is unset before it is destroyed.
  theme_set_data_loader(NULL);
  theme_set(NULL);
  window_manager_close_window_force(wm, plain);
  run_idles();
  assets_manager_set(NULL);
  assets_manager_destroy(am);
}

// Only keyboard kinds 2 and 3 make a new window subscribe window_base_on_move_focus_key to
// EVT_KEY_DOWN_BEFORE_CHILDREN. The check runs straight after creation, and a window with no
// emitter counts as not subscribed. Kind 1 is restored at the end.
TEST_F(WindowTest, FewKeyKeyboardsGetArrowNavigation) {
  struct {
    int32_t kind;
    bool subscribed;
  } cases[] = {{1, false}, {2, true}, {3, true}, {4, false}};
  system_info_init(0, "test", NULL);
  for (const auto& c : cases) {
    system_info_set_keyboard_type(system_info_get_global(), c.kind);
    widget_t* w = window_create(NULL, 0, 0, 800, 480);
    EXPECT_EQ(w->emitter != NULL && emitter_exist(w->emitter, EVT_KEY_DOWN_BEFORE_CHILDREN,
                                                  window_base_on_move_focus_key, w),
              c.subscribed)
        << c.kind;
    window_manager_close_window_force(wm, w);
  }
  system_info_set_keyboard_type(system_info_get_global(), 1);
}

// A press at (50, 50) lands inside the child and marks the window pressed. Once another window
// opens over it, the child hears exactly one EVT_POINTER_DOWN_ABORT and the pressed flag is
// cleared.
TEST_F(WindowTest, GoingToBackgroundAbortsThePressedChild) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  widget_t* child = widget_create(main, widget_base_vt(), 0, 0, 100, 100);
  run_idles();
  std::vector<int32_t> heard;
  widget_on(child, EVT_POINTER_DOWN_ABORT, [](void* ctx, event_t* e) {
    ((std::vector<int32_t>*)ctx)->push_back(e->type);
    return RET_OK;
  }, &heard);
  pointer_event_t down;
  pointer_event_init(&down, EVT_POINTER_DOWN, main, 50, 50);
  widget_dispatch(main, &down.e);
  ASSERT_TRUE(WINDOW_BASE(main)->pointer_pressed);
  window_create(NULL, 0, 0, 800, 480);
  run_idles();
  EXPECT_EQ(heard, std::vector<int32_t>({EVT_POINTER_DOWN_ABORT}));
  EXPECT_FALSE(WINDOW_BASE(main)->pointer_pressed);
}

namespace {

// Adds the table as the zh_CN strings asset. The ASSERT returns only from this helper, not from
// the calling test.
void AddStrings(assets_manager_t* am, const std::string& table) {
  ASSERT_EQ(assets_manager_add_data(am, "zh_CN", ASSET_TYPE_STRINGS, ASSET_TYPE_STRINGS,
                                    (const uint8_t*)table.data(), (uint32_t)table.size()),
            RET_OK);
}

// The 32-byte buffer is enough for the short texts checked here.
std::string TextOf(widget_t* w) {
  char buf[32];
  widget_get_text_utf8(w, buf, sizeof(buf));
  return buf;
}

}  // namespace

// Both resource roots point at a path that does not exist, so only the tables added here are
// found. The applet's table holds only "title": an applet window translates "title" from it, takes
// "ok" from the global table, and shows an unknown id unchanged.
TEST_F(WindowTest, AppletWindowTranslatesThroughItsAppletsStrings) {
  assets_manager_t* global_am = assets_manager_create(30);
  assets_manager_set(global_am);
  assets_manager_set_res_root(global_am, "/nonexistent");
  assets_managers_set_applets_root("/nonexistent");
  AddStrings(global_am, make_string_table({{"ok", "好"}, {"title", "Title"}}));
  locale_info_t* global = locale_info_create("zh", "CN");
  locale_info_set(global);
  // The test's own references keep the applet's strings and locale across the window.
  assets_manager_t* applet_am = assets_managers_ref("meter");
  AddStrings(applet_am, make_string_table({{"title", "标题"}}));
  locale_info_t* applet = locale_infos_ref("meter");
  ASSERT_NE(applet, nullptr);

  widget_t* plain = window_create(NULL, 0, 0, 800, 480);
  widget_t* meter = window_create(NULL, 0, 0, 800, 480);
  ASSERT_EQ(window_base_set_applet_name(meter, "meter"), RET_OK);
  // One reference is the test's and one is the window's after set_applet_name.
  EXPECT_EQ(applet->ref_count, 2);
  EXPECT_EQ(widget_get_prop_pointer(meter, "locale_info"), (void*)applet);
  run_idles();
  const char* ids[] = {"title", "ok", "none"};
  const char* in_plain[] = {"Title", "好", "none"};
  const char* in_meter[] = {"标题", "好", "none"};  // what the applet lacks comes from the global
  for (int i = 0; i < 3; i++) {
    widget_t* a = widget_create(plain, widget_base_vt(), 0, 0, 10, 10);
    widget_t* b = widget_create(meter, widget_base_vt(), 0, 0, 10, 10);
    widget_set_tr_text(a, ids[i]);
    widget_set_tr_text(b, ids[i]);
    EXPECT_EQ(TextOf(a), in_plain[i]) << ids[i];
    EXPECT_EQ(TextOf(b), in_meter[i]) << ids[i];
  }

  window_manager_close_window_force(wm, meter);
  run_idles();  // the window is destroyed in the next step
  // Destroying the window gives back its reference, leaving only the test's, which is released
  // next.
  EXPECT_EQ(applet->ref_count, 1);
  locale_infos_unref(applet);
  assets_managers_unref(applet_am);
  window_manager_close_window_force(wm, plain);
  run_idles();
  locale_info_destroy(global);
  assets_manager_set(NULL);
  assets_manager_destroy(global_am);
  assets_managers_set_applets_root(NULL);
}
