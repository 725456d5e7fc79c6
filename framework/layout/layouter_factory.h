#pragma once
// The registries of layouter kinds by name, and the creation of layouters from descriptor
// texts such as default(x=c,y=10,w=50%,h=30).
#include "core/darray.h"
#include "framework/layout/children_layouter.h"
#include "framework/layout/self_layouter.h"

#define LAYOUTER_KIND_NAME_LEN 31

typedef self_layouter_t* (*self_layouter_create_t)(void);
typedef children_layouter_t* (*children_layouter_create_t)(void);

// Entries keep the order of registration; a name registered twice keeps both, the first wins.
typedef struct _self_layouter_factory_t {
  darray_t creators;
} self_layouter_factory_t;

typedef struct _children_layouter_factory_t {
  darray_t creators;
} children_layouter_factory_t;

self_layouter_factory_t* self_layouter_factory(void);
ret_t self_layouter_factory_set(self_layouter_factory_t* factory);
self_layouter_factory_t* self_layouter_factory_create(void);
self_layouter_factory_t* self_layouter_factory_init(self_layouter_factory_t* factory);
ret_t self_layouter_factory_register(self_layouter_factory_t* factory, const char* name,
                                     self_layouter_create_t create);
self_layouter_t* self_layouter_factory_create_layouter(self_layouter_factory_t* factory,
                                                       const char* name);
ret_t self_layouter_factory_deinit(self_layouter_factory_t* factory);
ret_t self_layouter_factory_destroy(self_layouter_factory_t* factory);

children_layouter_factory_t* children_layouter_factory(void);
ret_t children_layouter_factory_set(children_layouter_factory_t* factory);
children_layouter_factory_t* children_layouter_factory_create(void);
children_layouter_factory_t* children_layouter_factory_init(children_layouter_factory_t* factory);
ret_t children_layouter_factory_register(children_layouter_factory_t* factory, const char* name,
                                         children_layouter_create_t create);
children_layouter_t* children_layouter_factory_create_layouter(
    children_layouter_factory_t* factory, const char* name);
ret_t children_layouter_factory_deinit(children_layouter_factory_t* factory);
ret_t children_layouter_factory_destroy(children_layouter_factory_t* factory);

// The built-in kinds into the global factories: "default" and "menu" self layouters, the
// "default" children layouter.
ret_t self_layouter_register_builtins(void);
ret_t children_layouter_register_builtins(void);

// NULL for a NULL or empty text, an unregistered kind or a failed allocation.
self_layouter_t* self_layouter_create(const char* params);
children_layouter_t* children_layouter_create(const char* params);
// Applies the layouter's own descriptor text to its parameters again.
ret_t self_layouter_reinit(self_layouter_t* layouter);
