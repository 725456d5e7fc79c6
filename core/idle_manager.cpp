/*
 * Idles are kept in an slist in the order added, with ids handed out by a counter that starts at
 * 1. Adding goes through idle_manager_add_idle into idle_info_create, which appends the idle back
 * here through idle_manager_append. Removal by id, ctx or type drops the list's reference, and the
 * idle's on_destroy runs with the last one. Dispatch numbers each pass and calls idles one at a
 * time through dispatch_one, which rescans from the list head after each call because callbacks
 * may add or remove idles.
 */
#include "core/idle_manager.h"

#include "core/id_list.h"
#include "core/log.h"
#include "core/mem.h"

idle_manager_t* idle_manager_create(void) {
  idle_manager_t* m = VE_ZALLOC(idle_manager_t);
  return_value_if_fail(m != NULL, NULL);
  return idle_manager_init(m);
}

idle_manager_t* idle_manager_init(idle_manager_t* m) {
  return_value_if_fail(m != NULL, NULL);
  // Ids start at 1 because 0 is the failure value every add returns.
  m->next_id = 1;
  id_list_init<idle_info_t>(&m->idles);
  return m;
}

ret_t idle_manager_deinit(idle_manager_t* m) {
  // Removing every idle drops the list's references, so each pending idle's on_destroy can run
  // here.
  return idle_manager_remove_all(m);
}

ret_t idle_manager_destroy(idle_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  idle_manager_deinit(m);
  VE_FREE(m);
  return RET_OK;
}

ret_t idle_manager_remove_all(idle_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return slist_remove_all(&m->idles);
}

uint32_t idle_manager_add(idle_manager_t* m, idle_func_t on_idle, void* ctx) {
  return idle_manager_add_with_type(m, on_idle, ctx, IDLE_INFO_NORMAL);
}

uint32_t idle_manager_add_with_type(idle_manager_t* m, idle_func_t on_idle, void* ctx,
                                    uint16_t type) {
  return_value_if_fail(m != NULL, 0);
  // No in-use check is needed, because id_list_next_id already skips 0 and live ids. check_in_use
  // matters only for an id the caller chose.
  uint32_t id = idle_manager_get_next_id(m);
  return idle_manager_add_idle(m, id, on_idle, ctx, type, false);
}

uint32_t idle_manager_add_with_id(idle_manager_t* m, uint32_t id, idle_func_t on_idle,
                                  void* ctx) {
  return idle_manager_add_idle(m, id, on_idle, ctx, IDLE_INFO_NORMAL, true);
}

uint32_t idle_manager_add_idle(idle_manager_t* m, uint32_t id, idle_func_t on_idle, void* ctx,
                               uint16_t type, bool check_in_use) {
  return_value_if_fail(m != NULL && on_idle != NULL, 0);
  // With check_in_use, a duplicate id answers 0 before anything is created. Without it, the caller
  // is relied on for a free id.
  return_value_if_fail(!check_in_use || idle_manager_find(m, id) == NULL, 0);
  idle_info_t* idle = idle_info_create(m, id, on_idle, ctx, type);
  return idle != NULL ? idle->id : 0;
}

uint32_t idle_manager_get_next_id(idle_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  return id_list_next_id<idle_info_t>(&m->idles, &m->next_id);
}

idle_info_t* idle_manager_find(idle_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL, NULL);
  return id_list_find<idle_info_t>(&m->idles, id);
}

ret_t idle_manager_remove(idle_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return id_list_remove<idle_info_t>(&m->idles, id);
}

ret_t idle_manager_remove_all_by_ctx(idle_manager_t* m, void* ctx) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return id_list_remove_all_by_ctx<idle_info_t>(&m->idles, ctx);
}

ret_t idle_manager_remove_all_by_ctx_and_type(idle_manager_t* m, uint16_t type, void* ctx) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return id_list_remove_all_by_ctx_and_type<idle_info_t>(&m->idles, type, ctx);
}

bool idle_manager_exist(idle_manager_t* m, idle_func_t on_idle, void* ctx) {
  return_value_if_fail(m != NULL, false);
  // A linear scan that matches the callback and ctx together; id and type play no part.
  for (slist_node_t* node = m->idles.first; node != NULL; node = node->next) {
    const idle_info_t* idle = (const idle_info_t*)node->data;
    if (idle->on_idle == on_idle && idle->ctx == ctx) return true;
  }
  return false;
}

uint32_t idle_manager_count(idle_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  return slist_size(&m->idles);
}

ret_t idle_manager_append(idle_manager_t* m, idle_info_t* idle) {
  return_value_if_fail(m != NULL && idle != NULL, RET_BAD_PARAMS);
  return slist_append(&m->idles, idle);
}

ret_t idle_manager_dispatch(idle_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Pre-increment gives each pass a new number. For example, on pass 3 an idle that last ran in
  // pass 2 has dispatch_times 2 and is called again, while one already called in pass 3 is
  // skipped.
  uint32_t pass = ++m->dispatch_times;
  while (idle_manager_dispatch_one(m, pass) == RET_OK) {
    // A callback that ran a nested main loop has had its own pass meanwhile; the idles this
    // pass has not called yet wait for the next one.
    if (m->dispatch_times != pass) {
      log_debug("abort dispatch because sub main loop\n");
      break;
    }
  }
  return RET_OK;
}

ret_t idle_manager_dispatch_one(idle_manager_t* m, uint32_t pass) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Each call scans from the head, since the previous callback may have changed the list. Idles
  // already called in this pass, or still running, are skipped.
  idle_info_t* idle = id_list_first_available(&m->idles, pass, idle_info_is_available);
  return_value_if_fail(idle != NULL, RET_DONE);
  // The reference keeps the idle alive while its callback removes it.
  return_value_if_fail(ve_object_ref(VE_OBJECT(idle)) != NULL, RET_BAD_PARAMS);
  // Any result other than RET_REPEAT removes the idle by object identity. If the callback already
  // removed it, this finds nothing.
  if (idle_info_on_idle(idle, pass) != RET_REPEAT) {
    id_list_remove_object(&m->idles, idle);
  }
  // This release comes only after the callback has returned. When the idle was removed, it is the
  // last reference, so the idle and its on_destroy are finished here.
  ve_object_unref(VE_OBJECT(idle));
  return RET_OK;
}
