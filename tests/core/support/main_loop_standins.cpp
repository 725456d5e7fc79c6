/*
 * Gives weak definitions of the idle, timer and event-source calls the main loop makes, so main
 * loop tests link without those units. Each add or set_on_destroy call is recorded in
 * g_main_loop_standins and answered with its next_id. Manager creation and destruction are counted
 * so a test can check they balance, dispatches and source additions are counted, and idle and
 * timer sources are built as objects through ve_object_create so the loop can release them.
 */
#include "main_loop_standins.h"

#include "core/object.h"

main_loop_standins_t g_main_loop_standins;

// Only its address matters; the default manager hands out the same static instance each time.
struct _event_source_manager_t {
  int unused;
};

// Zeroed and as large as an object head: once the real ve_object_unref is linked it reads the
// head and refuses a source without a class record.
struct _event_source_t {
  alignas(8) unsigned char head[128];
};

typedef struct _ve_object_t ve_object_t;
typedef struct _idle_manager_t idle_manager_t;
typedef struct _timer_manager_t timer_manager_t;

namespace {
event_source_manager_t s_manager;
// Class record naming the type and a bare object size, with every callback NULL.
const object_vtable_t s_source_vtable = {
    .type = "event_source",
    .desc = "event_source",
    .size = sizeof(ve_object_t),
    .on_destroy = nullptr,
    .compare = nullptr,
    .get_prop = nullptr,
    .set_prop = nullptr,
    .remove_prop = nullptr,
    .foreach_prop = nullptr,
    .can_exec = nullptr,
    .exec = nullptr,
    .clone = nullptr,
};

// The loop drops its creating reference once the manager holds the source.
event_source_t* create_source(void) {
  return (event_source_t*)ve_object_create(&s_source_vtable);
}
}  // namespace

#define STANDIN __attribute__((weak))

STANDIN uint32_t idle_add(idle_func_t on_idle, void* ctx) {
  // Function pointers are kept as void* so idle and timer calls share one record type; idle calls
  // store duration 0.
  g_main_loop_standins.idle_adds.push_back({(void*)on_idle, ctx, 0});
  // next_id is returned without being advanced, so every add reports the same id until a test sets
  // another.
  return g_main_loop_standins.next_id;
}

STANDIN ret_t idle_set_on_destroy(uint32_t id, ve_destroy_t on_destroy, void* ctx) {
  g_main_loop_standins.idle_on_destroys.push_back({id, on_destroy, ctx});
  return RET_OK;
}

STANDIN uint32_t timer_add(timer_func_t on_timer, void* ctx, uint32_t duration_ms) {
  g_main_loop_standins.timer_adds.push_back({(void*)on_timer, ctx, duration_ms});
  return g_main_loop_standins.next_id;
}

STANDIN ret_t timer_set_on_destroy(uint32_t id, ve_destroy_t on_destroy, void* ctx) {
  g_main_loop_standins.timer_on_destroys.push_back({id, on_destroy, ctx});
  return RET_OK;
}

// These NULL managers are handed to the source creators below, which ignore them.
STANDIN idle_manager_t* idle_manager(void) { return nullptr; }
STANDIN timer_manager_t* timer_manager(void) { return nullptr; }

STANDIN event_source_manager_t* event_source_manager_default_create(void) {
  // Rises here and falls in destroy, so a zero count after a test means every created manager was
  // destroyed.
  g_main_loop_standins.managers_alive++;
  return &s_manager;
}

STANDIN ret_t event_source_manager_add(event_source_manager_t*, event_source_t*) {
  g_main_loop_standins.sources_added++;
  return RET_OK;
}

STANDIN ret_t event_source_manager_remove(event_source_manager_t*, event_source_t*) {
  return RET_OK;
}

STANDIN ret_t event_source_manager_remove_by_tag(event_source_manager_t*, void*) {
  return RET_OK;
}

STANDIN ret_t event_source_manager_dispatch(event_source_manager_t* m) {
  // Only dispatch checks its argument, so a test can see a NULL manager refused.
  if (m == nullptr) return RET_BAD_PARAMS;
  g_main_loop_standins.dispatches++;
  return RET_OK;
}

STANDIN ret_t event_source_manager_destroy(event_source_manager_t*) {
  g_main_loop_standins.managers_alive--;
  return RET_OK;
}

STANDIN event_source_t* event_source_idle_create(idle_manager_t*) { return create_source(); }
STANDIN event_source_t* event_source_timer_create(timer_manager_t*) { return create_source(); }
