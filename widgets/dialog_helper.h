#pragma once
// Ready-made dialogs: a dialog with a title strip and a client area, the modal information,
// warning and confirmation boxes, and a dialog with OK and Cancel buttons.
#include "framework/widget/widget.h"

// The label of a box or a toast is kept between these sizes; the maximum is this fraction of
// the screen.
#define DIALOG_LABEL_MIN_W 128
#define DIALOG_LABEL_MIN_H 30
#define DIALOG_LABEL_MAX_SCREEN_RATIO 0.8

widget_t* dialog_create_simple(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
// title and theme may be NULL.
widget_t* dialog_create_simple_ex(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                  const char* title, const char* theme);
// Centred on its parent; not run.
widget_t* dialog_create_with_ok_cancel(const char* title, int32_t w, int32_t h);
// Modal boxes: the code the dialog was ended with (0 OK, 2 Cancel); BAD_PARAMS for a NULL
// text; FAIL when the label cannot be made. A NULL title takes the box's default title.
ret_t dialog_info(const char* title, const char* text);
ret_t dialog_warn(const char* title, const char* text);
ret_t dialog_confirm(const char* title, const char* text);
// Sizes a box's or a toast's label to its text within the label limits.
ret_t dialog_label_resize_to_content(widget_t* label);
