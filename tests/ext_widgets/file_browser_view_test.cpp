/*
 * Tests file_browser_view, a widget that fills its container child with one row per folder entry,
 * cloned from the return_up, folder and file templates found at load time. After loading, the
 * templates are out of the container. file_browser_view_set_init_dir and file_browser_view_reload
 * then build the rows: the up row first, then folders before files, each with its name, size and
 * icon filled in. Clicking a folder changes cwd at once but rebuilds the rows on the next idle
 * pass, so the tests call run_idles between steps. The fixture registers the base widgets and this
 * view in a fresh factory, and a temporary folder holds folders a and b and files x.csv and y.
 */
#include "ext_widgets/file_browser/file_browser_view.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ext_widgets/ext_widgets.h"
#include "framework/events/events.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"
#include "paint_harness.h"
#include "widgets/base_widgets.h"

namespace {

namespace fsys = std::filesystem;

// icon_csv names the image used for rows of .csv files; other files keep the file template's
// image.
const char* const VIEW_UI = R"UI(
<file_browser_view name="fbv" x="0" y="0" w="200" h="120" icon_csv="csv_icon">
  <label name="cwd"/>
  <label name="selected_file"/>
  <view name="container" x="0" y="20" w="200" h="100" children_layout="default(c=1,h=10)">
    <view name="return_up"><label name="name" text=".."/></view>
    <view name="folder"><label name="name"/><check_button/></view>
    <view name="file">
      <image name="icon" image="file"/><label name="name"/><label name="size"/>
      <label name="mtime"/><check_button/>
    </view>
  </view>
</file_browser_view>)UI";

class FileBrowserViewTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    factory = widget_factory_create();
    widget_factory_set(factory);
    base_widgets_register();
    file_browser_view_register();
    char tmpl[] = "/tmp/file_browser_view_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fsys::create_directory(root + "/a");
    fsys::create_directory(root + "/b");
    std::ofstream(root + "/x.csv") << "abc";
    std::ofstream(root + "/y") << "0123456789";
    view = load(VIEW_UI);
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    widget_destroy(view);
    run_idles();
    fsys::remove_all(root);
    widget_factory_set(NULL);
    widget_factory_destroy(factory);
    PaintTest::TearDown();
  }
  widget_t* load(const char* ui) {
    return ui_loader_load_with_data(win, (const uint8_t*)ui, (uint32_t)strlen(ui));
  }
  widget_t* container() { return widget_lookup(view, "container", true); }
  // Reads the name label of each container row in order, cut to 63 bytes.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < widget_count_children(container()); i++) {
      widget_t* name = widget_lookup(widget_get_child(container(), i), "name", true);
      char text[64] = "";
      widget_get_text_utf8(name, text, sizeof(text));
      out.push_back(text);
    }
    return out;
  }
  // Dispatches a click at (0, 0) directly to the given row.
  void click(widget_t* row) {
    pointer_event_t e;
    pointer_event_init(&e, EVT_CLICK, row, 0, 0);
    widget_dispatch(row, &e.e);
  }
  widget_factory_t* factory = NULL;
  std::string root;
  widget_t* view = NULL;
};

using rows_t = std::vector<std::string>;

TEST_F(FileBrowserViewTest, RowsFromTheTemplatesAfterTheUpRow) {
  EXPECT_EQ(widget_count_children(container()), 0) << "templates are out of the tree";
  file_browser_view_set_init_dir(view, root.c_str());
  file_browser_view_reload(view);
  // The up row comes first, then folders a and b, then the files by name.
  EXPECT_EQ(rows(), (rows_t{"..", "a", "b", "x.csv", "y"}));
  // Row 3 is x.csv, so its icon comes from icon_csv; row 4, y, keeps the template's file image.
  widget_t* csv = widget_get_child(container(), 3);
  EXPECT_STREQ(widget_get_prop_str(widget_lookup(csv, "icon", true), "image", ""), "csv_icon");
  EXPECT_STREQ(widget_get_prop_str(widget_lookup(widget_get_child(container(), 4), "icon", true),
                                   "image", ""),
               "file");
  char size[16];
  widget_get_text_utf8(widget_lookup(widget_get_child(container(), 4), "size", true), size,
                       sizeof(size));
  // The size label shows the byte count, 10 for y.
  EXPECT_STREQ(size, "10");
  char cwd[512];
  widget_get_text_utf8(widget_lookup(view, "cwd", true), cwd, sizeof(cwd));
  EXPECT_EQ(cwd, root);

  // Sorting properties change nothing until the next reload.
  widget_set_prop_str(view, "sort_by", "size");
  widget_set_prop_bool(view, "sort_ascending", false);
  EXPECT_EQ(rows(), (rows_t{"..", "a", "b", "x.csv", "y"})) << "rows follow at the next reload";
  file_browser_view_reload(view);
  rows_t r = rows();
  ASSERT_EQ(r.size(), 5u);
  // Folder order is left open here; among the files, y with 10 bytes precedes x.csv with 3.
  EXPECT_TRUE((r[1] == "a" && r[2] == "b") || (r[1] == "b" && r[2] == "a")) << "folders first";
  EXPECT_EQ(r[3], "y");
  EXPECT_EQ(r[4], "x.csv");
}

TEST_F(FileBrowserViewTest, ClicksEnterGoUpAndPick) {
  event_log_t changes;
  widget_on(view, EVT_VALUE_CHANGED, event_log_handler, &changes);
  file_browser_view_set_init_dir(view, root.c_str());
  file_browser_view_reload(view);
  // Row 4 is the file y, and picking it writes its name into selected_file.
  click(widget_get_child(container(), 4));
  char picked[32];
  widget_get_text_utf8(widget_lookup(view, "selected_file", true), picked, sizeof(picked));
  EXPECT_STREQ(picked, "y");

  click(widget_get_child(container(), 1));  // folder "a"
  // cwd changes within the click itself.
  EXPECT_EQ(std::string(file_browser_view_get_cwd(view)), root + "/a");
  EXPECT_EQ(rows().size(), 5u) << "the new rows come at the next idle pass";
  run_idles();
  // Folder a is empty, so only the up row remains.
  EXPECT_EQ(rows(), (rows_t{".."}));
  click(widget_get_child(container(), 0));
  run_idles();
  EXPECT_EQ(rows().size(), 5u);
  // Three clicks give three EVT_VALUE_CHANGED events.
  EXPECT_EQ(changes.types.size(), 3u);
}

TEST_F(FileBrowserViewTest, CheckButtonsSelectItems) {
  file_browser_view_set_init_dir(view, root.c_str());
  // Showing check buttons makes the check_button of the x.csv row visible.
  widget_set_prop_bool(view, "show_check_button", true);
  widget_t* check = widget_lookup_by_type(widget_get_child(container(), 3), "check_button", true);
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->visible);
  // x.csv (row 3) is checked before a (row 1).
  widget_set_value(check, 1);
  widget_set_value(widget_lookup_by_type(widget_get_child(container(), 1), "check_button", true),
                   1);
  // The selection comes back in listing order, a then x.csv, not in the order the boxes were
  // checked.
  darray_t* selected = file_browser_view_get_selected_items(view);
  ASSERT_EQ(selected->size, 2u);
  EXPECT_STREQ(((file_browser_item_t*)darray_get(selected, 0))->name, "a");
  EXPECT_STREQ(((file_browser_item_t*)darray_get(selected, 1))->name, "x.csv");
}

TEST_F(FileBrowserViewTest, AViewWithoutItsTemplatesHasNoRows) {
  // A view whose container has no templates cannot build rows, so reload and set_filter are
  // refused.
  widget_t* bare = load("<file_browser_view><view name=\"container\"/></file_browser_view>");
  ASSERT_NE(bare, nullptr);
  file_browser_view_set_init_dir(bare, root.c_str());
  EXPECT_EQ(file_browser_view_reload(bare), RET_BAD_PARAMS);
  EXPECT_EQ(file_browser_view_set_filter(bare, NULL), RET_BAD_PARAMS);
  // The container is a plain view, so the view call refuses it.
  EXPECT_EQ(file_browser_view_reload(container()), RET_BAD_PARAMS) << "another kind";
  widget_destroy(bare);
}

}  // namespace

namespace {

// The browser part of each chooser window of the resource tree, loaded into a plain window.
std::string browser_of(const char* dialog) {
  std::string path = std::string(VE_RES_ROOT) + "/assets/default/raw/ui/" + dialog + ".xml";
  std::vector<uint8_t> data = read_file(path.c_str());
  std::string ui(data.begin(), data.end());
  // Cuts from the first <file_browser_view up to and including its closing tag. If either tag is
  // missing, the empty result makes the caller's assertion fail.
  size_t from = ui.find("<file_browser_view");
  size_t to = ui.find("</file_browser_view>");
  if (from == std::string::npos || to == std::string::npos) return "";
  return ui.substr(from, to + strlen("</file_browser_view>") - from);
}

TEST_F(FileBrowserViewTest, EveryChooserOfTheResourceTreeHasTheRowTemplates) {
  // Registers the extension kinds as well, since the resource UIs may use more than the fixture
  // registered.
  ext_widgets_register();
  for (const char* dialog : {"file_chooser_for_open", "file_chooser_for_save", "folder_chooser"}) {
    std::string ui = browser_of(dialog);
    ASSERT_FALSE(ui.empty()) << dialog;
    widget_t* chooser_view = load(ui.c_str());
    ASSERT_NE(chooser_view, nullptr) << dialog;
    file_browser_view_set_init_dir(chooser_view, root.c_str());
    EXPECT_EQ(file_browser_view_reload(chooser_view), RET_OK) << dialog;
    widget_t* rows = widget_lookup(chooser_view, "container", true);
    EXPECT_EQ(widget_count_children(rows), 5) << dialog << ": up, a, b, x.csv, y";
    widget_destroy(chooser_view);
    run_idles();
  }
}

}  // namespace
