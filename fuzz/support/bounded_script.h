#pragma once
// Runs arbitrary scripts so that every input ends quickly whatever it asks for: sleep_ms does
// not sleep, a run stops after a budget of calls (each costing its arguments too), loops end
// after the engine's budget of rounds (a fuzz build's own), and memory is capped. Shared by the
// script fuzz targets, which differ in the modules they register.
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/mem.h"
#include "core/object_default.h"
#include "script/vscript.h"
#include "script/vscript_priv.h"

namespace bounded_script {

// What a run's calls may cost: a call costs one and one for each of its arguments, so that a
// call of a hundred arguments in a loop spends the budget as fast as the work it does.
const uint32_t CALL_BUDGET = 5000;
// Live bytes of the whole process beyond which allocations fail, as memory running out would.
const uint32_t MEMORY_CAP = 64u << 20;

inline uint32_t s_calls_cost = 0;
inline vscript_func_t s_sleep = NULL;
inline mem_allocator_t* s_real = NULL;
inline mem_allocator_std_t* s_std = NULL;

inline bool fits(uint32_t size) {
  return size < MEMORY_CAP && s_std->used_size.load() + size < MEMORY_CAP;
}

inline void* capped_alloc(mem_allocator_t*, uint32_t size, const char* func, uint32_t line) {
  return fits(size) ? mem_allocator_alloc(s_real, size, func, line) : NULL;
}

inline void* capped_realloc(mem_allocator_t*, void* ptr, uint32_t size, const char* func,
                            uint32_t line) {
  if (size != 0 && !fits(size)) return NULL;
  return mem_allocator_realloc(s_real, ptr, size, func, line);
}

inline void capped_free(mem_allocator_t*, void* ptr) { mem_allocator_free(s_real, ptr); }
inline ret_t capped_dump(mem_allocator_t*) { return RET_OK; }
inline ret_t capped_destroy(mem_allocator_t*) { return RET_OK; }

inline const mem_allocator_vtable_t s_capped_vtable = {
    .alloc = capped_alloc,
    .realloc = capped_realloc,
    .free = capped_free,
    .dump = capped_dump,
    .destroy = capped_destroy,
};
inline mem_allocator_t s_capped = {&s_capped_vtable};

inline ret_t quiet_out_of_memory(void*, uint32_t, uint32_t) { return RET_OK; }

// Calls resolved only when they run are checked by the name they will get.
inline const vscript_builtin_t* late_builtin(const vscript_func_call_t* call) {
  if (call->kind != VSCRIPT_CALL_UNRESOLVED || call->name == NULL) return NULL;
  const char* dot = strchr(call->name, '.');
  return vscript_builtin_find(dot != NULL ? dot + 1 : call->name);
}

inline ret_t bounded_exec_func(vscript_t* vscript, const char*, vscript_func_call_t* call,
                               value_t* result) {
  s_calls_cost += 1 + call->args.size;
  if (s_calls_cost > CALL_BUDGET) {
    vscript->returned = 1;  // unwinds every loop and function up to the run
    return RET_FAIL;
  }
  const vscript_builtin_t* late = late_builtin(call);
  if (late != NULL && late->func == s_sleep) return RET_OK;
  if (call->func == s_sleep && call->kind == VSCRIPT_CALL_ORDINARY) {
    value_set_bool(result, true);
    return RET_OK;
  }
  return RET_NOT_IMPL;
}

inline const vscript_hooks_t s_hooks = {.exec_func = bounded_exec_func};

// Caps memory, quiets the logs and installs the budget; true only on the first call, when the
// caller registers its modules.
inline bool setup_once() {
  if (s_real != NULL) return false;
  auto* oom = (mem_allocator_oom_t*)ve_mem_get_allocator();
  s_real = oom->impl;
  s_std = (mem_allocator_std_t*)s_real;
  oom->impl = &s_capped;
  ve_mem_set_on_out_of_memory(quiet_out_of_memory, NULL);
  log_set_level(LOG_LEVEL_ERROR);
  s_sleep = vscript_find_func(NULL, "sleep_ms", 8);
  vscript_set_hooks(&s_hooks);
  vscript_global_init();
  return true;
}

// A new budget of calls and loop rounds, before each run of a script.
inline void renew_budgets() {
  s_calls_cost = 0;
  vscript_fuzz_renew_loop_rounds();
}

inline int run(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  std::string code((const char*)data, size);
  ve_object_t* obj = object_default_create();
  vscript_t* script = vscript_create(obj, code.c_str());
  if (script != NULL) {
    for (int round = 0; round < 2; round++) {  // the second run meets calls bound at the first
      renew_budgets();
      value_t v;
      vscript_exec(script, &v);
      value_reset(&v);
    }
    vscript_destroy(script);
  }
  ve_object_unref(obj);
  return 0;
}

}  // namespace bounded_script
