#pragma once
// A list of idle callbacks. Each dispatch pass calls every idle once, in the order they were
// added; UI thread only, nothing is locked.
#include "core/idle_info.h"
#include "core/slist.h"

struct _idle_manager_t {
  slist_t idles;  // of idle_info_t*, in the order added
  uint32_t next_id;
  uint32_t dispatch_times;  // number of the current pass
};

idle_manager_t* idle_manager_create(void);
idle_manager_t* idle_manager_init(idle_manager_t* m);
ret_t idle_manager_deinit(idle_manager_t* m);
ret_t idle_manager_destroy(idle_manager_t* m);
ret_t idle_manager_remove_all(idle_manager_t* m);

uint32_t idle_manager_add(idle_manager_t* m, idle_func_t on_idle, void* ctx);
uint32_t idle_manager_add_with_type(idle_manager_t* m, idle_func_t on_idle, void* ctx,
                                    uint16_t type);
// Fails (0) when an idle already has id.
uint32_t idle_manager_add_with_id(idle_manager_t* m, uint32_t id, idle_func_t on_idle, void* ctx);
uint32_t idle_manager_add_idle(idle_manager_t* m, uint32_t id, idle_func_t on_idle, void* ctx,
                               uint16_t type, bool check_in_use);
uint32_t idle_manager_get_next_id(idle_manager_t* m);
idle_info_t* idle_manager_find(idle_manager_t* m, uint32_t id);

ret_t idle_manager_remove(idle_manager_t* m, uint32_t id);
ret_t idle_manager_remove_all_by_ctx(idle_manager_t* m, void* ctx);
ret_t idle_manager_remove_all_by_ctx_and_type(idle_manager_t* m, uint16_t type, void* ctx);
bool idle_manager_exist(idle_manager_t* m, idle_func_t on_idle, void* ctx);
uint32_t idle_manager_count(idle_manager_t* m);
ret_t idle_manager_append(idle_manager_t* m, idle_info_t* idle);

ret_t idle_manager_dispatch(idle_manager_t* m);
// Calls the first idle not yet called in pass: RET_DONE when there is none.
ret_t idle_manager_dispatch_one(idle_manager_t* m, uint32_t pass);
