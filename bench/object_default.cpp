// Setting and reading properties by name on a property bag of 100 entries, against
// std::map<std::string, value_t> doing the same work.
#include "core/object_default.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int PROP_COUNT = 100;

std::vector<std::string> make_names() {
  std::vector<std::string> names;
  char buf[32];
  for (int i = 0; i < PROP_COUNT; i++) {
    snprintf(buf, sizeof(buf), "property_%03d", (i * 37) % PROP_COUNT);
    names.push_back(buf);
  }
  return names;
}

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = make_names();
  return n;
}

ve_object_t* filled_object() {
  ve_object_t* obj = object_default_create();
  for (int i = 0; i < PROP_COUNT; i++) ve_object_set_prop_int(obj, names()[i].c_str(), i);
  return obj;
}

std::map<std::string, value_t> filled_map() {
  std::map<std::string, value_t> map;
  value_t v;
  for (int i = 0; i < PROP_COUNT; i++) map[names()[i]] = *value_set_int(&v, i);
  return map;
}

// Times op over the property names in turn; each run counts as one item.
template <class Op>
void run_over_names(benchmark::State& state, Op op) {
  int i = 0;
  for (auto _ : state) {
    op(names()[i], i);
    i = (i + 1) % PROP_COUNT;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ObjectDefaultSet(benchmark::State& state) {
  ve_object_t* obj = filled_object();
  run_over_names(state, [&](const std::string& name, int i) {
    benchmark::DoNotOptimize(ve_object_set_prop_int(obj, name.c_str(), i));
  });
  ve_object_unref(obj);
}

void BM_ObjectDefaultGet(benchmark::State& state) {
  ve_object_t* obj = filled_object();
  run_over_names(state, [&](const std::string& name, int) {
    benchmark::DoNotOptimize(ve_object_get_prop_int(obj, name.c_str(), 0));
  });
  ve_object_unref(obj);
}

// The map is keyed by std::string, so a lookup by C text builds a key as callers would.
void BM_StdMapSet(benchmark::State& state) {
  std::map<std::string, value_t> map = filled_map();
  value_t v;
  run_over_names(state, [&](const std::string& name, int i) {
    map[name.c_str()] = *value_set_int(&v, i);
    benchmark::ClobberMemory();
  });
}

void BM_StdMapGet(benchmark::State& state) {
  std::map<std::string, value_t> map = filled_map();
  run_over_names(state, [&](const std::string& name, int) {
    auto it = map.find(name.c_str());
    benchmark::DoNotOptimize(it != map.end() ? value_int(&it->second) : 0);
  });
}

// The same map searched with std::string keys already built: the map's best case.
void BM_StdMapGetPrebuiltKey(benchmark::State& state) {
  std::map<std::string, value_t> map = filled_map();
  run_over_names(state, [&](const std::string& name, int) {
    auto it = map.find(name);
    benchmark::DoNotOptimize(it != map.end() ? value_int(&it->second) : 0);
  });
}

}  // namespace

BENCHMARK(BM_ObjectDefaultSet);
BENCHMARK(BM_StdMapSet);
BENCHMARK(BM_ObjectDefaultGet);
BENCHMARK(BM_StdMapGet);
BENCHMARK(BM_StdMapGetPrebuiltKey);
