#include "framework/window/window_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/path.h"
#include "core/system_info.h"
#include "framework/support/screen_fixture.h"
#include "framework/widget/widget_factory.h"
#include "framework/window/window.h"
#include "io/fs.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"

namespace {

// Windows described in a scratch resource tree, opened on the screen tests' window manager
// (which opens a window from an idle callback and closes it at once).
class WindowOpenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    char tmpl[] = "/tmp/window_open_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    system_info_init(2, "test", root_.c_str());
    system_info_set_device_pixel_ratio(system_info_get_global(), 1);
    Put("a", "<window/>");
    Put("b", "<window/>");
    Put("single", "<window single_instance=\"true\"/>");
    Put("main_en", "<window/>");
    locale_info_set(locale_info_create(NULL, NULL));  // "language" reads "en"
    am_ = assets_manager_create(10);
    assets_manager_set_res_root(am_, root_.c_str());
    assets_manager_set(am_);
    factory_ = widget_factory_create();
    widget_factory_set(factory_);
    widget_factory_register(factory_, "window", window_create);
  }
  void TearDown() override {
    ScreenTest::TearDown();
    widget_factory_set(NULL);
    widget_factory_destroy(factory_);
    assets_manager_set(NULL);
    assets_manager_destroy(am_);
    locale_info_destroy(locale_info());
    locale_info_set(NULL);
    system_info_deinit();
    fs_remove_dir_r(os_fs(), root_.c_str());
  }
  void Put(const std::string& name, const std::string& xml) {
    std::string dir = root_ + "/assets/default/raw/ui";
    ASSERT_EQ(fs_create_dir_r(os_fs(), dir.c_str()), RET_OK);
    std::string path = dir + "/" + name + ".xml";
    ASSERT_EQ(file_write(path.c_str(), xml.data(), (uint32_t)xml.size()), RET_OK);
  }
  std::string Names() {
    std::string names;
    for (int32_t i = 0; i < widget_count_children(wm); i++) {
      names += std::string(i > 0 ? "," : "") + widget_get_child(wm, i)->name;
    }
    return names;
  }

  std::string root_;
  assets_manager_t* am_ = NULL;
  widget_factory_t* factory_ = NULL;
};

TEST_F(WindowOpenTest, ListsOpenTheFirstNameThatExists) {
  const struct {
    const char* names;
    const char* opened;  // the window names afterwards; "" when nothing opened
  } cases[] = {
      {"nosuch,b", "b"},
      {"a,b", "a"},
      {"nosuch,other", ""},
      {"main_${language}", "main_en"},  // '$' without ',' is still expanded
      {"main_${country}", ""},
      {",a", "a"},
  };
  // Expressions are the script engine's; a bare property name is all these names need.
  ve_object_set_script_eval([](ve_object_t* obj, const char* expr, value_t* v) {
    return ve_object_get_prop(obj, expr, v);
  });
  for (const auto& c : cases) {
    widget_t* win = window_open(c.names);
    EXPECT_EQ(win != NULL, c.opened[0] != '\0') << c.names;
    run_idles();
    EXPECT_EQ(Names(), c.opened) << c.names;
    window_manager_close_all(wm);
    run_idles();
  }
  ve_object_set_script_eval(NULL);
  EXPECT_EQ(window_open(NULL), nullptr);
}

TEST_F(WindowOpenTest, ASingleInstanceWindowIsReplacedOthersAreNot) {
  window_open("a");
  window_open("a");
  window_open("single");
  run_idles();
  EXPECT_EQ(Names(), "a,a,single");
  widget_t* first = widget_get_child(wm, 2);
  widget_t* second = window_open_by_name("single");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Names(), "a,a,single");  // the first one went before the second was built
  EXPECT_EQ(widget_get_child(wm, 2), second);
  EXPECT_NE(first, nullptr);
}

TEST_F(WindowOpenTest, TheOldWindowClosesWhenTheNewOneHasOpened) {
  widget_t* a = window_open("a");
  run_idles();
  widget_t* b = window_open_ex("b", a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Names(), "a,b");  // both stand until b's open event
  run_idles();
  EXPECT_EQ(Names(), "b");
  // The handler ran once: a later open event of b closes nothing more.
  window_open("a");
  run_idles();
  window_manager_dispatch_window_event(b, EVT_WINDOW_OPEN);
  EXPECT_EQ(Names(), "b,a");
  // A list also hands the window to close on.
  widget_t* c = window_open_ex("nosuch,a", b);
  ASSERT_NE(c, nullptr);
  run_idles();
  EXPECT_EQ(Names(), "a,a");
}

TEST_F(WindowOpenTest, EitherWindowMayGoBeforeTheNewOneOpens) {
  // The window to close goes first: the new one opens and closes nothing (under
  // AddressSanitizer its handler would read the freed window).
  widget_t* a = window_open("a");
  run_idles();
  ASSERT_NE(window_open_ex("b", a), nullptr);
  widget_destroy_sync(a);
  run_idles();
  EXPECT_EQ(Names(), "b");
  window_manager_close_all(wm);
  run_idles();

  // The new window goes first: the one to close stays, and its own going later is quiet.
  a = window_open("a");
  run_idles();
  widget_t* b = window_open_ex("b", a);
  ASSERT_NE(b, nullptr);
  widget_destroy_sync(b);
  run_idles();
  EXPECT_EQ(Names(), "a");
  widget_destroy_sync(a);
  EXPECT_EQ(Names(), "");
}

}  // namespace
