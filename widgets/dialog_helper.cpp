// The ready-made dialogs: the title-and-client dialog and the modal message boxes.
#include "widgets/dialog_helper.h"

#include "framework/window/dialog.h"
#include "framework/window_manager/window_manager.h"
#include "widgets/button.h"
#include "widgets/dialog_client.h"
#include "widgets/dialog_title.h"
#include "widgets/label.h"

namespace {

// Set as the "highlight" property of every dialog that dialog_create_simple_ex makes.
const char* const HIGHLIGHT = "default(alpha=40)";
// Room around the label: its margin and the button row below it.
const int32_t BOX_EXTRA_W = 40;
// With a 200x50 label on an 800x480 screen the box is 240x140, placed at (280, 170).
const int32_t BOX_EXTRA_H = 90;
const int32_t LABEL_MARGIN = 10;
// These quit codes come back from dialog_modal through show_box.
const uint32_t QUIT_OK = 0;
const uint32_t QUIT_CANCEL = 2;
// OK alone is centred at half width; beside Cancel, OK and Cancel each take 35% of the width, 10%
// in from the left and right edges.
const char* const OK_ALONE_LAYOUT = "default(x=c, y=bottom:10, w=50%, h=30)";
const char* const OK_LAYOUT = "default(x=10%, y=bottom:10, w=35%, h=30)";
const char* const CANCEL_LAYOUT = "default(x=r:10%, y=bottom:10, w=35%, h=30)";

// RET_REMOVE drops this handler after the first click, which already ends the dialog.
ret_t quit_with_ok(void* ctx, event_t*) {
  dialog_quit(WIDGET(ctx), QUIT_OK);
  return RET_REMOVE;
}

ret_t quit_with_cancel(void* ctx, event_t*) {
  dialog_quit(WIDGET(ctx), QUIT_CANCEL);
  return RET_REMOVE;
}

// The handler's context is the dialog, not the client the button sits in, so a click quits the
// whole dialog; the zero geometry is replaced by the layout string when the dialog is laid out.
widget_t* add_button(widget_t* dialog, widget_t* client, const char* name, const char* text,
                     const char* layout, event_handler_t on_click) {
  widget_t* button = button_create(client, 0, 0, 0, 0);
  return_value_if_fail(button != nullptr, nullptr);
  widget_set_name(button, name);
  widget_set_tr_text(button, text);
  widget_set_focusable(button, true);
  widget_use_style(button, "default");
  widget_set_self_layout(button, layout);
  widget_on(button, EVT_CLICK, on_click, dialog);
  return button;
}

// The buttons of a box or of the OK-and-Cancel dialog.
void add_buttons(widget_t* dialog, widget_t* client, bool ok, bool cancel) {
  if (ok) {
    widget_t* button = add_button(dialog, client, "ok", "OK", cancel ? OK_LAYOUT : OK_ALONE_LAYOUT,
                                  quit_with_ok);
    // OK gets the focus, so it is the one a key press reaches first.
    if (button != nullptr) widget_set_focused(button, true);
  }
  if (cancel) add_button(dialog, client, "cancel", "Cancel", CANCEL_LAYOUT, quit_with_cancel);
}

// The label must be sized before the box size is worked out from it, and buttons are added before
// the final layout.
ret_t show_box(const char* title, const char* text, const char* theme, bool ok, bool cancel) {
  return_value_if_fail(text != nullptr, RET_BAD_PARAMS);
  widget_t* dialog = dialog_create_simple_ex(nullptr, 0, 0, 0, 0, title, theme);
  return_value_if_fail(dialog != nullptr, RET_OOM);
  // The client is the one dialog_create_simple_ex made; without it the half-built dialog is
  // destroyed.
  widget_t* client = widget_lookup_by_type(dialog, "dialog_client", true);
  if (client == nullptr) {
    widget_destroy(dialog);
    return RET_BAD_PARAMS;
  }
  widget_t* label = label_create(client, 0, 0, 0, 0);
  if (label == nullptr) {
    widget_destroy(dialog);
    return RET_FAIL;
  }
  widget_set_tr_text(label, text);
  label_set_line_wrap(label, true);
  label_set_word_wrap(label, true);
  dialog_label_resize_to_content(label);
  add_buttons(dialog, client, ok, cancel);

  widget_t* screen = dialog->parent;
  // A label narrower than DIALOG_LABEL_MIN_W is counted as that width, so the narrowest box is 168
  // wide.
  int32_t w = (label->w > DIALOG_LABEL_MIN_W ? label->w : DIALOG_LABEL_MIN_W) + BOX_EXTRA_W;
  int32_t h = label->h + BOX_EXTRA_H;
  // Without a parent the box is centred around the origin and its position can go negative.
  int32_t sw = screen != nullptr ? screen->w : 0, sh = screen != nullptr ? screen->h : 0;
  widget_move_resize(dialog, (sw - w) / 2, (sh - label->h - BOX_EXTRA_H) / 2, w, h);
  // Placed after the resize so the margin is relative to the box's final size.
  widget_move(label, LABEL_MARGIN, LABEL_MARGIN);
  widget_layout(dialog);
  // Blocks until a button quits the dialog and hands back that button's quit code.
  return (ret_t)dialog_modal(dialog);
}

}  // namespace

// On an 800x480 window manager the label can grow up to 640x384 and shrinks no smaller than
// 128x30.
ret_t dialog_label_resize_to_content(widget_t* label) {
  widget_t* wm = window_manager();
  int32_t sw = wm != nullptr ? wm->w : 0, sh = wm != nullptr ? wm->h : 0;
  return label_resize_to_content(label, DIALOG_LABEL_MIN_W,
                                 (uint32_t)(DIALOG_LABEL_MAX_SCREEN_RATIO * sw),
                                 DIALOG_LABEL_MIN_H,
                                 (uint32_t)(DIALOG_LABEL_MAX_SCREEN_RATIO * sh));
}

widget_t* dialog_create_simple(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return dialog_create_simple_ex(parent, x, y, w, h, nullptr, nullptr);
}

widget_t* dialog_create_simple_ex(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                  const char* title, const char* theme) {
  widget_t* dialog = dialog_cast(dialog_create(parent, x, y, w, h));
  return_value_if_fail(dialog != nullptr, nullptr);
  if (theme != nullptr) widget_set_prop_str(dialog, "theme", theme);
  widget_set_prop_str(dialog, "highlight", HIGHLIGHT);
  if (title != nullptr) widget_set_text_utf8(dialog, title);

  widget_t* title_widget = dialog_title_create(dialog, 0, 0, 0, 0);
  widget_t* client = dialog_client_create(dialog, 0, 0, 0, 0);
  // If either part fails, the dialog and whatever part was made are destroyed together.
  if (title_widget == nullptr || client == nullptr) {
    widget_destroy(dialog);
    return nullptr;
  }
  if (title != nullptr) widget_set_tr_text(title_widget, title);
  widget_set_self_layout_params(title_widget, "0", "0", "100%", "30");
  // The client's height of -30 matches the 30 rows given to the title strip above it.
  widget_set_self_layout_params(client, "0", "bottom", "100%", "-30");
  return dialog;
}

widget_t* dialog_create_with_ok_cancel(const char* title, int32_t w, int32_t h) {
  // The buttons go into the client, and the caller still has to run the dialog.
  widget_t* dialog = dialog_create_simple_ex(nullptr, 0, 0, w, h, title, nullptr);
  return_value_if_fail(dialog != nullptr, nullptr);
  add_buttons(dialog, dialog_get_client(dialog), true, true);
  widget_move_to_center(dialog);
  return dialog;
}

ret_t dialog_info(const char* title, const char* text) {
  // Each box passes its own theme name and default title; only the confirm box has a Cancel
  // button.
  return show_box(title != nullptr ? title : "Information", text, "dialog_info", true, false);
}

ret_t dialog_warn(const char* title, const char* text) {
  return show_box(title != nullptr ? title : "Warning", text, "dialog_warn", true, false);
}

ret_t dialog_confirm(const char* title, const char* text) {
  return show_box(title != nullptr ? title : "Confirm", text, "dialog_confirm", true, true);
}
