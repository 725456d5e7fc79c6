#pragma once
// The "dialog" window kind: a window with a title and a client child that can run modally in a
// nested main loop until dialog_quit hands it a result.
#include "framework/window/window_base.h"

typedef struct _dialog_t {
  window_base_t window;
  char* highlight;  // highlighter descriptor, read by the window manager
  widget_t* title;
  widget_t* client;
  uint32_t quit_code;
  uint8_t quited;
  uint8_t is_modal;
  uint8_t saved_quit_num;
} dialog_t;

// The code a modal confirmation answers when something other than its own buttons ends it
// (an application quit): never OK.
#define DIALOG_QUIT_CANCEL 2

widget_t* dialog_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* dialog_cast(widget_t* widget);
const widget_vtable_t* dialog_get_widget_vtable(void);
widget_t* dialog_get_title(widget_t* widget);
widget_t* dialog_get_client(widget_t* widget);
ret_t dialog_set_title(widget_t* widget, const char* text);
// Runs the dialog in a nested main loop and answers its quit code.
uint32_t dialog_modal(widget_t* widget);
ret_t dialog_quit(widget_t* widget, uint32_t code);
bool dialog_is_quited(widget_t* widget);
bool dialog_is_modal(widget_t* widget);
bool dialog_can_quit(widget_t* widget);
ret_t dialog_close(widget_t* widget);
