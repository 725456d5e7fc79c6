#pragma once
// A small event-driven XML parser: one pass over NUL-terminated text, reporting start tags
// with their attributes, end tags, text (CDATA included), comments and processing
// instructions to a builder. It does not validate or decode entities and goes on after errors.
#include "core/str.h"

typedef struct _xml_builder_t xml_builder_t;

// The operations a builder supplies; a user embeds this table at the start of its own record.
// Names, attributes and texts are valid only during the call.
struct _xml_builder_t {
  void (*on_start)(xml_builder_t* builder, const char* tag, const char** attrs);
  void (*on_end)(xml_builder_t* builder, const char* tag);
  void (*on_text)(xml_builder_t* builder, const char* text, uint32_t len);
  void (*on_comment)(xml_builder_t* builder, const char* text, uint32_t len);
  void (*on_pi)(xml_builder_t* builder, const char* target, const char** attrs);
  void (*on_error)(xml_builder_t* builder, int32_t line, int32_t column, const char* message);
  void (*destroy)(xml_builder_t* builder);
};

#define XML_MAX_ATTRS 48

typedef struct _xml_parser_t {
  char* cursor;
  char* end;
  int32_t attrs_nr;
  char* attrs[XML_MAX_ATTRS + 1];  // alternating names and values, NULL-terminated
  char* pool;                      // the current tag's name and attributes
  int32_t pool_used;
  int32_t pool_capacity;
  xml_builder_t* builder;  // not owned
  str_t text;
  uint8_t trim_text;
} xml_parser_t;

xml_parser_t* xml_parser_create(void);
void xml_parser_set_builder(xml_parser_t* parser, xml_builder_t* builder);
void xml_parser_set_trim_text(xml_parser_t* parser, bool trim_text);
// text must be NUL-terminated; parsing stops at the NUL or after len bytes.
void xml_parser_parse(xml_parser_t* parser, const char* text, int32_t len);
void xml_parser_parse_file(xml_parser_t* parser, const char* filename);
void xml_parser_destroy(xml_parser_t* parser);

void xml_builder_on_start(xml_builder_t* builder, const char* tag, const char** attrs);
void xml_builder_on_end(xml_builder_t* builder, const char* tag);
void xml_builder_on_text(xml_builder_t* builder, const char* text, uint32_t len);
void xml_builder_on_comment(xml_builder_t* builder, const char* text, uint32_t len);
void xml_builder_on_pi(xml_builder_t* builder, const char* target, const char** attrs);
void xml_builder_on_error(xml_builder_t* builder, int32_t line, int32_t column,
                          const char* message);
void xml_builder_destroy(xml_builder_t* builder);
const char* xml_builder_get_attr(const char** attrs, const char* name);
