/*
 * A global registry maps kind names to creators. create_highlighter parses a descriptor into an
 * object: its name picks the creator, and the object itself is passed to the creator as args. The
 * new highlighter is bound to its dialog and listens for the dialog's EVT_DESTROY, so it is
 * destroyed along with the dialog. register_builtins writes into the global factory, so
 * dialog_highlighter_factory_set must be called before it.
 */
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"

#include <stdio.h>

#include "core/func_call_parser.h"
#include "core/log.h"
#include "core/mem.h"
#include "framework/dialog_highlighters/dialog_highlighter_default.h"
#include "framework/layout/creator_item.h"

namespace {

// NULL until dialog_highlighter_factory_set is called; dialog_highlighter_factory_set only stores
// the pointer.
dialog_highlighter_factory_t* s_factory = NULL;

const char* const DEFAULT_KIND = "default";

}  // namespace

dialog_highlighter_factory_t* dialog_highlighter_factory(void) { return s_factory; }

ret_t dialog_highlighter_factory_set(dialog_highlighter_factory_t* factory) {
  s_factory = factory;
  return RET_OK;
}

dialog_highlighter_factory_t* dialog_highlighter_factory_create(void) {
  auto* factory = VE_ZALLOC(dialog_highlighter_factory_t);
  return_value_if_fail(factory != NULL, NULL);
  // When init fails, the zeroed block is freed again, so the caller never receives a half-built
  // factory.
  if (dialog_highlighter_factory_init(factory) == NULL) {
    ve_mem_free(factory);
    return NULL;
  }
  return factory;
}

dialog_highlighter_factory_t* dialog_highlighter_factory_init(
    dialog_highlighter_factory_t* factory) {
  return_value_if_fail(factory != NULL, NULL);
  return creators_init<dialog_highlighter_create_t>(&factory->creators) != NULL ? factory : NULL;
}

ret_t dialog_highlighter_factory_register(dialog_highlighter_factory_t* factory, const char* name,
                                          dialog_highlighter_create_t create) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return creators_register(&factory->creators, name, create);
}

// Returning RET_REMOVE drops this subscription after its single call.
ret_t dialog_highlighter_on_dialog_destroy(void* ctx, event_t* e) {
  (void)e;
  dialog_highlighter_destroy((dialog_highlighter_t*)ctx);
  log_debug("dialog_highlighter_on_dialog_destroy\n");
  fflush(stdout);
  return RET_REMOVE;
}

dialog_highlighter_t* dialog_highlighter_factory_create_highlighter(
    dialog_highlighter_factory_t* factory, const char* args, widget_t* dialog) {
  return_value_if_fail(factory != NULL && args != NULL, NULL);
  ve_object_t* desc = func_call_parse(args, ve_strlen(args));
  return_value_if_fail(desc != NULL, NULL);
  dialog_highlighter_create_t create = NULL;
  // A descriptor without a name finds no creator, and the result is NULL.
  if (desc->name != NULL) create = creators_find<dialog_highlighter_create_t>(&factory->creators, desc->name);
  dialog_highlighter_t* h = create != NULL ? create(desc) : NULL;
  // The parsed args are released as soon as the creator returns, so a creator must read what it
  // needs during the call.
  ve_object_unref(desc);
  if (h != NULL) {
    h->dialog = dialog;
    if (dialog != NULL) widget_on(dialog, EVT_DESTROY, dialog_highlighter_on_dialog_destroy, h);
  }
  return h;
}

ret_t dialog_highlighter_factory_deinit(dialog_highlighter_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  // Only the creator array is released; the factory block itself stays with the caller.
  return darray_deinit(&factory->creators);
}

ret_t dialog_highlighter_factory_destroy(dialog_highlighter_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  dialog_highlighter_factory_deinit(factory);
  ve_mem_free(factory);
  return RET_OK;
}

ret_t dialog_highlighter_register_builtins(void) {
  // Until the global factory is set, this fails with RET_BAD_PARAMS.
  return dialog_highlighter_factory_register(s_factory, DEFAULT_KIND,
                                             dialog_highlighter_default_create);
}
