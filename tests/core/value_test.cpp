/*
 * Checks value_t, a tagged value that either borrows its payload or owns a copy, through its
 * setters, kind getters, converting getters, copying, equality and text output. Borrowing setters
 * store the caller's pointer. The dup setters and value_deep_copy store copies and set
 * owns_payload, while value_copy shares the payload and leaves that flag clear on the copy.
 * Counted payloads, meaning a pointer with a destroy callback or an object, are shared by deep
 * copies, and the destroy callback runs once at the last reset. FailingAllocs makes allocations
 * fail while it is in scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/mem.h"
#include "core/object.h"
#include "core/support/failing_allocs.h"
#include "core/value.h"

namespace {

TEST(Value, IntegerGetters) {
  value_t v;
  // Floating values truncate toward zero: 3.99 gives 3 and -3.99 gives -3. Strings take the same
  // '0x', '#' and '0b' prefixes as ve_atoi.
  EXPECT_EQ(value_int(value_set_double(&v, 3.99)), 3);
  EXPECT_EQ(value_int(value_set_double(&v, -3.99)), -3);
  EXPECT_EQ(value_int(value_set_float(&v, 2.5f)), 2);
  EXPECT_EQ(value_int(value_set_str(&v, "0x1F")), 31);
  EXPECT_EQ(value_int(value_set_str(&v, "#10")), 16);
  EXPECT_EQ(value_int(value_set_str(&v, "0b101")), 5);
  EXPECT_EQ(value_int(value_set_wstr(&v, u"42")), 42);
  EXPECT_EQ(value_int(value_set_int8(&v, -1)), -1);
  EXPECT_EQ(value_int(value_set_uint8(&v, 255)), 255);
  EXPECT_EQ(value_int(value_set_int16(&v, -300)), -300);
  EXPECT_EQ(value_int(value_set_uint16(&v, 65535)), 65535);
  // 0xFFFFFFFF as uint32 reads -1 as an int, and int64 0x100000005 keeps its low 32 bits, 5. A
  // pointer reads 0.
  EXPECT_EQ(value_int(value_set_uint32(&v, 0xFFFFFFFFu)), -1);
  EXPECT_EQ(value_int(value_set_int64(&v, 0x100000005LL)), 5);
  EXPECT_EQ(value_int(value_set_pointer(&v, &v)), 0);
  // Out-of-range and NaN floats read defined values instead of undefined conversions.
  EXPECT_EQ(value_int(value_set_double(&v, 1e20)), INT32_MAX);
  EXPECT_EQ(value_int(value_set_double(&v, -1e20)), INT32_MIN);
  EXPECT_EQ(value_int(value_set_float(&v, NAN)), 0);

  // Narrow getters wrap: 300 - 256 = 44, -1 read as uint8 is 255, and 70000 - 65536 = 4464.
  EXPECT_EQ(value_int8(value_set_int32(&v, 300)), 44);
  EXPECT_EQ(value_uint8(value_set_int32(&v, -1)), 255);
  EXPECT_EQ(value_int16(value_set_str(&v, "70000")), 4464);
  EXPECT_EQ(value_uint16(value_set_uint16(&v, 60000)), 60000);
  EXPECT_EQ(value_uint32(value_set_uint32(&v, 0xFFFFFFFFu)), 0xFFFFFFFFu);

  EXPECT_EQ(value_int64(value_set_int32(&v, -5)), -5);
  EXPECT_EQ(value_int64(value_set_double(&v, 7.9)), 7);
  EXPECT_EQ(value_int64(value_set_str(&v, "-9000000000")), -9000000000LL);
  EXPECT_EQ(value_uint64(value_set_str(&v, "18446744073709551615")), UINT64_MAX);
  // A negative int32 read as uint64 is sign-extended, so -1 becomes UINT64_MAX.
  EXPECT_EQ(value_uint64(value_set_int32(&v, -1)), UINT64_MAX);
  EXPECT_EQ(value_uint64(value_set_uint64(&v, 1ull << 63)), 1ull << 63);
  EXPECT_EQ(value_int(NULL), 0);
  EXPECT_EQ(value_int64(NULL), 0);
}

TEST(Value, BoolReadsTextsByFirstLetter) {
  value_t v;
  struct Row {
    const char* text;
    bool expected;
  } rows[] = {{"false", false}, {"FALSE", false}, {"f", false}, {"0", true},
              {"no", true},     {"", true},       {NULL, false}};
  // '0', 'no' and the empty text read true; in these rows only texts starting with 'f' or 'F', and
  // NULL, read false.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text ? r.text : "NULL");
    EXPECT_EQ(value_bool(value_set_str(&v, r.text)), r.expected);
  }
  EXPECT_FALSE(value_bool(value_set_wstr(&v, u"False")));
  EXPECT_TRUE(value_bool(value_set_wstr(&v, u"yes")));
  // 0.5 reads false, so a fraction below one counts as zero, while a nonzero int64 is true. A
  // zero-initialized value is false.
  EXPECT_FALSE(value_bool(value_set_double(&v, 0.5)));
  EXPECT_TRUE(value_bool(value_set_int64(&v, 7)));
  value_t empty{};
  EXPECT_FALSE(value_bool(&empty));
}

TEST(Value, FloatingReadings) {
  value_t v;
  // uint64 values convert as unsigned: 2^63 is about 9.223372e18, and UINT64_MAX stays above
  // 1.8e19 instead of reading as -1.
  EXPECT_NEAR(value_float(value_set_uint64(&v, 1ull << 63)), 9.223372e18f, 1e12f);
  EXPECT_GT(value_double(value_set_uint64(&v, UINT64_MAX)), 1.8e19);
  EXPECT_FLOAT_EQ(value_float(value_set_int8(&v, -3)), -3.0f);
  EXPECT_FLOAT_EQ(value_float(value_set_uint32(&v, 4000000000u)), 4e9f);
  EXPECT_FLOAT_EQ(value_float(value_set_double(&v, 0.1)), 0.1f);
  EXPECT_DOUBLE_EQ(value_double(value_set_str(&v, "2.5")), 2.5);
  EXPECT_DOUBLE_EQ(value_double(value_set_wstr(&v, u"-1.25")), -1.25);
  EXPECT_DOUBLE_EQ(value_double(value_set_bool(&v, true)), 1.0);
  EXPECT_FLOAT_EQ(value_float32(value_set_float32(&v, 1.5f)), 1.5f);
  EXPECT_FLOAT_EQ(value_float32(value_set_int32(&v, 9)), 9.0f);
  EXPECT_EQ(value_double(value_set_pointer(&v, &v)), 0.0);
}

TEST(Value, KindGettersAnswerOnlyTheirKind) {
  value_t v;
  char text[] = "abc";
  int target = 0;
  value_set_str(&v, text);
  // A string value holds the caller's own array, and value_pointer answers it too. The
  // wide-string, object, binary and gradient getters answer NULL for the wrong kind.
  EXPECT_EQ(value_str(&v), text);
  EXPECT_EQ(value_pointer(&v), text);
  EXPECT_EQ(value_wstr(&v), nullptr);
  EXPECT_EQ(value_object(&v), nullptr);
  // A sized string keeps the pointer and the length 2, but value_pointer answers NULL for it.
  value_set_sized_str(&v, text, 2);
  EXPECT_EQ(value_sized_str(&v)->size, 2u);
  EXPECT_EQ(value_sized_str(&v)->str, text);
  EXPECT_EQ(value_binary(&v), nullptr);
  EXPECT_EQ(value_pointer(&v), nullptr);
  value_set_ubjson(&v, text, 3);
  // The binary getter also answers for ubjson and gradient values.
  EXPECT_EQ(value_binary(&v)->data, text);
  EXPECT_EQ(value_ubjson(&v)->size, 3u);
  EXPECT_EQ(value_gradient(&v), nullptr);
  value_set_gradient(&v, text, 1);
  EXPECT_EQ(value_binary(&v)->size, 1u);
  value_set_token(&v, 0x5B);
  EXPECT_EQ(value_token(&v), 0x5Bu);
  value_set_func(&v, &target);
  EXPECT_EQ(value_func(&v), &target);
  // A func value set this way has size 0.
  EXPECT_EQ(v.value.func.size, 0u);
  value_set_func_def(&v, &target);
  EXPECT_EQ(value_func_def(&v), &target);
  value_set_bitmap(&v, (bitmap_t*)&target);
  EXPECT_EQ(value_bitmap(&v), (bitmap_t*)&target);
  // A bitmap value is not null, and only a NULL value pointer is.
  EXPECT_FALSE(value_is_null(&v));
  EXPECT_TRUE(value_is_null(NULL));
}

TEST(Value, SettersRefuseNullTargetsAndLeaveTheValue) {
  value_t v;
  value_set_int32(&v, 7);
  // Each refused setter returns NULL and leaves v as the int32 7 it was. A NULL value is refused
  // as well.
  EXPECT_EQ(value_set_object(&v, NULL), nullptr);
  EXPECT_EQ(value_set_func(&v, NULL), nullptr);
  EXPECT_EQ(value_set_func_def(&v, NULL), nullptr);
  EXPECT_EQ(value_set_bitmap(&v, NULL), nullptr);
  EXPECT_EQ(value_set_id(&v, NULL, 3), nullptr);
  EXPECT_EQ(value_dup_binary_data(&v, NULL, 3), nullptr);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(value_int(&v), 7);
  EXPECT_EQ(value_set_int32(NULL, 1), nullptr);
  EXPECT_EQ(value_dup_str(NULL, "x"), nullptr);
}

TEST(Value, TagAndFlagShareTheFirstWord) {
  value_t v;
  value_dup_str(&v, "x");
  uint32_t word;
  // The first 32-bit word holds the kind in its low 8 bits and the owns_payload flag at bit 16.
  // memcpy reads that word without going through the struct.
  memcpy(&word, &v, sizeof(word));
  EXPECT_EQ(word & 0xFF, (uint32_t)VALUE_TYPE_STRING);
  EXPECT_EQ(word & (1u << 16), 1u << 16);
  value_reset(&v);
  // value_init sets the kind and leaves the value not owning.
  value_init(&v, VALUE_TYPE_INT8);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT8);
  EXPECT_EQ(v.owns_payload, 0u);
}

TEST(Value, OwningSettersCopyAndResetFrees) {
  value_t v;
  const char text[] = "hello";
  // Only the first 3 characters are copied, and a terminator follows them.
  value_dup_str_with_len(&v, text, 3);
  EXPECT_STREQ(value_str(&v), "hel");
  EXPECT_TRUE(v.owns_payload);
  EXPECT_EQ(value_reset(&v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INVALID);

  // The id is cut to 3 characters, 'abc', with index -1 and suboffset 0.
  value_set_id(&v, "abc.d", 3);
  EXPECT_STREQ(value_id(&v), "abc");
  EXPECT_EQ(v.value.id.index, -1);
  EXPECT_EQ(v.value.id.suboffset, 0);
  value_reset(&v);

  const uint8_t bytes[] = {1, 2, 0, 4};
  ASSERT_NE(value_dup_binary_data(&v, bytes, 4), nullptr);
  // The data pointer differs from bytes, so the 4 bytes were copied, the embedded 0 included.
  EXPECT_NE(value_binary(&v)->data, bytes);
  EXPECT_EQ(memcmp(value_binary(&v)->data, bytes, 4), 0);
  value_reset(&v);

  // Duplicating NULL stores a NULL string.
  value_dup_str(&v, NULL);
  EXPECT_EQ(value_str(&v), nullptr);
  value_reset(&v);
  EXPECT_EQ(value_reset(NULL), RET_BAD_PARAMS);
}

TEST(Value, CopyBorrowsAndResettingTheCopyFreesNothing) {
  value_t owner, copy;
  value_dup_str(&owner, "text");
  // Both values point at one string, but only owner keeps the flag, so resetting copy leaves
  // owner's text readable.
  EXPECT_EQ(value_copy(&copy, &owner), RET_OK);
  EXPECT_TRUE(owner.owns_payload);
  EXPECT_FALSE(copy.owns_payload);
  EXPECT_EQ(value_str(&copy), value_str(&owner));
  value_reset(&copy);
  EXPECT_STREQ(value_str(&owner), "text");
  // Copying a value onto itself keeps its flag.
  EXPECT_EQ(value_copy(&owner, &owner), RET_OK);
  EXPECT_TRUE(owner.owns_payload);
  value_reset(&owner);
  EXPECT_EQ(value_copy(NULL, &owner), RET_BAD_PARAMS);
}

TEST(Value, DeepCopyOwnsDuplicates) {
  value_t src, dst;
  char text[] = "abc";
  value_set_str(&src, text);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  // The deep copy is a new string with the same text, and dst owns it.
  EXPECT_NE(value_str(&dst), text);
  EXPECT_STREQ(value_str(&dst), "abc");
  EXPECT_TRUE(dst.owns_payload);
  value_reset(&dst);

  value_set_wstr(&src, u"宽");
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  EXPECT_EQ(std::u16string(value_wstr(&dst)), u"宽");
  value_reset(&dst);

  uint8_t bytes[] = {9, 8, 7};
  value_set_binary(&src, bytes, 3);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  EXPECT_EQ(memcmp(value_binary(&dst)->data, bytes, 3), 0);
  // The copied binary gets an extra 0 byte after its 3 bytes.
  EXPECT_EQ(((uint8_t*)value_binary(&dst)->data)[3], 0);
  value_reset(&dst);

  // Borrowed NULL payloads and kinds without owned storage stay shallow.
  value_set_str(&src, NULL);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  EXPECT_FALSE(dst.owns_payload);
  value_set_int32(&src, 7);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  EXPECT_FALSE(dst.owns_payload);
  // A NULL source is refused.
  EXPECT_EQ(value_deep_copy(&dst, NULL), RET_BAD_PARAMS);
}

// Every owned payload is duplicated, so resetting the source (as an object property store
// does with what it replaces) leaves the copy whole; ASan reports any payload still shared.
TEST(Value, DeepCopiesOfOwnedKindsOutliveTheirSource) {
  value_t src, dst;
  char text[] = "sized";
  value_dup_binary_data(&src, text, 5);
  // Relabelling the owned binary payload as a sized string makes this case a deep copy of an owned
  // sized string.
  src.type = VALUE_TYPE_SIZED_STRING;
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  value_reset(&src);
  EXPECT_TRUE(dst.owns_payload);
  EXPECT_EQ(value_sized_str(&dst)->size, 5u);
  EXPECT_EQ(std::string(value_sized_str(&dst)->str, 5), "sized");
  value_reset(&dst);

  value_set_id(&src, "a.b", 3);
  // The index is set by hand so the test can show that the deep copy keeps it.
  src.value.id.index = 2;
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  // The id text is a new block, separate from src's.
  EXPECT_NE(dst.value.id.id, src.value.id.id);
  value_reset(&src);
  EXPECT_TRUE(dst.owns_payload);
  EXPECT_STREQ(value_id(&dst), "a.b");
  EXPECT_EQ(dst.value.id.index, 2);
  value_reset(&dst);

  value_dup_binary_data(&src, text, 2);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  value_reset(&src);
  EXPECT_EQ(memcmp(value_binary(&dst)->data, "si", 2), 0);
  value_reset(&dst);

  // A borrowed sized string is duplicated too: the copy never points into its source.
  value_set_sized_str(&src, text, 2);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  EXPECT_NE(value_sized_str(&dst)->str, text);
  // Reading it without a length gives 'si', so the duplicate is terminated.
  EXPECT_EQ(std::string(value_sized_str(&dst)->str), "si");
  value_reset(&dst);

  // A call node cannot be duplicated: an owned one is refused, a borrowed one stays borrowed.
  void* node = ve_mem_alloc(16, __func__, __LINE__);
  value_set_func(&src, node);
  ASSERT_EQ(value_deep_copy(&dst, &src), RET_OK);
  EXPECT_FALSE(dst.owns_payload);
  // Once src is marked as owner, the deep copy fails with RET_NOT_IMPL and leaves dst INVALID,
  // with no func.
  src.owns_payload = 1;
  EXPECT_EQ(value_deep_copy(&dst, &src), RET_NOT_IMPL);
  EXPECT_EQ(dst.type, (uint32_t)VALUE_TYPE_INVALID);
  EXPECT_EQ(value_func(&dst), nullptr);
  value_reset(&src);
}

TEST(Value, FailedDuplicationsAnswerOom) {
  value_t src, dst;
  uint8_t bytes[] = {1, 2};
  int target = 0;
  // failing lasts until the end of the test, so every duplication below fails.
  FailingAllocs failing;
  value_set_str(&src, "abc");
  // A failed string copy leaves dst NULL and not owning. A failed binary copy leaves its data
  // NULL.
  EXPECT_EQ(value_deep_copy(&dst, &src), RET_OOM);
  EXPECT_EQ(value_str(&dst), nullptr);
  EXPECT_FALSE(dst.owns_payload);
  value_set_wstr(&src, u"abc");
  EXPECT_EQ(value_deep_copy(&dst, &src), RET_OOM);
  value_set_binary(&src, bytes, 2);
  EXPECT_EQ(value_deep_copy(&dst, &src), RET_OOM);
  EXPECT_EQ(value_binary(&dst)->data, nullptr);
  // dst is set to 5 first so the test can see that both failing setters leave it alone;
  // value_set_pointer_ex with a callback fails here too.
  value_set_int32(&dst, 5);
  EXPECT_EQ(value_dup_binary_data(&dst, bytes, 2), nullptr);
  EXPECT_EQ(value_set_pointer_ex(&dst, &target, [](void*) { return RET_OK; }), nullptr);
  EXPECT_EQ(value_int(&dst), 5);
}

// Counts the calls of count_destroy. The counted-pointer test sets it to 0 before it starts.
int g_destroyed = 0;
ret_t count_destroy(void* p) {
  // The payload must still hold 77 when the callback runs.
  EXPECT_EQ(*(int*)p, 77);
  g_destroyed++;
  return RET_OK;
}

TEST(Value, CountedPointerIsDestroyedByTheLastOwningReset) {
  int payload = 77;
  value_t a, b, c;
  g_destroyed = 0;
  // With a destroy callback the value becomes POINTER_REF, and value_pointer still answers the raw
  // pointer.
  ASSERT_NE(value_set_pointer_ex(&a, &payload, count_destroy), nullptr);
  EXPECT_EQ(a.type, (uint32_t)VALUE_TYPE_POINTER_REF);
  EXPECT_EQ(value_pointer(&a), &payload);
  // Each deep copy shares the counted block, which raises the count from 1 to 3. The sharing
  // values compare equal.
  ASSERT_EQ(value_deep_copy(&b, &a), RET_OK);
  ASSERT_EQ(value_deep_copy(&c, &a), RET_OK);
  EXPECT_EQ(a.value.ptr_ref->refcount, 3);
  EXPECT_TRUE(value_equal(&a, &c));
  value_reset(&a);
  value_reset(&b);
  // After two resets one holder is left, so destroy has not run yet. The third reset runs it
  // exactly once.
  EXPECT_EQ(g_destroyed, 0);
  value_reset(&c);
  EXPECT_EQ(g_destroyed, 1);

  // Without a callback the value is a plain POINTER that does not own its payload.
  value_set_pointer_ex(&a, &payload, NULL);
  EXPECT_EQ(a.type, (uint32_t)VALUE_TYPE_POINTER);
  EXPECT_FALSE(a.owns_payload);
}

// A bare object kind whose compare matches objects of equal tag.
struct ProbeObject {
  // head comes first, so a ve_object_t* created for this kind can be cast to ProbeObject*.
  ve_object_t head;
  int tag;
};

// Returns 0, meaning equal, when the tags match.
int probe_compare(ve_object_t* a, ve_object_t* b) {
  return ((ProbeObject*)a)->tag == ((ProbeObject*)b)->tag ? 0 : 1;
}

// size leaves room for tag. compare is the only hook set; every other function hook is NULL.
const object_vtable_t s_probe_vtable = {.type = "probe",
                                        .desc = "probe",
                                        .size = sizeof(ProbeObject),
                                        .on_destroy = NULL,
                                        .compare = probe_compare,
                                        .get_prop = NULL,
                                        .set_prop = NULL,
                                        .remove_prop = NULL,
                                        .foreach_prop = NULL,
                                        .can_exec = NULL,
                                        .exec = NULL,
                                        .clone = NULL};

TEST(Value, ObjectPayloadsAreCountedComparedAndNamed) {
  ve_object_t* obj = ve_object_create(&s_probe_vtable);
  ve_object_t* twin = ve_object_create(&s_probe_vtable);
  ASSERT_NE(obj, nullptr);
  ASSERT_NE(twin, nullptr);
  value_t borrowed, owned, other;
  // value_set_object borrows. obj's count goes to 2 only when value_deep_copy takes its own
  // reference.
  value_set_object(&borrowed, obj);
  EXPECT_EQ(value_pointer(&borrowed), obj);
  ASSERT_EQ(value_deep_copy(&owned, &borrowed), RET_OK);
  EXPECT_TRUE(owned.owns_payload);
  EXPECT_EQ(obj->ref_count, 2);
  // The test expects the two new objects to compare equal through probe_compare until twin's tag
  // is set to 1.
  EXPECT_TRUE(value_equal(&owned, value_set_object(&other, twin)));
  ((ProbeObject*)twin)->tag = 1;
  EXPECT_FALSE(value_equal(&owned, &other));

  char buf[64], expected[64];
  // The text form is 'object(' followed by the object's address and its vtable type name.
  snprintf(expected, sizeof(expected), "object(%p:probe)", (void*)obj);
  EXPECT_STREQ(value_to_str(&owned, buf, sizeof(buf)), expected);

  // Resetting the borrowed value keeps the count at 2, and resetting the owned one drops it to 1.
  // The test's own references are released last.
  value_reset(&borrowed);
  EXPECT_EQ(obj->ref_count, 2);
  value_reset(&owned);
  EXPECT_EQ(obj->ref_count, 1);
  ve_object_unref(obj);
  ve_object_unref(twin);
}

TEST(Value, Equality) {
  value_t a, b;
  char s1[] = "same", s2[] = "same";
  // Floats compare within a small margin. The gap above 0.5f, 2^-24 or about 6e-8, counts as
  // equal, but the gap above 1.0f, 2^-23 or about 1.2e-7, does not. For doubles a difference of
  // 5e-5 counts as equal and 2e-4 does not. A float and a double are unequal.
  EXPECT_TRUE(value_equal(value_set_float(&a, 0.5f), value_set_float(&b, nextafterf(0.5f, 1))));
  EXPECT_FALSE(value_equal(value_set_float(&a, 1.0f), value_set_float(&b, nextafterf(1.0f, 2))));
  EXPECT_TRUE(value_equal(value_set_double(&a, 1.00005), value_set_double(&b, 1.0)));
  EXPECT_FALSE(value_equal(value_set_double(&a, 1.0002), value_set_double(&b, 1.0)));
  EXPECT_FALSE(value_equal(value_set_float(&a, 1.0f), value_set_double(&b, 1.0)));
  // Strings compare by text, not by pointer, and two NULL strings are equal.
  EXPECT_TRUE(value_equal(value_set_str(&a, s1), value_set_str(&b, s2)));
  EXPECT_TRUE(value_equal(value_set_str(&a, NULL), value_set_str(&b, NULL)));
  EXPECT_FALSE(value_equal(value_set_str(&a, s1), value_set_str(&b, NULL)));
  EXPECT_TRUE(value_equal(value_set_wstr(&a, u"w"), value_set_wstr(&b, u"w")));
  EXPECT_FALSE(value_equal(value_set_wstr(&a, u"w"), value_set_wstr(&b, u"x")));
  EXPECT_TRUE(value_equal(value_set_uint16(&a, 9), value_set_uint16(&b, 9)));
  EXPECT_TRUE(value_equal(value_set_int64(&a, -9), value_set_int64(&b, -9)));
  // One data pointer with sizes 4 and 2 counts as equal, while two arrays holding the same bytes
  // do not.
  EXPECT_TRUE(value_equal(value_set_binary(&a, s1, 4), value_set_binary(&b, s1, 2)));
  EXPECT_FALSE(value_equal(value_set_binary(&a, s1, 4), value_set_binary(&b, s2, 4)));
  value_t e1{}, e2{};
  // Two empty values and two tokens are unequal, and comparing with NULL gives false.
  EXPECT_FALSE(value_equal(&e1, &e2));
  EXPECT_FALSE(value_equal(value_set_token(&a, 1), value_set_token(&b, 1)));
  EXPECT_FALSE(value_equal(&a, NULL));
}

TEST(Value, TextForms) {
  char buf[64];
  value_t v;
  char text[] = "own";
  int target = 0;
  // For a string, value_to_str returns the stored pointer, not buf.
  EXPECT_EQ(value_to_str(value_set_str(&v, text), buf, sizeof(buf)), text);
  value_set_wstr(&v, u"é");
  // A wide string is written into buf as UTF-8.
  EXPECT_STREQ(value_to_str(&v, buf, sizeof(buf)), "\xC3\xA9");
  value_t empty{};
  EXPECT_STREQ(value_to_str(&empty, buf, sizeof(buf)), "");
  // Each row copies v as it is at that moment, so setting v again for the next row leaves earlier
  // rows unchanged. Doubles print with six decimals.
  struct Row {
    value_t v;
    const char* expected;
  } rows[] = {
      {*value_set_double(&v, 1.5), "1.500000"},
      {*value_set_float32(&v, 0.25f), "0.250000"},
      {*value_set_bool(&v, true), "true"},
      {*value_set_uint8(&v, 200), "200"},
      {*value_set_uint32(&v, 4000000000u), "4000000000"},
      {*value_set_uint64(&v, UINT64_MAX), "18446744073709551615"},
      {*value_set_int64(&v, INT64_MIN), "-9223372036854775808"},
      {*value_set_int8(&v, -7), "-7"},
      {*value_set_int32(&v, -123), "-123"},
      {*value_set_func(&v, &target), "func"},
      {*value_set_func_def(&v, &target), "func_def"},
      {*value_set_pointer(&v, NULL), "(nil)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.expected);
    EXPECT_STREQ(value_to_str(&r.v, buf, sizeof(buf)), r.expected);
  }
  value_set_binary(&v, text, 3);
  // The expected text is built in buf + 32 while value_to_str writes into the first 32 bytes, so
  // the two do not overlap.
  snprintf(buf + 32, 32, "binary(%p:3)", (void*)text);
  EXPECT_STREQ(value_to_str(&v, buf, 32), buf + 32);
  value_set_id(&v, "name", 4);
  // An id value returns its own id text.
  EXPECT_EQ(value_to_str(&v, buf, sizeof(buf)), value_id(&v));
  value_reset(&v);
  // The text is cut to the buffer's size.
  EXPECT_STREQ(value_to_str(value_set_int32(&v, 123456), buf, 4), "123");
  // A NULL buffer or a size of 0 gives NULL.
  EXPECT_EQ(value_to_str(&v, NULL, 4), nullptr);
  EXPECT_EQ(value_to_str(&v, buf, 0), nullptr);
}

TEST(Value, TypeSizes) {
  struct Row {
    uint32_t type, size;
  } rows[] = {{VALUE_TYPE_INVALID, 8}, {VALUE_TYPE_BOOL, 1},    {VALUE_TYPE_UINT8, 1},
              {VALUE_TYPE_INT16, 2},   {VALUE_TYPE_UINT16, 2},  {VALUE_TYPE_INT32, 4},
              {VALUE_TYPE_FLOAT32, 4}, {VALUE_TYPE_INT64, 8},   {VALUE_TYPE_DOUBLE, 8},
              {VALUE_TYPE_STRING, 8},  {VALUE_TYPE_BINARY, 16}, {VALUE_TYPE_SIZED_STRING, 16},
              {VALUE_TYPE_UBJSON, 8}};
  for (const Row& r : rows) EXPECT_EQ(value_type_size(r.type), r.size) << r.type;
}

TEST(Value, HeapValue) {
  // A new heap value starts null. value_destroy is then called while it holds a duplicated string,
  // and a NULL value is refused.
  value_t* v = value_create();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(value_is_null(v));
  value_dup_str(v, "owned");
  EXPECT_EQ(value_destroy(v), RET_OK);
  EXPECT_EQ(value_destroy(NULL), RET_BAD_PARAMS);
}

}  // namespace
