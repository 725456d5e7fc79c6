/*
 * Tests the array object: index-named properties, growth, insert, set and remove, compaction of
 * empty items, iteration with removal, parsing from separated text, joining, statistics and
 * sorting. The fixture counts EVT_ITEMS_CHANGED events on the array's emitter, so each test can
 * check which operations notify. It also prints items as comma-separated text for comparison.
 * Items are stored as deep copies: an object item holds its own reference, and a value borrowed
 * from an item can be written back into that item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "core/named_value.h"
#include "core/object_array.h"
#include "core/object_default.h"

namespace {

// An array whose ITEMS_CHANGED events are counted.
struct ArrayFixture : ::testing::Test {
  // The array is created when the fixture is built, before SetUp subscribes to it.
  ve_object_t* arr = object_array_create();
  int changes = 0;

  void SetUp() override {
    // The handler only bumps the int it is given, which is changes.
    emitter_on(&arr->emitter, EVT_ITEMS_CHANGED, [](void* ctx, event_t*) -> ret_t {
      (*(int*)ctx)++;
      return RET_OK;
    }, &changes);
  }
  void TearDown() override { object_array_unref(arr); }

  void push_int(int32_t x) {
    value_t v;
    ASSERT_EQ(object_array_push(arr, value_set_int32(&v, x)), RET_OK);
  }
  void push_empty() {
    value_t v = {};
    ASSERT_EQ(object_array_push(arr, &v), RET_OK);
  }
  // Items as text: ints as digits, empty items as "_".
  std::string items() {
    std::string s;
    object_array_t* a = object_array_cast(arr);
    for (uint32_t i = 0; i < a->size; i++) {
      if (i > 0) s += ",";
      const value_t* v = a->items + i;
      // Invalid items are the empty slots pushed by push_empty.
      if (v->type == VALUE_TYPE_INVALID) {
        s += "_";
      } else if (v->type == VALUE_TYPE_STRING) {
        s += value_str(v);
      } else {
        char buf[32];
        s += value_to_str(v, buf, sizeof(buf));
      }
    }
    return s;
  }
  int32_t prop_int(const char* name) { return ve_object_get_prop_int(arr, name, -99); }
};

using ObjectArray = ArrayFixture;

TEST_F(ObjectArray, SizeCapacityAndGrowth) {
  EXPECT_EQ(prop_int("length"), 0);
  // A new array starts with room for 5 items.
  EXPECT_EQ(prop_int("capacity"), 5);
  EXPECT_TRUE(ve_object_is_collection(arr));
  EXPECT_STREQ(ve_object_get_type(arr), "object_array");
  for (int i = 0; i < 6; i++) push_int(i);
  EXPECT_EQ(prop_int("size"), 6);
  EXPECT_EQ(prop_int("#size"), 6);
  // The sixth push grows capacity from 5 to 8, and each push sends one change event.
  EXPECT_EQ(prop_int("capacity"), 8);
  EXPECT_EQ(changes, 6);

  ve_object_t* zero = object_array_create_with_capacity(0);
  std::vector<uint32_t> capacities;
  value_t v;
  for (int i = 0; i < 5; i++) {
    object_array_push(zero, value_set_int32(&v, i));
    capacities.push_back(object_array_cast(zero)->capacity);
  }
  // Every step fits old + old/2 + 1: 0 to 1, 1 to 2, 2 to 4, and 4 to 7 on the fifth push; 5 to 8
  // above follows the same rule.
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 7}));
  object_array_unref(zero);
}

TEST_F(ObjectArray, PropertiesByIndexName) {
  value_t v;
  EXPECT_EQ(ve_object_get_prop(arr, "0", &v), RET_NOT_FOUND);  // empty
  // Setting "-1" appends an item.
  EXPECT_EQ(ve_object_set_prop(arr, "-1", value_set_int32(&v, 10)), RET_OK);
  EXPECT_EQ(ve_object_set_prop(arr, "-1", value_set_int32(&v, 11)), RET_OK);
  EXPECT_EQ(items(), "10,11");
  // "[0]" and "0" both name index 0.
  EXPECT_EQ(ve_object_set_prop(arr, "[0]", value_set_int32(&v, 20)), RET_OK);
  EXPECT_EQ(ve_object_set_prop(arr, "1", value_set_int32(&v, 21)), RET_OK);
  EXPECT_EQ(items(), "20,21");
  // A name that is not an index is not found, and an index past the end is a bad parameter.
  EXPECT_EQ(ve_object_set_prop(arr, "x", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_set_prop(arr, "5", &v), RET_BAD_PARAMS);
  EXPECT_EQ(prop_int("[1]"), 21);
  EXPECT_EQ(prop_int("0"), 20);
  EXPECT_EQ(ve_object_get_prop(arr, "x", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_get_prop(arr, "2", &v), RET_NOT_FOUND);
  // "-1" appends only on set; removing it finds nothing.
  EXPECT_EQ(ve_object_remove_prop(arr, "-1"), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_remove_prop(arr, "0"), RET_OK);
  EXPECT_EQ(items(), "21");

  // A dotted name reaches into an object-valued item.
  ve_object_t* child = object_default_create();
  ve_object_set_prop_int(child, "a", 1);
  ASSERT_EQ(object_array_push(arr, value_set_object(&v, child)), RET_OK);
  ve_object_unref(child);  // the array's deep copy keeps it alive
  // "1.a" reads property a of the object stored at index 1.
  EXPECT_EQ(ve_object_get_prop_int(arr, "1.a", 0), 1);
  EXPECT_EQ(ve_object_set_prop_int(arr, "1.a", 5), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(arr, "[1].a", 0), 5);
  // The dotted name reaches the child, which has no such command.
  EXPECT_EQ(ve_object_exec(arr, "1.nothing", nullptr), RET_NOT_FOUND);
  EXPECT_FALSE(ve_object_can_exec(arr, "none", nullptr));
}

TEST_F(ObjectArray, InsertSetGet) {
  push_int(1);
  push_int(3);
  value_t v;
  EXPECT_EQ(object_array_insert(arr, 1, value_set_int32(&v, 2)), RET_OK);
  // An index past the end appends instead of failing.
  EXPECT_EQ(object_array_insert(arr, 99, value_set_int32(&v, 4)), RET_OK);  // appends
  EXPECT_EQ(items(), "1,2,3,4");
  // UINT32_MAX appends as well, but 9 on a five-item array is rejected.
  EXPECT_EQ(object_array_set(arr, UINT32_MAX, value_set_int32(&v, 5)), RET_OK);
  EXPECT_EQ(object_array_set(arr, 9, &v), RET_BAD_PARAMS);
  EXPECT_EQ(object_array_get(arr, 5, &v), RET_NOT_FOUND);
  EXPECT_EQ(items(), "1,2,3,4,5");

  // Replacing an item with a value borrowed from that very item.
  ASSERT_EQ(object_array_set(arr, 0, value_dup_str(&v, "text")), RET_OK);
  value_reset(&v);
  value_t borrowed;
  ASSERT_EQ(object_array_get(arr, 0, &borrowed), RET_OK);
  // borrowed points into item 0's own string, so the set has to copy it before the old value is
  // released.
  EXPECT_EQ(object_array_set(arr, 0, &borrowed), RET_OK);
  EXPECT_EQ(items(), "text,2,3,4,5");

  value_t none = {};
  EXPECT_EQ(object_array_push(nullptr, &none), RET_BAD_PARAMS);
  EXPECT_EQ(object_array_push(arr, nullptr), RET_BAD_PARAMS);
  ve_object_t* other = object_default_create();
  // A non-array object is rejected by the array functions.
  EXPECT_EQ(object_array_push(other, &none), RET_BAD_PARAMS);
  EXPECT_EQ(object_array_index_of(other, &none), -1);
  EXPECT_EQ(object_array_dup(other, 0, 1), nullptr);
  ve_object_unref(other);
}

TEST_F(ObjectArray, RemovalCompactsEmptyItems) {
  push_int(5);
  push_empty();
  push_int(7);
  push_int(8);
  // Removing index 2 also drops the empty item, so 5,_,7,8 becomes 5,8.
  EXPECT_EQ(object_array_remove(arr, 2), RET_OK);
  EXPECT_EQ(items(), "5,8");
  EXPECT_EQ(object_array_remove(arr, 2), RET_NOT_FOUND);

  value_t v;
  ASSERT_EQ(object_array_push(arr, value_dup_str(&v, "owned")), RET_OK);
  value_reset(&v);
  ASSERT_EQ(object_array_get_and_remove(arr, 2, &v), RET_OK);
  // The removed value comes back owning its string, so the caller has to reset it.
  EXPECT_TRUE(v.owns_payload);
  EXPECT_STREQ(value_str(&v), "owned");
  value_reset(&v);

  // Shift takes the first item.
  ASSERT_EQ(object_array_shift(arr, &v), RET_OK);
  EXPECT_EQ(value_int(&v), 5);
  EXPECT_EQ(object_array_remove_value(arr, value_set_int32(&v, 9)), RET_NOT_FOUND);
  EXPECT_EQ(object_array_remove_value(arr, value_set_int32(&v, 8)), RET_OK);
  EXPECT_EQ(items(), "");
}

TEST_F(ObjectArray, PopAndClear) {
  value_t v;
  // Popping an empty array fails and sends no event.
  EXPECT_EQ(object_array_pop(arr, &v), RET_BAD_PARAMS);
  EXPECT_EQ(changes, 0);
  push_int(1);
  push_int(2);
  changes = 0;
  ASSERT_EQ(object_array_pop(arr, &v), RET_OK);
  EXPECT_EQ(value_int(&v), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(object_array_clear_props(arr), RET_OK);
  EXPECT_EQ(prop_int("size"), 0);
  // Clearing keeps the initial capacity of 5.
  EXPECT_EQ(prop_int("capacity"), 5);
}

TEST_F(ObjectArray, IndexOfAndDup) {
  for (int x : {1, 2, 1, 3}) push_int(x);
  value_t v;
  EXPECT_EQ(object_array_index_of(arr, value_set_int32(&v, 1)), 0);
  // v still holds 1, whose last copy is at index 2.
  EXPECT_EQ(object_array_last_index_of(arr, &v), 2);
  EXPECT_EQ(object_array_index_of(arr, value_set_int32(&v, 9)), -1);

  // The end index is clamped to size, so items 1 to 3 are copied and capacity equals the count.
  ve_object_t* d = object_array_dup(arr, 1, 99);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(object_array_cast(d)->size, 3u);
  EXPECT_EQ(object_array_cast(d)->capacity, 3u);
  object_array_unref(d);
  // An empty range gives an empty array with the default capacity; a start past the end gives
  // null.
  d = object_array_dup(arr, 2, 2);
  EXPECT_EQ(object_array_cast(d)->size, 0u);
  EXPECT_EQ(object_array_cast(d)->capacity, 5u);
  object_array_unref(d);
  EXPECT_EQ(object_array_dup(arr, 3, 1), nullptr);
  d = object_array_clone(arr);
  EXPECT_EQ(object_array_cast(d)->size, 4u);
  object_array_unref(d);
}

TEST_F(ObjectArray, ForeachRemovesWhatTheVisitorAsks) {
  for (int x : {10, 11, 12, 13, 14}) push_int(x);
  std::vector<std::string> names;
  auto visit = [](void* ctx, const void* data) -> ret_t {
    const named_value_t* nv = (const named_value_t*)data;
    ((std::vector<std::string>*)ctx)->push_back(nv->name);
    return value_int(&nv->value) % 2 == 0 ? RET_REMOVE : RET_OK;
  };
  // Every item is visited by its index name even while items are removed; the result is the last
  // visitor's answer, RET_REMOVE for 14.
  EXPECT_EQ(ve_object_foreach_prop(arr, visit, &names), RET_REMOVE);
  EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(items(), "11,13");

  auto stop = [](void* ctx, const void*) -> ret_t {
    (*(int*)ctx)++;
    return RET_STOP;
  };
  int calls = 0;
  // RET_STOP ends the walk after the first item.
  EXPECT_EQ(ve_object_foreach_prop(arr, stop, &calls), RET_STOP);
  EXPECT_EQ(calls, 1);
}

// The cases cover an empty field (read as 0), a trailing separator (adds no item), a leading one
// (adds a 0), a two-character separator, hex and negative INT16 input, and the largest UINT64.
TEST(ObjectArrayByStr, SplitsAtEachSeparator) {
  struct {
    const char* text;
    const char* sep;
    uint32_t type;
    const char* joined;  // items joined with "|"
  } cases[] = {
      {"1,2,,3", ",", VALUE_TYPE_INT32, "1|2|0|3"},
      {"1,2,", ",", VALUE_TYPE_INT32, "1|2"},
      {",1", ",", VALUE_TYPE_INT32, "0|1"},
      {"a::b::c", "::", VALUE_TYPE_STRING, "a|b|c"},
      {"x;y", ",", VALUE_TYPE_BOOL, "x;y"},
      {"0x10,-3", ",", VALUE_TYPE_INT16, "16|-3"},
      {"1.5,2", ",", VALUE_TYPE_DOUBLE, "1.500000|2.000000"},
      {"18446744073709551615", ",", VALUE_TYPE_UINT64, "18446744073709551615"},
  };
  for (const auto& c : cases) {
    ve_object_t* arr = object_array_create_by_str(c.text, c.sep, c.type);
    ASSERT_NE(arr, nullptr) << c.text;
    str_t s;
    str_init(&s, 0);
    ASSERT_EQ(object_array_join(arr, "|", &s), RET_OK);
    EXPECT_STREQ(s.str, c.joined) << c.text;
    // The first item's stored type is checked for the numeric cases only.
    if (c.type != VALUE_TYPE_BOOL && c.type != VALUE_TYPE_STRING) {
      EXPECT_EQ(object_array_cast(arr)->items[0].type, c.type) << c.text;
    }
    str_reset(&s);
    object_array_unref(arr);
  }
  EXPECT_EQ(object_array_create_by_str(nullptr, ",", VALUE_TYPE_INT32), nullptr);
  EXPECT_EQ(object_array_create_by_str("1", nullptr, VALUE_TYPE_INT32), nullptr);
  EXPECT_EQ(object_array_create_by_str("1", ",", 0), nullptr);
  // An empty separator is rejected like a null one.
  EXPECT_EQ(object_array_create_by_str("1,2", "", VALUE_TYPE_INT32), nullptr);
}

// A string item that holds no text joins as empty text instead of failing the whole join.
TEST_F(ObjectArray, JoinsAStringWithoutTextAsEmpty) {
  value_t v;
  for (const char* s : {"a", (const char*)nullptr, "b"}) {
    // Null text is stored as a string item that holds no text.
    ASSERT_EQ(object_array_push(arr, value_set_str(&v, s)), RET_OK);
  }
  // A null wide string is one more string item without text.
  ASSERT_EQ(object_array_push(arr, value_set_wstr(&v, nullptr)), RET_OK);
  push_int(3);
  str_t s;
  str_init(&s, 0);
  ASSERT_EQ(object_array_join(arr, ", ", &s), RET_OK);
  EXPECT_STREQ(s.str, "a, , b, , 3");
  str_reset(&s);
}

TEST_F(ObjectArray, StatisticsAndSorting) {
  value_t r;
  // The average of an empty array is 0.
  ASSERT_EQ(object_array_avg(arr, &r), RET_OK);
  EXPECT_EQ(value_double(&r), 0);
  EXPECT_EQ(object_array_sum(nullptr, &r), RET_BAD_PARAMS);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_DOUBLE);

  value_t v;
  for (double x : {0.7, 0.2, 1.5}) object_array_push(arr, value_set_double(&v, x));
  object_array_min(arr, &r);
  EXPECT_DOUBLE_EQ(value_double(&r), 0.2);
  object_array_max(arr, &r);
  EXPECT_DOUBLE_EQ(value_double(&r), 1.5);
  object_array_sum(arr, &r);
  // 0.7 + 0.2 + 1.5 = 2.4, and 2.4 / 3 = 0.8.
  EXPECT_DOUBLE_EQ(value_double(&r), 2.4);
  object_array_avg(arr, &r);
  EXPECT_DOUBLE_EQ(value_double(&r), 0.8);

  changes = 0;
  // A sort sends one change event.
  ASSERT_EQ(object_array_sort_as_double(arr, true), RET_OK);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(items(), "0.200000,0.700000,1.500000");
  // As ints the items are 0, 0 and 1, so the descending sort puts 1.5 first.
  ASSERT_EQ(object_array_sort_as_int(arr, false), RET_OK);
  EXPECT_DOUBLE_EQ(value_double(object_array_cast(arr)->items), 1.5);
  ASSERT_EQ(object_array_reverse(arr), RET_OK);
  EXPECT_EQ(changes, 2);  // reverse sends nothing

  object_array_clear_props(arr);
  for (const char* s : {"b", "C", "a"}) object_array_push(arr, value_set_str(&v, s));
  // Case-sensitive order puts "C" before lowercase letters; ignoring case gives a,b,C ascending
  // and C,b,a descending.
  object_array_sort_as_str(arr, true, false);
  EXPECT_EQ(items(), "C,a,b");
  object_array_sort_as_str(arr, true, true);
  EXPECT_EQ(items(), "a,b,C");
  object_array_sort_as_str(arr, false, true);
  EXPECT_EQ(items(), "C,b,a");
  EXPECT_EQ(object_array_sort(arr, nullptr), RET_BAD_PARAMS);
}

TEST(ObjectArrayLife, DestroyReleasesItemsAndTellsSubscribers) {
  ve_object_t* arr = object_array_create();
  ve_object_t* child = object_default_create();
  value_t v;
  object_array_push(arr, value_set_object(&v, child));
  object_array_push(arr, value_set_str(&v, "copied"));
  // The array holds its own reference to child.
  EXPECT_EQ(child->ref_count, 2);
  int changes = 0;
  emitter_on(&arr->emitter, EVT_ITEMS_CHANGED, [](void* ctx, event_t*) -> ret_t {
    (*(int*)ctx)++;
    return RET_OK;
  }, &changes);
  object_array_unref(arr);
  // Destroying the array sends one last change event and drops its reference to child.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(child->ref_count, 1);
  ve_object_unref(child);
}

}  // namespace
