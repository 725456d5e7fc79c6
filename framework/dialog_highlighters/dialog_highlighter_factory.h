#pragma once
// The registry of dialog highlighter kinds by name, and the creation of a highlighter for a
// dialog from its "highlight" descriptor, such as default(alpha=80).
#include "core/darray.h"
#include "core/object.h"
#include "framework/dialog_highlighters/dialog_highlighter.h"

typedef dialog_highlighter_t* (*dialog_highlighter_create_t)(ve_object_t* args);

typedef struct _dialog_highlighter_factory_t {
  darray_t creators;
} dialog_highlighter_factory_t;

dialog_highlighter_factory_t* dialog_highlighter_factory(void);
ret_t dialog_highlighter_factory_set(dialog_highlighter_factory_t* factory);
dialog_highlighter_factory_t* dialog_highlighter_factory_create(void);
dialog_highlighter_factory_t* dialog_highlighter_factory_init(
    dialog_highlighter_factory_t* factory);
// The name is cut to 31 characters; the first registration of a name wins.
ret_t dialog_highlighter_factory_register(dialog_highlighter_factory_t* factory, const char* name,
                                          dialog_highlighter_create_t create);
// NULL for an unparsable text or an unregistered kind. The highlighter goes with its dialog.
dialog_highlighter_t* dialog_highlighter_factory_create_highlighter(
    dialog_highlighter_factory_t* factory, const char* args, widget_t* dialog);
ret_t dialog_highlighter_factory_deinit(dialog_highlighter_factory_t* factory);
ret_t dialog_highlighter_factory_destroy(dialog_highlighter_factory_t* factory);

// The built-in "default" kind into the global factory.
ret_t dialog_highlighter_register_builtins(void);
// The subscription that destroys a highlighter with its dialog; the window manager removes it
// when it destroys the highlighter itself.
ret_t dialog_highlighter_on_dialog_destroy(void* ctx, event_t* e);
