#pragma once
// The one hook through which presses of widgets with feedback on can give a sound, a
// vibration or a flash; empty unless the application installs a handler.
#include "framework/widget/widget.h"

typedef ret_t (*ui_on_feedback_t)(void* ctx, widget_t* widget, event_t* e);

ret_t ui_feedback_init(ui_on_feedback_t on_feedback, void* ctx);
ret_t ui_feedback_deinit(void);
// BAD_PARAMS for NULL arguments or a widget whose feedback flag is off.
ret_t ui_feedback_request(widget_t* widget, event_t* e);
