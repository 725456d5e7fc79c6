// array_sort and array_join from a script against table.sort and table.concat in Lua 5.4, on
// the same 100,000 pseudo-random integers. Each sort starts from a fresh unsorted copy, made
// while the clock is stopped; each result is checked.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>
#include <vector>

#include "core/log.h"
#include "core/object_array.h"
#include "core/object_default.h"
#include "script/ext/vscript_array.h"
#include "script/vscript.h"

namespace {

const uint32_t COUNT = 100000;
const uint32_t VALUE_RANGE = 1000000;

// The fixed seed makes each call return the same sequence, so both engines sort identical numbers.
std::vector<int32_t> make_numbers() {
  std::vector<int32_t> numbers(COUNT);
  uint32_t x = 12345;
  for (int32_t& n : numbers) {
    // x wraps modulo 2^32.
    x = x * 1664525u + 1013904223u;
    // The upper 24 bits are reduced modulo 1,000,000, giving values from 0 to 999,999.
    n = (int32_t)((x >> 8) % VALUE_RANGE);
  }
  return numbers;
}

// The joined text's length, from the numbers' own decimal forms.
size_t joined_length(const std::vector<int32_t>& numbers) {
  // n numbers joined by "," need n − 1 separators.
  size_t length = numbers.size() - 1;
  // snprintf with a null buffer returns the length the number would print to.
  for (int32_t n : numbers) length += (size_t)snprintf(NULL, 0, "%d", n);
  return length;
}

bool is_sorted(ve_object_t* arr) {
  object_array_t* a = object_array_cast(arr);
  // A missing array or one of the wrong length fails before the order check.
  if (a == NULL || a->size != COUNT) return false;
  for (uint32_t i = 1; i < a->size; i++) {
    if (value_int(a->items + i - 1) > value_int(a->items + i)) return false;
  }
  return true;
}

// The engine with the array module, and an array of the numbers as the object's "src".
struct Engine {
  ve_object_t* obj = NULL;
  ve_object_t* src = NULL;
  Engine() {
    log_set_level(LOG_LEVEL_ERROR);
    vscript_global_init();
    vscript_array_register();
    obj = object_default_create();
    src = object_array_create_with_capacity(COUNT);
    for (int32_t n : make_numbers()) {
      value_t v;
      value_set_int32(&v, n);
      object_array_push(src, &v);
    }
    // The script reaches the numbers as "src". The destructor unrefs src before obj.
    ve_object_set_prop_object(obj, "src", src);
  }
  ~Engine() {
    object_array_unref(src);
    ve_object_unref(obj);
    vscript_global_deinit();
  }
};

struct Lua {
  lua_State* L = luaL_newstate();
  Lua() {
    luaL_openlibs(L);
    // Preallocates COUNT array slots. Lua arrays start at index 1, which is why i begins at 1.
    lua_createtable(L, COUNT, 0);
    int32_t i = 1;
    for (int32_t n : make_numbers()) {
      lua_pushinteger(L, n);
      lua_rawseti(L, -2, i++);
    }
    lua_setglobal(L, "src");
  }
  ~Lua() { lua_close(L); }
  void run(const char* code) {
    // A failing chunk leaves its error message on the stack. Popping it keeps the stack balanced,
    // so the failure shows only through later checks.
    if (luaL_dostring(L, code) != LUA_OK) lua_pop(L, 1);
  }
};

void BM_ArraySort(benchmark::State& state) {
  Engine engine;
  vscript_t* script = vscript_create(engine.obj, "array_sort(a)");
  for (auto _ : state) {
    // Cloning and checking run with the clock stopped. Each timed sort starts from a fresh
    // unsorted copy, not the array the last run already sorted.
    state.PauseTiming();
    ve_object_t* copy = object_array_clone(engine.src);
    ve_object_set_prop_object(engine.obj, "a", copy);
    state.ResumeTiming();
    value_t v;
    vscript_exec(script, &v);
    value_reset(&v);
    state.PauseTiming();
    if (!is_sorted(copy)) state.SkipWithError("not sorted");
    object_array_unref(copy);
    state.ResumeTiming();
  }
  vscript_destroy(script);
}

void BM_ArraySort_Lua(benchmark::State& state) {
  Lua lua;
  for (auto _ : state) {
    state.PauseTiming();
    // table.move copies src into a new table, so src itself stays unsorted.
    lua.run("a = table.move(src, 1, #src, 1, {})");
    state.ResumeTiming();
    lua.run("table.sort(a)");
    state.PauseTiming();
    // error() stops the chunk before ok is set, so ok equals the count only after a full ordered
    // pass.
    lua.run("for i = 2, #a do if a[i - 1] > a[i] then error('not sorted') end end ok = #a");
    lua_getglobal(lua.L, "ok");
    if (lua_tointeger(lua.L, -1) != COUNT) state.SkipWithError("not sorted");
    lua_pop(lua.L, 1);
    state.ResumeTiming();
  }
}

void BM_ArrayJoin(benchmark::State& state) {
  Engine engine;
  const size_t expected = joined_length(make_numbers());
  vscript_t* script = vscript_create(engine.obj, "array_join(src, ',')");
  for (auto _ : state) {
    value_t v;
    vscript_exec(script, &v);
    // A missing string is read as empty, so it fails the length check.
    if (strlen(value_str(&v) != NULL ? value_str(&v) : "") != expected) {
      state.SkipWithError("wrong text");
    }
    value_reset(&v);
  }
  vscript_destroy(script);
}

void BM_ArrayJoin_Lua(benchmark::State& state) {
  Lua lua;
  const size_t expected = joined_length(make_numbers());
  // The chunk is compiled once and stays on the stack.
  luaL_loadstring(lua.L, "return table.concat(src, ',')");
  for (auto _ : state) {
    // The loop calls a copy of the function, so the original stays for the next run.
    lua_pushvalue(lua.L, -1);
    lua_pcall(lua.L, 0, 1, 0);
    // lua_rawlen gives the byte length of the result string.
    if (lua_rawlen(lua.L, -1) != expected) state.SkipWithError("wrong text");
    lua_pop(lua.L, 1);
  }
}

}  // namespace

BENCHMARK(BM_ArraySort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArraySort_Lua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayJoin_Lua)->Unit(benchmark::kMillisecond);
