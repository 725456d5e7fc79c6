/*
 * Tests the XML parser through a Recorder builder that turns every callback into a fixed text
 * form. Start, end, text, comment, processing-instruction and error events are appended to one log
 * in the order they fire. parse() wraps create, builder and trim setup, a parse with an explicit
 * length, and destroy, so each case compares a single string. Further tests cover how the length
 * argument bounds the scan, the attribute cap, large names and values, the builder helper
 * functions, and file parsing under the data-scheme fixture.
 */
#include "io/xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "support/data_url_fixture.h"

namespace {

// Records every event as one line of text.
struct Recorder {
  // Must stay the first member: rec() casts the builder pointer that callbacks receive back to the
  // Recorder.
  xml_builder_t builder;
  std::string log;
};

// attrs is a NULL-terminated list of alternating names and values, and each entry is prefixed with
// a space. For example, {"x","1",NULL} gives " x 1".
std::string attrs_text(const char** attrs) {
  std::string s;
  for (int i = 0; attrs != NULL && attrs[i] != NULL; i++) s += std::string(" ") + attrs[i];
  return s;
}

Recorder* rec(xml_builder_t* b) { return (Recorder*)b; }

const xml_builder_t s_recorder = {
    .on_start = [](xml_builder_t* b, const char* tag,
                   const char** attrs) { rec(b)->log += "<" + std::string(tag) + attrs_text(attrs) + ">"; },
    .on_end = [](xml_builder_t* b, const char* tag) { rec(b)->log += "</" + std::string(tag) + ">"; },
    .on_text = [](xml_builder_t* b, const char* text,
                  uint32_t len) { rec(b)->log += "T[" + std::string(text, len) + "]"; },
    .on_comment = [](xml_builder_t* b, const char* text,
                     uint32_t len) { rec(b)->log += "C[" + std::string(text, len) + "]"; },
    .on_pi = [](xml_builder_t* b, const char* target,
                const char** attrs) { rec(b)->log += "?" + std::string(target) + attrs_text(attrs) + "?"; },
    .on_error = [](xml_builder_t* b, int32_t line, int32_t col,
                   const char* msg) { rec(b)->log += "E" + std::to_string(line) + std::to_string(col) + "[" + msg + "]"; },
    .destroy = NULL,
};

// trim defaults to true, so whitespace-only runs between tags produce no text events.
std::string parse(const std::string& text, bool trim = true) {
  Recorder r{s_recorder, ""};
  xml_parser_t* parser = xml_parser_create();
  xml_parser_set_builder(parser, &r.builder);
  xml_parser_set_trim_text(parser, trim);
  xml_parser_parse(parser, text.c_str(), (int32_t)text.size());
  xml_parser_destroy(parser);
  return r.log;
}

TEST(XmlParser, EventsInDocumentOrder) {
  struct Case {
    const char* xml;
    const char* events;
  } cases[] = {
      {"<a x=\"1\" y='2'/>", "<a x 1 y 2></a>"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", "?xml version 1.0 encoding utf-8?<r></r>"},
      {"<!-- hi there --><r>", "C[ hi there ]<r>"},
      {"<!DOCTYPE html><r/>", "<r></r>"},
      {"<r><![CDATA[a<b]]></r>", "<r>T[a<b]</r>"},
      {"<r>x <![CDATA[ <y> ]]> z</r>", "<r>T[x  <y>  z]</r>"},
      {"<r>\n  <c> text  </c>\n</r>", "<r><c>T[text]</c></r>"},
      {"< r/>", "E00[unexpected char]<r></r>"},
      {"<a b c=\"1\" d=2 e='3'>", "<a b c 1 d 3>"},
      {"<a x=\"/\" / >", "<a x /></a>"},
      {"<r>&lt;&amp;</r >", "<r>T[&lt;&amp;]</r>"},
      {"<r>a<![CDATA[lost", "<r>T[a]"},
      {"before<![CDATA[ ]]>", "T[before]"},
      {"<![CDATA[   ]]>", "T[]"},
      {"<!x-->", "E00[expected '-']"},
      {"<a", ""},
      {"</a", ""},
      {"<!-- open", ""},
      {"<?pi", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.xml), c.events) << c.xml;
}

TEST(XmlParser, TextWithoutTrimmingKeepsEveryRun) {
  // Without trimming, the newline and indent runs around <c> each become their own text event.
  EXPECT_EQ(parse("<r>\n  <c> t </c>\n</r>", false), "<r>T[\n  ]<c>T[ t ]</c>T[\n]</r>");
}

// 30 attributes make 60 entries. Only 48 are reported, which is 24 pairs, k0 through k23.
TEST(XmlParser, OnlyTheFirst48AttributeEntriesAreReported) {
  std::string xml = "<a";
  for (int i = 0; i < 30; i++) xml += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  xml += "/>";
  std::string events = parse(xml);
  EXPECT_NE(events.find("k23 23>"), std::string::npos);
  EXPECT_EQ(events.find("k24"), std::string::npos);
  EXPECT_EQ(events.find("</a>"), std::string::npos);  // the scan stopped before the '/'

}

TEST(XmlParser, LengthBoundsTheMainLoopButNotAStartedTag) {
  std::string text = "<a/><b/><c/>";
  Recorder r{s_recorder, ""};
  xml_parser_t* parser = xml_parser_create();
  xml_parser_set_builder(parser, &r.builder);
  // Length 6 stops inside "<b", yet all of <b/> is reported, because a tag begun inside the length
  // is read to its end. <c/> never starts.
  xml_parser_parse(parser, text.c_str(), 6);
  EXPECT_EQ(r.log, "<a></a><b></b>");
  xml_parser_destroy(parser);
}

// Text runs, CDATA sections included, end at the length given even where the bytes after it
// would go on: no terminator is looked for past it.
TEST(XmlParser, LengthEndsATextRun) {
  struct Case {
    const char* text;
    int32_t len;
    bool trim;
    const char* events;
  } cases[] = {
      {"ab<c/>", 1, true, "T[a]"},
      {"abc", 2, true, "T[ab]"},
      {"  ab  cd", 5, true, "T[ab]"},
      {"  ab  cd", 5, false, "T[  ab ]"},
      {"<r>xy</r>", 4, true, "<r>T[x]"},
      {"x<![CDATA[yz]]>w", 14, true, "T[x]"},       // the "]]>" lies past the length
      {"x<![CDATA[yz]]>w", 15, true, "T[xyz]"},     // it ends right at the length
      {"x<![CDATA[yz]]>w", 8, true, "T[x]E00[expected '-']E00[expected '-']"},
  };
  // A fresh parser per case, so the trim setting and any leftover state never carry over between
  // cases.
  for (const Case& c : cases) {
    Recorder r{s_recorder, ""};
    xml_parser_t* parser = xml_parser_create();
    xml_parser_set_builder(parser, &r.builder);
    xml_parser_set_trim_text(parser, c.trim);
    xml_parser_parse(parser, c.text, c.len);
    xml_parser_destroy(parser);
    EXPECT_EQ(r.log, c.events) << c.text << " / " << c.len;
  }
}

// The name and value are far larger than a small fixed buffer, and both must come back whole.
TEST(XmlParser, LongNamesAndValuesGrowThePool) {
  std::string name(5000, 'n');
  std::string value(70000, 'v');
  std::string events = parse("<" + name + " k=\"" + value + "\">");
  EXPECT_EQ(events, "<" + name + " k " + value + ">");
}

TEST(XmlParser, BuilderHelpers) {
  const char* attrs[] = {"a", "1", "b", "2", NULL};
  // Lookup walks the name and value pairs and returns the value after a matching name, or NULL
  // when none matches or attrs is NULL.
  EXPECT_STREQ(xml_builder_get_attr(attrs, "b"), "2");
  EXPECT_EQ(xml_builder_get_attr(attrs, "c"), nullptr);
  EXPECT_EQ(xml_builder_get_attr(NULL, "a"), nullptr);
  // A builder with every callback NULL must accept each call. The NULL builder and NULL parser
  // calls must return without effect.
  xml_builder_t empty = {};
  xml_builder_on_start(&empty, "a", attrs);
  xml_builder_on_error(&empty, 1, 2, "logged");
  xml_builder_on_text(NULL, "x", 1);
  xml_builder_destroy(&empty);
  xml_parser_set_builder(NULL, &empty);
  xml_parser_destroy(NULL);
}

// The fixture registers the "file" data scheme and supplies the scratch folder that Write and P
// use.
class XmlParserFile : public DataUrlFixture {};

TEST_F(XmlParserFile, ParsesAWholeFileAndIgnoresMissingOnes) {
  Write("a.xml", "<w name=\"main\"><b/></w>");
  Recorder r{s_recorder, ""};
  xml_parser_t* parser = xml_parser_create();
  xml_parser_set_builder(parser, &r.builder);
  xml_parser_parse_file(parser, P("a.xml").c_str());
  // A missing file adds no events and no error line, so the log holds only a.xml's events.
  xml_parser_parse_file(parser, P("none.xml").c_str());
  EXPECT_EQ(r.log, "<w name main><b></b></w>");
  xml_parser_destroy(parser);
}

}  // namespace
