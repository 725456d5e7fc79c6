#pragma once
// Toasts: short messages shown in a small window of their own for a given time. Each caller
// waits in a nested main loop until its message has ended; messages queued while one is shown
// go first, newest first, each for what is left of its own time.
#include "core/darray.h"
#include "framework/widget/widget.h"

typedef struct _dialog_toast_message_t {
  uint32_t duration;   // ms
  uint64_t timestamp;  // the timer clock when it was queued, ms
  char text[];         // in the same allocation
} dialog_toast_message_t;

typedef struct _dialog_toast_manager_t {
  widget_t* dialog;  // the toast window
  uint8_t queue_empty;
  uint8_t opened;     // the window was opened
  uint8_t will_open;  // the window is about to open
  uint8_t closing;    // closing of the window has been scheduled
  darray_t messages;  // a stack: the newest is last
  uint32_t timer_id;  // ends the shown message; 0 when none
} dialog_toast_manager_t;

// Returns when the toast has ended. BAD_PARAMS for a NULL or empty text or a duration of 0;
// OOM, at once, when no manager could be made or the message could not be queued.
ret_t dialog_toast(const char* text, uint32_t duration);
// The global manager, made on first use; NULL when that fails.
dialog_toast_manager_t* dialog_toast_manager(void);
dialog_toast_message_t* dialog_toast_push_message(dialog_toast_manager_t* manager,
                                                  const char* text, uint32_t duration);
