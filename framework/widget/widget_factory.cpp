/*
 * Keeps one process-wide factory pointer and wraps a general factory keyed by type name.
 * widget_factory_create sets up the inner table, and register and register_table add create
 * functions after converting them to the table's untyped creator shape. create_widget looks a name
 * up, converts the creator back and calls it with the parent and geometry. widget_factory returns
 * NULL until widget_factory_set stores a factory. destroy deinitialises the table, frees the
 * factory and clears the global when it was that one.
 */
#include "framework/widget/widget_factory.h"

#include "core/mem.h"

namespace {

// Starts as NULL. Only widget_factory_set assigns it and widget_factory_destroy clears it; nothing
// in this file creates a factory for it.
widget_factory_t* s_widget_factory = NULL;

// The core factory stores creators of one untyped shape; each is called as what it was. The
// detour through a function without arguments or result is the generic function pointer.
typedef void (*any_function_t)(void);

// reinterpret_cast may convert between function pointer types, and converting back gives the
// original pointer, so typed(untyped(f)) calls f with its own signature.
general_factory_creator_t untyped(widget_create_func_t create) {
  return reinterpret_cast<general_factory_creator_t>(reinterpret_cast<any_function_t>(create));
}

widget_create_func_t typed(general_factory_creator_t creator) {
  return reinterpret_cast<widget_create_func_t>(reinterpret_cast<any_function_t>(creator));
}

}  // namespace

widget_factory_t* widget_factory(void) {
  return s_widget_factory;
}

ret_t widget_factory_set(widget_factory_t* factory) {
  s_widget_factory = factory;
  return RET_OK;
}

widget_factory_t* widget_factory_create(void) {
  widget_factory_t* factory = VE_ZALLOC(widget_factory_t);
  return_value_if_fail(factory != NULL, NULL);
  // If the table cannot be initialised, the zeroed block is freed here, so the caller gets NULL
  // and owns nothing.
  if (general_factory_init(&factory->creators) == NULL) {
    ve_mem_free(factory);
    return NULL;
  }
  return factory;
}

ret_t widget_factory_register(widget_factory_t* factory, const char* type,
                              widget_create_func_t create) {
  return_value_if_fail(factory != NULL && type != NULL && create != NULL, RET_BAD_PARAMS);
  return general_factory_register(&factory->creators, type, untyped(create));
}

ret_t widget_factory_register_table(widget_factory_t* factory,
                                    const widget_factory_table_item_t* table) {
  return_value_if_fail(factory != NULL && table != NULL, RET_BAD_PARAMS);
  // Stops at the first row whose type is NULL. A row with a NULL create makes register fail with
  // RET_BAD_PARAMS, which ends the loop; the rows before it stay registered.
  for (const widget_factory_table_item_t* row = table; row->type != NULL; row++) {
    ret_t ret = widget_factory_register(factory, row->type, row->create);
    if (ret != RET_OK) return ret;
  }
  return RET_OK;
}

widget_t* widget_factory_create_widget(widget_factory_t* factory, const char* type,
                                       widget_t* parent, int32_t x, int32_t y, int32_t w,
                                       int32_t h) {
  return_value_if_fail(factory != NULL && type != NULL, NULL);
  general_factory_creator_t creator = general_factory_find(&factory->creators, type);
  // An unknown type gives NULL without calling anything; a found creator is called through its
  // real type with the parent and rectangle.
  return creator != NULL ? typed(creator)(parent, x, y, w, h) : NULL;
}

ret_t widget_factory_destroy(widget_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  // The global is cleared before the memory is freed, so widget_factory never hands out the freed
  // pointer.
  if (factory == s_widget_factory) s_widget_factory = NULL;
  general_factory_deinit(&factory->creators);
  ve_mem_free(factory);
  return RET_OK;
}
