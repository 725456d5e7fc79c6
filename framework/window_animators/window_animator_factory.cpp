/*
 * Keeps one process-wide factory pointer and builds window animators by looking up a creator under
 * the descriptor's name in the factory's creators array. A factory is a zeroed allocation that is
 * then initialised. window_animator_register_builtins adds the built-in kinds to whichever factory
 * is set at that moment, so window_animator_factory_set must come first. create_animator passes
 * the open flag and the parsed arguments to the creator it finds, and the creator reads any
 * parameters it needs. deinit releases the array, and destroy also frees the block.
 */
#include "framework/window_animators/window_animator_factory.h"

#include "core/mem.h"
#include "framework/layout/creator_item.h"
#include "framework/window_animators/window_animator_kinds.h"

namespace {

window_animator_factory_t* s_factory = NULL;

// Registration order is part of the contract: "top_to_bottom" and "bottom_to_top" are the
// older names of popdown and popup.
const struct {
  const char* name;
  window_animator_create_t create;
} BUILTINS[] = {
    {"htranslate", window_animator_htranslate_create},
    {"vtranslate", window_animator_vtranslate_create},
    {"fade", window_animator_fade_create},
    {"center_scale", window_animator_center_scale_create},
    {"top_to_bottom", window_animator_popdown_create},
    {"bottom_to_top", window_animator_popup_create},
    {"popdown", window_animator_popdown_create},
    {"popup", window_animator_popup_create},
    {"slide_up", window_animator_slide_up_create},
    {"slide_down", window_animator_slide_down_create},
    {"slide_left", window_animator_slide_left_create},
    {"slide_right", window_animator_slide_right_create},
};

}  // namespace

// Returns the last factory set, or NULL before any has been set.
window_animator_factory_t* window_animator_factory(void) { return s_factory; }

ret_t window_animator_factory_set(window_animator_factory_t* factory) {
  // The previous factory is not destroyed here, and its owner remains responsible for it.
  s_factory = factory;
  return RET_OK;
}

window_animator_factory_t* window_animator_factory_create(void) {
  auto* factory = VE_ZALLOC(window_animator_factory_t);
  return_value_if_fail(factory != NULL, NULL);
  // If initialisation fails, the block is freed here so that no half-made factory is returned.
  if (window_animator_factory_init(factory) == NULL) {
    ve_mem_free(factory);
    return NULL;
  }
  return factory;
}

window_animator_factory_t* window_animator_factory_init(window_animator_factory_t* factory) {
  return_value_if_fail(factory != NULL, NULL);
  return creators_init<window_animator_create_t>(&factory->creators) != NULL ? factory : NULL;
}

ret_t window_animator_factory_register(window_animator_factory_t* factory, const char* name,
                                       window_animator_create_t create) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return creators_register(&factory->creators, name, create);
}

window_animator_t* window_animator_factory_create_animator(window_animator_factory_t* factory,
                                                           bool open, ve_object_t* args) {
  // args->name is the kind. A name with no registered creator gives NULL.
  return_value_if_fail(factory != NULL && args != NULL && args->name != NULL, NULL);
  auto create = creators_find<window_animator_create_t>(&factory->creators, args->name);
  return create != NULL ? create(open, args) : NULL;
}

ret_t window_animator_factory_deinit(window_animator_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  return darray_deinit(&factory->creators);
}

ret_t window_animator_factory_destroy(window_animator_factory_t* factory) {
  return_value_if_fail(factory != NULL, RET_BAD_PARAMS);
  // The array must be released before the block that holds it is freed.
  window_animator_factory_deinit(factory);
  ve_mem_free(factory);
  return RET_OK;
}

ret_t window_animator_register_builtins(void) {
  // When no factory is set, every registration fails its guard. The result is RET_OK in any case.
  for (const auto& kind : BUILTINS) {
    window_animator_factory_register(s_factory, kind.name, kind.create);
  }
  return RET_OK;
}
