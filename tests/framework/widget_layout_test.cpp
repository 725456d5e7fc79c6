/*
 * Tests how widgets are placed: self layouters set from text such as fake(x=7,y=9), children
 * layouters, the older layout property form, auto-sizing from children and style margins, and the
 * layouter factory's name handling. The fixture puts a 200x100 box in a fake window and reads the
 * window's count of relayout requests, so tests can tell which setters ask for a new layout. The
 * fake layouter kinds expose their parsed parameters through fake_param.
 */
#include <gtest/gtest.h>

#include "support/fake_widgets.h"

namespace {

class WidgetLayout : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    box = widget_create(win, widget_base_vt(), 0, 0, 200, 100);
  }
  // The count kept by the fake window; tests compare it before and after a setter.
  int32_t relayouts() { return fake_window(win)->relayout_requests; }
  widget_t* win = NULL;
  widget_t* box = NULL;
};

struct adjust_count_t {
  int32_t calls;
};
// Global so that the vtable's plain function pointer can count calls.
adjust_count_t s_adjusts;

ret_t count_auto_adjust(widget_t*) {
  s_adjusts.calls++;
  return RET_OK;
}

// Gives this kind its own auto_adjust_size, which the first test expects widget_layout to call
// when there is no self layouter.
const widget_vtable_t s_self_sizing_vtable = {
    .size = sizeof(widget_t), .type = "label", .auto_adjust_size = count_auto_adjust};

}  // namespace

TEST_F(WidgetLayout, WithoutSelfLayouterTheKindSizesItself) {
  s_adjusts.calls = 0;
  widget_t* label = widget_create(box, &s_self_sizing_vtable, 0, 0, 10, 10);
  // With no self layouter, the kind's auto_adjust_size runs once and widget_layout succeeds, while
  // widget_layout_self reports RET_FAIL.
  EXPECT_EQ(widget_layout(label), RET_OK);
  EXPECT_EQ(s_adjusts.calls, 1);
  EXPECT_EQ(widget_layout_self(label), RET_FAIL);
  EXPECT_EQ(widget_layout(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(widget_layout_self(win->parent), RET_BAD_PARAMS);  // no parent
}

TEST_F(WidgetLayout, SelfLayoutIsSetOnceAndRunsInTheParentsArea) {
  int32_t before = relayouts();
  // Setting a self layout asks the window for one relayout; repeating the same text asks for none.
  EXPECT_EQ(widget_set_self_layout(box, "fake(x=7,y=9)"), RET_OK);
  EXPECT_EQ(relayouts(), before + 1);
  EXPECT_EQ(widget_set_self_layout(box, "fake(x=7,y=9)"), RET_OK);
  EXPECT_EQ(relayouts(), before + 1);  // same text: nothing changes
  EXPECT_STREQ(widget_get_prop_str(box, "self_layout", NULL), "fake(x=7,y=9)");
  widget_layout(box);
  EXPECT_EQ(box->x, 7);
  EXPECT_EQ(box->y, 9);

  // Clearing removes the layouter and asks for a relayout again.
  EXPECT_EQ(widget_set_self_layout(box, NULL), RET_OK);
  EXPECT_EQ(box->self_layouter, nullptr);
  EXPECT_EQ(relayouts(), before + 2);
  EXPECT_EQ(widget_set_self_layout(box, NULL), RET_OK);  // nothing to remove: still asks
  EXPECT_EQ(relayouts(), before + 3);
  // An unknown kind yields no layouter, yet the call still returns RET_OK.
  EXPECT_EQ(widget_set_self_layout(box, "unknown(x=1)"), RET_OK);
  EXPECT_EQ(box->self_layouter, nullptr);
}

TEST_F(WidgetLayout, ResettingTheSelfLayoutUndoesMovesByCode) {
  widget_set_self_layout(box, "fake(x=7,y=9)");
  // After a move by code the fake layouter's x reads n; resetting restores the values from the
  // text.
  widget_move(box, 50, 50);
  auto* params = ((fake_self_layouter_t*)box->self_layouter)->params;
  EXPECT_EQ(fake_param(params, "x"), "n");
  EXPECT_EQ(widget_reset_self_layout(box), RET_OK);
  EXPECT_EQ(fake_param(params, "x"), "7");
  EXPECT_EQ(fake_param(params, "y"), "9");
  widget_t* bare = widget_create(box, widget_base_vt(), 0, 0, 1, 1);
  // A widget with no self layouter has nothing to reset and is refused.
  EXPECT_EQ(widget_reset_self_layout(bare), RET_BAD_PARAMS);
}

TEST_F(WidgetLayout, SelfLayoutParamsBuildTheDefaultText) {
  // Registers default as a builder of the fake kind, so the text built from the four values is
  // parsed by the fake layouter.
  self_layouter_factory_register(self_layouter_factory(), "default",
                                 [] { return self_layouter_factory_create_layouter(
                                          self_layouter_factory(), "fake"); });
  EXPECT_EQ(widget_set_self_layout_params(box, "c", "m", "50%", "30"), RET_OK);
  ASSERT_NE(box->self_layouter, nullptr);
  // The built text keeps the kind name default and lists x, y, w and h, separated by a comma and a
  // space.
  EXPECT_STREQ(box->self_layouter->params.str, "default(x=c, y=m, w=50%, h=30)");
  auto* params = ((fake_self_layouter_t*)box->self_layouter)->params;
  EXPECT_EQ(fake_param(params, "w"), "50%");
}

TEST_F(WidgetLayout, ChildrenLayoutRunsThroughItsLayouter) {
  widget_t* a = widget_create(box, widget_base_vt(), 0, 0, 10, 10);
  widget_set_self_layout(a, "fake(x=3)");
  widget_layout_children(box);
  EXPECT_EQ(a->x, 3);  // without a children layouter each child lays itself out

  EXPECT_EQ(widget_set_children_layout(box, "fake(r=1,c=2)"), RET_OK);
  auto* layouter = (fake_children_layouter_t*)box->children_layouter;
  // Laying out box runs its children layouter once.
  widget_layout(box);
  EXPECT_EQ(layouter->layouts, 1);
  EXPECT_STREQ(widget_get_prop_str(box, "children_layout", NULL), "fake(r=1,c=2)");
  int32_t before = relayouts();
  // The same text again keeps the same layouter object and requests no relayout.
  EXPECT_EQ(widget_set_children_layout(box, "fake(r=1,c=2)"), RET_OK);
  EXPECT_EQ(box->children_layouter, &layouter->layouter);
  EXPECT_EQ(relayouts(), before);
  // NULL text is refused, while empty text, further down, removes the layouter.
  EXPECT_EQ(widget_set_children_layout(box, NULL), RET_BAD_PARAMS);

  // The older form: one-letter keys followed by numbers, always for the built-in "default"
  // kind, whatever the factory registered under that name.
  EXPECT_EQ(widget_set_prop_str(box, "layout", "r2,c3,m-5"), RET_OK);
  EXPECT_STREQ(box->children_layouter->vt->type, "default");
  // The letters become parameters: r2 gives 2, c3 gives 3, and m-5 reads back as 5.
  EXPECT_EQ(children_layouter_get_param_int(box->children_layouter, "r", -1), 2);
  EXPECT_EQ(children_layouter_get_param_int(box->children_layouter, "c", -1), 3);
  EXPECT_EQ(children_layouter_get_param_int(box->children_layouter, "m", -1), 5);
  EXPECT_EQ(widget_set_children_layout(box, ""), RET_OK);
  EXPECT_EQ(box->children_layouter, nullptr);
}

TEST_F(WidgetLayout, ChildrenForLayoutSkipFloatingDisabledAndHidden) {
  widget_t* shown = widget_create(box, widget_base_vt(), 0, 0, 1, 1);
  widget_t* floating = widget_create(box, widget_base_vt(), 0, 0, 1, 1);
  widget_t* disabled = widget_create(box, widget_base_vt(), 0, 0, 1, 1);
  widget_t* hidden = widget_create(box, widget_base_vt(), 0, 0, 1, 1);
  widget_set_floating(floating, true);
  widget_set_enable(disabled, false);
  widget_set_visible(hidden, false);
  darray_t out;
  darray_init(&out, 4, NULL, NULL);
  darray_push(&out, box);  // emptied first
  // With both flags false only shown comes back; with both true, three of the four do.
  widget_get_children_for_layout(box, &out, false, false);
  ASSERT_EQ(out.size, 1u);
  EXPECT_EQ(out.elms[0], shown);
  widget_get_children_for_layout(box, &out, true, true);
  EXPECT_EQ(out.size, 3u);
  EXPECT_EQ(widget_get_children_for_layout(box, NULL, true, true), RET_BAD_PARAMS);
  darray_deinit(&out);

  widget_set_self_layout(floating, "fake(x=4)");
  widget_set_self_layout(shown, "fake(x=4)");
  // Only floating children lay themselves out here: floating moves to x = 4, and shown keeps 0.
  widget_layout_floating_children(box);
  EXPECT_EQ(floating->x, 4);
  EXPECT_EQ(shown->x, 0);
}

TEST_F(WidgetLayout, AutoSizeFollowsTheChildrenAndTheStyleMargins) {
  widget_destroy_style_object(box);  // first without any style
  widget_create(box, widget_base_vt(), 0, 0, 120, 10);
  widget_create(box, widget_base_vt(), 20, 30, 10, 10);
  // Without a style: the widest right edge is 120 and the lowest bottom is 30 + 10 = 40.
  EXPECT_EQ(widget_auto_adjust_size(box), RET_OK);
  EXPECT_EQ(box->w, 120);
  EXPECT_EQ(box->h, 40);
  box->style_obj = fake_style_create({});  // no margins: 2 on the right and at the bottom
  widget_auto_adjust_size(box);
  EXPECT_EQ(box->w, 122);
  EXPECT_EQ(box->h, 42);
  widget_destroy_style_object(box);
  box->style_obj = fake_style_create({{"margin", 5}, {"margin_bottom", 1}});
  // margin 5 supplies the right edge and margin_bottom 1 sets the bottom: 120 + 5 and 40 + 1.
  widget_auto_adjust_size(box);
  EXPECT_EQ(box->w, 125);
  EXPECT_EQ(box->h, 41);

  widget_t* empty = widget_create(box, widget_base_vt(), 0, 0, 33, 44);
  // A widget with no children keeps its size.
  widget_auto_adjust_size(empty);
  EXPECT_EQ(empty->w, 33);
  EXPECT_EQ(empty->h, 44);
}

TEST_F(WidgetLayout, FactoriesKeepTheFirstOfTwoRegistrations) {
  self_layouter_factory_t* f = self_layouter_factory_create();
  // Static so that the captureless lambdas can record which builder ran.
  static int which = 0;
  self_layouter_factory_register(f, "k", [] {
    which = 1;
    return (self_layouter_t*)NULL;
  });
  self_layouter_factory_register(f, "k", [] {
    which = 2;
    return (self_layouter_t*)NULL;
  });
  std::string long_name(40, 'n');
  self_layouter_factory_register(f, long_name.c_str(), [] {
    which = 3;
    return (self_layouter_t*)NULL;
  });
  // Of the two registrations under k, only the first is used.
  self_layouter_factory_create_layouter(f, "k");
  EXPECT_EQ(which, 1);
  which = 0;
  self_layouter_factory_create_layouter(f, long_name.c_str());
  EXPECT_EQ(which, 0);  // stored cut to 31 characters
  self_layouter_factory_create_layouter(f, std::string(31, 'n').c_str());
  EXPECT_EQ(which, 3);
  // A NULL name and builder are refused. After the factory is destroyed, creating from NULL text
  // or from an unregistered kind gives NULL.
  EXPECT_EQ(self_layouter_factory_register(f, NULL, NULL), RET_BAD_PARAMS);
  self_layouter_factory_destroy(f);
  EXPECT_EQ(self_layouter_create(NULL), nullptr);
  EXPECT_EQ(children_layouter_create("nothing(a=1)"), nullptr);
}

TEST_F(WidgetLayout, QuotedValuesKeepTheirSeparators) {
  // Double and single quotes both keep a value whole, comma and space included, and are not part
  // of the stored value.
  self_layouter_t* l = self_layouter_create("fake(x=\"1, 2\",y='3')");
  ASSERT_NE(l, nullptr);
  auto* params = ((fake_self_layouter_t*)l)->params;
  EXPECT_EQ(fake_param(params, "x"), "1, 2");
  EXPECT_EQ(fake_param(params, "y"), "3");
  self_layouter_destroy(l);
}
