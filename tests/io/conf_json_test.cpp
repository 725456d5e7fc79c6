#include "io/conf_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

// The canonical form of a document that the suite's expectations are written in
// (support/json_suite_expected.py): "-" without root, {"key":value} and [value], strings with
// bytes outside 0x20..0x7e as \xHH, int64 with an L, doubles with %.17g and a d.
void dump_text(std::string& out, const char* text) {
  out += '"';
  for (const char* p = text; *p != '\0'; p++) {
    uint8_t b = (uint8_t)*p;
    if (b == '"' || b == '\\') {
      out += '\\';
      out += (char)b;
    } else if (b >= 0x20 && b < 0x7F) {
      out += (char)b;
    } else {
      char buf[8];
      snprintf(buf, sizeof(buf), "\\x%02x", b);
      out += buf;
    }
  }
  out += '"';
}

void dump_node(std::string& out, const conf_node_t* node) {
  uint32_t type = conf_node_get_type(node);
  if (type == CONF_NODE_OBJECT || type == CONF_NODE_ARRAY) {
    out += type == CONF_NODE_OBJECT ? '{' : '[';
    int index = 0;
    for (conf_node_t* c = conf_node_get_first_child(node); c != NULL; c = c->next, index++) {
      if (index > 0) out += ',';
      if (type == CONF_NODE_OBJECT) {
        dump_text(out, conf_node_get_name(c));
        out += ':';
      } else if (std::to_string(index) != conf_node_get_name(c)) {
        out += std::string("!") + conf_node_get_name(c) + "!";
      }
      dump_node(out, c);
    }
    out += type == CONF_NODE_OBJECT ? '}' : ']';
    return;
  }
  value_t v;
  if (conf_node_get_value(node, &v) != RET_OK) {
    out += "?";
    return;
  }
  char buf[40];
  switch (v.type) {
    case VALUE_TYPE_BOOL: out += value_bool(&v) ? "true" : "false"; break;
    case VALUE_TYPE_INT32: out += std::to_string(value_int32(&v)); break;
    case VALUE_TYPE_INT64: out += std::to_string(value_int64(&v)) + "L"; break;
    case VALUE_TYPE_DOUBLE:
      snprintf(buf, sizeof(buf), "%.17gd", value_double(&v));
      out += buf;
      break;
    case VALUE_TYPE_STRING:
      if (value_str(&v) == NULL) {
        out += "null";
      } else {
        dump_text(out, value_str(&v));
      }
      break;
    default: out += "?" + std::to_string(v.type);
  }
}

std::string dump(const conf_doc_t* doc) {
  if (doc == NULL) return "<no document>";
  if (doc->root == NULL) return "-";
  std::string out;
  dump_node(out, doc->root);
  return out;
}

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
      {"0x10", VALUE_TYPE_INT32, 16},
      {"#1f", VALUE_TYPE_INT32, 31},
      {"0b101", VALUE_TYPE_INT32, 5},
      {"0x7fffffff", VALUE_TYPE_INT64, 2147483647.0},
      {"'x'", VALUE_TYPE_INT32, 0},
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

// Four decimals would change these, so they take the fewest digits that read back exactly
// (worked with Python's repr, which prints the shortest such digits); saving what was read
// back gives the same text.
TEST(ConfJson, RealsThatFourDecimalsWouldChangeKeepTheirDigits) {
  struct Case {
    double d;
    bool single;
    const char* text;
  } cases[] = {
      {0.00001234, false, "1.234e-05"},
      {-0.00001234, false, "-1.234e-05"},
      {1.000010043266, false, "1.000010043266"},
      {0.12345, false, "0.12345"},
      {1e-300, false, "1e-300"},
      {0.1 + 0.2, false, "0.30000000000000004"},
      {1e-5, true, "1e-05"},
      {1.1, true, "1.1000"},
      {3.14159274, true, "3.1415927"},
  };
  for (const Case& c : cases) {
    Doc d("{}");
    value_t v;
    conf_doc_set(d.doc, "x", c.single ? value_set_float32(&v, (float)c.d) : value_set_double(&v, c.d));
    std::string saved = d.save();
    EXPECT_EQ(saved, std::string("{\n    \"x\" : ") + c.text + "\n}") << c.text;
    Doc again(saved);
    value_t back = again.get("x");
    EXPECT_EQ(back.type, (uint32_t)VALUE_TYPE_DOUBLE) << c.text;
    if (c.single) {
      EXPECT_EQ((float)value_double(&back), (float)c.d) << c.text;
    } else {
      EXPECT_EQ(value_double(&back), c.d) << c.text;
    }
    EXPECT_EQ(again.save(), saved) << c.text;
  }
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

// Hand-edited files load with what can be read; nothing non-empty is refused.
TEST(ConfJson, LenientReadingKeepsWhatItCanRead) {
  struct Case {
    const char* text;
    const char* doc;
  } cases[] = {
      {"{\"v\":0x10}", "{\"v\":16}"},
      {"[#1f, 0b101, 0X10, 0x1E, #ffe]", "[31,5,16,30,4094]"},
      {"[1e3, 1E3, 2.5e-1, 1., .5]", "[1000d,1000d,0.25d,1d,0.5d]"},
      {"[01, -, +5, 12abc]", "[1,0,5,12]"},
      // A trailing comma: one more element holding 0 in an array, the end in an object.
      {"[1,2,]", "[1,2,0]"},
      {"[1,,2]", "[1,0,2]"},
      {"{\"a\":1,}", "{\"a\":1}"},
      {"{\"a\":}", "{\"a\":0}"},
      // A missing comma after a nested container is tolerated.
      {"{\"a\":{\"x\":1} \"b\":2}", "{\"a\":{\"x\":1},\"b\":2}"},
      {"[[1] [2], {}{}]", "[[1],[2],{},{}]"},
      // After a scalar, the text up to the next ',', ']' or '}' belongs to it.
      {"[1 2]", "[1]"},
      {"[true false, 3]", "[true,3]"},
      {"{\"a\":\"x\" \"b\":2, \"c\":3}", "{\"a\":\"x\",\"c\":3}"},
      {"[tru, nul, fals, nan]", "[true,0,false,0]"},
      // Text between members up to the next key's quote is skipped; at a value it is a number.
      {"{\"a\":1, /* note */ \"b\":2}", "{\"a\":1,\"b\":2}"},
      {"{\"a\":[1] ; \"b\":2}", "{\"a\":[1],\"b\":2}"},
      {"{\"a\" 1, \"b\":2}", "{\"a\":2}"},
      {"['x', /* c */ 1]", "[0,0]"},
      // A missing end keeps what was read; a value cut off is dropped, not left empty.
      {"{\"a\":1,\"b\":[1,2]", "{\"a\":1,\"b\":[1,2]}"},
      {"{\"a\":1,\"b\":[1,2", "{\"a\":1,\"b\":[1,2]}"},
      {"{\"a\":1,\"b\":\"abc", "{\"a\":1}"},
      {"{\"a\":1,\"b\":", "{\"a\":1}"},
      {"{\"a\":1,\"b\"", "{\"a\":1}"},
      {"{\"a\":{\"b\":", "{}"},
      {"[1,", "[1]"},
      {"[\"a\\", "[]"},
      {"{", "{}"},
      // A '}' where an array wants an element, ',' or ']' ends the parse there.
      {"{\"a\":[1,2},\"b\":3}", "{\"a\":[1,2]}"},
      {"[7}", "[7]"},
      {"[1,}", "[1]"},
      {"[}", "[]"},
      // Text after the top value is ignored; a scalar at the top or no text gives no root.
      {"[1]]", "[1]"},
      {"[1] x", "[1]"},
      {"42", "-"},
      {"\"s\"", "-"},
      {"", "-"},
      {" \r\n", "-"},
      {"\xEF\xBB\xBF{\"a\":1}", "{\"a\":1}"},
      // Escapes JSON does not know are kept as written; a lone surrogate keeps its code unit.
      {"[\"a\\x\\u12\"]", "[\"a\\\\x\\\\u12\"]"},
      {"[\"\\ud800x\", \"\\udc00\"]", "[\"\\xed\\xa0\\x80x\",\"\\xed\\xb0\\x80\"]"},
      {"[\"a\tb\nc\"]", "[\"a\\x09b\\x0ac\"]"},
  };
  for (const Case& c : cases) {
    Doc d(c.text);
    EXPECT_EQ(dump(d.doc), c.doc) << c.text;
  }
  // The length bounds the text.
  conf_doc_t* cut = conf_doc_load_json("[1,2]", 4);
  EXPECT_EQ(dump(cut), "[1,2]");
  conf_doc_destroy(cut);
  EXPECT_EQ(conf_doc_load_json(NULL, 1), nullptr);
}

// Whatever the reader keeps can be saved, and the saved text reads back to the same document.
TEST(ConfJson, DamagedTextSavesWhatWasRead) {
  const char* texts[] = {"{\"a\":1,\"b\":", "[1,2,", "{\"a\":[1,2},\"b\":3}", "{\"k\":{\"x\":"};
  for (const char* text : texts) {
    Doc d(text);
    std::string saved = d.save();
    ASSERT_NE(saved[0], '<') << text;
    Doc again(saved);
    EXPECT_EQ(dump(again.doc), dump(d.doc)) << text;
  }
}

TEST(ConfJson, DeepNestingStopsWithoutExhaustingTheStack) {
  std::string deep(200000, '[');
  Doc cut(deep);
  EXPECT_EQ(dump(cut.doc), "[]");
  std::string ok = std::string(CONF_JSON_MAX_DEPTH, '[') + std::string(CONF_JSON_MAX_DEPTH, ']');
  Doc d(ok);
  EXPECT_EQ(dump(d.doc), ok);
  EXPECT_NE(d.save()[0], '<');
  // One level more stops the parse there; the levels left with nothing in them go too.
  Doc over("[" + ok + "]");
  EXPECT_EQ(dump(over.doc), "[]");

  // A document nested deeper through paths is refused by the writer, not overflowed.
  Doc built("{}");
  std::string path = "a";
  for (int i = 0; i < 3 * CONF_JSON_MAX_DEPTH; i++) path += ".a";
  ASSERT_EQ(conf_doc_set_int(built.doc, path.c_str(), 1), RET_OK);
  EXPECT_EQ(built.save(), "<1>");
}

// The suite travels with the tests (tests/data); a copy beside the repository is the fallback.
std::filesystem::path find_suite() {
  std::filesystem::path dir = std::filesystem::path(__FILE__).parent_path();
  std::filesystem::path kept = dir.parent_path() / "data" / "JSONTestSuite" / "test_parsing";
  if (std::filesystem::is_directory(kept)) return kept;
  for (int i = 0; i < 6 && !dir.empty(); i++, dir = dir.parent_path()) {
    std::filesystem::path p = dir / "shared" / "testdata" / "JSONTestSuite" / "test_parsing";
    if (std::filesystem::is_directory(p)) return p;
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every y_ case reads to what Python's json module gives; every other case loads without
// crash, hang or leak (nothing non-empty is refused), and what any case keeps saves to text
// that loads and saves again unchanged.
TEST(ConfJson, ConformanceSuite) {
  std::filesystem::path dir = find_suite();
  if (dir.empty()) {
    const char* ci = getenv("CI");
    if (ci != NULL && strcmp(ci, "true") == 0) FAIL() << "JSONTestSuite not found";
    GTEST_SKIP() << "JSONTestSuite not found beside the repository";
  }
  std::map<std::string, std::string> expected;
  std::istringstream lines(
      read_file(std::filesystem::path(__FILE__).parent_path() / "support" / "json_suite_expected.txt"));
  for (std::string line; std::getline(lines, line);) {
    size_t space = line.find(' ');
    if (space != std::string::npos) expected[line.substr(0, space)] = line.substr(space + 1);
  }
  ASSERT_GT(expected.size(), 90u);
  size_t files = 0;
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    std::string text = read_file(entry.path());
    Doc d(text);
    ASSERT_NE(d.doc, nullptr) << name;
    if (name.rfind("y_", 0) == 0) {
      EXPECT_EQ(dump(d.doc), expected[name]) << name;
      checked++;
    }
    std::string saved = d.save();
    if (saved[0] != '<') {
      Doc again(saved);
      EXPECT_EQ(again.save(), saved) << name;
    }
    files++;
  }
  EXPECT_EQ(checked, expected.size());
  EXPECT_GT(files, 300u);
}

}  // namespace
