// Binary records from scripts against Lua 5.4 on the same work: about 1 MiB of mixed 8-, 16-
// and 32-bit values written with the buffer writer (Lua: string.pack into a table joined at the
// end) and read back with the buffer reader (Lua: string.unpack). Every run checks its value.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <vector>

#include "core/log.h"
#include "core/object_default.h"
#include "script/ext/vscript_ext.h"
#include "script/vscript.h"

namespace {

// One round writes a uint8, a uint16 and a uint32: 7 bytes, 1048572 bytes in all.
const uint32_t ROUNDS = 149796;
const uint32_t ROUND_BYTES = 7;
const uint32_t TOTAL_BYTES = ROUNDS * ROUND_BYTES;

const char WRITE_SCRIPT[] =
    "var w = wbuffer_create(); repeat(i, 0, 149796, 1) { wbuffer_write_uint8(w, i); "
    "wbuffer_write_uint16(w, i); wbuffer_write_uint32(w, i) } wbuffer_get_cursor(w)";
const char WRITE_LUA[] =
    "local t = {} for i = 0, 149795 do t[#t + 1] = string.pack('<I1I2I4', i & 0xFF, i & 0xFFFF, i) "
    "end return #table.concat(t)";

// The sum starts at 0.5 so that it is added in doubles, where it stays exact.
const char READ_SCRIPT[] =
    "var r = rbuffer_create(p, 1048572); var s = 0.5; repeat(i, 0, 149796, 1) { "
    "s = s + rbuffer_read_uint8(r) + rbuffer_read_uint16(r) + rbuffer_read_uint32(r) } s";
const char READ_LUA[] =
    "local s = 0.5 local pos = 1 for i = 0, 149795 do local a, b, c, n = "
    "string.unpack('<I1I2I4', data, pos) s = s + a + b + c pos = n end return s";

// The records as both sides write them (little-endian host), built here byte by byte.
std::vector<uint8_t> make_records() {
  std::vector<uint8_t> bytes;
  bytes.reserve(TOTAL_BYTES);
  for (uint32_t i = 0; i < ROUNDS; i++) {
    bytes.push_back((uint8_t)i);
    bytes.push_back((uint8_t)i);
    bytes.push_back((uint8_t)(i >> 8));
    for (int k = 0; k < 4; k++) bytes.push_back((uint8_t)(i >> (8 * k)));
  }
  return bytes;
}

double records_sum() {
  double s = 0.5;
  for (uint32_t i = 0; i < ROUNDS; i++) s += (i & 0xFF) + (i & 0xFFFF) + (double)i;
  return s;
}

struct Engine {
  ve_object_t* obj;
  Engine() {
    log_set_level(LOG_LEVEL_ERROR);
    vscript_global_init();
    vscript_ext_init();
    obj = object_default_create();
  }
  ~Engine() {
    ve_object_unref(obj);
    vscript_global_deinit();
  }
};

void run_script(benchmark::State& state, ve_object_t* obj, const char* code, double expected) {
  vscript_t* script = vscript_create(obj, code);
  for (auto _ : state) {
    value_t v;
    vscript_exec(script, &v);
    if (value_double(&v) != expected) state.SkipWithError("wrong value");
    value_reset(&v);
  }
  vscript_destroy(script);
  state.SetBytesProcessed((int64_t)state.iterations() * TOTAL_BYTES);
}

void run_lua(benchmark::State& state, lua_State* L, const char* code, double expected) {
  luaL_loadstring(L, code);
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_pcall(L, 0, 1, 0);
    if (lua_tonumber(L, -1) != expected) state.SkipWithError("wrong value");
    lua_pop(L, 1);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * TOTAL_BYTES);
}

void BM_WbufferWrite(benchmark::State& state) {
  Engine engine;
  run_script(state, engine.obj, WRITE_SCRIPT, TOTAL_BYTES);
}

void BM_WbufferWrite_LuaPack(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  run_lua(state, L, WRITE_LUA, TOTAL_BYTES);
  lua_close(L);
}

void BM_RbufferRead(benchmark::State& state) {
  Engine engine;
  std::vector<uint8_t> records = make_records();
  vscript_block_add(records.data(), TOTAL_BYTES);
  ve_object_set_prop_pointer(engine.obj, "p", records.data());
  run_script(state, engine.obj, READ_SCRIPT, records_sum());
  vscript_block_remove(records.data());
}

void BM_RbufferRead_LuaUnpack(benchmark::State& state) {
  std::vector<uint8_t> records = make_records();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_pushlstring(L, (const char*)records.data(), records.size());
  lua_setglobal(L, "data");
  run_lua(state, L, READ_LUA, records_sum());
  lua_close(L);
}

}  // namespace

BENCHMARK(BM_WbufferWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WbufferWrite_LuaPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbufferRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RbufferRead_LuaUnpack)->Unit(benchmark::kMillisecond);
