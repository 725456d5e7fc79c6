/*
 * Tests conversion of values and objects to text: str_from_value and wstr_from_value across value
 * types, ${...} expansion in templates against an object's properties, and JSON output of objects,
 * nested objects, cycles and collections. The fixture installs eval_prop as the script evaluator
 * before each test and removes it afterwards, so each ${name} resolves as a property lookup on a
 * fresh default object.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/object_default.h"
#include "core/text_form.h"

namespace {

// Stands in for the script engine: an expression is a property name, or "fail".
ret_t eval_prop(ve_object_t* obj, const char* expr, value_t* result) {
  value_t v;
  return_value_if_fail(ve_object_get_prop(obj, expr, &v) == RET_OK, RET_FAIL);
  // The deep copy gives the result its own copy of any string, independent of the property.
  return value_deep_copy(result, &v);
}

struct TextForm : ::testing::Test {
  void SetUp() override {
    ve_object_set_script_eval(eval_prop);
    obj = object_default_create();
    str_init(&s, 0);
  }
  void TearDown() override {
    // Cleared so later tests run with no evaluator installed.
    ve_object_set_script_eval(NULL);
    ve_object_unref(obj);
    str_reset(&s);
  }
  ve_object_t* obj = nullptr;
  str_t s;
};

TEST_F(TextForm, StrFromValue) {
  // Each case keeps its own value_t, since each value_set_ call returns the pointer it wrote into.
  value_t v[8];
  struct {
    value_t* v;
    const char* text;
  } cases[] = {
      {value_set_str(&v[0], "abc"), "abc"},
      {value_set_bool(&v[1], true), "true"},
      {value_set_int8(&v[2], -5), "-5"},
      {value_set_uint32(&v[3], 4000000000u), "4000000000"},
      {value_set_int64(&v[4], -9000000000ll), "-9000000000"},
      {value_set_uint64(&v[5], 18000000000000000000ull), "18000000000000000000"},
      {value_set_double(&v[6], 123456789.5), "123456789.500000"},
      {value_set_float(&v[7], 1.5f), "1.500000"},
  };
  // Floats and doubles print with six decimals, bool prints as true, and 64-bit values keep all
  // their digits.
  for (auto& c : cases) {
    ASSERT_EQ(str_from_value(&s, c.v), RET_OK);
    EXPECT_STREQ(s.str, c.text);
  }
  value_t w;
  EXPECT_EQ(str_from_value(&s, value_set_wstr(&w, u"中a")), RET_OK);
  EXPECT_STREQ(s.str, "中a");
  EXPECT_EQ(str_from_value(nullptr, &w), RET_BAD_PARAMS);
}

TEST_F(TextForm, WstrFromValue) {
  wstr_t ws;
  wstr_init(&ws, 0);
  value_t v;
  EXPECT_EQ(wstr_from_value(&ws, value_set_str(&v, "中")), RET_OK);
  EXPECT_EQ(std::u16string(ws.str), u"中");
  wstr_from_value(&ws, value_set_wstr(&v, u"xy"));
  EXPECT_EQ(std::u16string(ws.str), u"xy");
  wstr_from_value(&ws, value_set_bool(&v, true));
  // In the wide form true becomes "1", unlike the narrow "true".
  EXPECT_EQ(std::u16string(ws.str), u"1");
  wstr_from_value(&ws, value_set_double(&v, 2.25));
  EXPECT_EQ(std::u16string(ws.str), u"2.250000");
  wstr_from_value(&ws, value_set_uint32(&v, 3000000000u));
  EXPECT_EQ(std::u16string(ws.str), u"3000000000");
  wstr_reset(&ws);
}

TEST_F(TextForm, ExpandVars) {
  ve_object_set_prop_str(obj, "name", "temp");
  ve_object_set_prop_int(obj, "n", 42);
  struct {
    const char* templ;
    const char* out;
    ret_t ret;
  } cases[] = {
      {"v${}x", "vx", RET_OK},
      {"$a", "", RET_BAD_PARAMS},
      {"ab$", "ab", RET_BAD_PARAMS},
      {"${name}/${n}.csv", "temp/42.csv", RET_OK},
      {"[${missing}]", "[]", RET_OK},
      {"x${name", "xname", RET_OK},  // no closing brace: the opening is dropped
      {"${abcdefghijklmnopqrstuvwxyz012345}!", "!", RET_OK},  // 32 characters: too long
      {"no vars", "no vars", RET_OK},
  };
  // From the rows: an empty ${} and an unknown name expand to nothing, and a $ without a brace, or
  // at the end, is refused while keeping the text before it.
  for (auto& c : cases) {
    // Each case starts from empty content.
    str_clear(&s);
    EXPECT_EQ(str_expand_vars(&s, c.templ, obj), c.ret) << c.templ;
    EXPECT_STREQ(s.str != NULL ? s.str : "", c.out) << c.templ;
  }
}

TEST_F(TextForm, ObjectToJsonStr) {
  ve_object_set_prop_str(obj, "a", "x\"y");
  ve_object_set_prop_int(obj, "b", 1);
  ASSERT_EQ(ve_object_to_json_str(obj, &s), RET_OK);
  // Keys are written in name order and string values are escaped as JSON.
  EXPECT_STREQ(s.str, "{\"a\":\"x\\\"y\",\"b\":1}");

  ve_object_t* child = object_default_create();
  value_t w;
  ve_object_set_prop(child, "w", value_set_wstr(&w, u"中"));
  ve_object_set_prop_object(obj, "c", child);
  ve_object_set_prop_object(child, "loop", obj);  // a cycle ends as an empty object
  ASSERT_EQ(ve_object_to_json_str(obj, &s), RET_OK);
  // In the child "loop" comes before "w" though it was set later, again name order.
  EXPECT_STREQ(s.str, "{\"a\":\"x\\\"y\",\"b\":1,\"c\":{\"loop\":{},\"w\":\"中\"}}");
  ve_object_remove_prop(child, "loop");
  // The loop property is removed first so the two objects no longer refer to each other before
  // child is released.
  ve_object_unref(child);
}

// A collection of two numbers, to show the bracket form.
ret_t pair_foreach(ve_object_t*, ve_visit_t visit, void* ctx) {
  // Each item is built on the stack and freed after its visit; a non-OK visit result stops the
  // walk and is returned.
  named_value_t items[2];
  value_t v;
  named_value_init(&items[0], "0", value_set_int(&v, 3));
  named_value_init(&items[1], "1", value_set_str(&v, "q"));
  ret_t ret = visit(ctx, &items[0]);
  if (ret == RET_OK) ret = visit(ctx, &items[1]);
  named_value_deinit(&items[0]);
  named_value_deinit(&items[1]);
  return ret;
}

// OBJECT_SIZE_COLLECTION, or-ed into the size, marks the object as a collection, which the JSON
// writer prints with brackets.
const object_vtable_t s_pair_vtable = {
    .type = "pair",
    .desc = "pair",
    .size = (uint32_t)sizeof(ve_object_t) | OBJECT_SIZE_COLLECTION,
    .on_destroy = NULL,
    .compare = NULL,
    .get_prop = NULL,
    .set_prop = NULL,
    .remove_prop = NULL,
    .foreach_prop = pair_foreach,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

TEST_F(TextForm, CollectionToJsonStr) {
  ve_object_t* pair = ve_object_create(&s_pair_vtable);
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(ve_object_to_json_str(pair, &s), RET_OK);
  // Items appear in visit order, and their names "0" and "1" are left out.
  EXPECT_STREQ(s.str, "[3,\"q\"]");
  ve_object_unref(pair);
}

TEST_F(TextForm, AppendQuoted) {
  ve_json_append_quoted(&s, "a\\b");
  ve_json_append_quoted(&s, NULL);
  // NULL is written as an empty quoted string, and the calls append, so both literals follow each
  // other.
  EXPECT_STREQ(s.str, "\"a\\\\b\"\"\"");
}

}  // namespace
