// JSON and UBJSON from scripts: documents loaded from text, bytes and handed-out blocks and
// saved again; failures answered as failures; damaged documents read without harm.
#include "script/ext/vscript_json.h"
#include "script/ext/vscript_object.h"
#include "script/support/script_data_fixture.h"

namespace {

class JsonTest : public ScriptDataTest {
 protected:
  void SetUp() override {
    ScriptDataTest::SetUp();
    ASSERT_EQ(vscript_json_register(), RET_OK);
    ASSERT_EQ(vscript_object_register(), RET_OK);
  }
};

struct TextCase {
  const char* code;
  const char* text;
};

}  // namespace

TEST_F(JsonTest, DocumentsRoundTrip) {
  const TextCase cases[] = {
      {"var o = json_load('{\"a\":1,\"b\":{\"c\":\"x\"}}'); object_get(o, 'b.c')", "x"},
      {"var o = json_load(binary('{\"a\":2}')); object_get(o, 'a')", "2"},
      {"var t = json_save_to_string(json_load('{\"a\":1}')); contains(t, '\"a\"') && "
       "contains(t, '1')",
       "true"},
      {"var o = json_load(json_save(json_load('{\"a\":3}'))); object_get(o, 'a')", "3"},
      {"var o = ubjson_load(ubjson_save(json_load('{\"a\":4,\"s\":\"hi\"}'))); "
       "object_get(o, 's') + object_get(o, 'a')",
       "hi4"},
      // a damaged document keeps what could be read
      {"var o = json_load('{\"a\":1, \"b\":'); object_get(o, 'a')", "1"},
  };
  for (const TextCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code << " " << error_message();
  }
}

// The answers scripts can't see are read by calling the functions directly.
TEST_F(JsonTest, FailuresAnswerFailure) {
  EXPECT_EQ(call("json_load", {str("")}), RET_FAIL);
  EXPECT_EQ(call("json_load", {num(5)}), RET_FAIL);
  // the readers keep what they can of any bytes; a document that can't be read at all (here:
  // no reader for memory) is the call's failure, not a success without a value
  data_reader_factory_set(NULL);
  EXPECT_EQ(call("json_load", {str("{\"a\":1}")}), RET_FAIL);
  EXPECT_EQ(call("ubjson_load", {str("{U\x01aU\x01}")}), RET_FAIL);
  data_reader_factory_set(readers_);
  EXPECT_EQ(called_.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(error_code(), 0u);

  // only configuration documents can be saved
  ve_object_t* plain = object_default_create();
  value_t v;
  value_set_object(&v, plain);
  EXPECT_EQ(call("json_save", {v}), RET_FAIL);
  EXPECT_EQ(call("ubjson_save", {v}), RET_FAIL);
  ve_object_unref(plain);

  EXPECT_EQ(call("json_load", {str("{\"a\":1}")}), RET_OK);
  EXPECT_EQ(called_.type, (uint32_t)VALUE_TYPE_OBJECT);
}

TEST_F(JsonTest, ArgumentFaultsAreRecorded) {
  struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"json_load()", "args->size >= 1 not satisfied."},
      {"ubjson_load()", "args->size >= 1 not satisfied."},
      {"json_save()", "args->size == 1 not satisfied."},
      {"json_save_to_string(1, 2)", "args->size == 1 not satisfied."},
      {"json_save(5)", "obj != NULL not satisfied."},
      {"ubjson_save('x')", "obj != NULL not satisfied."},
  };
  for (const auto& c : cases) {
    run(c.code);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c.code;
    EXPECT_EQ(error_message(), c.message) << c.code;
  }
  value_t v = {};
  v.type = VALUE_TYPE_STRING;  // a NULL string
  EXPECT_EQ(call("json_load", {v}), RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "data != NULL not satisfied.");
  value_set_binary(&v, NULL, 4);
  EXPECT_EQ(call("json_load", {v}), RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "bin != NULL not satisfied.");
}

// An address and a size read only inside the block the address was handed out for, or inside a
// string's own text; no number becomes an address.
TEST_F(JsonTest, AddressAndSizeStayInsideTheirBlock) {
  static char block[] = "{\"a\":7}#####";
  ve_object_set_prop_pointer(obj_, "p", block);
  run("json_load(p, 7)");  // never handed out
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(text(), "0");

  ASSERT_EQ(vscript_block_add(block, 7), RET_OK);
  run("object_get(json_load(p, 7), 'a')");
  EXPECT_EQ(text(), "7");
  EXPECT_EQ(error_code(), 0u);
  run("json_load(p, 8)");  // one byte past the block
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(text(), "0");
  EXPECT_EQ(vscript_block_remove(block), RET_OK);

  run("object_get(json_load('{\"a\":9}xyz', 7), 'a')");  // a string with a size inside it
  EXPECT_EQ(text(), "9");
  run("json_load('{\"a\":9}', 100)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(call("json_load", {num((int32_t)(intptr_t)block), num(7)}), RET_FAIL);
}
