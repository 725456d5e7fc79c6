#pragma once
// The registry of window animator kinds by name, filled at start-up with the built-in kinds.
#include "core/darray.h"
#include "core/object.h"
#include "framework/window_animators/window_animator.h"

// args: the parsed descriptor, its parameters as text properties.
typedef window_animator_t* (*window_animator_create_t)(bool open, ve_object_t* args);

typedef struct _window_animator_factory_t {
  darray_t creators;
} window_animator_factory_t;

window_animator_factory_t* window_animator_factory(void);
ret_t window_animator_factory_set(window_animator_factory_t* factory);
window_animator_factory_t* window_animator_factory_create(void);
window_animator_factory_t* window_animator_factory_init(window_animator_factory_t* factory);
// The name is cut to 31 characters; the first registration of a name wins.
ret_t window_animator_factory_register(window_animator_factory_t* factory, const char* name,
                                       window_animator_create_t create);
window_animator_t* window_animator_factory_create_animator(window_animator_factory_t* factory,
                                                           bool open, ve_object_t* args);
ret_t window_animator_factory_deinit(window_animator_factory_t* factory);
ret_t window_animator_factory_destroy(window_animator_factory_t* factory);

ret_t window_animator_register_builtins(void);
