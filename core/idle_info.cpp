/*
 * Idle callbacks are built here as reference-counted objects and run one call at a time. Creation
 * fills the callback fields and, given a manager, stores the id and appends the idle to that
 * manager's list, which keeps the creation reference. The object's destroy hook forwards to
 * idle_info_on_destroy, so the user's on_destroy runs when the last reference goes, whichever path
 * removed the idle. The compare and dummy-key helpers instantiate the shared id_list templates for
 * idle_info_t.
 */
#include "core/idle_info.h"

#include "core/id_list.h"
#include "core/object_class.h"
#include "core/idle_manager.h"

static ret_t idle_info_object_on_destroy(ve_object_t* obj) {
  return idle_info_on_destroy(IDLE_INFO(obj));
}

static const object_vtable_t s_idle_info_vtable =
    object_class_of("idle_info", sizeof(idle_info_t), idle_info_object_on_destroy);

idle_info_t* idle_info_create(idle_manager_t* m, uint32_t id, idle_func_t on_idle, void* ctx,
                              uint16_t type) {
  idle_info_t* idle = IDLE_INFO(ve_object_create(&s_idle_info_vtable));
  return_value_if_fail(idle != NULL, NULL);
  idle->on_idle = on_idle;
  idle->ctx = ctx;
  idle->type = type;
  if (m == NULL) return idle;

  idle->id = id;
  // Id 0 is refused because the lists use 0 for none. On either failure the creation reference is
  // dropped, and the caller gets NULL.
  if (id == 0 || idle_manager_append(m, idle) != RET_OK) {
    ve_object_unref(VE_OBJECT(idle));
    return NULL;
  }
  return idle;
}

// busy blocks a nested dispatch from re-entering while the callback runs. Setting dispatch_times
// to pass makes idle_info_is_available skip this idle for the rest of the pass, even when the
// callback answers RET_REPEAT.
ret_t idle_info_on_idle(idle_info_t* idle, uint32_t pass) {
  return_value_if_fail(idle != NULL && idle->on_idle != NULL, RET_BAD_PARAMS);
  return_value_if_fail(!idle->busy, RET_BUSY);
  idle->busy = 1;
  idle->dispatch_times = pass;
  ret_t ret = idle->on_idle(idle);
  idle->busy = 0;
  return ret;
}

bool idle_info_is_available(idle_info_t* idle, uint32_t pass) {
  return idle != NULL && !idle->busy && idle->dispatch_times != pass;
}

ret_t idle_info_on_destroy(idle_info_t* idle) {
  return_value_if_fail(idle != NULL, RET_BAD_PARAMS);
  if (idle->on_destroy != NULL) idle->on_destroy(idle);
  return RET_OK;
}

int idle_info_compare_by_id(const void* a, const void* b) {
  return id_list_compare_by_id<idle_info_t>(a, b);
}

int idle_info_compare_by_ctx(const void* a, const void* ctx) {
  return id_list_compare_by_ctx<idle_info_t>(a, ctx);
}

int idle_info_compare_by_ctx_and_type(const void* a, const void* key) {
  return id_list_compare_by_ctx_and_type<idle_info_t>(a, key);
}

idle_info_t* idle_info_init_dummy(idle_info_t* idle, uint32_t id) {
  return id_list_init_dummy(idle, id);
}

idle_info_t* idle_info_init_dummy_with_ctx_and_type(idle_info_t* idle, uint16_t type, void* ctx) {
  return id_list_init_dummy_with_ctx_and_type(idle, type, ctx);
}

idle_info_t* idle_info_cast(idle_info_t* idle) {
  return idle;
}
