/*
 * Tests the wrapper objects that expose a read buffer, a write buffer, a date-time and a typed
 * array through properties. Each test reads the wrapped state through property names, checks that
 * the status fields refuse writes, and that a cast to the wrong kind gives nullptr. The date-time
 * fixture installs a clock fixed at one moment and puts the platform hooks back afterwards, so the
 * field values are predictable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/named_value.h"
#include "core/object_buffer.h"
#include "core/object_date_time.h"
#include "core/object_typed_array.h"
#include "core/object_default.h"
#include "core/platform.h"

namespace {

uint32_t prop_u32(ve_object_t* obj, const char* name) {
  // 0xdead is the default, so a missing property shows up as a mismatch rather than as 0.
  return ve_object_get_prop_uint32(obj, name, 0xdead);
}

TEST(ObjectBuffer, ReadBufferShowsItsState) {
  uint8_t bytes[4] = {1, 2, 3, 4};
  ve_object_t* obj = object_rbuffer_create(bytes, sizeof(bytes));
  ASSERT_NE(obj, nullptr);
  object_rbuffer_t* o = object_rbuffer_cast(obj);
  ASSERT_NE(o, nullptr);
  uint8_t b = 0;
  // Reading one byte moves the cursor to 1.
  rbuffer_read_uint8(o->rbuffer, &b);
  EXPECT_EQ(prop_u32(obj, "cursor"), 1u);
  EXPECT_EQ(prop_u32(obj, "capacity"), 4u);
  EXPECT_EQ(ve_object_get_prop_pointer(obj, "data"), bytes);

  value_t v;
  // The cursor is read-only: the set is refused and the cursor stays at 1.
  EXPECT_EQ(ve_object_set_prop(obj, "cursor", value_set_uint32(&v, 0)), RET_NOT_FOUND);
  EXPECT_EQ(prop_u32(obj, "cursor"), 1u);
  EXPECT_EQ(ve_object_get_prop(obj, "other", &v), RET_NOT_FOUND);
  // A read buffer is not a write buffer.
  EXPECT_EQ(object_wbuffer_cast(obj), nullptr);
  ve_object_unref(obj);
  EXPECT_EQ(object_rbuffer_create(nullptr, 4), nullptr);
}

TEST(ObjectBuffer, WriteBuffers) {
  ve_object_t* ext = object_wbuffer_create_extendable();
  ASSERT_NE(ext, nullptr);
  // A new extendable buffer has capacity 0 and a data pointer that is null but still typed as a
  // pointer.
  EXPECT_EQ(prop_u32(ext, "capacity"), 0u);
  EXPECT_EQ(prop_u32(ext, "cursor"), 0u);
  value_t v;
  ASSERT_EQ(ve_object_get_prop(ext, "data", &v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_POINTER);
  EXPECT_EQ(value_pointer(&v), nullptr);

  // The grown storage belongs to the object and goes with it (the leak check sees it).
  ASSERT_EQ(wbuffer_write_uint32(object_wbuffer_cast(ext)->wbuffer, 7), RET_OK);
  // A four-byte write moves the cursor to 4.
  EXPECT_EQ(prop_u32(ext, "cursor"), 4u);
  EXPECT_EQ(ve_object_set_prop(ext, "cursor", value_set_uint32(&v, 0)), RET_NOT_FOUND);
  EXPECT_EQ(prop_u32(ext, "cursor"), 4u);
  ve_object_unref(ext);

  uint8_t bytes[8] = {};
  ve_object_t* fixed = object_wbuffer_create(bytes, sizeof(bytes));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(wbuffer_write_uint8(object_wbuffer_cast(fixed)->wbuffer, 0x5a), RET_OK);
  EXPECT_EQ(ve_object_get_prop_pointer(fixed, "data"), bytes);
  ve_object_unref(fixed);
  EXPECT_EQ(bytes[0], 0x5a);  // the caller's bytes are left alone
  EXPECT_EQ(object_wbuffer_create(nullptr, 8), nullptr);
}

date_time_t fixed_now() {
  date_time_t dt = {};
  dt.year = 2024;
  dt.month = 2;
  dt.day = 28;
  dt.hour = 13;
  dt.minute = 45;
  dt.second = 30;
  dt.wday = 3;
  return dt;
}

// A fixed clock while the test runs; the platform's hooks come back afterwards.
struct ObjectDateTime : ::testing::Test {
  void SetUp() override {
    // The hook hands back fixed_now() on every call.
    date_time_global_init([](date_time_t* dt) -> ret_t {
      *dt = fixed_now();
      return RET_OK;
    });
  }
  void TearDown() override {
    // All four platform hooks are restored, so the later tests see the real clock.
    const date_time_hooks_t platform = {platform_date_time_get_now, platform_date_time_set_now,
                                        platform_date_time_from_time, platform_date_time_to_time};
    date_time_global_init_ex(&platform);
  }
};

TEST_F(ObjectDateTime, FieldsByFirstLetters) {
  ve_object_t* obj = object_date_time_create();
  ASSERT_NE(obj, nullptr);
  struct {
    const char* name;
    uint32_t expected;
  } reads[] = {{"year", 2024}, {"y", 2024},   {"month", 2},   {"mo", 2},     {"minute", 45},
               {"mi", 45},     {"day", 28},   {"hour", 13},   {"second", 30}, {"wday", 3}};
  for (const auto& r : reads) EXPECT_EQ(prop_u32(obj, r.name), r.expected) << r.name;
  value_t v;
  EXPECT_EQ(ve_object_get_prop(obj, "xmas", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_get_prop(obj, "", &v), RET_NOT_FOUND);

  // Setting the day recomputes the weekday; an invalid value is ignored yet answered OK.
  EXPECT_EQ(ve_object_set_prop_uint32(obj, "day", 29), RET_OK);
  EXPECT_EQ(prop_u32(obj, "day"), 29u);
  // 28 February had weekday 3, so the 29th gets 4.
  EXPECT_EQ(prop_u32(obj, "wday"), 4u);
  EXPECT_EQ(ve_object_set_prop_uint32(obj, "hour", 99), RET_OK);
  // An hour of 99 is dropped, the field stays 13, yet the set reports RET_OK.
  EXPECT_EQ(prop_u32(obj, "hour"), 13u);
  // "w" selects the weekday, which can also be set directly.
  EXPECT_EQ(ve_object_set_prop_uint32(obj, "w", 6), RET_OK);
  EXPECT_EQ(prop_u32(obj, "wday"), 6u);
  EXPECT_EQ(ve_object_set_prop_uint32(obj, "zone", 1), RET_NOT_FOUND);
  ve_object_unref(obj);
}

TEST_F(ObjectDateTime, ForeachVisitsSevenFieldsInOrder) {
  ve_object_t* obj = object_date_time_create();
  std::vector<std::string> seen;
  auto visit = [](void* ctx, const void* data) -> ret_t {
    const named_value_t* nv = (const named_value_t*)data;
    EXPECT_EQ(nv->value.type, (uint32_t)VALUE_TYPE_UINT32);
    ((std::vector<std::string>*)ctx)->push_back(nv->name);
    return RET_OK;
  };
  EXPECT_EQ(ve_object_foreach_prop(obj, visit, &seen), RET_OK);
  // Seven fields in this fixed order, each a uint32.
  EXPECT_EQ(seen, (std::vector<std::string>{"year", "month", "minute", "day", "hour", "second",
                                            "wday"}));
  auto stop = [](void*, const void*) -> ret_t { return RET_STOP; };
  // A visitor's RET_STOP ends the walk, and foreach reports RET_FAIL.
  EXPECT_EQ(ve_object_foreach_prop(obj, stop, nullptr), RET_FAIL);
  ve_object_unref(obj);
}

TEST_F(ObjectDateTime, NoClockNoObject) {
  // No clock means no object; TearDown restores the platform hooks.
  date_time_global_init(nullptr);
  EXPECT_EQ(object_date_time_create(), nullptr);
}

TEST(ObjectTypedArray, SizesAndElements) {
  ve_object_t* obj = object_typed_array_create(VALUE_TYPE_INT16, 4);
  ASSERT_NE(obj, nullptr);
  typed_array_t* ta = object_typed_array_cast(obj)->arr;
  value_t v;
  // Three int16 values fill three of the four slots.
  for (int16_t x : {-1, 2, 300}) typed_array_push(ta, value_set_int16(&v, x));

  struct {
    const char* name;
    uint32_t expected;
  } reads[] = {{"size", 3},  {"#size", 3},         {"capacity", 4},
               {"bytes", 6}, {"size_in_bytes", 6}, {"capacity_in_bytes", 8}};
  for (const auto& r : reads) EXPECT_EQ(prop_u32(obj, r.name), r.expected) << r.name;
  EXPECT_EQ(ve_object_get_prop_pointer(obj, "data"), ta->data);

  // Elements are addressed as "[i]"; an index past the size or below 0 is RET_BAD_PARAMS, and a
  // bare "2" is not a name at all.
  ASSERT_EQ(ve_object_get_prop(obj, "[2]", &v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT16);
  EXPECT_EQ(value_int16(&v), 300);
  EXPECT_EQ(ve_object_get_prop(obj, "[3]", &v), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_get_prop(obj, "[-1]", &v), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_get_prop(obj, "2", &v), RET_NOT_FOUND);

  // 7.9 is stored into an int16 element and reads back as 7.
  EXPECT_EQ(ve_object_set_prop(obj, "[0]", value_set_double(&v, 7.9)), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(obj, "[0]", 0), 7);
  EXPECT_EQ(ve_object_set_prop(obj, "[3]", &v), RET_BAD_PARAMS);
  // The size is read-only.
  EXPECT_EQ(ve_object_set_prop(obj, "size", &v), RET_NOT_FOUND);
  ve_object_unref(obj);

  // A string element type is refused.
  EXPECT_EQ(object_typed_array_create(VALUE_TYPE_STRING, 4), nullptr);
  ve_object_t* other = object_default_create();
  EXPECT_EQ(object_typed_array_cast(other), nullptr);
  ve_object_unref(other);
}

}  // namespace
