/*
 * Declares the shared head of all children layouters and the table of operations through which the
 * generic calls reach a kind's code. Because the head is a kind record's first member, a pointer
 * to the head and one to the record are the same address, and each kind casts between them. The
 * table pointer is what tells kinds apart. Every slot starts as NULL through its member
 * initializer, and the generic wrappers answer a NULL slot with their failure value.
 */
#pragma once
// A children layouter arranges the children of one widget. Every kind's record starts with
// this head: the descriptor text it was made from, then its operation table.
#include "core/str.h"
#include "core/value.h"

typedef struct _widget_t widget_t;
typedef struct _children_layouter_t children_layouter_t;

typedef const char* (*children_layouter_to_string_t)(children_layouter_t* layouter);
typedef ret_t (*children_layouter_layout_t)(children_layouter_t* layouter, widget_t* widget);
typedef bool (*children_layouter_is_valid_t)(children_layouter_t* layouter);
typedef ret_t (*children_layouter_get_param_t)(children_layouter_t* layouter, const char* name,
                                               value_t* v);
typedef ret_t (*children_layouter_set_param_t)(children_layouter_t* layouter, const char* name,
                                               const value_t* v);
typedef children_layouter_t* (*children_layouter_clone_t)(children_layouter_t* layouter);
typedef ret_t (*children_layouter_destroy_t)(children_layouter_t* layouter);

// type holds the kind's name. A table that fills only some slots leaves the rest NULL, so a kind
// can leave out operations it does not support.
typedef struct _children_layouter_vtable_t {
  const char* type = NULL;
  children_layouter_to_string_t to_string = NULL;
  children_layouter_layout_t layout = NULL;
  children_layouter_is_valid_t is_valid = NULL;
  children_layouter_get_param_t get_param = NULL;
  children_layouter_set_param_t set_param = NULL;
  children_layouter_clone_t clone = NULL;
  children_layouter_destroy_t destroy = NULL;
} children_layouter_vtable_t;

struct _children_layouter_t {
  // In the default kind this is also the buffer that to_string writes into, so the text it returns
  // stays valid only until the next call that changes it.
  str_t params;
  const children_layouter_vtable_t* vt;
};

const char* children_layouter_to_string(children_layouter_t* layouter);
ret_t children_layouter_layout(children_layouter_t* layouter, widget_t* widget);
ret_t children_layouter_get_param(children_layouter_t* layouter, const char* name, value_t* v);
ret_t children_layouter_set_param(children_layouter_t* layouter, const char* name,
                                  const value_t* v);
ret_t children_layouter_set_param_str(children_layouter_t* layouter, const char* name,
                                      const char* value);
int32_t children_layouter_get_param_int(children_layouter_t* layouter, const char* name,
                                        int32_t defval);
float children_layouter_get_param_float(children_layouter_t* layouter, const char* name,
                                        float defval);
bool children_layouter_is_valid(children_layouter_t* layouter);
children_layouter_t* children_layouter_clone(children_layouter_t* layouter);
ret_t children_layouter_destroy(children_layouter_t* layouter);
