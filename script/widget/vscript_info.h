#pragma once
// Script handlers on widgets: an "on:<event>" property holds script text that is compiled at
// the first event and run at each one over a context object of its own, where the script
// finds the widget, its model and the event's data, and can stop the event or remove itself.
#include "framework/widget/widget.h"
#include "script/vscript.h"

typedef struct _vscript_info_t {
  char* code;             // owned until compiled
  vscript_t* vscript;     // owned; NULL until the first run
  widget_t* widget;       // borrowed
  ve_object_t* obj;       // owned reference; the script's context object
  emitter_t* emitter;     // borrowed; where the handler is subscribed, NULL for the widget
  uint8_t busy;           // set while the script runs, and for good when it failed to compile
} vscript_info_t;

vscript_info_t* vscript_info_create(const char* code, widget_t* widget);
ret_t vscript_info_destroy(vscript_info_t* info);
ret_t vscript_info_on_event(void* ctx, event_t* e);
ret_t vscript_info_prepare(vscript_info_t* info, event_t* e);
ret_t vscript_info_exec(vscript_info_t* info);

// What widget_set_prop does with a name that starts with "on:".
ret_t vscript_info_install(widget_t* widget, const char* name, const value_t* v);
