#pragma once
// The process-wide idle manager and the idle API over it. Everything but idle_queue and
// idle_queue_ex belongs to the UI thread; other threads ask the main loop to add an idle.
#include "core/idle_manager.h"

idle_manager_t* idle_manager(void);
ret_t idle_manager_set(idle_manager_t* m);

uint32_t idle_add(idle_func_t on_idle, void* ctx);
uint32_t idle_add_with_type(idle_func_t on_idle, void* ctx, uint16_t type);
ret_t idle_remove(uint32_t id);
ret_t idle_remove_all_by_ctx(void* ctx);
ret_t idle_remove_all_by_ctx_and_type(uint16_t type, void* ctx);
idle_info_t* idle_find(uint32_t id);
bool idle_exist(idle_func_t on_idle, void* ctx);
uint32_t idle_count(void);
ret_t idle_dispatch(void);
ret_t idle_set_on_destroy(uint32_t id, ve_destroy_t on_destroy, void* on_destroy_ctx);

// Any thread: the UI thread adds the idle in its next main-loop step. RET_FAIL when the main
// loop's request queue is full; the caller never learns the id.
ret_t idle_queue_ex(idle_func_t on_idle, void* ctx, ve_destroy_t on_destroy,
                    void* on_destroy_ctx);
ret_t idle_queue(idle_func_t on_idle, void* ctx);
