#include "io/conf_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Doc {
  conf_doc_t* doc;
  explicit Doc(const std::string& text) : doc(conf_doc_load_json(text.data(), (int32_t)text.size())) {}
  ~Doc() {
    if (doc != NULL) conf_doc_destroy(doc);
  }
  std::string save() {
    str_t s;
    str_init(&s, 0);
    ret_t ret = conf_doc_save_json(doc, &s);
    std::string out = ret == RET_OK ? std::string(s.str, s.size) : "<" + std::to_string(ret) + ">";
    str_reset(&s);
    return out;
  }
  value_t get(const char* path) {
    value_t v;
    value_set_int32(&v, -999);
    conf_doc_get(doc, path, &v);
    return v;
  }
};

TEST(ConfJson, CompactObjectReadsAndSavesIndented) {
  Doc d("{\"a\":1}");
  ASSERT_NE(d.doc, nullptr);
  EXPECT_STREQ(conf_node_get_name(d.doc->root), "root");
  value_t v = d.get("a");
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_INT32);
  EXPECT_EQ(value_int32(&v), 1);
  EXPECT_EQ(d.save(), "{\n    \"a\" : 1\n}");
}

TEST(ConfJson, NestedDocumentSavesAsSevenLines) {
  Doc d(" {\n \"a\" : 1 ,\r\n\t\"b\":[ 2 , \"x\" ] } ");
  ASSERT_NE(d.doc, nullptr);
  EXPECT_EQ(d.save(),
            "{\n    \"a\" : 1,\n    \"b\" : [\n        2,\n        \"x\"\n    ]\n}");
  conf_node_t* b = conf_doc_find_node(d.doc, "b", false);
  EXPECT_EQ(conf_node_get_type(b), (uint32_t)CONF_NODE_ARRAY);
  EXPECT_STREQ(conf_node_get_name(conf_node_get_first_child(b)), "0");
}

TEST(ConfJson, NumbersTakeTheNarrowestKind) {
  struct Case {
    const char* text;
    uint32_t type;
    double value;
  } cases[] = {
      {"2147483646", VALUE_TYPE_INT32, 2147483646.0},
      {"-2147483647", VALUE_TYPE_INT32, -2147483647.0},
      {"2147483647", VALUE_TYPE_INT64, 2147483647.0},
      {"-2147483648", VALUE_TYPE_INT64, -2147483648.0},
      {"1.5", VALUE_TYPE_DOUBLE, 1.5},
      {"1E3", VALUE_TYPE_DOUBLE, 1000},
      {"1e3", VALUE_TYPE_DOUBLE, 1000},
      {"-0.25e-2", VALUE_TYPE_DOUBLE, -0.0025},
      {"-0", VALUE_TYPE_INT32, 0},
      {"9223372036854775807", VALUE_TYPE_INT64, 9223372036854775807.0},
      {"18446744073709551616", VALUE_TYPE_DOUBLE, 18446744073709551616.0},
  };
  for (const Case& c : cases) {
    Doc d(std::string("[") + c.text + "]");
    ASSERT_NE(d.doc, nullptr) << c.text;
    value_t v = d.get("[0]");
    EXPECT_EQ(v.type, c.type) << c.text;
    EXPECT_EQ(value_double(&v), c.value) << c.text;
  }
}

TEST(ConfJson, DecimalsReadExactlyAsTheCLibraryReadsThem) {
  const char* texts[] = {"0.1",   "1.000001",     "123456.789012345", "-0.000123",
                         "9.99e22", "1.5e-22",    "3.14159265358979", "0.30000000000000004",
                         "1e23",  "123456789012345678.5", "4.9e-324", "1.7976931348623157e308",
                         "-0.0",  "0.0000000000000000000000001", "2.5E+3", "7e-3"};
  for (const char* text : texts) {
    Doc d(std::string("[") + text + "]");
    ASSERT_NE(d.doc, nullptr) << text;
    value_t v = d.get("[0]");
    double expected = strtod(text, NULL);
    EXPECT_EQ(memcmp(&v.value.f64, &expected, sizeof(double)), 0) << text;
  }
}

TEST(ConfJson, ScalarsAndNullRoundTrip) {
  Doc d("{\"t\":true,\"f\":false,\"n\":null,\"s\":\"\"}");
  ASSERT_NE(d.doc, nullptr);
  value_t v = d.get("t");
  EXPECT_TRUE(value_bool(&v));
  v = d.get("n");
  EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_STRING);
  EXPECT_EQ(value_str(&v), nullptr);
  EXPECT_EQ(d.save(),
            "{\n    \"t\" : true,\n    \"f\" : false,\n    \"n\" : \"\",\n    \"s\" : \"\"\n}");
}

TEST(ConfJson, EscapesDecodeInKeysAndValuesAndWriteBack) {
  const char* text =
      "{\"k\\\"ey\\n\":\"q\\\" b\\\\ n\\n t\\t \\/ \\u4e2d \\ud83d\\ude00 \\b\\f\\r\\u0001\"}";
  Doc d(text);
  ASSERT_NE(d.doc, nullptr);
  conf_node_t* child = conf_node_get_first_child(d.doc->root);
  EXPECT_STREQ(conf_node_get_name(child), "k\"ey\n");
  value_t v;
  conf_node_get_value(child, &v);
  EXPECT_STREQ(value_str(&v), "q\" b\\ n\n t\t / \xE4\xB8\xAD \xF0\x9F\x98\x80 \b\f\r\x01");
  std::string saved = d.save();
  EXPECT_EQ(saved,
            "{\n    \"k\\\"ey\\n\" : \"q\\\" b\\\\ n\\n t\\t / \xE4\xB8\xAD \xF0\x9F\x98\x80 "
            "\\b\\f\\r\\u0001\"\n}");
  Doc again(saved);
  ASSERT_NE(again.doc, nullptr);
  EXPECT_EQ(again.save(), saved);
}

TEST(ConfJson, RealsSaveAsIntegersOrFourDecimals) {
  conf_doc_t* doc = conf_doc_create(0);
  value_t v;
  conf_doc_set(doc, "d2", value_set_double(&v, 2.0));
  conf_doc_set(doc, "q", value_set_double(&v, 0.25));
  conf_doc_set(doc, "f", value_set_float32(&v, 0.1f));
  conf_doc_set(doc, "big", value_set_int64(&v, 3000000000LL));
  conf_doc_set(doc, "u", value_set_uint64(&v, UINT64_MAX));
  Doc d("{}");
  std::swap(d.doc, doc);
  conf_doc_destroy(doc);
  EXPECT_EQ(d.save(),
            "{\n    \"d2\" : 2,\n    \"q\" : 0.2500,\n    \"f\" : 0.1000,\n"
            "    \"big\" : 3000000000,\n    \"u\" : 18446744073709551615\n}");
}

TEST(ConfJson, SaveRefusesWhatItCannotWrite) {
  Doc empty_obj("{\"e\":{}}");
  EXPECT_EQ(empty_obj.save(), "{\n    \"e\" : {\n\n    }\n}");

  Doc scalar("42");
  ASSERT_NE(scalar.doc, nullptr);
  EXPECT_EQ(scalar.doc->root, nullptr);
  EXPECT_EQ(scalar.save(), "<16>");

  Doc d("{\"a\":1}");
  value_t v;
  conf_doc_set(d.doc, "nan", value_set_double(&v, NAN));
  EXPECT_EQ(d.save(), "<1>");
  conf_doc_remove(d.doc, "nan");
  // A simple value node that holds nothing.
  conf_node_set_type(conf_doc_find_node(d.doc, "fresh", true), CONF_NODE_SIMPLE);
  EXPECT_EQ(d.save(), "<1>");
  conf_node_set_type(d.doc->root, CONF_NODE_SIMPLE);
  EXPECT_EQ(d.save(), "<2>");
}

TEST(ConfJson, MalformedTextYieldsNoDocument) {
  const char* bad[] = {
      "",          "   ",         "{",          "{\"a\":1",        "[1,]",       "{\"a\":1,}",
      "[1 2]",     "{\"a\" 1}",   "[1}",        "{\"a\":1]",       "['x']",      "[0x10]",
      "[01]",      "[1.]",        "[.5]",       "[1e]",            "[tru]",      "[nul]",
      "[\"a]",     "[\"\\x\"]",   "[\"\\ud800\"]", "[\"\\udc00\"]", "[\"a\nb\"]", "[1] x",
      "[1]]",      "// c\n[1]",   "[\"\\u12\"]", "{1:2}",          "[-]",        "\xEF\xBB\xBF",
  };
  for (const char* text : bad) {
    conf_doc_t* doc = conf_doc_load_json(text, -1);
    EXPECT_EQ(doc, nullptr) << text;
    if (doc != NULL) conf_doc_destroy(doc);
  }
  // The length bounds the text: a cut document is refused.
  EXPECT_EQ(conf_doc_load_json("[1,2]", 4), nullptr);
  EXPECT_EQ(conf_doc_load_json(NULL, 1), nullptr);
}

TEST(ConfJson, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  std::string deep(200000, '[');
  EXPECT_EQ(conf_doc_load_json(deep.data(), (int32_t)deep.size()), nullptr);
  std::string ok = std::string(CONF_JSON_MAX_DEPTH, '[') + std::string(CONF_JSON_MAX_DEPTH, ']');
  Doc d(ok);
  EXPECT_NE(d.doc, nullptr);
  std::string over = "[" + ok + "]";
  Doc d2(over);
  EXPECT_EQ(d2.doc, nullptr);

  // A document nested deeper through paths is refused by the writer, not overflowed.
  Doc built("{}");
  std::string path = "a";
  for (int i = 0; i < 3 * CONF_JSON_MAX_DEPTH; i++) path += ".a";
  ASSERT_EQ(conf_doc_set_int(built.doc, path.c_str(), 1), RET_OK);
  EXPECT_EQ(built.save(), "<1>");
}

std::filesystem::path find_suite() {
  std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path();
  for (int i = 0; i < 6 && !dir.empty(); i++, dir = dir.parent_path()) {
    std::filesystem::path p = dir / "shared" / "testdata" / "JSONTestSuite" / "test_parsing";
    if (std::filesystem::is_directory(p)) return p;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

TEST(ConfJson, ConformanceSuite) {
  std::filesystem::path dir = find_suite();
  if (dir.empty()) GTEST_SKIP() << "JSONTestSuite not found beside the repository";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    conf_doc_t* doc = conf_doc_load_json(text.data(), (int32_t)text.size());
    if (name[0] == 'y') {
      EXPECT_NE(doc, nullptr) << name;
    } else if (name[0] == 'n') {
      EXPECT_EQ(doc, nullptr) << name;
    }
    if (doc != NULL) {
      str_t s;
      str_init(&s, 0);
      conf_doc_save_json(doc, &s);  // whatever was read can be written
      str_reset(&s);
      conf_doc_destroy(doc);
    }
    files++;
  }
  EXPECT_GT(files, 300);
}

}  // namespace
