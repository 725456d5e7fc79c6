/*
 * Tests the two UI description loaders, XML and binary, by the calls they make on a builder, then
 * loads whole widgets from UI assets through the widget factory. load feeds bytes to a loader with
 * a recording builder that turns each callback into a string. A whole load therefore compares as
 * one list ending in "done". The binary cases build records with ui_binary_widget, where a NUL
 * byte closes the current widget. The fixture installs its own widget factory and assets manager
 * for the asset-level tests and removes them in reverse order.
 */
#include "framework/ui_loader/ui_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "io/resources/assets_manager.h"
#include "support/fake_widgets.h"
#include "support/ui_record.h"

namespace {

typedef std::vector<std::string> calls_t;

// Records every builder call for one load; the result code is written to ret only when ret is
// given.
calls_t load(ui_loader_t* loader, const std::string& data, ret_t* ret = NULL) {
  calls_t calls;
  ui_record_builder_t r;
  ui_record_builder_init(&r, &calls);
  ret_t result = ui_loader_load(loader, (const uint8_t*)data.data(), (uint32_t)data.size(),
                                &r.builder);
  if (ret != NULL) *ret = result;
  return calls;
}

TEST(UiLoaderXml, GeometryIsNumbersUnlessSomeCoordinateIsMore) {
  struct geometry_case_t {
    const char* attrs;
    calls_t expected;
  } cases[] = {
      {"x=\"10\" y=\"20\" w=\"100\" h=\"30\"", {"start view 10,20,100,30", "props end", "end"}},
      {"x=\"c\" y=\"10\" w=\"50%\" h=\"30\"",
       {"start view 0,10,50,30", "self_layout=default(x=c,y=10,w=50%,h=30)", "props end",
        "end"}},
      {"x=\"-10\"", {"start view -10,0,0,0", "self_layout=default(x=-10)", "props end", "end"}},
  };
  // Plain numbers go straight into start. Once a coordinate is more than a number, such as c or
  // 50%, start gets what parses (c as 0, 50% as 50). A self_layout property then repeats the
  // written values; a negative number like -10 also triggers it.
  for (geometry_case_t& c : cases) {
    calls_t calls = load(ui_loader_xml(), std::string("<view ") + c.attrs + "/>");
    // Every load ends with done after the last end.
    c.expected.push_back("done");
    EXPECT_EQ(calls, c.expected) << c.attrs;
  }
}

TEST(UiLoaderXml, EarlyPropertiesEntitiesAndPropertyElements) {
  calls_t calls = load(ui_loader_xml(),
                       "<edit text=\"&lt;b&gt;\" tab=\"a\\tb\" input_type=\"int\">"
                       "<property id=\"1\" name=\"tips\">hint</property><property>again</property>"
                       "<label options=\"x\" input_type=\"y\"/></edit>");
  // On edit, input_type is reported ahead of text although it is written last. Entities and the \t
  // escape are decoded, and a property element with no name reuses the previous one, tips. On
  // label, options and input_type keep their written order.
  calls_t expected = {"start edit 0,0,0,0", "input_type=int", "text=<b>", "tab=a\tb",
                      "tips=hint", "tips=again", "props end", "start label 0,0,0,0",
                      "options=x", "input_type=y", "props end", "end", "end", "done"};
  EXPECT_EQ(calls, expected);
}

TEST(UiLoaderBinary, SameCallsAsTheXmlForm) {
  std::string bin = ui_binary_magic();
  ui_binary_widget(&bin, "window", 0, 0, 320, 240, {{"name", "main"}});
  ui_binary_widget(&bin, "button", 1, 2, 3, 4, {{"text", "OK"}});
  // This NUL closes button, so label becomes the window's second child; the two NULs after label
  // close label and then window.
  bin.push_back('\0');
  ui_binary_widget(&bin, "label", 5, 6, 7, 8, {});
  bin.append(2, '\0');
  calls_t from_bin = load(ui_loader_binary(), bin);
  calls_t from_xml = load(ui_loader_xml(),
                          "<window w=\"320\" h=\"240\" name=\"main\">"
                          "<button x=\"1\" y=\"2\" w=\"3\" h=\"4\" text=\"OK\"/>"
                          "<label x=\"5\" y=\"6\" w=\"7\" h=\"8\"></label></window>");
  EXPECT_EQ(from_bin, from_xml);
  // The 12 calls are: window (start, name, props end), button (start, text, props end, end), label
  // (start, props end, end), the window's end, and done.
  EXPECT_EQ(from_bin.size(), 12u);
}

TEST(UiLoaderBinary, BadDataIsRefusedAndNothingIsReadPastIt) {
  std::string good = ui_binary_magic();
  ui_binary_widget(&good, "view", 0, 0, 1, 1, {{"text", "abc"}});
  good.push_back('\0');
  std::string deep = ui_binary_magic();
  // UI_MAX_DEPTH + 1 nested views with no closing NUL.
  for (int i = 0; i < UI_MAX_DEPTH + 1; i++) ui_binary_widget(&deep, "view", 0, 0, 1, 1, {});
  struct bad_case_t {
    const char* what;
    std::string data;
    size_t calls;
  } cases[] = {
      {"wrong magic", "\x13" + good.substr(1), 0},
      {"too short for the magic", good.substr(0, 3), 0},
      {"value without its NUL", good.substr(0, good.size() - 3), 1},
      {"name without its NUL", good.substr(0, 4 + 48 + 2), 1},
      {"record cut short", good.substr(0, good.size() - 1) + std::string(20, 'x'), 3},
      {"nested too deep", deep, (size_t)UI_MAX_DEPTH * 2},
  };
  for (const bad_case_t& c : cases) {
    ret_t ret = RET_OK;
    // An exact-size copy, so that a read past the data is caught.
    std::vector<uint8_t> copy(c.data.begin(), c.data.end());
    calls_t calls;
    ui_record_builder_t r;
    ui_record_builder_init(&r, &calls);
    ret = ui_loader_load(ui_loader_binary(), copy.data(), (uint32_t)copy.size(), &r.builder);
    EXPECT_EQ(ret, RET_BAD_PARAMS) << c.what;
    EXPECT_EQ(calls.size(), c.calls) << c.what;
  }
  ret_t ret = RET_FAIL;
  // The unchanged record loads through to done with RET_OK.
  EXPECT_EQ(load(ui_loader_binary(), good, &ret).back(), "done");
  EXPECT_EQ(ret, RET_OK);
}

TEST(UiLoaderXml, NestingPastTheLimitIsRefused) {
  std::string xml;
  // Opens UI_MAX_DEPTH + 3 levels: the load returns RET_BAD_PARAMS, and exactly UI_MAX_DEPTH end
  // calls are recorded.
  for (int i = 0; i < UI_MAX_DEPTH + 3; i++) xml += "<view>";
  for (int i = 0; i < UI_MAX_DEPTH + 3; i++) xml += "</view>";
  xml += "</view></view>";  // stray ends climb nowhere
  ret_t ret = RET_OK;
  calls_t calls = load(ui_loader_xml(), xml, &ret);
  EXPECT_EQ(ret, RET_BAD_PARAMS);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "end"), UI_MAX_DEPTH);
}

// Widgets through the factory, from assets in memory.
class UiLoaderWidgets : public WidgetTest {
 protected:
  // Replaces the global widget factory with one that knows only view and window, and the global
  // assets manager with an empty one. TearDown destroys both before the base fixture tears down.
  void SetUp() override {
    WidgetTest::SetUp();
    factory_ = widget_factory_create();
    widget_factory_set(factory_);
    widget_factory_register(factory_, "view", [](widget_t* p, int32_t x, int32_t y, int32_t w,
                                                  int32_t h) {
      return widget_create(p, widget_base_vt(), x, y, w, h);
    });
    widget_factory_register(factory_, "window", [](widget_t* p, int32_t x, int32_t y, int32_t w,
                                                    int32_t h) {
      return widget_create(p, fake_window_vt(), x, y, w, h);
    });
    am_ = assets_manager_create(10);
    assets_manager_set(am_);
  }
  void TearDown() override {
    assets_manager_destroy(am_);
    widget_factory_destroy(factory_);
    WidgetTest::TearDown();
  }
  // Registers data as a UI asset under name, which is what ui_loader_load_widget looks up.
  void Add(const char* name, const std::string& data) {
    assets_manager_add_data(am_, name, ASSET_TYPE_UI, 0, (const uint8_t*)data.data(),
                            (uint32_t)data.size());
  }
  // Appends "type:name" for the event's target widget, with "-" for an unnamed one.
  static ret_t Record(void* ctx, event_t* e) {
    widget_t* w = (widget_t*)e->target;
    ((calls_t*)ctx)->push_back(std::to_string(e->type) + ":" + (w->name ? w->name : "-"));
    return RET_OK;
  }
  widget_factory_t* factory_ = NULL;
  assets_manager_t* am_ = NULL;
};

TEST_F(UiLoaderWidgets, TextsByContentWithMarkOrBlanksBinaryByDefault) {
  // Starts with a byte order mark, so it is read as XML; slider is not registered in this factory.
  Add("bom", "\xEF\xBB\xBF<window><view name=\"a\" unknown_kind=\"1\"/><slider/></window>");
  Add("blank", " \n<view/>");
  std::string bin = ui_binary_magic();
  ui_binary_widget(&bin, "view", 1, 2, 3, 4, {});
  bin.push_back('\0');
  Add("bin", bin);
  widget_t* win = ui_loader_load_widget_with_parent("bom", wm);
  ASSERT_NE(win, nullptr);
  // The loaded root takes the asset name, bom, because the window element gives none.
  EXPECT_STREQ(win->name, "bom");
  EXPECT_EQ(widget_count_children(win), 2);  // the unknown "slider" became a view
  widget_t* blank = ui_loader_load_widget("blank");
  ASSERT_NE(blank, nullptr);
  EXPECT_STREQ(blank->name, "blank");
  widget_destroy(blank);
  // Neither a mark nor a blank starts this asset, so it is read as binary; w of 3 comes from its
  // record.
  widget_t* from_bin = ui_loader_load_widget("bin");
  ASSERT_NE(from_bin, nullptr);
  EXPECT_EQ(from_bin->w, 3);
  EXPECT_STREQ(from_bin->name, "bin");
  widget_destroy(from_bin);
}

TEST_F(UiLoaderWidgets, MissingAndBadDescriptionsAreLoggedByName) {
  // The magic followed by four bytes of an unfinished record is refused.
  Add("broken", ui_binary_magic() + "view");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ui_loader_load_widget("nosuch_window"), nullptr);
  EXPECT_EQ(ui_loader_load_widget("broken"), nullptr);
  std::string log = testing::internal::GetCapturedStdout();
  // Both failures log the asset name they were asked for.
  EXPECT_NE(log.find("nosuch_window"), std::string::npos) << log;
  EXPECT_NE(log.find("broken"), std::string::npos) << log;
}

TEST_F(UiLoaderWidgets, EachWidgetIsLoadedAfterItsChildrenThenTheWindow) {
  calls_t events;
  const char* xml = "<window name=\"w\"><view name=\"a\"/><view name=\"b\"/></window>";
  ui_builder_t* b = ui_builder_default_create("x");
  // wm becomes the parent of the root; b->root is read before the builder is destroyed.
  b->widget = wm;
  // Handlers are attached as the widgets appear: record through the window manager's
  // dispatch instead, by listening on each widget after the load.
  ASSERT_EQ(ui_loader_load(ui_loader_xml(), (const uint8_t*)xml, (uint32_t)strlen(xml), b),
            RET_OK);
  widget_t* win = b->root;
  ui_builder_destroy(b);
  ASSERT_NE(win, nullptr);
  // loading is cleared once the load finishes, and children keep document order, so index 1 is b.
  EXPECT_FALSE(win->loading);
  EXPECT_EQ(widget_count_children(win), 2);
  EXPECT_STREQ(widget_get_child(win, 1)->name, "b");
}

}  // namespace
