// Typed arrays from scripts: element kinds and their conversions, index rules, join, and the
// element bytes read through a pointer only while and where they are the array's own.
#include "core/object_typed_array.h"
#include "script/ext/vscript_crc.h"
#include "script/ext/vscript_typed_array.h"
#include "script/support/script_fixture.h"

namespace {

class TypedArrayTest : public ScriptTest {
 protected:
  // The base set up runs first; the typed array and crc32 functions are then registered before
  // each test.
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_typed_array_register(), RET_OK);
    ASSERT_EQ(vscript_crc_register(), RET_OK);
  }
};

// One row: the script, the type of its value, and the value's text.
struct Case {
  const char* code;
  uint32_t type;
  const char* text;
};

}  // namespace

TEST_F(TypedArrayTest, ElementKindsConvertWhatIsStored) {
  // Storing converts to the element kind. 300 into u8 wraps to 300 - 256 = 44, 200 into i8 to 200
  // - 256 = -56, 2.5 into i32 truncates to 2, and the string '12' into u16 parses to 12. push
  // answers the new count, 3 as uint32; pop returns the last element.
  const Case cases[] = {
      {"a = typed_array_create('u8', 0); typed_array_push(a, 300); typed_array_get(a, 0)",
       VALUE_TYPE_UINT8, "44"},
      {"a = typed_array_create('i8', 1); typed_array_push(a, 200); typed_array_get(a, 0)",
       VALUE_TYPE_INT8, "-56"},
      {"a = typed_array_create('i32', 1); typed_array_push(a, 2.5); typed_array_get(a, 0)",
       VALUE_TYPE_INT32, "2"},
      {"a = typed_array_create('u16', 1); typed_array_push(a, '12'); typed_array_get(a, 0)",
       VALUE_TYPE_UINT16, "12"},
      {"a = typed_array_create('i64', 1); typed_array_push(a, -1); typed_array_get(a, 0)",
       VALUE_TYPE_INT64, "-1"},
      {"a = typed_array_create('u64', 1); typed_array_push(a, 7); typed_array_get(a, 0)",
       VALUE_TYPE_UINT64, "7"},
      {"a = typed_array_create('f32', 1); typed_array_push(a, 2.5); typed_array_get(a, 0)",
       VALUE_TYPE_FLOAT32, "2.500000"},
      // "float" is the 64-bit kind; names the table lacks give int32
      {"a = typed_array_create('float', 1); typed_array_push(a, 2.5); typed_array_get(a, 0)",
       VALUE_TYPE_DOUBLE, "2.500000"},
      {"a = typed_array_create('f64', 1); typed_array_push(a, 2.5); typed_array_get(a, 0)",
       VALUE_TYPE_INT32, "2"},
      {"a = typed_array_create('double', 1); typed_array_push(a, 2.5); typed_array_get(a, 0)",
       VALUE_TYPE_INT32, "2"},
      {"a = typed_array_create(8, 1); typed_array_push(a, 2.5); typed_array_get(a, 0)",
       VALUE_TYPE_INT32, "2"},
      {"a = typed_array_create('i16', 0); typed_array_push(a, 1, 2, 3)", VALUE_TYPE_UINT32, "3"},
      {"a = typed_array_create('i16', 0); typed_array_push(a, 1, 2); typed_array_pop(a)",
       VALUE_TYPE_INT16, "2"},
  };
  for (const Case& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

// Indexes are unsigned: -1 is far past the end, where insert appends, get leaves its result
// alone, and set and remove answer false.
TEST_F(TypedArrayTest, IndexesPastTheEnd) {
  // insert at -1 appends, turning 1,2 into 1,2,9, while insert at 0 puts 9 first. get at index 2
  // of a two-element array also yields 0. set at index 1 of a one-element array answers false, and
  // clear answers true.
  const Case cases[] = {
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1, 2); typed_array_insert(a, -1, 9); "
       "typed_array_join(a, ',')",
       VALUE_TYPE_STRING, "1,2,9"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1, 2); typed_array_insert(a, 0, 9); "
       "typed_array_join(a, ',')",
       VALUE_TYPE_STRING, "9,1,2"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1, 2); typed_array_get(a, -1)",
       VALUE_TYPE_INT32, "0"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1, 2); typed_array_get(a, 2)",
       VALUE_TYPE_INT32, "0"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1); typed_array_set(a, 1, 5)",
       VALUE_TYPE_BOOL, "false"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1); typed_array_set(a, 0, 5); "
       "typed_array_get(a, 0)",
       VALUE_TYPE_INT32, "5"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1); typed_array_remove(a, -1)",
       VALUE_TYPE_BOOL, "false"},
      {"a = typed_array_create('i32', 0); typed_array_push(a, 1, 2, 3); typed_array_remove(a, 0); "
       "typed_array_join(a, ',')",
       VALUE_TYPE_STRING, "2,3"},
      {"a = typed_array_create('i32', 4); typed_array_push(a, 1); typed_array_clear(a)",
       VALUE_TYPE_BOOL, "true"},
  };
  for (const Case& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
    // A zero code shows that out-of-range indexes are answers, not recorded faults.
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

TEST_F(TypedArrayTest, JoinsElementTexts) {
  // Each element is joined in its kind's text form: f32 with six decimals, and -1 stored as u32 as
  // 4294967295. A separator that is not a string, such as 0, joins with nothing between. An empty
  // array joins to an empty string.
  const Case cases[] = {
      {"a = typed_array_create('f32', 2); typed_array_push(a, 1.5, 2); typed_array_join(a, ',')",
       VALUE_TYPE_STRING, "1.500000,2.000000"},
      {"a = typed_array_create('f32', 2); typed_array_push(a, 1.5, 2); typed_array_join(a, 0)",
       VALUE_TYPE_STRING, "1.5000002.000000"},
      {"a = typed_array_create('u32', 1); typed_array_push(a, -1, 7); typed_array_join(a, '; ')",
       VALUE_TYPE_STRING, "4294967295; 7"},
      {"a = typed_array_create('i64', 1); typed_array_push(a, -5); typed_array_join(a, ',')",
       VALUE_TYPE_STRING, "-5"},
      {"typed_array_join(typed_array_create('u8', 0), ',')", VALUE_TYPE_STRING, ""},
  };
  for (const Case& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(text(), c.text) << c.code;
  }
}

TEST_F(TypedArrayTest, FaultsAnswerWithoutTouchingMemory) {
  struct Fault {
    const char* code;
    uint32_t error;
    const char* message;
  };
  // Each call yields 0. A wrong argument count records RET_BAD_PARAMS with the failed check's
  // text; the pop row empties the array with clear first.
  const Fault faults[] = {
      {"typed_array_create('u8')", RET_BAD_PARAMS, "args->size == 2 not satisfied."},
      {"typed_array_push(typed_array_create('u8', 0))", RET_BAD_PARAMS,
       "args->size > 1 not satisfied."},
      {"typed_array_get(typed_array_create('u8', 0))", RET_BAD_PARAMS,
       "args->size == 2 not satisfied."},
      {"typed_array_set(typed_array_create('u8', 0), 0)", RET_BAD_PARAMS,
       "args->size == 3 not satisfied."},
      {"typed_array_join(typed_array_create('u8', 0))", RET_BAD_PARAMS,
       "args->size == 2 not satisfied."},
      // a foreign first argument and popping an empty array fail without a record
      {"typed_array_push(5, 1)", 0, ""},
      {"a = typed_array_create('u8', 2); typed_array_push(a, 1); typed_array_clear(a); "
       "typed_array_pop(a)",
       0, ""},
  };
  for (const Fault& f : faults) {
    run(f.code);
    EXPECT_EQ(error_code(), f.error) << f.code;
    EXPECT_EQ(error_message(), f.message) << f.code;
    EXPECT_EQ(text(), "0") << f.code;
  }
}

// The element bytes are a block a pointer may read: up to its end, while the storage is the
// array's; a push that moves the storage leaves an old pointer pointing at nothing readable.
TEST_F(TypedArrayTest, DataPointerReadsOnlyTheArraysOwnBytes) {
  // crc32 of the four bytes 31 32 33 34 ("1234"), a published value
  const char* fill = "a = typed_array_create('u8', 4); typed_array_push(a, 49, 50, 51, 52); ";
  // Four bytes pushed into capacity 4 fill the block exactly, so crc32 over a.data and 4 bytes
  // must equal the text's checksum.
  std::string code = std::string(fill) + "crc32(a.data, 4) == crc32('1234')";
  run(code.c_str());
  EXPECT_EQ(text(), "true");
  // Asking for 5 bytes reaches past the block the pointer belongs to, so the call is refused with
  // RET_BAD_PARAMS instead of reading.
  code = std::string(fill) + "crc32(a.data, 5)";  // one past the storage
  run(code.c_str());
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);

  // Ten more elements go past the capacity of 4; this run only reports whether a.data changed.
  code = std::string(fill) + "p = a.data; typed_array_push(a, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); "
                             "p == a.data";
  run(code.c_str());
  // If the storage kept its address, the old pointer still belongs to the array and the refusal
  // can't be shown.
  if (value_bool(&value_)) GTEST_SKIP() << "the storage grew in place";
  code = std::string(fill) + "p = a.data; typed_array_push(a, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); "
                             "crc32(p, 4)";
  // p now points where no block is known, so crc32 refuses it with RET_BAD_PARAMS.
  run(code.c_str());
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  // After growing to 14 elements, the new a.data covers at least 9 bytes, and its first nine must
  // checksum like the text.
  code = std::string(fill) + "typed_array_push(a, 53, 54, 55, 56, 57, 1, 2, 3, 4, 5); "
                             "crc32(a.data, 9) == crc32('123456789')";
  run(code.c_str());
  EXPECT_EQ(text(), "true");
}

// Once the array is gone its bytes are no block: the pointer a script kept reads nothing.
TEST_F(TypedArrayTest, DataPointerDiesWithTheArray) {
  // The script's value is the array itself, so the host can reach its storage pointer.
  run("a = typed_array_create('u8', 4); typed_array_push(a, 49, 50); a");
  ve_object_t* arr = value_object(&value_);
  ASSERT_NE(arr, nullptr);
  void* data = object_typed_array_cast(arr)->arr->data;
  uint32_t available = 0;
  // The storage is a known block with 4 bytes available, the capacity, not the 2 elements pushed.
  EXPECT_TRUE(vscript_block_find(data, &available));
  EXPECT_EQ(available, 4u);
  // Both holders, property a and the fixture's value, are dropped; after that the lookup no longer
  // finds the block.
  ve_object_remove_prop(obj_, "a");
  value_reset(&value_);
  EXPECT_FALSE(vscript_block_find(data, &available));
}
