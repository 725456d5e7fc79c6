/*
 * Checks pages whose content is built from a UI asset only while they are shown. The fixture
 * installs global managers: an animator manager the tests step by hand, a factory that knows
 * "view", and three in-memory UI descriptions, each a single full-size view. Three vpages sit in a
 * pages widget, and each logs its will-open, open and close events. Only page 1 has a slide hint,
 * so the other pages switch at once. events() drains a page's log after idles run.
 */
#include "ext_widgets/vpage.h"

#include <string>
#include <vector>

#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "io/resources/assets_manager.h"
#include "paint_harness.h"
#include "widgets/pages.h"

namespace {

class VpageTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    animators = widget_animator_manager_create();
    widget_animator_manager_set(animators);
    factory = widget_factory_create();
    widget_factory_set(factory);
    widget_factory_register(factory, "view", [](widget_t* p, int32_t x, int32_t y, int32_t w,
                                                int32_t h) {
      return widget_create(p, widget_base_vt(), x, y, w, h);
    });
    am = assets_manager_create(10);
    assets_manager_set(am);
    // Each description builds exactly one child, which lets has_content count children to tell
    // loaded from unloaded.
    for (const char* name : {"content0", "content1", "content2"}) {
      std::string ui = std::string("<view name=\"in_") + name + "\" w=\"100%\" h=\"100%\"/>";
      assets_manager_add_data(am, name, ASSET_TYPE_UI, 0, (const uint8_t*)ui.data(),
                              (uint32_t)ui.size());
    }
    pages = pages_create(win, 0, 0, 100, 80);
    for (int i = 0; i < 3; i++) {
      page[i] = vpage_create(pages, 0, 0, 100, 80);
      vpage_set_ui_asset(page[i], ("content" + std::to_string(i)).c_str());
      for (int32_t type : {EVT_VPAGE_WILL_OPEN, EVT_VPAGE_OPEN, EVT_VPAGE_CLOSE}) {
        widget_on(page[i], type, event_log_handler, &log[i]);
      }
    }
    // Only page 1 slides; pages 0 and 2 open and close without animation.
    vpage_set_anim_hint(page[1], "htranslate");
  }
  // The pages are destroyed while the managers are still installed. Each global is then cleared
  // before its object is freed, so no global is left pointing at freed memory.
  void TearDown() override {
    widget_destroy(pages);
    assets_manager_set(NULL);
    assets_manager_destroy(am);
    widget_factory_set(NULL);
    widget_factory_destroy(factory);
    widget_animator_manager_destroy(animators);
    PaintTest::TearDown();
  }
  bool has_content(int i) { return widget_count_children(page[i]) == 1; }
  std::vector<int32_t> events(int i) {
    // Idles run first so events queued to them reach the log before it is read and cleared.
    run_idles();
    std::vector<int32_t> t = log[i].types;
    log[i].types.clear();
    return t;
  }

  widget_animator_manager_t* animators = NULL;
  widget_factory_t* factory = NULL;
  assets_manager_t* am = NULL;
  widget_t* pages = NULL;
  widget_t* page[3] = {};
  event_log_t log[3];
};

// The first page is active from the moment it was added, before it had a description: the
// tests start by going elsewhere.
TEST_F(VpageTest, EnteringLoadsTheContentAndLeavingDropsIt) {
  pages_set_active(pages, 2);
  EXPECT_TRUE(has_content(2));
  // Clears whatever page 0 logged on being left, so only its reopening is checked below.
  events(0);
  pages_set_active(pages, 0);
  EXPECT_TRUE(has_content(0));
  EXPECT_FALSE(has_content(1));
  EXPECT_EQ(events(0), (std::vector<int32_t>{EVT_VPAGE_WILL_OPEN, EVT_VPAGE_OPEN}))
      << "no slide: open follows at once";
  EXPECT_FALSE(has_content(2));
  EXPECT_FALSE(page[2]->visible);
  // Page 2 logged its own entry, then its close when page 0 took over.
  EXPECT_EQ(events(2), (std::vector<int32_t>{EVT_VPAGE_WILL_OPEN, EVT_VPAGE_OPEN, EVT_VPAGE_CLOSE}));
}

TEST_F(VpageTest, SlidesInFromTheSideOfThePageItFollows) {
  pages_set_active(pages, 0);
  pages_set_active(pages, 1);  // forward: page 1 slides in from the right
  EXPECT_EQ(events(1), (std::vector<int32_t>{EVT_VPAGE_WILL_OPEN}));
  // Page 1 moves forward from page 0, so it starts at the right edge (x near 100) and slides to 0.
  // Its open is sent only when the slide ends.
  widget_animator_manager_advance(animators, 1);
  EXPECT_GT(page[1]->x, 90);
  widget_animator_manager_advance(animators, 600);
  EXPECT_EQ(page[1]->x, 0);
  EXPECT_EQ(events(1), (std::vector<int32_t>{EVT_VPAGE_OPEN}));

  pages_set_active(pages, 0);  // back: page 1 slides out to the right, dropped at the end
  widget_animator_manager_advance(animators, 250);
  // Halfway through leaving, the content is still there; it is dropped only when the slide ends at
  // x = 100.
  EXPECT_GT(page[1]->x, 0);
  EXPECT_TRUE(has_content(1));
  widget_animator_manager_advance(animators, 300);
  EXPECT_EQ(page[1]->x, 100);
  EXPECT_FALSE(has_content(1));
  EXPECT_EQ(events(1), (std::vector<int32_t>{EVT_VPAGE_CLOSE}));
}

TEST_F(VpageTest, ASwitchBeforeTheSlideEndsCompletesItAtOnce) {
  pages_set_active(pages, 0);
  pages_set_active(pages, 1);
  events(1);
  widget_animator_manager_advance(animators, 100);
  // Leaving page 1 mid-slide sends its pending open at once, before its own exit slide begins.
  pages_set_active(pages, 2);  // the enter slide is cut short: its open is sent now
  EXPECT_EQ(events(1), (std::vector<int32_t>{EVT_VPAGE_OPEN}));
  widget_animator_manager_advance(animators, 600);
  EXPECT_FALSE(has_content(1));
  // Going on to page 2 is forward, so page 1 leaves to the left and ends at -100.
  EXPECT_EQ(page[1]->x, -100) << "forward: out to the left";
}

TEST_F(VpageTest, AMissingDescriptionFailsWithoutEvents) {
  // No asset has this name, so entering page 2 builds nothing and sends no events.
  vpage_set_ui_asset(page[2], "missing");
  page[2]->visible = false;
  pages_set_active(pages, 0);
  events(0);
  widget_set_visible(page[2], false);
  pages_set_active(pages, 2);
  EXPECT_TRUE(events(2).empty());
  EXPECT_FALSE(has_content(2));
}

TEST_F(VpageTest, LeavingAClosedWindowKeepsTheContent) {
  pages_set_active(pages, 2);
  pages_set_active(pages, 0);
  // Stage 1 is the fixture's not-open state; the test shows that leaving page 0 then keeps its
  // content.
  fake_window(win)->stage = 1;  // not open
  pages_set_active(pages, 2);
  EXPECT_TRUE(has_content(0));
  EXPECT_EQ(widget_get_prop_str(page[1], "anim_hint", ""), std::string("htranslate"));
  value_t v;
  EXPECT_EQ(widget_get_prop(page[1], "no_such", &v), RET_NOT_FOUND);
}

}  // namespace
