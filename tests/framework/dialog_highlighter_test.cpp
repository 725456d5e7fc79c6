/*
 * Checks the default dialog highlighter made by the global factory from a descriptor string. The
 * tests cover how the descriptor fixes or interpolates the mask alpha, when a mask is skipped or
 * darkens the canvas, how repeated system-bar alphas compound, and that destroying a dialog frees
 * its highlighter and background once.
 */
#include "framework/dialog_highlighters/dialog_highlighter.h"

#include <gtest/gtest.h>

#include "core/idle.h"
#include "framework/dialog_highlighters/dialog_highlighter_default.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/window/dialog.h"
#include "support/wm_fixture.h"

namespace {

class DialogHighlighterTest : public WindowManagerFixture {
 protected:
  dialog_highlighter_t* make(const char* desc, widget_t* dialog = NULL) {
    return dialog_highlighter_factory_create_highlighter(dialog_highlighter_factory(), desc,
                                                         dialog);
  }
};

TEST_F(DialogHighlighterTest, AlphasFollowTheDescriptor) {
  // A single alpha gives a fixed mask. Start and end alphas interpolate by percent and truncate,
  // so 0.999 of 200 (199.8) gives 199 and 0.25 from 200 down to 0 gives 150. Bare "default" gives
  // 0, and only the interpolating form is dynamic.
  struct {
    const char* desc;
    float percent;
    uint8_t alpha;
    bool dynamic;
  } cases[] = {
      {"default(alpha=100)", 0.3f, 100, false},
      {"default(alpha=100,end_alpha=100)", 1.0f, 100, false},
      {"default(start_alpha=0,end_alpha=200)", 0.999f, 199, true},
      {"default(start_alpha=0,end_alpha=200)", 1.0f, 200, true},
      {"default(start_alpha=0,end_alpha=200)", 0.5f, 100, true},
      {"default(start_alpha=200,end_alpha=0)", 0.25f, 150, true},
      {"default", 1.0f, 0, false},
  };
  for (auto& c : cases) {
    dialog_highlighter_t* h = make(c.desc);
    ASSERT_NE(h, nullptr) << c.desc;
    EXPECT_EQ(dialog_highlighter_get_alpha(h, c.percent), c.alpha) << c.desc;
    EXPECT_EQ(dialog_highlighter_is_dynamic(h), c.dynamic) << c.desc;
    dialog_highlighter_destroy(h);
  }
  // An unknown kind, a NULL factory or a NULL highlighter gives NULL, 0 or RET_BAD_PARAMS rather
  // than a highlighter.
  EXPECT_EQ(make("no_such_kind(alpha=1)"), nullptr);
  EXPECT_EQ(dialog_highlighter_factory_create_highlighter(NULL, "default", NULL), nullptr);
  EXPECT_EQ(dialog_highlighter_get_alpha(NULL, 1.0f), 0);
  EXPECT_EQ(dialog_highlighter_draw(NULL, 1.0f), RET_BAD_PARAMS);
}

TEST_F(DialogHighlighterTest, MasksOfAlphaOneOrLessAreNotDrawn) {
  canvas_t* c = native_window_get_canvas(&mem->native_window);
  canvas_begin_frame(c, NULL, 1);
  canvas_set_fill_color(c, color_init(0xFF, 0, 0, 0xFF));
  canvas_fill_rect(c, 0, 0, WM_TEST_W, WM_TEST_H);
  dialog_highlighter_t* faint = make("default(alpha=1)");
  // An alpha of 1 is below the drawing threshold, so the red fill stays untouched.
  dialog_highlighter_draw_mask(faint, c, 1.0f);
  EXPECT_TRUE(same_colour(colour_at(5, 5), color_init(0xFF, 0, 0, 0xFF)));
  dialog_highlighter_t* dim = make("default(start_alpha=0,end_alpha=200)");
  dialog_highlighter_draw_mask(dim, c, 0.5f);  // alpha 100: 255 x 155 / 255
  EXPECT_TRUE(same_colour(colour_at(5, 5), color_init(155, 0, 0, 0xFF), 1));
  canvas_end_frame(c);
  dialog_highlighter_destroy(faint);
  dialog_highlighter_destroy(dim);
}

TEST_F(DialogHighlighterTest, LowerDialogsStrengthenTheSystemBarMask) {
  dialog_highlighter_t* h = make("default(alpha=100)");
  dialog_highlighter_default_t* d = (dialog_highlighter_default_t*)h;
  EXPECT_EQ(d->system_bar_alpha, 255);
  // Each call scales the stored alpha by 255 minus the new one: 255 × 155 = 39525, shifted right
  // by 8 gives 154.
  dialog_highlighter_set_system_bar_alpha(h, 100);  // (255 x 155) >> 8
  EXPECT_EQ(d->system_bar_alpha, 154);
  dialog_highlighter_set_system_bar_alpha(h, 100);  // (154 x 155) >> 8
  EXPECT_EQ(d->system_bar_alpha, 93);
  dialog_highlighter_destroy(h);
}

TEST_F(DialogHighlighterTest, DestroyingTheDialogDestroysItsHighlighterOnce) {
  widget_t* dlg = dialog_create(NULL, 10, 10, 100, 80);
  // Passing the dialog ties the highlighter to it, so destroying the dialog is what frees the
  // highlighter.
  dialog_highlighter_t* h = make("default(alpha=80)", dlg);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->dialog, dlg);
  int destroyed = 0;
  auto count = [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  };
  emitter_on(&h->emitter, EVT_DESTROY, count, &destroyed);
  // A background handed over is freed with the highlighter (the sanitizer checks it).
  bitmap_t img = {};
  bitmap_init(&img, 4, 4, BITMAP_FMT_RGBA8888, NULL);
  dialog_highlighter_set_bg(h, &img);
  widget_destroy(dlg);
  // The count is checked only after the idle queue runs, and exactly one destroy event must have
  // been sent.
  idle_dispatch();
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
