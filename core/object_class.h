#pragma once
// The class record of an object kind that needs no property or command operations.
#include "core/object.h"

constexpr object_vtable_t object_class_of(const char* type, uint32_t size,
                                          object_on_destroy_t on_destroy) {
  return object_vtable_t{
      .type = type,
      .desc = type,
      .size = size,
      .on_destroy = on_destroy,
      .compare = NULL,
      .get_prop = NULL,
      .set_prop = NULL,
      .remove_prop = NULL,
      .foreach_prop = NULL,
      .can_exec = NULL,
      .exec = NULL,
      .clone = NULL,
  };
}
