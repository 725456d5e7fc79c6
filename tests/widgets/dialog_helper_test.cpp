/*
 * Tests the modal dialog helpers and the simple dialog builders on a real-screen fixture.
 * dialog_info, dialog_warn and dialog_confirm block in a nested loop, so click_at_step installs an
 * on_step hook. At the chosen step the hook records the topmost dialog's rectangle, title, client
 * size and buttons, then clicks the named button, which ends the loop with that button's answer.
 */
#include "widgets/dialog_helper.h"

#include "framework/layout/self_layouter.h"
#include "framework/window/dialog.h"
#include "framework/window_manager/window_manager.h"
#include "widgets/dialog_client.h"
#include "widgets/dialog_title.h"
#include "widgets/support/real_screen.h"

namespace {

class DialogHelperTest : public RealScreenTest {
 protected:
  // Scans the window manager's children from last to first and returns the first one that casts to
  // a dialog.
  widget_t* top_dialog() {
    for (int32_t i = widget_count_children(wm) - 1; i >= 0; i--) {
      widget_t* w = widget_get_child(wm, i);
      if (dialog_cast(w) != nullptr) return w;
    }
    return nullptr;
  }
  // Clicks the named button of the topmost dialog at a step of the modal loop.
  void click_at_step(uint32_t step, const char* name) {
    // step and name are captured by value because the hook runs later, inside the modal loop,
    // after click_at_step has returned.
    on_step = [this, step, name](uint32_t n) {
      if (n != step) return;
      widget_t* dialog = top_dialog();
      ASSERT_NE(dialog, nullptr);
      seen_dialog = {dialog->x, dialog->y, dialog->w, dialog->h};
      title = widget_get_prop_str(dialog_get_title(dialog), "tr_text", "");
      widget_t* client = dialog_get_client(dialog);
      for (const char* b : {"ok", "cancel"}) {
        widget_t* button = widget_lookup(client, b, true);
        if (button == nullptr) continue;
        buttons.push_back({button->x, button->y, button->w, button->h});
        client_size = {0, 0, client->w, client->h};
      }
      widget_t* button = widget_lookup(client, name, true);
      ASSERT_NE(button, nullptr) << name;
      // The button's centre is turned into global coordinates for the pointer events; a down then
      // an up at the same point make the click.
      point_t p = {button->w / 2, button->h / 2};
      widget_to_global(button, &p);
      send_pointer(button, EVT_POINTER_DOWN, p.x, p.y);
      send_pointer(button, EVT_POINTER_UP, p.x, p.y);
    };
  }
  rect_t seen_dialog{};
  rect_t client_size{};
  std::vector<rect_t> buttons;
  std::string title;
};

TEST_F(DialogHelperTest, InfoTakesItsDefaultTitleAndAnswersOkAfterOk) {
  click_at_step(3, "ok");
  EXPECT_EQ(dialog_info(NULL, "hello"), RET_OK);
  EXPECT_EQ(title, "Information");
  EXPECT_EQ(buttons.size(), 1u);
  // A one-word text gets the label's smallest width: 128 plus 40.
  EXPECT_EQ(seen_dialog.w, 168);
  // The dialog is centred across the screen width W.
  EXPECT_EQ(seen_dialog.x, (W - 168) / 2);
}

TEST_F(DialogHelperTest, ConfirmAnswersCancelAndPlacesItsTwoButtons) {
  click_at_step(3, "cancel");
  // Answering with cancel gives 2.
  EXPECT_EQ(dialog_confirm("Sure?", "delete it"), 2);
  EXPECT_EQ(title, "Sure?");
  ASSERT_EQ(buttons.size(), 2u);
  // A short text: the client is 168 wide. 10% of it rounds to 17, 35% to 59.
  int32_t cw = client_size.w, ch = client_size.h;
  ASSERT_EQ(cw, 168);
  // The first button starts at 17 and the second ends at 168 - 17 = 151; both are 59 wide and 30
  // high, and their bottoms sit 10 above the client's bottom.
  EXPECT_EQ(buttons[0].x, 17);
  EXPECT_EQ(buttons[0].w, 59);
  EXPECT_EQ(buttons[1].w, 59);
  EXPECT_EQ(buttons[1].x + buttons[1].w, 168 - 17);
  EXPECT_EQ(buttons[0].h, 30);
  EXPECT_EQ(buttons[1].y, buttons[0].y);
  EXPECT_EQ(buttons[0].y + 30, ch - 10);
}

TEST_F(DialogHelperTest, WarnAnswersOkAndMissingTextIsRefused) {
  click_at_step(2, "ok");
  EXPECT_EQ(dialog_warn(NULL, "careful"), RET_OK);
  EXPECT_EQ(title, "Warning");
  // The hook is cleared because a refused call shows no dialog and runs no loop.
  on_step = nullptr;
  EXPECT_EQ(dialog_info("t", NULL), RET_BAD_PARAMS);
}

TEST_F(DialogHelperTest, SimpleDialogHasATitleStripAndAClientBelowIt) {
  // Builds a dialog with a title strip and a client area.
  widget_t* dialog = dialog_create_simple_ex(NULL, 0, 0, 200, 100, "Hi", "custom");
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(widget_get_prop_str(dialog, "theme", NULL), "custom");
  EXPECT_STREQ(widget_get_prop_str(dialog, "highlight", NULL), "default(alpha=40)");
  widget_t* title_w = dialog_get_title(dialog);
  widget_t* client = dialog_get_client(dialog);
  ASSERT_NE(dialog_title_cast(title_w), nullptr);
  ASSERT_NE(dialog_client_cast(client), nullptr);
  EXPECT_STREQ(title_w->name, "title");
  EXPECT_STREQ(client->name, "client");
  // Layout puts a 30-high title strip across the full 200 width and gives the client the remaining
  // 100 - 30 = 70.
  widget_layout(dialog);
  EXPECT_EQ(title_w->y, 0);
  EXPECT_EQ(title_w->h, 30);
  EXPECT_EQ(title_w->w, 200);
  EXPECT_EQ(client->y, 30);
  EXPECT_EQ(client->h, 70);

  widget_t* ok_cancel = dialog_create_with_ok_cancel("Pick", 200, 120);
  ASSERT_NE(ok_cancel, nullptr);
  // Centred horizontally across the screen width W.
  EXPECT_EQ(ok_cancel->x, (W - 200) / 2);
  EXPECT_NE(widget_lookup(ok_cancel, "ok", true), nullptr);
  EXPECT_NE(widget_lookup(ok_cancel, "cancel", true), nullptr);
}

}  // namespace
