/*
 * Tests for the UBJSON writer, reader, tree parser and the conf-document bridge, all driven
 * through in-memory byte vectors. A Writer appends every encoded byte to a vector through
 * append_bytes, and a Source hands bytes back to the reader through read_source. The results then
 * go to the reader, to ubjson_parse, to ubjson_to_object or to the conf load and save functions.
 * The expected bytes in the case tables fix the exact wire format: marker choice, big-endian
 * payloads and the int8-length key form. Damaged and deeply nested input are checked to stop with
 * what was built so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object_default.h"
#include "io/conf_json.h"
#include "io/conf_ubjson.h"
#include "io/ubjson_parser.h"
#include "io/ubjson_reader.h"
#include "io/ubjson_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Write callback for ubjson_writer_init: ctx is the Bytes vector, and each call appends len bytes
// in order, so the vector ends up holding the whole encoded stream. It never fails.
ret_t append_bytes(void* ctx, const void* data, uint32_t len) {
  Bytes* out = (Bytes*)ctx;
  out->insert(out->end(), (const uint8_t*)data, (const uint8_t*)data + len);
  return RET_OK;
}

// Holds the output vector and a writer bound to it. out is declared before w, so it already exists
// when the constructor passes &out as the context.
struct Writer {
  Bytes out;
  ubjson_writer_t w;
  Writer() { ubjson_writer_init(&w, append_bytes, &out); }
};

// Builds a byte vector from int literals so chars and hex bytes can be mixed; each value is cut to
// its low 8 bits.
Bytes B(std::initializer_list<int> bytes) {
  Bytes b;
  for (int x : bytes) b.push_back((uint8_t)x);
  return b;
}

// The cases pin the size thresholds. A magnitude up to 127 takes 'i', up to 32767 takes 'I', and
// anything larger takes 'l'. That is why -128 already needs 'I' and -32768 needs 'l', as the
// writer works from magnitude and not from two's-complement range.
TEST(UbjsonWriter, IntegersTakeTheSmallestMarkerByMagnitude) {
  struct Case {
    int32_t value;
    Bytes bytes;
  } cases[] = {
      {127, B({'i', 0x7F})},
      {-127, B({'i', 0x81})},
      {-128, B({'I', 0xFF, 0x80})},
      {32767, B({'I', 0x7F, 0xFF})},
      {-32768, B({'l', 0xFF, 0xFF, 0x80, 0x00})},
      {INT32_MIN, B({'l', 0x80, 0x00, 0x00, 0x00})},
  };
  for (const Case& c : cases) {
    Writer w;
    ASSERT_EQ(ubjson_writer_write_int(&w.w, c.value), RET_OK);
    EXPECT_EQ(w.out, c.bytes) << c.value;
  }
  Writer w;
  // The explicit-width call skips the size choice: 0x1234 goes out as 'I' 0x12 0x34, high byte
  // first.
  ubjson_writer_write_int16(&w.w, 0x1234);
  EXPECT_EQ(w.out, B({'I', 0x12, 0x34}));
}

// Each case is a function returning the writer's result, so multi-call sequences such as the
// container markers fit the same table. The lambdas have no captures, so they convert to plain
// function pointers.
TEST(UbjsonWriter, EveryScalarWritesItsMarkerAndBigEndianPayload) {
  struct Case {
    const char* what;
    ret_t (*write)(ubjson_writer_t*);
    Bytes bytes;
  } cases[] = {
      {"null", ubjson_writer_write_null, B({'Z'})},
      {"noop", ubjson_writer_write_noop, B({'N'})},
      {"true", ubjson_writer_write_true, B({'T'})},
      {"false", ubjson_writer_write_false, B({'F'})},
      {"int8", [](ubjson_writer_t* w) { return ubjson_writer_write_int8(w, -2); }, B({'i', 0xFE})},
      {"uint8", [](ubjson_writer_t* w) { return ubjson_writer_write_uint8(w, 200); }, B({'U', 200})},
      {"int16", [](ubjson_writer_t* w) { return ubjson_writer_write_int16(w, -2); },
       B({'I', 0xFF, 0xFE})},
      {"int32", [](ubjson_writer_t* w) { return ubjson_writer_write_int32(w, 0x12345678); },
       B({'l', 0x12, 0x34, 0x56, 0x78})},
      {"int64",
       [](ubjson_writer_t* w) { return ubjson_writer_write_int64(w, 0x0102030405060708LL); },
       B({'L', 1, 2, 3, 4, 5, 6, 7, 8})},
      {"float32", [](ubjson_writer_t* w) { return ubjson_writer_write_float32(w, 1.5f); },
       B({'d', 0x3F, 0xC0, 0, 0})},
      {"float64", [](ubjson_writer_t* w) { return ubjson_writer_write_float64(w, -2.25); },
       B({'D', 0xC0, 0x02, 0, 0, 0, 0, 0, 0})},
      {"char", [](ubjson_writer_t* w) { return ubjson_writer_write_char(w, 'q'); }, B({'C', 'q'})},
      {"key", [](ubjson_writer_t* w) { return ubjson_writer_write_key(w, "ab"); },
       B({'i', 2, 'a', 'b'})},
      {"containers",
       [](ubjson_writer_t* w) {
         ubjson_writer_write_array_begin(w);
         ubjson_writer_write_array_end(w);
         ubjson_writer_write_object_begin(w);
         return ubjson_writer_write_object_end(w);
       },
       B({'[', ']', '{', '}'})},
  };
  // A fresh Writer per case keeps each expected sequence free of bytes from earlier cases.
  for (const Case& c : cases) {
    Writer w;
    ASSERT_EQ(c.write(&w.w), RET_OK) << c.what;
    EXPECT_EQ(w.out, c.bytes) << c.what;
  }
}

// The length prefix of a string uses the same magnitude rule as integers. For example, 128 does
// not fit 'i', so it is written as 'I' 0x00 0x80. Only the header is compared; the total size
// check covers the payload.
TEST(UbjsonWriter, StringLengthsTakeTheirOwnMarker) {
  struct Case {
    uint32_t len;
    Bytes head;
  } cases[] = {{127, B({'S', 'i', 127})},
               {128, B({'S', 'I', 0, 128})},
               {32768, B({'S', 'l', 0, 0, 0x80, 0})}};
  for (const Case& c : cases) {
    std::string text(c.len, 'x');
    Writer w;
    ASSERT_EQ(ubjson_writer_write_str(&w.w, text.c_str()), RET_OK);
    ASSERT_EQ(w.out.size(), c.head.size() + c.len);
    EXPECT_EQ(Bytes(w.out.begin(), w.out.begin() + c.head.size()), c.head) << c.len;
  }
  Writer w;
  // A NULL string is written as an empty one: 'S' followed by an int8 length of 0.
  ubjson_writer_write_str(&w.w, NULL);
  EXPECT_EQ(w.out, B({'S', 'i', 0}));
}

// A key is written as an int8 length and the name with no 'S' marker. kv_value maps a uint32 above
// INT32_MAX to 'L', and a uint8 to 'U', in this path.
TEST(UbjsonWriter, KeyValuesAndFailures) {
  Writer w;
  // A NULL key is refused before anything is written, so the expected bytes below start with the
  // "b" member.
  EXPECT_EQ(ubjson_writer_write_kv_int(&w.w, NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(ubjson_writer_write_kv_bool(&w.w, "b", true), RET_OK);
  value_t v;
  EXPECT_EQ(ubjson_writer_write_kv_value(&w.w, "u", value_set_uint32(&v, 3000000000u)), RET_OK);
  EXPECT_EQ(ubjson_writer_write_kv_value(&w.w, "c", value_set_uint8(&v, 200)), RET_OK);
  EXPECT_EQ(w.out, B({'i', 1, 'b', 'T', 'i', 1, 'u', 'L', 0, 0, 0, 0, 0xB2, 0xD0, 0x5E, 0x00, 'i', 1,
                      'c', 'U', 200}));
  ubjson_writer_t failing;
  ubjson_writer_init(&failing, [](void*, const void*, uint32_t) { return RET_FAIL; }, NULL);
  // When the write callback fails, the writer reports RET_OOM, not the callback's own code.
  EXPECT_EQ(ubjson_writer_write_true(&failing), RET_OOM);
  EXPECT_EQ(ubjson_writer_write_true(NULL), RET_BAD_PARAMS);
  // init refuses a NULL write callback by returning NULL instead of the writer.
  EXPECT_EQ(ubjson_writer_init(&failing, NULL, NULL), nullptr);
}

// Read position into data. pos only moves forward and never passes data.size().
struct Source {
  Bytes data;
  size_t pos = 0;
};

// Read callback for the reader. It succeeds only when all len bytes remain, and a short read
// returns RET_FAIL without moving pos. The subtraction cannot wrap because pos never exceeds the
// size.
ret_t read_source(void* ctx, void* data, uint32_t len) {
  Source* s = (Source*)ctx;
  if (s->data.size() - s->pos < len) return RET_FAIL;
  memcpy(data, s->data.data() + s->pos, len);
  s->pos += len;
  return RET_OK;
}

// One value of each kind is written, then read back in order. Null comes back as a pointer-typed
// value and 'C' as a one-char string. A string with an embedded zero byte comes back as binary of
// its full length, and a container start comes back as a token holding the marker char.
TEST(UbjsonReader, DecodesEveryMarkerAndRejectsOthers) {
  Writer w;
  ubjson_writer_write_null(&w.w);
  ubjson_writer_write_int64(&w.w, -5000000000LL);
  ubjson_writer_write_float32(&w.w, 1.5f);
  ubjson_writer_write_float64(&w.w, -2.25);
  ubjson_writer_write_char(&w.w, 'q');
  ubjson_writer_write_str_len(&w.w, "a\0b", 3);
  ubjson_writer_write_object_begin(&w.w);
  // A raw 'H' byte is appended after the object start, since the writer has no call that emits it.
  w.out.push_back('H');
  Source src{w.out};
  ubjson_reader_t r;
  ubjson_reader_init(&r, read_source, &src);
  value_t v;
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_POINTER);
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  EXPECT_EQ(value_int64(&v), -5000000000LL);
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_FLOAT32);
  EXPECT_EQ(value_float32(&v), 1.5f);
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  EXPECT_EQ(value_double(&v), -2.25);
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  EXPECT_STREQ(value_str(&v), "q");
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  ASSERT_EQ(v.type, (uint32_t)VALUE_TYPE_BINARY);
  EXPECT_EQ(value_binary(&v)->size, 3u);
  ASSERT_EQ(ubjson_reader_read(&r, &v), RET_OK);
  EXPECT_EQ(value_token(&v), (uint32_t)'{');
  EXPECT_EQ(ubjson_reader_read(&r, &v), RET_FAIL);  // 'H'
  // After the failed 'H' read, the source is empty, which the reader reports as RET_DONE rather
  // than RET_FAIL.
  EXPECT_EQ(ubjson_reader_read(&r, &v), RET_DONE);
  ubjson_reader_reset(&r);

  // Each of these markers alone is refused as the first byte of a value.
  for (char marker : {'$', '#', 'H', 'A'}) {
    Source one{B({marker})};
    ubjson_reader_init(&r, read_source, &one);
    EXPECT_EQ(ubjson_reader_read(&r, &v), RET_FAIL) << marker;
    ubjson_reader_reset(&r);
  }
}

// The claimed length is 0x7FFFFFFF while only three bytes follow. The capacity bound checks that
// the buffer grew with the bytes actually read, not with the claimed size.
TEST(UbjsonReader, ClaimedLengthsBeyondTheDataFailWithoutReservingThem) {
  // A string that claims 2 GB but carries three bytes.
  Source src{B({'S', 'l', 0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'})};
  ubjson_reader_t r;
  ubjson_reader_init(&r, read_source, &src);
  value_t v;
  EXPECT_EQ(ubjson_reader_read(&r, &v), RET_FAIL);
  EXPECT_LE(r.str.capacity, 128u * 1024);
  ubjson_reader_reset(&r);
  // An int8 length byte of 0xFF is -1; a negative length fails instead of being taken as huge.
  Source neg{B({'S', 'i', 0xFF})};
  ubjson_reader_init(&r, read_source, &neg);
  EXPECT_EQ(ubjson_reader_read(&r, &v), RET_FAIL);
  ubjson_reader_reset(&r);
}

// A length is one integer marker and its payload; any other marker ends the read, so a run
// of 'S' markers can't recurse down the stack.
TEST(UbjsonReader, StringLengthsTakeOnlyIntegerMarkers) {
  // The 'U', 'I' and 'L' cases show that every integer width is accepted as a length. The failing
  // cases use a nested 'S', a char, a float, a bool, a container and a missing length.
  struct Case {
    Bytes data;
    ret_t ret;
    const char* text;
  } cases[] = {
      {B({'S', 'U', 3, 'a', 'b', 'c'}), RET_OK, "abc"},
      {B({'S', 'I', 0, 2, 'a', 'b'}), RET_OK, "ab"},
      {B({'S', 'L', 0, 0, 0, 0, 0, 0, 0, 1, 'z'}), RET_OK, "z"},
      {B({'S', 'S', 'i', 1, '1', 'x'}), RET_FAIL, NULL},
      {B({'S', 'C', 1, 'x'}), RET_FAIL, NULL},
      {B({'S', 'd', 0x3F, 0x80, 0, 0, 'x'}), RET_FAIL, NULL},
      {B({'S', 'T', 'x'}), RET_FAIL, NULL},
      {B({'S', '[', ']'}), RET_FAIL, NULL},
      {B({'S'}), RET_FAIL, NULL},
  };
  for (const Case& c : cases) {
    Source src{c.data};
    ubjson_reader_t r;
    ubjson_reader_init(&r, read_source, &src);
    value_t v;
    EXPECT_EQ(ubjson_reader_read(&r, &v), c.ret) << c.data.size();
    if (c.text != NULL) {
      EXPECT_STREQ(value_str(&v), c.text);
    }
    ubjson_reader_reset(&r);
  }
  // A million 'S' bytes in a row must fail on the second marker. They would only exhaust the stack
  // if lengths were read recursively.
  Source deep{Bytes(1000000, 'S')};
  ubjson_reader_t r;
  ubjson_reader_init(&r, read_source, &deep);
  value_t v;
  EXPECT_EQ(ubjson_reader_read(&r, &v), RET_FAIL);
  ubjson_reader_reset(&r);
  // Inside a document the walk ends there and keeps what was read.
  conf_doc_t* doc = conf_doc_load_ubjson(B({'[', 'T', 'S', 'S', 'S', 'S', 'i', 1, 'x', ']'}).data(), 10);
  ASSERT_NE(doc, nullptr);
  // Only the 'T' before the bad string is kept as a child of the root array.
  EXPECT_EQ(conf_node_count_children(doc->root), 1u);
  conf_doc_destroy(doc);
}

// Saves through a fresh Writer and returns whatever bytes were produced, even when saving failed.
// The result code goes to ret only if the caller asks for it.
Bytes save_doc(conf_doc_t* doc, ret_t* ret = NULL) {
  Writer w;
  ret_t r = conf_doc_save_ubjson(doc, &w.w);
  if (ret != NULL) *ret = r;
  return w.out;
}

TEST(ConfUbjson, DocumentSavesAndLoadsBack) {
  conf_doc_t* doc = conf_doc_load_json("{\"a\":1}", -1);
  // In the exact bytes, the key "a" carries no 'S' marker and the value 1 takes the 'i' marker.
  EXPECT_EQ(save_doc(doc), B({'{', 'i', 1, 'a', 'i', 1, '}'}));
  conf_doc_destroy(doc);

  doc = conf_doc_load_json(
      "{\"list\":[1,[2,{\"x\":\"a long string\"}],{\"y\":true}],\"big\":3000000000,\"d\":0.5,"
      "\"o\":{}}",
      -1);
  value_t v;
  // A uint32 above INT32_MAX is set directly, so the save has to widen it. The load below gives it
  // back as an int64.
  conf_doc_set(doc, "u", value_set_uint32(&v, 4000000000u));
  Bytes bytes = save_doc(doc);
  // The save-load round trip must keep nested arrays and objects, long strings, booleans, doubles
  // and large integers.
  conf_doc_t* back = conf_doc_load_ubjson(bytes.data(), (uint32_t)bytes.size());
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(conf_doc_get_str(back, "list.[1].[1].x", NULL), "a long string");
  EXPECT_TRUE(conf_doc_get_bool(back, "list.[2].y", false));
  ASSERT_EQ(conf_doc_get(back, "big", &v), RET_OK);
  // 3000000000 from JSON comes back as an int64 node, since it does not fit a 32-bit signed value.
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT64);
  EXPECT_EQ(value_int64(&v), 3000000000LL);
  ASSERT_EQ(conf_doc_get(back, "u", &v), RET_OK);
  EXPECT_EQ(value_int64(&v), 4000000000LL);
  EXPECT_EQ(conf_doc_get_float(back, "d", 0), 0.5f);
  // Array elements are stored without names, so the first element of "list" has a NULL name.
  EXPECT_EQ(conf_node_get_name(conf_doc_find_node(back, "list.[0]", false)), nullptr);
  // A second save of the loaded document must give the same bytes, so loading and saving agree on
  // every marker.
  EXPECT_EQ(save_doc(back), bytes);
  conf_doc_destroy(back);
  conf_doc_destroy(doc);
}

TEST(ConfUbjson, EveryNodeKindSavesWithItsMarker) {
  conf_doc_t* doc = conf_doc_create(0);
  // One value_t per case, thirteen in all. v++ gives each case its own slot, so every pointer in
  // the table stays valid.
  value_t vs[13];
  value_t* v = vs;
  struct Case {
    value_t* value;
    Bytes bytes;
  } cases[] = {
      {value_set_bool(v++, false), B({'F'})},
      {value_set_int8(v++, -5), B({'i', 0xFB})},
      {value_set_uint8(v++, 200), B({'I', 0, 200})},
      {value_set_int16(v++, -300), B({'I', 0xFE, 0xD4})},
      {value_set_uint16(v++, 40000), B({'l', 0, 0, 0x9C, 0x40})},
      {value_set_int32(v++, 100000), B({'l', 0, 0x01, 0x86, 0xA0})},
      {value_set_uint32(v++, 3000000000u), B({'L', 0, 0, 0, 0, 0xB2, 0xD0, 0x5E, 0})},
      {value_set_int64(v++, 5), B({'L', 0, 0, 0, 0, 0, 0, 0, 5})},
      {value_set_uint64(v++, UINT64_MAX), B({'L', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {value_set_float32(v++, 1.5f), B({'d', 0x3F, 0xC0, 0, 0})},
      {value_set_double(v++, -2.25), B({'D', 0xC0, 0x02, 0, 0, 0, 0, 0, 0})},
      {value_set_str(v++, NULL), B({'S', 'i', 0})},
      {value_set_str(v++, "abc"), B({'S', 'i', 3, 'a', 'b', 'c'})},
  };
  for (const Case& c : cases) {
    // Each set replaces the single member "k", so the expected object always holds exactly that
    // one key.
    ASSERT_EQ(conf_doc_set(doc, "k", c.value), RET_OK);
    Bytes expected = B({'{', 'i', 1, 'k'});
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    expected.push_back('}');
    EXPECT_EQ(save_doc(doc), expected) << c.value->type;
  }
  conf_doc_destroy(doc);
}

TEST(ConfUbjson, DamagedDataKeepsWhatWasRead) {
  // Ends inside the object: the members read so far stay.
  Bytes cut = B({'{', 'i', 1, 'a', 'i', 1, 'i', 1, 'b', 'i'});
  // The data ends inside the key length of "b". Loading still gives a document with "a" set.
  conf_doc_t* doc = conf_doc_load_ubjson(cut.data(), (uint32_t)cut.size());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(conf_doc_get_int(doc, "a", 0), 1);
  // Accepts "b" either missing or present without a readable value, since the cut left only part
  // of its key.
  EXPECT_FALSE(conf_doc_exists(doc, "b") && conf_doc_get_int(doc, "b", -1) != -1);
  conf_doc_destroy(doc);

  // A string holding a zero byte stops the load at that member.
  Bytes zero = B({'{', 'i', 1, 'a', 'T', 'i', 1, 's', 'S', 'i', 2, 'x', 0, 'i', 1, 'c', 'T', '}'});
  // The member before the zero-byte string stays, and "c" after it is never reached.
  doc = conf_doc_load_ubjson(zero.data(), (uint32_t)zero.size());
  EXPECT_TRUE(conf_doc_get_bool(doc, "a", false));
  EXPECT_FALSE(conf_doc_exists(doc, "c"));
  ret_t ret;
  save_doc(doc, &ret);
  EXPECT_EQ(ret, RET_OOM);  // the member without value can't be written
  conf_doc_destroy(doc);

  // A '}' directly inside an array ends the walk.
  Bytes bad = B({'[', 'i', 1, '}', 'i', 2, ']'});
  doc = conf_doc_load_ubjson(bad.data(), (uint32_t)bad.size());
  // Only the 1 read before the '}' becomes a child of the root array; the rest is dropped.
  EXPECT_EQ(conf_node_count_children(doc->root), 1u);
  conf_doc_destroy(doc);

  // 100000 nested array openings with no closings. Loading must still return a document rather
  // than NULL.
  std::string deep(100000, '[');
  doc = conf_doc_load_ubjson(deep.data(), (uint32_t)deep.size());
  ASSERT_NE(doc, nullptr);
  ret_t ret_deep;
  save_doc(doc, &ret_deep);  // what was built stays, too deep to be written back
  EXPECT_EQ(ret_deep, RET_OOM);
  conf_doc_destroy(doc);
  // NULL data with a nonzero length gives no document.
  EXPECT_EQ(conf_doc_load_ubjson(NULL, 3), nullptr);
}

// The callback receives a key only for object members. Array items and container begin and end
// tokens arrive with a NULL key, so the trace prints "=" only for k.
TEST(UbjsonParser, WalksNestedContainersInOrder) {
  Writer w;
  ubjson_writer_write_array_begin(&w.w);
  ubjson_writer_write_array_begin(&w.w);
  ubjson_writer_write_int(&w.w, 1);
  ubjson_writer_write_array_end(&w.w);
  ubjson_writer_write_object_begin(&w.w);
  ubjson_writer_write_kv_str(&w.w, "k", "v");
  ubjson_writer_write_object_end(&w.w);
  ubjson_writer_write_array_end(&w.w);
  std::string trace;
  ubjson_parse(
      w.out.data(), (uint32_t)w.out.size(),
      [](void* ctx, const char* key, value_t* v) {
        std::string* t = (std::string*)ctx;
        if (key != NULL) *t += std::string(key) + "=";
        char buf[32];
        *t += v->type == VALUE_TYPE_TOKEN ? std::string(1, (char)value_token(v))
                                          : std::string(value_to_str(v, buf, sizeof(buf)));
        *t += " ";
        return RET_OK;
      },
      &trace);
  EXPECT_EQ(trace, "[ [ 1 ] { k=v } ] ");
  // NULL data is refused before the callback is used, so a NULL callback is never called here.
  EXPECT_EQ(ubjson_parse(NULL, 1, NULL, NULL), RET_BAD_PARAMS);
  // The dump goes through the same buffer, and only its return code is checked.
  EXPECT_EQ(ubjson_dump(w.out.data(), (uint32_t)w.out.size()), RET_OK);
}

TEST(UbjsonParser, ObjectTreesStopAtTheStackLimit) {
  Writer w;
  ubjson_writer_write_object_begin(&w.w);
  ubjson_writer_write_kv_int(&w.w, "n", 5);
  ubjson_writer_write_key(&w.w, "list");
  ubjson_writer_write_array_begin(&w.w);
  ubjson_writer_write_int(&w.w, 7);
  ubjson_writer_write_array_end(&w.w);
  ubjson_writer_write_object_end(&w.w);
  // Arrays become objects whose items are reached by "[index]" property names.
  ve_object_t* obj = ubjson_to_object(w.out.data(), (uint32_t)w.out.size());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(ve_object_get_prop_int(obj, "n", 0), 5);
  ve_object_t* list = ve_object_get_prop_object(obj, "list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ve_object_get_prop_int(list, "[0]", 0), 7);
  ve_object_unref(obj);

  Writer deep;
  // Each call writes the key "o" and opens an object inside the previous one. All eleven stay
  // unclosed.
  for (int i = 0; i < 11; i++) ubjson_writer_write_kv_object_begin(&deep.w, "o");
  Bytes bytes = deep.out;
  // Drops the first key's three bytes ('i', 1, 'o') so the stream starts at the root '{'.
  bytes.erase(bytes.begin(), bytes.begin() + 3);  // the root has no key
  obj = ubjson_to_object(bytes.data(), (uint32_t)bytes.size());
  ASSERT_NE(obj, nullptr);
  // The eleventh object is made and set on the tenth before the full stack stops the walk.
  ve_object_t* o = obj;
  // Starts at 1 for the root, then counts every object reached through "o".
  int levels = 1;
  while ((o = ve_object_get_prop_object(o, "o")) != NULL) levels++;
  EXPECT_EQ(levels, UBJSON_OBJECT_STACK_SIZE + 1);
  ve_object_unref(obj);
}

// A dotted key through an array ("x.y" where x holds an array) is refused by the array: the
// value is skipped whole, nothing is written through a container that was never attached, and
// the walk goes on with the next member.
TEST(UbjsonParser, ARefusedKeySkipsItsValueAndTheWalkGoesOn) {
  struct Case {
    const char* what;
    void (*write_value)(ubjson_writer_t* w);
  } cases[] = {
      {"an array holding a value",
       [](ubjson_writer_t* w) {
         ubjson_writer_write_array_begin(w);
         ubjson_writer_write_true(w);
         ubjson_writer_write_array_end(w);
       }},
      {"an object holding a member",
       [](ubjson_writer_t* w) {
         ubjson_writer_write_object_begin(w);
         ubjson_writer_write_kv_int(w, "a", 1);
         ubjson_writer_write_object_end(w);
       }},
      {"containers nested in the refused one",
       [](ubjson_writer_t* w) {
         ubjson_writer_write_array_begin(w);
         ubjson_writer_write_array_begin(w);
         ubjson_writer_write_int(w, 2);
         ubjson_writer_write_array_end(w);
         ubjson_writer_write_object_begin(w);
         ubjson_writer_write_kv_object_begin(w, "b");
         ubjson_writer_write_object_end(w);
         ubjson_writer_write_object_end(w);
         ubjson_writer_write_array_end(w);
       }},
      {"a plain value", [](ubjson_writer_t* w) { ubjson_writer_write_int(w, 5); }},
  };
  // Each case builds {"x": [], "x.y": <value>, "z": 7}. Only the value under "x.y" differs.
  for (const Case& c : cases) {
    Writer w;
    ubjson_writer_write_object_begin(&w.w);
    ubjson_writer_write_key(&w.w, "x");
    ubjson_writer_write_array_begin(&w.w);
    ubjson_writer_write_array_end(&w.w);
    ubjson_writer_write_key(&w.w, "x.y");
    c.write_value(&w.w);
    ubjson_writer_write_kv_int(&w.w, "z", 7);
    ubjson_writer_write_object_end(&w.w);
    ve_object_t* obj = ubjson_to_object(w.out.data(), (uint32_t)w.out.size());
    ASSERT_NE(obj, nullptr) << c.what;
    ve_object_t* x = ve_object_get_prop_object(obj, "x");
    ASSERT_NE(x, nullptr) << c.what;
    // The array under "x" must stay empty, so nothing from the refused value was written into it.
    EXPECT_EQ(ve_object_get_prop_int(x, "size", -1), 0) << c.what;
    // "z" after the refused member is still read, which shows the skip consumed exactly the
    // refused value.
    EXPECT_EQ(ve_object_get_prop_int(obj, "z", 0), 7) << c.what;
    ve_object_unref(obj);
  }

  // The 15 bytes the fuzzer found: {"x": [], "x.y": [true]}.
  Bytes found = B({'{', 'U', 1, 'x', '[', ']', 'U', 3, 'x', '.', 'y', '[', 'T', ']', '}'});
  // These bytes use 'U' length markers for keys, which this writer never emits, so the parser's
  // key reading is covered for that marker too.
  ve_object_t* obj = ubjson_to_object(found.data(), (uint32_t)found.size());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(ve_object_get_prop_int(ve_object_get_prop_object(obj, "x"), "size", -1), 0);
  ve_object_unref(obj);
}

}  // namespace
