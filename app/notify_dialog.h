#pragma once
// A small notice window ("notify_dialog/notify_dialog") with a coloured title bar, a title and a
// content text: a plain notice closes itself 2000 ms after it has opened; a waiting notice shows
// animated dots until the caller reports the outcome or its time-out passes, then shows the
// outcome for 2000 ms and closes. One notice at a time; UI thread only.
#include "framework/widget/widget.h"

#define NOTIFY_DIALOG_UI "notify_dialog/notify_dialog"
#define NOTIFY_DIALOG_CLOSE_DELAY_MS 2000
#define NOTIFY_DIALOG_DOTS_PERIOD_MS 500

ret_t notify_dialog_show(const wchar16_t* title, const wchar16_t* text, bool error);
// on_open is subscribed to the notice's window-open event (300), with the notice as context.
// The id of the notice's dots timer, or 0 when the window could not be opened.
uint32_t notify_dialog_show_waiting(const wchar16_t* title, const wchar16_t* content,
                                    uint32_t timeout_ms, const wchar16_t* timeout_text,
                                    event_handler_t on_open);
// The outcome of the waiting notice, shown at its next dots step; nothing once its close has
// been scheduled.
ret_t notify_dialog_finish(const wchar16_t* text, bool error);
// Closes the window after delay_ms; the module forgets the notice at once.
ret_t notify_dialog_close_later(widget_t* dialog, uint32_t delay_ms);
