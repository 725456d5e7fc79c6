#include "core/idle_info.h"

#include "core/idle_manager.h"

static ret_t idle_info_object_on_destroy(ve_object_t* obj) {
  return idle_info_on_destroy(IDLE_INFO(obj));
}

static const object_vtable_t s_idle_info_vtable = {
    .type = "idle_info",
    .desc = "idle_info",
    .size = sizeof(idle_info_t),
    .on_destroy = idle_info_object_on_destroy,
    .compare = NULL,
    .get_prop = NULL,
    .set_prop = NULL,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

idle_info_t* idle_info_create(idle_manager_t* m, uint32_t id, idle_func_t on_idle, void* ctx,
                              uint16_t type) {
  idle_info_t* idle = IDLE_INFO(ve_object_create(&s_idle_info_vtable));
  return_value_if_fail(idle != NULL, NULL);
  idle->on_idle = on_idle;
  idle->ctx = ctx;
  idle->type = type;
  if (m == NULL) return idle;

  idle->id = id;
  if (id == 0 || idle_manager_append(m, idle) != RET_OK) {
    ve_object_unref(VE_OBJECT(idle));
    return NULL;
  }
  return idle;
}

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
  uint32_t x = ((const idle_info_t*)a)->id;
  uint32_t y = ((const idle_info_t*)b)->id;
  return x < y ? -1 : (x > y ? 1 : 0);
}

int idle_info_compare_by_ctx(const void* a, const void* ctx) {
  return ve_pointer_compare(((const idle_info_t*)a)->ctx, ctx);
}

int idle_info_compare_by_ctx_and_type(const void* a, const void* key) {
  const idle_info_t* idle = (const idle_info_t*)a;
  const idle_info_t* k = (const idle_info_t*)key;
  if (idle->type != k->type) return -1;
  return ve_pointer_compare(idle->ctx, k->ctx);
}

idle_info_t* idle_info_init_dummy(idle_info_t* idle, uint32_t id) {
  return_value_if_fail(idle != NULL, NULL);
  memset(idle, 0, sizeof(*idle));
  idle->id = id;
  return idle;
}

idle_info_t* idle_info_init_dummy_with_ctx_and_type(idle_info_t* idle, uint16_t type, void* ctx) {
  return_value_if_fail(idle != NULL, NULL);
  memset(idle, 0, sizeof(*idle));
  idle->type = type;
  idle->ctx = ctx;
  return idle;
}

idle_info_t* idle_info_cast(idle_info_t* idle) {
  return idle;
}
