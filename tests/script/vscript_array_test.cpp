// Arrays from scripts: creation, indexing from either end, stack and queue use, search, join,
// sort and statistics, and objects that stand in for arrays through their own table.
#include <cstdio>
#include <string>

#include "core/object_array.h"
#include "script/ext/vscript_array.h"
#include "script/support/script_fixture.h"

namespace {

// Fixture for the array tests: the array module is registered after the base set-up, and the
// ASSERT ends the test at once if registration fails, so no case runs without the array functions.
class ArrayTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_array_register(), RET_OK);
  }

  // The items of the array the last run gave, each as kind:text (i int32, d double, s string,
  // b bool, u uint32, - empty), written here rather than through the module's own join.
  std::string items() const {
    // The cast yields NULL when the last run gave anything but an object array, so a case that
    // expected items fails with a readable marker instead of a crash.
    object_array_t* a = object_array_cast(value_object(&value_));
    if (a == NULL) return "<not an array>";
    std::string out;
    for (uint32_t i = 0; i < a->size; i++) {
      const value_t* v = a->items + i;
      char buf[64];
      // Each kind gets a one-letter tag, so array_create(1, 'a', 2.5, true) reads "i:1 s:a d:2.5
      // b:1"; any other tag prints '?' with its number, showing which kind arrived.
      switch (v->type) {
        case VALUE_TYPE_INT32: snprintf(buf, sizeof(buf), "i:%d", v->value.i32); break;
        case VALUE_TYPE_UINT32: snprintf(buf, sizeof(buf), "u:%u", v->value.u32); break;
        // %g drops trailing zeros, so 2.0 prints as "d:2" and 2.5 as "d:2.5", which the sort cases
        // rely on.
        case VALUE_TYPE_DOUBLE: snprintf(buf, sizeof(buf), "d:%g", v->value.f64); break;
        case VALUE_TYPE_BOOL: snprintf(buf, sizeof(buf), "b:%d", (int)v->value.b); break;
        case VALUE_TYPE_STRING: snprintf(buf, sizeof(buf), "s:%s", v->value.str); break;
        case VALUE_TYPE_INVALID: snprintf(buf, sizeof(buf), "-"); break;
        default: snprintf(buf, sizeof(buf), "?%u", (unsigned)v->type); break;
      }
      // The space goes only between items, so an empty array gives "" and a case can expect
      // exactly that.
      out += (i > 0 ? " " : "") + std::string(buf);
    }
    return out;
  }
};

// A script paired with the items() text its result must have.
struct ItemsCase {
  const char* code;
  const char* items;
};

}  // namespace

TEST_F(ArrayTest, CreatorsAndIndexesFromEitherEnd) {
  // Negative indexes count from the end and ranges exclude their end: array_insert(a, -1, 9) on
  // [1, 2, 3] puts 9 at index 2, giving "i:1 i:2 i:9 i:3"; an insert at 100 appends; array_dup(a,
  // 1, 3) copies indexes 1 and 2, and an end of 99 is cut to the size.
  const ItemsCase cases[] = {
      {"array_create(1, 'a', 2.5, true)", "i:1 s:a d:2.5 b:1"},
      {"array_create()", ""},
      {"array_create_repeated('x', 3)", "s:x s:x s:x"},
      {"array_create_repeated('x', 0)", ""},
      {"array_create_with_str('1,2,3', ',', 'int')", "i:1 i:2 i:3"},
      {"array_create_with_str('1,2.5,0x10', ',', 'i')", "i:1 i:2 i:16"},
      {"array_create_with_str('1,2.5', ',', 'double')", "d:1 d:2.5"},
      {"array_create_with_str('1,2,3', ',')", "s:1 s:2 s:3"},
      {"array_create_with_str('a,b,', ',')", "s:a s:b"},
      {"array_create_with_str(',a', ',')", "s: s:a"},
      {"array_create_with_str('a,,b', ',')", "s:a s: s:b"},
      {"array_create_with_str('a::b', '::')", "s:a s:b"},
      {"array_create_with_str('', ',')", "s:"},
      {"array_create_with_str('', ',', 'int')", "i:0"},
      // no separator: nothing divides the text
      {"array_create_with_str('a,b', '')", "s:a,b"},
      {"array_create_with_str('42', '', 'int')", "i:42"},
      {"a = array_create(1, 2, 3, 4, 5); array_dup(a, 1, 3)", "i:2 i:3"},
      {"a = array_create(1, 2, 3, 4, 5); array_dup(a, 2, 99)", "i:3 i:4 i:5"},
      {"a = array_create(1, 2, 3); array_dup(a)", "i:1 i:2 i:3"},
      {"a = array_create(1, 2, 3); array_dup(a, 2, 2)", ""},
      {"a = array_create(1, 2, 3); array_insert(a, 100, 9); a", "i:1 i:2 i:3 i:9"},
      {"a = array_create(1, 2, 3); array_insert(a, -1, 9); a", "i:1 i:2 i:9 i:3"},
      {"a = array_create(1, 2, 3); array_insert(a, 0, 9); a", "i:9 i:1 i:2 i:3"},
      {"a = array_create(1, 2, 3); array_set(a, -1, 'z'); a", "i:1 i:2 s:z"},
      {"a = array_create(1, 2, 3); array_remove(a, -3); a", "i:2 i:3"},
      {"a = array_create(1, 2, 3); array_reverse(a); a", "i:3 i:2 i:1"},
      {"a = array_create(1, 2, 3); array_clear(a); a", ""},
  };
  // The error check after each case shows that none of these edge inputs, such as an empty text or
  // an empty separator, is recorded as an error.
  for (const ItemsCase& c : cases) {
    run(c.code);
    EXPECT_EQ(items(), c.items) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

TEST_F(ArrayTest, ReadsAndMovesItems) {
  struct Case {
    const char* code;
    const char* text;
  };
  // Values combine by the script's own +: array_get_and_remove(a, 1) gives 2 and leaves two items,
  // so 2 + 2 is "4"; two pops give 'y' then 'x', and the size 0 is joined on as text, giving
  // "yx0".
  const Case cases[] = {
      {"a = array_create(1, 2, 3); array_get(a, -1)", "3"},
      {"a = array_create(1, 2, 3); array_get(a, 0)", "1"},
      {"a = array_create(1, 2, 3); array_get_and_remove(a, 1) + array_size(a)", "4"},
      {"a = array_create('x', 'y'); array_pop(a) + array_pop(a) + array_size(a)", "yx0"},
      {"a = array_create('x', 'y'); array_shift(a) + array_shift(a)", "xy"},
      {"a = array_create(1); array_push(a, 2, 'b', 3)", "3"},
      {"a = array_create(1, 2, 1); array_index_of(a, 1)", "0"},
      {"a = array_create(1, 2, 1); array_last_index_of(a, 1)", "2"},
      {"a = array_create('a', 'b'); array_index_of(a, 'b')", "1"},
      // values of different kinds are never equal
      {"a = array_create(1.0); array_index_of(a, 1)", "-1"},
      {"array_is_empty(array_create())", "true"},
      {"array_is_empty(array_create(0))", "false"},
      {"array_size(array_create_repeated(1, 7))", "7"},
      {"a = array_create(1, 2); array_set(a, 0, 5)", "true"},
  };
  // Each case is checked for both its text and the absence of a recorded error.
  for (const Case& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

// Past either end, or on something that is not an array, nothing is read or changed and no
// error is recorded.
TEST_F(ArrayTest, RefusesIndexesOutsideAndNonArrays) {
  // A one-item array [1], so index 1 is one past the end and index -2 one before the start.
  ve_object_t* arr = object_array_create();
  value_t one = num(1);
  object_array_push(arr, &one);
  const char* indexed[] = {"array_get", "array_remove", "array_get_and_remove"};
  for (const char* name : indexed) {
    EXPECT_EQ(call(name, {obj(arr), num(1)}), RET_BAD_PARAMS) << name;
    EXPECT_EQ(call(name, {obj(arr), num(-2)}), RET_BAD_PARAMS) << name;
    // After each refusal the call's result reads as 0.
    EXPECT_EQ(value_int(&called_), 0) << name;
  }
  // Unlike array_insert, which appends at an index past the end, array_set at one past the end is
  // refused.
  EXPECT_EQ(call("array_set", {obj(arr), num(1), num(7)}), RET_BAD_PARAMS);
  EXPECT_EQ(call("array_insert", {obj(arr), num(-3), num(7)}), RET_BAD_PARAMS);
  // Neither refused write changed the array: it still holds one item.
  EXPECT_EQ(object_array_cast(arr)->size, 1u);
  EXPECT_EQ(call("array_dup", {obj(arr), num(1), num(0)}), RET_BAD_PARAMS);

  // A plain object has no array table, so every array function refuses it.
  ve_object_t* plain = object_default_create();
  EXPECT_EQ(call("array_size", {obj(plain)}), RET_BAD_PARAMS);
  EXPECT_EQ(call("array_push", {num(3), num(1)}), RET_BAD_PARAMS);
  // A refusal leaves an int32 result; the statistics below leave a double instead.
  EXPECT_EQ(called_.type, (uint32_t)VALUE_TYPE_INT32);
  // the statistics answer 0 as a double as well
  EXPECT_EQ(call("array_sum", {obj(plain)}), RET_BAD_PARAMS);
  EXPECT_EQ(called_.type, (uint32_t)VALUE_TYPE_DOUBLE);
  EXPECT_EQ(value_double(&called_), 0);
  EXPECT_EQ(call("array_create_with_str", {num(1), num(2)}), RET_BAD_PARAMS);
  // Although every call above was refused, none left an error record; only the count checks below
  // record one.
  EXPECT_EQ(error_code(), 0u);
  ve_object_unref(plain);
  ve_object_unref(arr);
}

// Popping an empty array answers OK with no value; stored again, that empty item goes away
// at the next removal of any item, as every removal drops empty items.
TEST_F(ArrayTest, EmptyItemsFromAnEmptyPop) {
  // Popping an empty array gives a value of invalid type rather than an error.
  EXPECT_EQ(run("a = array_create(); array_pop(a)").type, (uint32_t)VALUE_TYPE_INVALID);
  // That invalid value, once pushed, is kept as an item and shows as "-".
  run("a = array_create(1, 2); array_push(a, array_pop(array_create())); a");
  EXPECT_EQ(items(), "i:1 i:2 -");
  // [1, 2, -] loses index 0 to the removal and its empty item with it, so only "i:2" remains.
  run("a = array_create(1, 2); array_push(a, array_shift(array_create())); array_remove(a, 0); a");
  EXPECT_EQ(items(), "i:2");
  EXPECT_EQ(error_code(), 0u);
}

TEST_F(ArrayTest, JoinsTextForms) {
  struct Case {
    const char* code;
    const char* text;
  };
  // Items are joined in their text forms: a double as "2.500000", a bool as "true"; with an empty
  // separator, false and -3 run together as "false-3".
  const Case cases[] = {
      {"array_join(array_create(1, 'a', 2.5, true), '-')", "1-a-2.500000-true"},
      {"array_join(array_create(), ',')", ""},
      {"array_join(array_create('x'), ', ')", "x"},
      {"array_join(array_create(false, -3), '')", "false-3"},
      // a separator that is not text leaves the result as it stood
      {"array_join(array_create(1, 2), 5)", "0"},
  };
  for (const Case& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(text(), c.text) << c.code;
    // Only the non-text separator case keeps the int32 0; every other join answers a string.
    EXPECT_EQ(v.type, strcmp(c.text, "0") == 0 ? VALUE_TYPE_INT32 : VALUE_TYPE_STRING) << c.code;
  }
}

TEST_F(ArrayTest, SortsByTheFirstItemsKind) {
  // The first item's kind chooses the comparison: text sorts by bytes, so 'A' comes before 'a'; in
  // the mixed case the int 1 ends up first.
  const ItemsCase cases[] = {
      {"a = array_create(0.5, 0.2, 0.9); array_sort(a); a", "d:0.2 d:0.5 d:0.9"},
      {"a = array_create(0.5, 0.2, 0.9); array_sort(a, false); a", "d:0.9 d:0.5 d:0.2"},
      {"a = array_create('b', 'A', 'a'); array_sort(a); a", "s:A s:a s:b"},
      {"a = array_create('b', 'A', 'a'); array_sort(a, false); a", "s:b s:a s:A"},
      {"a = array_create(10, -2, 3); array_sort(a); a", "i:-2 i:3 i:10"},
      // a double first item compares whole values, fractions included
      {"a = array_create(2.0, 1.5, 1.2); array_sort(a); a", "d:1.2 d:1.5 d:2"},
      // a text sort meets items without text and does not fail
      {"a = array_create('b', 1, 'a'); array_sort(a); a", "i:1 s:a s:b"},
      {"a = array_create(3); array_sort(a); a", "i:3"},
  };
  for (const ItemsCase& c : cases) {
    run(c.code);
    EXPECT_EQ(items(), c.items) << c.code;
  }
  // With the third argument true, only the position of 'b' is pinned: it is last, and not first,
  // while the order of 'A' and 'a' is left open.
  run("a = array_create('b', 'A', 'a'); array_sort(a, true, true); array_get(a, 2)");
  EXPECT_EQ(text(), "b");
  run("a = array_create('b', 'A', 'a'); array_sort(a, true, true); array_get(a, 0)");
  EXPECT_NE(text(), "b");

  // The clone is sorted while the original keeps its order, giving "3,1,2|1,2,3".
  run("a = array_create(3, 1, 2); b = array_clone_and_sort(a); array_join(a, ',') + '|' + "
      "array_join(b, ',')");
  EXPECT_EQ(text(), "3,1,2|1,2,3");
}

TEST_F(ArrayTest, Statistics) {
  struct Case {
    const char* code;
    double expected;
  };
  // The average of 1, 2, 3, 4 is 10 / 4 = 2.5; text items '1' and '2' sum as numbers to 3; an
  // empty array answers 0 for every statistic.
  const Case cases[] = {
      {"array_min(array_create(3, -1.5, 2))", -1.5},
      {"array_max(array_create(3, -1.5, 2))", 3},
      {"array_avg(array_create(1, 2, 3, 4))", 2.5},
      {"array_sum(array_create('1', '2'))", 3},
      {"array_min(array_create())", 0},
      {"array_max(array_create())", 0},
      {"array_avg(array_create())", 0},
      {"array_sum(array_create())", 0},
  };
  for (const Case& c : cases) {
    const value_t& v = run(c.code);
    // The result is a double in every case, the empty ones included.
    EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_DOUBLE) << c.code;
    EXPECT_DOUBLE_EQ(value_double(&v), c.expected) << c.code;
  }
}

TEST_F(ArrayTest, CountChecksAreRecorded) {
  struct Case {
    const char* code;
    const char* message;
  };
  // The recorded message is the text of the failed count condition, for example "args->size == 2
  // not satisfied.".
  const Case cases[] = {
      {"array_dup()", "args->size >= 1 not satisfied."},
      {"array_create_with_str('a')", "args->size >= 2 not satisfied."},
      {"array_create_repeated(1)", "args->size == 2 not satisfied."},
      {"array_push(array_create())", "args->size > 1 not satisfied."},
      {"array_pop()", "args->size == 1 not satisfied."},
      {"array_get(array_create(1))", "args->size == 2 not satisfied."},
      {"array_set(array_create(1), 0)", "args->size == 3 not satisfied."},
      {"array_join(array_create(1))", "args->size == 2 not satisfied."},
      {"array_sort()", "args->size >= 1 not satisfied."},
      {"array_sum(array_create(), 1)", "args->size == 1 not satisfied."},
  };
  for (const Case& c : cases) {
    run(c.code);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c.code;
    EXPECT_EQ(error_message(), c.message) << c.code;
  }
}

namespace {

// Log of the calls that reach table_push; it lives across tests, so the test clears it first.
std::string s_table_calls;

// args->size counts the target object too, so array_push(list, 1, 2) logs "push3"; the 77 result
// tells a table call apart from the module's own push.
ret_t table_push(vscript_t*, vscript_args_t* args, value_t* result) {
  s_table_calls += "push" + std::to_string(args->size);
  value_set_int32(result, 77);
  return RET_OK;
}

// A table that gives push only.
vscript_array_vtable_t push_only_table(const char* type) {
  // Zero-initialised, so every operation but push is NULL and is refused.
  vscript_array_vtable_t t = {};
  t.type = type;
  t.push = table_push;
  return t;
}

// The two tables differ only in their type name, so a refusal of the second can come only from
// that name.
const vscript_array_vtable_t s_table = push_only_table(VSCRIPT_ARRAY_TYPE);
const vscript_array_vtable_t s_foreign_table = push_only_table("other");

}  // namespace

// Another object takes the calls through its table; a table with a foreign type name, or one
// written into memory handed out to scripts, is not a table.
TEST_F(ArrayTest, ObjectsWithAnArrayTable) {
  s_table_calls.clear();
  ve_object_t* list = object_default_create();
  // The object becomes the script variable list; the table is found through its "_vtable_" pointer
  // property, as the next check shows.
  ve_object_set_prop_object(obj_, "list", list);
  ve_object_set_prop_pointer(list, "_vtable_", (void*)&s_table);
  EXPECT_EQ(vscript_array_get_vtable(list), &s_table);
  run("array_push(list, 1, 2)");
  EXPECT_EQ(text(), "77");
  EXPECT_EQ(s_table_calls, "push3");
  // an operation the table leaves out is refused
  run("array_size(list)");
  EXPECT_EQ(text(), "0");

  ve_object_set_prop_pointer(list, "_vtable_", (void*)&s_foreign_table);
  run("array_push(list, 1)");
  EXPECT_EQ(text(), "0");

  // A static copy of the valid table, handed out to scripts as a block; once in that memory it is
  // no longer taken for a table.
  static vscript_array_vtable_t s_block_table;
  s_block_table = s_table;
  ASSERT_EQ(vscript_block_add(&s_block_table, sizeof(s_block_table)), RET_OK);
  ve_object_set_prop_pointer(list, "_vtable_", &s_block_table);
  EXPECT_EQ(vscript_array_get_vtable(list), nullptr);
  // The block is removed so that it does not outlive the test.
  EXPECT_EQ(vscript_block_remove(&s_block_table), RET_OK);
  // Still "push3": neither the foreign-name push nor anything after it reached table_push.
  EXPECT_EQ(s_table_calls, "push3");
  ve_object_unref(list);
}
