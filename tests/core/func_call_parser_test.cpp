#include "core/func_call_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every callback in order.
struct Recorder {
  func_call_parser_t parser;  // first: the callbacks reach the recorder through it
  std::vector<std::string> calls;

  static ret_t on_name(func_call_parser_t* p, const char* name) {
    ((Recorder*)p)->calls.push_back(std::string("name:") + (name ? name : "(null)"));
    return RET_OK;
  }
  static ret_t on_param(func_call_parser_t* p, const char* key, const char* value) {
    ((Recorder*)p)->calls.push_back(std::string(key) + "=" + value);
    return RET_OK;
  }
  static ret_t on_done(func_call_parser_t* p) {
    ((Recorder*)p)->calls.push_back("done");
    return RET_OK;
  }

  ret_t parse(const char* text, uint32_t len = 0xFFFFFFFF) {
    if (func_call_parser_init(&parser, text, len) == nullptr) return RET_BAD_PARAMS;
    parser.on_name = on_name;
    parser.on_param = on_param;
    parser.on_done = on_done;
    ret_t ret = func_call_parser_parse(&parser);
    func_call_parser_deinit(&parser);
    return ret;
  }
};

using Calls = std::vector<std::string>;

TEST(FuncCallParser, SeparatorsAreInterchangeable) {
  const Calls expected = {"name:default", "c=2", "r=3", "s=5", "done"};
  for (const char* text :
       {"default(c=2,r=3,s=5)", "default c 2 r 3 s 5", "default(c = 2,\r\n\tr=3 , s=5 )"}) {
    Recorder r;
    EXPECT_EQ(r.parse(text), RET_OK) << text;
    EXPECT_EQ(r.calls, expected) << text;
  }
}

TEST(FuncCallParser, QuotedValuesKeepSeparators) {
  Recorder r;
  EXPECT_EQ(r.parse("f(a='x, y',b=\"\",c=\"1 (2)\",d=\" (3)\")"), RET_OK);
  // Separators at the start of a quoted value are dropped.
  EXPECT_EQ(r.calls, (Calls{"name:f", "a=x, y", "b=", "c=1 (2)", "d=3)", "done"}));
}

TEST(FuncCallParser, DanglingKeyFailsAfterTheCompletePairs) {
  Recorder r;
  EXPECT_EQ(r.parse("f(a=1,b)"), RET_BAD_PARAMS);
  EXPECT_EQ(r.calls, (Calls{"name:f", "a=1"}));

  // An unclosed quote runs to the end of the text.
  Recorder open_quote;
  EXPECT_EQ(open_quote.parse("f(a='x, y"), RET_OK);
  EXPECT_EQ(open_quote.calls, (Calls{"name:f", "a=x, y", "done"}));

  // A quote with nothing but separators after it gives no value.
  Recorder quote_at_end;
  EXPECT_EQ(quote_at_end.parse("f(a=')"), RET_BAD_PARAMS);
  EXPECT_EQ(quote_at_end.calls, (Calls{"name:f"}));
}

TEST(FuncCallParser, LongKeysAreCut) {
  std::string key(40, 'k');
  Recorder r;
  EXPECT_EQ(r.parse(("f(" + key + "=1)").c_str()), RET_OK);
  EXPECT_EQ(r.calls[1], std::string(31, 'k') + "=1");
}

TEST(FuncCallParser, EmptyAndBoundedTexts) {
  Recorder empty;
  EXPECT_EQ(empty.parse(""), RET_BAD_PARAMS);
  EXPECT_TRUE(empty.calls.empty());

  Recorder seps;
  EXPECT_EQ(seps.parse("( , )"), RET_OK);
  EXPECT_EQ(seps.calls, (Calls{"name:(null)", "done"}));

  Recorder bounded;
  EXPECT_EQ(bounded.parse("f(a=1,b=2)", 6), RET_OK);  // "f(a=1,"
  EXPECT_EQ(bounded.calls, (Calls{"name:f", "a=1", "done"}));

  func_call_parser_t p;
  EXPECT_EQ(func_call_parser_init(&p, nullptr, 3), nullptr);
  EXPECT_EQ(func_call_parser_parse(nullptr), RET_BAD_PARAMS);
}

TEST(FuncCallParser, ParseIntoObject) {
  ve_object_t* obj = func_call_parse("grid(c=2,r='3 4')", 0xFFFFFFFF);
  ASSERT_NE(obj, nullptr);
  EXPECT_STREQ(obj->name, "grid");
  EXPECT_STREQ(ve_object_get_prop_str(obj, "c"), "2");
  EXPECT_STREQ(ve_object_get_prop_str(obj, "r"), "3 4");
  ve_object_unref(obj);

  // A parse error still hands back the pairs read before it.
  obj = func_call_parse("f(a=1,b)", 8);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(ve_object_get_prop_int(obj, "a", 0), 1);
  EXPECT_FALSE(ve_object_has_prop(obj, "b"));
  ve_object_unref(obj);

  EXPECT_EQ(func_call_parse(nullptr, 3), nullptr);
  EXPECT_EQ(func_call_parse("f(a=1)", 0), nullptr);
}

}  // namespace
