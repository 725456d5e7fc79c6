/*
 * Each call below forwards to one process-wide manager held in a static pointer. idle_manager_set
 * must run first, because the pointer is passed through unchecked and each manager function
 * answers 0, NULL, false or RET_BAD_PARAMS for NULL. idle_queue_ex is the exception: it does not
 * touch the manager. It packs the callback into a request record for the main loop, whose
 * UI-thread step later calls idle_add and attaches the destroy hook.
 */
#include "core/idle.h"

#include "core/main_loop.h"

static idle_manager_t* s_idle_manager = NULL;

idle_manager_t* idle_manager(void) {
  return s_idle_manager;
}

ret_t idle_manager_set(idle_manager_t* m) {
  s_idle_manager = m;
  return RET_OK;
}

uint32_t idle_add(idle_func_t on_idle, void* ctx) {
  return idle_manager_add(s_idle_manager, on_idle, ctx);
}

uint32_t idle_add_with_type(idle_func_t on_idle, void* ctx, uint16_t type) {
  return idle_manager_add_with_type(s_idle_manager, on_idle, ctx, type);
}

ret_t idle_remove(uint32_t id) {
  return idle_manager_remove(s_idle_manager, id);
}

ret_t idle_remove_all_by_ctx(void* ctx) {
  return idle_manager_remove_all_by_ctx(s_idle_manager, ctx);
}

ret_t idle_remove_all_by_ctx_and_type(uint16_t type, void* ctx) {
  return idle_manager_remove_all_by_ctx_and_type(s_idle_manager, type, ctx);
}

idle_info_t* idle_find(uint32_t id) {
  return idle_manager_find(s_idle_manager, id);
}

bool idle_exist(idle_func_t on_idle, void* ctx) {
  return idle_manager_exist(s_idle_manager, on_idle, ctx);
}

uint32_t idle_count(void) {
  return idle_manager_count(s_idle_manager);
}

ret_t idle_dispatch(void) {
  return idle_manager_dispatch(s_idle_manager);
}

// The hook is stored after the idle exists, so an idle that ended before this call never gets it.
// An unknown id or id 0 gives RET_BAD_PARAMS.
ret_t idle_set_on_destroy(uint32_t id, ve_destroy_t on_destroy, void* on_destroy_ctx) {
  idle_info_t* idle = idle_find(id);
  return_value_if_fail(idle != NULL, RET_BAD_PARAMS);
  idle->on_destroy = on_destroy;
  idle->on_destroy_ctx = on_destroy_ctx;
  return RET_OK;
}

ret_t idle_queue_ex(idle_func_t on_idle, void* ctx, ve_destroy_t on_destroy,
                    void* on_destroy_ctx) {
  event_queue_req_t r;
  // Zeroing first leaves every field of the request union that is not set below at zero. ctx
  // travels as the event target, which the main loop's add_idle hands to idle_add as the idle's
  // ctx.
  memset(&r, 0, sizeof(r));
  r.add_idle.e = event_init(REQ_ADD_IDLE, ctx);
  r.add_idle.func = on_idle;
  r.add_idle.on_destroy = on_destroy;
  r.add_idle.on_destroy_ctx = on_destroy_ctx;
  return main_loop_queue_event(main_loop(), &r);
}

ret_t idle_queue(idle_func_t on_idle, void* ctx) {
  return idle_queue_ex(on_idle, ctx, NULL, NULL);
}
