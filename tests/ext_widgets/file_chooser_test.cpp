/*
 * Tests file_chooser and the file_dialog helpers built on file_browser_view. The fixture registers
 * a window kind that joins the window manager and serves CHOOSER_UI under the asset names
 * file_chooser_for_open and folder_chooser, so opening a chooser adds a window whose ok and cancel
 * buttons the test clicks. Choosing returns at once. The outcome arrives later as an EVT_DONE on
 * the chooser's emitter, where on_done records the folder, file name and abort flag. The value
 * on_done returns decides whether ok closes the window.
 */
#include "ext_widgets/file_browser/file_chooser.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ext_widgets/file_browser/file_browser_view.h"
#include "ext_widgets/file_dialog.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "paint_harness.h"
#include "widgets/base_widgets.h"

namespace {

namespace fsys = std::filesystem;

// The chooser windows as plain windows: the choice arrives after the choose call returned.
const char* const CHOOSER_UI = R"UI(
<window>
  <file_browser_view>
    <view name="container" children_layout="default(c=1,h=10)">
      <view name="return_up"><label name="name" text=".."/></view>
      <view name="folder"><label name="name"/></view>
      <view name="file"><label name="name"/></view>
    </view>
    <label name="selected_file"/>
  </file_browser_view>
  <button name="ok"/>
  <button name="cancel"/>
</window>)UI";

// Holds what on_done saw: how many times it ran, its last readings, and the answer it gives back.
struct outcome_t {
  int done = 0;
  std::string dir;
  std::string filename;
  bool aborted = false;
  ret_t answer = RET_OK;
};

ret_t on_done(void* ctx, event_t* e) {
  outcome_t* o = (outcome_t*)ctx;
  file_chooser_t* chooser = file_chooser_cast(e->target);
  o->done++;
  o->dir = file_chooser_get_dir(chooser);
  o->filename = file_chooser_get_filename(chooser);
  o->aborted = file_chooser_is_aborted(chooser);
  // RET_STOP keeps the window open after ok, and RET_OK lets the choice end, as the tests below
  // show.
  return o->answer;
}

class FileChooserTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    factory = widget_factory_create();
    widget_factory_set(factory);
    base_widgets_register();
    file_browser_view_register();
    widget_factory_register(factory, "window", [](widget_t* p, int32_t x, int32_t y, int32_t w,
                                                  int32_t h) {
      // Windows join the window manager, as the real kinds do.
      return widget_create(p != NULL ? p : window_manager(), fake_window_vt(), x, y, w, h);
    });
    am = assets_manager_create(10);
    assets_manager_set(am);
    // No file_chooser_for_save asset is added, and WithoutItsWindowNothingRuns relies on that.
    for (const char* name : {"file_chooser_for_open", "folder_chooser"}) {
      assets_manager_add_data(am, name, ASSET_TYPE_UI, 0, (const uint8_t*)CHOOSER_UI,
                              (uint32_t)strlen(CHOOSER_UI));
    }
    char tmpl[] = "/tmp/file_chooser_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fsys::create_directory(root + "/sub");
    std::ofstream(root + "/a.csv") << "1";
    std::ofstream(root + "/b.txt") << "2";
  }
  void TearDown() override {
    while (widget_count_children(wm) > 0) widget_destroy(widget_get_child(wm, 0));
    // Pending idle work runs before the folder, assets and factory are removed.
    run_idles();
    fsys::remove_all(root);
    assets_manager_set(NULL);
    assets_manager_destroy(am);
    widget_factory_set(NULL);
    widget_factory_destroy(factory);
    PaintTest::TearDown();
  }
  // The most recently opened window is the last child of the window manager.
  widget_t* chooser_window() { return widget_get_child(wm, widget_count_children(wm) - 1); }
  widget_t* container() { return widget_lookup(chooser_window(), "container", true); }
  void click(widget_t* w) {
    pointer_event_t e;
    pointer_event_init(&e, EVT_CLICK, w, 0, 0);
    widget_dispatch(w, &e.e);
  }
  void click_named(const char* name) { click(widget_lookup(chooser_window(), name, true)); }

  widget_factory_t* factory = NULL;
  assets_manager_t* am = NULL;
  std::string root;
};

TEST_F(FileChooserTest, OkReportsTheFolderAndThePickedFile) {
  file_chooser_t* chooser = file_chooser_create();
  outcome_t o;
  emitter_on(&chooser->emitter, EVT_DONE, on_done, &o);
  file_chooser_set_init_dir(chooser, root.c_str());
  // The .csv filter leaves b.txt out of the listing.
  file_chooser_set_filter(chooser, ".csv");
  ASSERT_EQ(file_chooser_choose_file_for_open(chooser), RET_OK);
  ASSERT_EQ(widget_count_children(container()), 3) << "up, sub, a.csv";
  // Row 2 is a.csv.
  click(widget_get_child(container(), 2));
  click_named("ok");
  EXPECT_EQ(o.done, 1);
  EXPECT_EQ(o.dir, root);
  EXPECT_EQ(o.filename, "a.csv");
  EXPECT_FALSE(o.aborted);
}

TEST_F(FileChooserTest, ASubscriberThatIsNotContentKeepsTheWindow) {
  file_chooser_t* chooser = file_chooser_create();
  outcome_t o;
  o.answer = RET_STOP;
  emitter_on(&chooser->emitter, EVT_DONE, on_done, &o);
  file_chooser_set_init_dir(chooser, root.c_str());
  // The folder chooser lists folders only.
  file_chooser_choose_folder(chooser);
  ASSERT_EQ(widget_count_children(container()), 2) << "folders only: up, sub";
  click_named("ok");
  // Each ok reaches on_done, which answers RET_STOP, so the window stays and the second click
  // finds it again.
  click_named("ok");
  EXPECT_EQ(o.done, 2);
  EXPECT_EQ(o.filename, "") << "nothing picked";
  o.answer = RET_OK;
  // With RET_OK, the third ok ends the choice.
  click_named("ok");
  EXPECT_EQ(o.done, 3);
}

TEST_F(FileChooserTest, CancelAlwaysEnds) {
  file_chooser_t* chooser = file_chooser_create();
  outcome_t o;
  o.answer = RET_STOP;
  emitter_on(&chooser->emitter, EVT_DONE, on_done, &o);
  file_chooser_choose_file_for_open(chooser);
  // Cancel ends the choice with aborted set, even though on_done answers RET_STOP.
  click_named("cancel");
  EXPECT_EQ(o.done, 1);
  EXPECT_TRUE(o.aborted);
}

TEST_F(FileChooserTest, WithoutItsWindowNothingRuns) {
  file_chooser_t* chooser = file_chooser_create();
  // No file_chooser_for_save asset is served, so the window cannot load.
  EXPECT_EQ(file_chooser_choose_file_for_save(chooser), RET_FAIL) << "no such window";
  file_chooser_destroy(chooser);
  // NULL choosers are refused or read as empty.
  EXPECT_EQ(file_chooser_choose_folder(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(file_chooser_get_dir(NULL), nullptr);
  EXPECT_FALSE(file_chooser_is_aborted(NULL));
}

TEST_F(FileChooserTest, ChoosingFunctionsDoNotWaitOnAPlainWindow) {
  // The window returns at once: no path, and a later choice reaches no freed result.
  EXPECT_EQ(file_dialog_choose_file(".csv", root.c_str()), nullptr);
  click_named("ok");
  EXPECT_EQ(file_dialog_choose_folder(NULL), nullptr);
  click_named("cancel");
  EXPECT_EQ(file_dialog_choose_file_for_save(NULL, NULL), nullptr) << "no such window";
  EXPECT_EQ(file_dialog_choose_files(NULL, NULL), nullptr);
}

TEST(FileDialogFilters, DottedExtensionsBecomeACommaList) {
  // Each dot starts an extension, and commas and empty parts are dropped, so "..png.." gives just
  // png.
  struct {
    const char* in;
    const char* out;
  } cases[] = {{".png.jpg", "png,jpg"}, {".csv", "csv"}, {"", ""}, {"..png..", "png"},
               {",.txt,", "txt"}};
  for (const auto& c : cases) {
    char out[32];
    ASSERT_EQ(file_dialog_convert_filters(c.in, out, sizeof(out)), RET_OK);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // "png,jpg" plus its terminator needs 8 bytes, more than the 4 given, so the conversion fails.
  char tiny[4];
  EXPECT_EQ(file_dialog_convert_filters(".png.jpg", tiny, sizeof(tiny)), RET_FAIL);
}

}  // namespace
