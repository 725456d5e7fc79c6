// The widget spine: building and freeing a tree of 1,000 widgets, a property by name on a
// widget carrying 20 custom properties, and an event through 10 handlers. Each runs beside its
// baseline: a plain tree of C++ nodes, the property bag the widget keeps its custom properties
// in, and the bare emitter. Block counts come from the toolkit allocator's statistics.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/emitter.h"
#include "core/mem.h"
#include "core/object_default.h"
#include "framework/widget/widget.h"

namespace {

const int TREE_WIDGETS = 1000;
// Children are filled breadth first: widget i hangs under all[(i - 1) / 10]. Widgets 1 to 10 go
// under the root, 11 to 20 under widget 1, 21 to 30 under widget 2, and so on.
const int TREE_FANOUT = 10;  // children per widget, filled breadth first
const int CUSTOM_PROPS = 20;
const int HANDLERS = 10;

// Reaches the standard allocator's counters through the out-of-memory allocator that
// ve_mem_get_allocator returns. The two casts require exactly that layering to be installed.
mem_allocator_std_t* allocator_stats() {
  return (mem_allocator_std_t*)((mem_allocator_oom_t*)ve_mem_get_allocator())->impl;
}

// Live blocks of the toolkit allocator and the peak reached since start-up.
struct block_counts_t {
  uint32_t used;
  uint32_t peak;
};

block_counts_t block_counts() {
  mem_allocator_std_t* std = allocator_stats();
  // Each counter is an atomic loaded on its own, so the pair is two separate reads rather than one
  // snapshot.
  return {std->used_nr.load(), std->max_used_nr.load()};
}

// A tree of 1,000 widgets: each widget gets up to 10 children, breadth first.
widget_t* build_tree() {
  // Every widget is kept in creation order, so a new widget's parent is found by index without
  // walking the tree.
  std::vector<widget_t*> all;
  all.reserve(TREE_WIDGETS);
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 800, 480);
  all.push_back(root);
  for (int i = 1; i < TREE_WIDGETS; i++) {
    widget_t* parent = all[(i - 1) / TREE_FANOUT];
    // Positions wrap to stay inside the 800 x 480 root. For example, i = 95 is placed at (15, 47).
    all.push_back(widget_create(parent, widget_base_vt(), i % 80, i % 48, 10, 10));
  }
  return root;
}

// The baseline counterpart of a widget: geometry and owned children only, with no properties,
// style or events.
struct node_t {
  int32_t x, y, w, h;
  std::vector<std::unique_ptr<node_t>> children;
};

std::unique_ptr<node_t> build_nodes() {
  std::vector<node_t*> all;
  all.reserve(TREE_WIDGETS);
  auto root = std::make_unique<node_t>();
  all.push_back(root.get());
  for (int i = 1; i < TREE_WIDGETS; i++) {
    node_t* parent = all[(i - 1) / TREE_FANOUT];
    // Growing a parent's children vector moves only the unique_ptrs, not the nodes, so the raw
    // pointers kept in all stay valid.
    parent->children.push_back(std::make_unique<node_t>(node_t{i % 80, i % 48, 10, 10, {}}));
    all.push_back(parent->children.back().get());
  }
  return root;
}

void BM_WidgetTreeCreateDestroy(benchmark::State& state) {
  // The baseline is taken once, outside the loop. Each iteration's difference is read while its
  // tree is still alive, and the last iteration's value is the one reported.
  block_counts_t before = block_counts();
  uint32_t blocks_per_tree = 0;
  for (auto _ : state) {
    widget_t* root = build_tree();
    blocks_per_tree = block_counts().used - before.used;
    widget_destroy_sync(root);
  }
  state.SetItemsProcessed(state.iterations() * TREE_WIDGETS);
  state.counters["blocks_per_tree"] = blocks_per_tree;
  // The count is read after every tree has been destroyed. Anything above zero is blocks that
  // widget_destroy_sync left behind.
  state.counters["blocks_left"] = block_counts().used - before.used;
}

void BM_BaselineNodeTreeCreateDestroy(benchmark::State& state) {
  for (auto _ : state) {
    auto root = build_nodes();
    // Keeps the build from being dropped. The whole tree is freed recursively when root leaves
    // scope at the end of each iteration.
    benchmark::DoNotOptimize(root.get());
  }
  state.SetItemsProcessed(state.iterations() * TREE_WIDGETS);
}

std::vector<std::string> custom_names() {
  std::vector<std::string> names;
  char buf[32];
  for (int i = 0; i < CUSTOM_PROPS; i++) {
    // Because 7 and 20 share no factor, i * 7 % 20 visits each of 0 to 19 exactly once, in the
    // order 00, 07, 14, 01, 08 and so on. The names are therefore distinct but not inserted in
    // sorted order.
    snprintf(buf, sizeof(buf), "channel_%02d", (i * 7) % CUSTOM_PROPS);
    names.push_back(buf);
  }
  return names;
}

// Sets one custom property and reads it back, cycling through the 20 names.
template <class Set, class Get>
void run_set_get(benchmark::State& state, Set set, Get get) {
  std::vector<std::string> names = custom_names();
  block_counts_t before = block_counts();
  int i = 0;
  // Each iteration writes one name and reads that same name back. The counters show whether
  // overwriting an existing property allocated anything that stayed alive, or raised the peak.
  for (auto _ : state) {
    const char* name = names[i].c_str();
    set(name, i);
    benchmark::DoNotOptimize(get(name));
    i = (i + 1) % CUSTOM_PROPS;
  }
  block_counts_t after = block_counts();
  state.SetItemsProcessed(state.iterations());
  state.counters["blocks_left"] = after.used - before.used;
  state.counters["peak_growth"] = after.peak - before.peak;
}

void BM_WidgetCustomPropSetGet(benchmark::State& state) {
  widget_t* w = widget_create(NULL, widget_base_vt(), 0, 0, 10, 10);
  // All 20 properties exist before measuring, so every measured set replaces a value instead of
  // adding an entry.
  for (const std::string& name : custom_names()) widget_set_prop_int(w, name.c_str(), 0);
  run_set_get(
      state, [&](const char* name, int i) { widget_set_prop_int(w, name, i); },
      [&](const char* name) { return widget_get_prop_int(w, name, 0); });
  widget_destroy_sync(w);
}

void BM_BaselineObjectDefaultSetGet(benchmark::State& state) {
  ve_object_t* obj = object_default_create();
  for (const std::string& name : custom_names()) ve_object_set_prop_int(obj, name.c_str(), 0);
  run_set_get(
      state, [&](const char* name, int i) { ve_object_set_prop_int(obj, name, i); },
      [&](const char* name) { return ve_object_get_prop_int(obj, name, 0); });
  ve_object_unref(obj);
}

ret_t count_event(void* ctx, event_t*) {
  (*(int64_t*)ctx)++;
  return RET_OK;
}

template <class Dispatch>
void run_dispatch(benchmark::State& state, Dispatch dispatch) {
  block_counts_t before = block_counts();
  // The dispatch result is passed to DoNotOptimize so the call cannot be removed.
  for (auto _ : state) benchmark::DoNotOptimize(dispatch());
  state.SetItemsProcessed(state.iterations());
  state.counters["blocks_left"] = block_counts().used - before.used;
  state.counters["peak_growth"] = block_counts().peak - before.peak;
}

void BM_WidgetDispatchTenHandlers(benchmark::State& state) {
  widget_t* w = widget_create(NULL, widget_base_vt(), 0, 0, 10, 10);
  int64_t calls = 0;
  for (int i = 0; i < HANDLERS; i++) widget_on(w, EVT_CLICK, count_event, &calls);
  run_dispatch(state, [&] {
    // The event is built inside the lambda, so its construction is part of each measured dispatch.
    event_t e = event_init(EVT_CLICK, w);
    return widget_dispatch(w, &e);
  });
  // Reading calls after the loop keeps the handlers' increments from being optimized away.
  benchmark::DoNotOptimize(calls);
  widget_destroy_sync(w);
}

void BM_BaselineEmitterTenHandlers(benchmark::State& state) {
  emitter_t* emitter = emitter_create();
  int64_t calls = 0;
  for (int i = 0; i < HANDLERS; i++) emitter_on(emitter, EVT_CLICK, count_event, &calls);
  run_dispatch(state, [&] {
    event_t e = event_init(EVT_CLICK, emitter);
    return emitter_dispatch(emitter, &e);
  });
  benchmark::DoNotOptimize(calls);
  emitter_destroy(emitter);
}

}  // namespace

BENCHMARK(BM_WidgetTreeCreateDestroy);
BENCHMARK(BM_BaselineNodeTreeCreateDestroy);
BENCHMARK(BM_WidgetCustomPropSetGet);
BENCHMARK(BM_BaselineObjectDefaultSetGet);
BENCHMARK(BM_WidgetDispatchTenHandlers);
BENCHMARK(BM_BaselineEmitterTenHandlers);
