#include "ext_widgets/rich_text/rich_text.h"

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/utf8.h"
#include "ext_widgets/rich_text/rich_text_view.h"
#include "ext_widgets/scroll_bar.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

const color_t BLACK = color_init(0, 0, 0, 255);

std::string utf8(const wchar16_t* text, uint32_t n) {
  char out[256] = "";
  utf16_to_utf8(text, (int32_t)n, out, sizeof(out));
  return out;
}

rich_text_node_t* parse(const char* markup) {
  return rich_text_parse(markup, (uint32_t)strlen(markup), "default", 18, BLACK, 3);
}

class RichTextTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    animators = widget_animator_manager_create();
    widget_animator_manager_set(animators);
  }
  void TearDown() override {
    if (render != NULL) rich_text_render_node_list_destroy(render);
    if (nodes != NULL) rich_text_node_list_destroy(nodes);
    widget_animator_manager_destroy(animators);
    PaintTest::TearDown();
  }
  // The pieces of a layout as "text@x,y" (images as "[name]@x,y").
  std::vector<std::string> lay(const char* markup, int32_t w, int32_t margin = 2,
                               int32_t gap = 0) {
    if (render != NULL) rich_text_render_node_list_destroy(render);
    if (nodes != NULL) rich_text_node_list_destroy(nodes);
    nodes = parse(markup);
    render = rich_text_layout(win, nodes, &canvas, w, 200, margin, gap);
    std::vector<std::string> out;
    for (rich_text_render_node_t* r = render; r != NULL; r = r->next) {
      std::string what = r->node->type == RICH_TEXT_TEXT
                             ? utf8(r->text, r->size)
                             : "[" + std::string(r->node->u.image.name) + "]";
      out.push_back(what + "@" + std::to_string(r->rect.x) + "," + std::to_string(r->rect.y));
    }
    return out;
  }
  float width_of(const char* text) {
    wchar16_t w[64];
    ve_utf8_to_utf16(text, w, 64);
    canvas_set_font(&canvas, "default", 18);
    return canvas_measure_text(&canvas, w, (uint32_t)strlen(text));
  }
  widget_animator_manager_t* animators = NULL;
  rich_text_node_t* nodes = NULL;
  rich_text_render_node_t* render = NULL;
};

using pieces_t = std::vector<std::string>;

TEST_F(RichTextTest, MarkupBecomesRunsInNestedFontsAndImages) {
  nodes = parse("plain");
  ASSERT_EQ(rich_text_node_count(nodes), 1u);
  EXPECT_STREQ(nodes->u.text.font.name, "default");
  rich_text_node_list_destroy(nodes);

  // Only the given bytes are markup: the text need not end there.
  nodes = rich_text_parse("abc<b>x</b>", 3, "default", 18, BLACK, 3);
  ASSERT_EQ(rich_text_node_count(nodes), 1u);
  EXPECT_EQ(utf8(nodes->u.text.text, 3), "abc");
  rich_text_node_list_destroy(nodes);

  nodes = parse("a&lt;b&nbsp;c<font size=\"30\" color=\"red\" name=\"big\"><b>x</b></font>y"
                "<image w=\"5\"/><image name=\"blue\" draw_type=\"scale\"/>");
  ASSERT_EQ(rich_text_node_count(nodes), 4u) << "an image without a name adds nothing";
  rich_text_node_t* n = nodes;
  EXPECT_EQ(utf8(n->u.text.text, 5), "a<b c");
  n = n->next;
  EXPECT_EQ(n->u.text.font.size, 30);
  EXPECT_STREQ(n->u.text.font.name, "big");
  EXPECT_EQ(n->u.text.font.flags, RICH_TEXT_BOLD);
  EXPECT_EQ(n->u.text.font.align_v, 3);
  EXPECT_EQ(n->u.text.font.color.rgba.r, 255);
  n = n->next;
  EXPECT_EQ(n->u.text.font.size, 18) << "back to the base level";
  n = n->next;
  EXPECT_EQ(n->type, RICH_TEXT_IMAGE);
  EXPECT_EQ(n->u.image.draw_type, IMAGE_DRAW_SCALE);
}

TEST_F(RichTextTest, NestingPastEightLevelsKeepsTheEighthAndExtraEndTagsAreIgnored) {
  nodes = parse("<b><i><u><font size=\"20\"><b><i><font size=\"27\">7<font size=\"40\">8"
                "</font>after</font></i></b></font></u></i></b></b></b>base");
  std::vector<int> sizes;
  for (rich_text_node_t* n = nodes; n != NULL; n = n->next) sizes.push_back(n->u.text.font.size);
  // The eighth tag opens no level: "8" is in the seventh tag's font, and its end tag closes
  // nothing, so "after" is still in that font; the extra end tags leave the base level.
  EXPECT_EQ(sizes, (std::vector<int>{27, 27, 27, 18}));
}

TEST_F(RichTextTest, LineEndsEndRowsAndEmptyLinesKeepTheirHeight) {
  EXPECT_EQ(lay("a\nb\r\n\r\nc\rd", 300, 2, 4),
            (pieces_t{"a@2,2", "b@2,24", "c@2,68", "d@2,90"}));
}

TEST_F(RichTextTest, RowsBreakAfterTheLastSpaceAndLongWordsAreCut) {
  int32_t w = (int32_t)width_of("hello wor") + 4;
  EXPECT_EQ(lay("hello world", w), (pieces_t{"hello @2,2", "world@2,20"}))
      << "the space stays at the end of the upper row";
  pieces_t cut = lay("abcdefghijklmnop", (int32_t)width_of("abcde") + 4);
  ASSERT_GE(cut.size(), 3u);
  EXPECT_EQ(cut[0], "abcde@2,2");
  pieces_t one = lay("WWW", 6);  // narrower than one unit: one unit a row
  EXPECT_EQ(one, (pieces_t{"W@2,2", "W@2,20", "W@2,38"}));
}

TEST_F(RichTextTest, ImagesTakeTheirSizeAndWideOnesARowOfTheirOwn) {
  pieces_t p = lay("ab<image name=\"blue\"/>c<image name=\"blue\" w=\"200\" h=\"10\"/>d", 300);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(nodes->next->u.image.w, 16) << "the loaded size is kept in the node";
  EXPECT_EQ(p[3], "[blue]@2,20") << "a wide image begins a new row";
  rich_text_render_node_t* wide = render->next->next->next;
  EXPECT_EQ(wide->rect.w, 296) << "as wide as the client area";
  // The image leaves no room after it: "d" opens the next row, below the image's row (whose
  // height the text run had already raised to its font size).
  EXPECT_EQ(p[4], "d@2,38");

  // A run without any break opportunity that does not fit after other nodes moves whole.
  int32_t w = (int32_t)width_of("xxxx") + 4 + 16;
  EXPECT_EQ(lay("<image name=\"blue\"/>xxxx", w), (pieces_t{"[blue]@2,2", "xxxx@2,20"}));
  EXPECT_TRUE(lay("abc", 4).empty()) << "no client width";
}

TEST_F(RichTextTest, HugeImageSizesSaturateTheLayout) {
  // Rows below a row as high as INT32_MAX, and the content bottom, stop at INT32_MAX.
  const char* tall = "ab<image name=\"blue\" w=\"10\" h=\"2147483647\"/>\nc"
                     "<image name=\"blue\" w=\"2147483647\" h=\"2147483647\"/>"
                     "<font size=\"65535\"> </font>";
  pieces_t p = lay(tall, 300);
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0], "ab@2,2");
  EXPECT_EQ(render->rect.h, INT32_MAX) << "the first row is as high as its image";
  EXPECT_EQ(p[3], "c@2,2147483647");
  EXPECT_EQ(p[4], "[blue]@2,2147483647") << "wider than the row: a row of its own";
  EXPECT_EQ(render->next->next->next->next->rect.w, 296);
  EXPECT_EQ(p[5], " @2,2147483647");

  // Widths of INT32_MIN move the pen left until it stops at INT32_MIN.
  p = lay("<image name=\"blue\" w=\"-2147483648\" h=\"1\"/>"
          "<image name=\"blue\" w=\"-2147483648\" h=\"1\"/>d", 300);
  EXPECT_EQ(p, (pieces_t{"[blue]@2,2", "[blue]@-2147483645,2", "d@-2147483648,2"}));

  // The widget, away from the window's origin, paints such content and scrolls to its end.
  widget_t* rt = rich_text_create(win, 10, 20, 100, 60);
  rich_text_set_text(rt, tall);
  paint();
  EXPECT_EQ(widget_get_prop_int(rt, "virtual_h", 0), INT32_MAX);
  rich_text_scroll_to(rt, INT32_MAX);
  widget_animator_manager_advance(animators, 600);
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), INT32_MAX - 60);
  key_event_t key;
  key_event_init(&key, EVT_KEY_DOWN, rt, SDLK_DOWN);
  EXPECT_EQ(widget_dispatch(rt, &key.e), RET_STOP);
  widget_animator_manager_advance(animators, 600);
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), INT32_MAX - 60) << "already at the end";
  paint();
  // Dragged up by more than its height there, the offset stops at the limit.
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_DOWN, rt, 50, 50);
  widget_dispatch(rt, &e.e);
  pointer_event_init(&e, EVT_POINTER_MOVE, rt, 50, -100);
  e.pressed = true;
  e.e.time = 200;
  EXPECT_EQ(widget_dispatch(rt, &e.e), RET_STOP);
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), INT32_MAX);
}

// Margins from a style or a property near the int32 limits: nothing is laid out where no width
// is left, a wide negative margin lays out past the widget, and painting and paging stay sound.
TEST_F(RichTextTest, MarginsNearTheInt32LimitsLayOutOrNothing) {
  struct margin_case_t {
    int32_t margin;
    bool laid_out;
  };
  const margin_case_t cases[] = {
      {INT32_MAX, false}, {INT32_MIN, false}, {-1073741824, false}, {-536870912, true},
      {49, true},        {50, false}};
  widget_t* rt = rich_text_create(win, 10, 20, 100, 100);
  rich_text_set_text(rt, "1\n2\n3\n4\n5\n6\n7\n8");
  for (const margin_case_t& m : cases) {
    widget_set_prop_int(rt, "margin", m.margin);
    paint();
    EXPECT_EQ(((rich_text_t*)rt)->render_nodes != NULL, m.laid_out) << m.margin;
    key_event_t key;
    key_event_init(&key, EVT_KEY_DOWN, rt, SDLK_PAGEDOWN);
    widget_dispatch(rt, &key.e);
    widget_animator_manager_advance(animators, 600);
    paint();
  }
}

TEST_F(RichTextTest, TheWidgetScrollsWithinItsContent) {
  widget_t* rt = rich_text_create(win, 0, 0, 100, 60);
  rich_text_set_text(rt, "one");
  widget_set_prop_int(rt, "margin", 2);
  paint();
  EXPECT_EQ(widget_get_prop_int(rt, "virtual_h", 0), 24) << "2 + 18 + 4";
  wheel_event_t wheel;
  wheel_event_init(&wheel, EVT_WHEEL, rt, -1);
  widget_dispatch(rt, &wheel.e);
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), 0) << "nothing to scroll";

  rich_text_set_text(rt, "1\n2\n3\n4\n5\n6\n7\n8");
  paint();
  int32_t vh = widget_get_prop_int(rt, "virtual_h", 0);
  EXPECT_GT(vh, 60);
  rich_text_scroll_to(rt, 10000);
  widget_animator_manager_advance(animators, 600);
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), vh - 60) << "clamped to the end";
  key_event_t key;
  key_event_init(&key, EVT_KEY_DOWN, rt, SDLK_PAGEUP);
  EXPECT_EQ(widget_dispatch(rt, &key.e), RET_STOP);
  widget_animator_manager_advance(animators, 600);
  EXPECT_LT(widget_get_prop_int(rt, "yoffset", -1), vh - 60);
  value_t v;
  EXPECT_EQ(widget_set_prop(rt, "text", value_set_int(&v, 3)), RET_BAD_PARAMS);
  widget_resize(rt, 100, 80);
  paint();
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), 0) << "laid out again from the top";
}

TEST_F(RichTextTest, TheViewCouplesTextAndBarWithoutEcho) {
  widget_t* view = rich_text_view_create(win, 0, 0, 120, 60);
  widget_t* rt = rich_text_create(view, 0, 0, 100, 60);
  widget_t* bar = scroll_bar_create_desktop(view, 100, 0, 20, 60);
  rich_text_set_text(rt, "1\n2\n3\n4\n5\n6\n7\n8");
  paint();
  int32_t vh = widget_get_prop_int(rt, "virtual_h", 0);
  event_log_t bar_changes;
  widget_on(bar, EVT_VALUE_CHANGED, event_log_handler, &bar_changes);
  widget_set_prop_int(rt, "yoffset", 30);
  EXPECT_EQ(widget_get_prop_int(bar, "max", 0), vh);
  EXPECT_EQ(widget_get_prop_int(bar, "value", 0), 30 * vh / (vh - 60));
  EXPECT_TRUE(bar_changes.types.empty()) << "no value change comes back from the bar";

  widget_set_prop_int(bar, "value", 0);
  EXPECT_EQ(widget_get_prop_int(rt, "yoffset", -1), 0);
}

}  // namespace
