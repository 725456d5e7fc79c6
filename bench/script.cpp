// The script engine against Lua 5.4 on the same work: a loop of arithmetic, recursive calls,
// and string building with substr and replace over the result. Compiling is timed apart from
// running; each run checks its value against the one worked out by hand. A widget's click
// handler is timed per event against the same handler in C.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>

#include "core/log.h"
#include "core/object_default.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/widget/widget.h"
#include "script/vscript.h"
#include "script/widget/vscript_widget.h"

namespace {

struct Work {
  const char* script;
  const char* lua;
  double expected;
};

// (i * i) % 7 cycles 0 1 4 2 2 4 1 over i % 7 (14 a cycle): 142857 cycles and i = 999999,
// which is 0 modulo 7. The square is taken of i % 7: the engine multiplies in doubles and reads
// % operands as int32.
const Work LOOP = {
    "var s = 0; var m = 0; var i = 0; repeat(i, 0, 1000000, 1) { m = i % 7; s = s + (m * m) % 7 } s",
    "local s = 0 for i = 0, 999999 do local m = i % 7 s = s + (m * m) % 7 end return s",
    1999998};

const Work CALLS = {
    "function fib(n) { if (n < 2) { return n } return fib(n - 1) + fib(n - 2) } fib(24)",
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
    "return fib(24)",
    46368};

// "0,1,...,9999" holds 38890 digits and 9999 commas; the replaced text is as long, and the
// substring 5000 bytes.
const Work STRINGS = {
    "var s = '0'; var i = 0; repeat(i, 1, 10000, 1) { s = s + ',' + i } "
    "var t = substr(s, 100, 5000); var r = replace(s, ',', ';'); len(r) + len(t)",
    "local s = '0' for i = 1, 9999 do s = s .. ',' .. i end "
    "local t = string.sub(s, 101, 5100) local r = string.gsub(s, ',', ';') return #r + #t",
    53889};

void run_script(benchmark::State& state, const Work& work) {
  log_set_level(LOG_LEVEL_ERROR);
  ve_object_t* obj = object_default_create();
  vscript_t* script = vscript_create(obj, work.script);
  for (auto _ : state) {
    value_t v;
    vscript_exec(script, &v);
    if (value_double(&v) != work.expected) state.SkipWithError("wrong value");
    value_reset(&v);
  }
  vscript_destroy(script);
  ve_object_unref(obj);
}

void run_lua(benchmark::State& state, const Work& work) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_loadstring(L, work.lua);
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_pcall(L, 0, 1, 0);
    if (lua_tonumber(L, -1) != work.expected) state.SkipWithError("wrong value");
    lua_pop(L, 1);
  }
  lua_close(L);
}

const Work* const ALL[] = {&LOOP, &CALLS, &STRINGS};

// One round compiles the three scripts.
void BM_Parse(benchmark::State& state) {
  log_set_level(LOG_LEVEL_ERROR);
  ve_object_t* obj = object_default_create();
  for (auto _ : state) {
    for (const Work* work : ALL) vscript_destroy(vscript_create(obj, work->script));
  }
  ve_object_unref(obj);
}

void BM_Parse_Lua(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  for (auto _ : state) {
    for (const Work* work : ALL) {
      luaL_loadstring(L, work->lua);
      lua_pop(L, 1);
    }
  }
  lua_close(L);
}

// An "on:click" handler of five statements dispatched to a widget, one event per iteration,
// against a handler written in C that does the same work on an object of its own.
const char CLICK_SCRIPT[] =
    "clicks = int($clicks) + 1; var d = x - y; if (d > 1000) { RET_STOP = true } "
    "last = iformat('%d', d); global.clicked = clicks";

const widget_vtable_t BUTTON_VTABLE = {
    .size = sizeof(widget_t),
    .type = "button",
};

struct Button {
  widget_t* widget = NULL;
  Button() {
    log_set_level(LOG_LEVEL_ERROR);
    ve_set_ui_thread(SDL_ThreadID());
    vscript_global_init();
    vscript_widget_register();
    ve_object_set_prop_int(vscript_get_global_object(), "clicked", 0);
    widget = widget_create(NULL, &BUTTON_VTABLE, 0, 0, 80, 30);
  }
  ~Button() {
    widget_destroy_sync(widget);
    widget_set_on_handler_installer(NULL);
    vscript_global_deinit();
  }
  void click(benchmark::State& state) {
    int32_t i = 0;
    for (auto _ : state) {
      pointer_event_t e;
      pointer_event_init(&e, EVT_CLICK, widget, i & 1023, 7);
      widget_dispatch(widget, (event_t*)&e);
      i++;
    }
    if (ve_object_get_prop_int(vscript_get_global_object(), "clicked", 0) != i) {
      state.SkipWithError("the handler did not run for every click");
    }
  }
};

ret_t native_click(void* ctx, event_t* e) {
  auto* obj = (ve_object_t*)ctx;
  pointer_event_t* pe = pointer_event_cast(e);
  int32_t clicks = ve_object_get_prop_int(obj, "clicks", 0) + 1;
  ve_object_set_prop_int(obj, "clicks", clicks);
  int32_t d = pe->x - pe->y;
  if (d > 1000) ve_object_set_prop_bool(obj, "RET_STOP", true);
  char text[16];
  snprintf(text, sizeof(text), "%d", d);
  ve_object_set_prop_str(obj, "last", text);
  ve_object_set_prop_int(vscript_get_global_object(), "clicked", clicks);
  return RET_OK;
}

void BM_ClickHandler(benchmark::State& state) {
  Button button;
  widget_set_prop_str(button.widget, "on:click", CLICK_SCRIPT);
  button.click(state);
}

void BM_ClickHandler_C(benchmark::State& state) {
  Button button;
  ve_object_t* obj = object_default_create();
  widget_on(button.widget, EVT_CLICK, native_click, obj);
  button.click(state);
  ve_object_unref(obj);
}

void BM_LoopArithmetic(benchmark::State& state) { run_script(state, LOOP); }
void BM_LoopArithmetic_Lua(benchmark::State& state) { run_lua(state, LOOP); }
void BM_RecursiveCalls(benchmark::State& state) { run_script(state, CALLS); }
void BM_RecursiveCalls_Lua(benchmark::State& state) { run_lua(state, CALLS); }
void BM_Strings(benchmark::State& state) { run_script(state, STRINGS); }
void BM_Strings_Lua(benchmark::State& state) { run_lua(state, STRINGS); }
BENCHMARK(BM_LoopArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopArithmetic_Lua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecursiveCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecursiveCalls_Lua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strings_Lua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickHandler)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickHandler_C)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Parse_Lua)->Unit(benchmark::kMicrosecond);

}  // namespace
