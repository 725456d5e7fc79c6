// Feeds arbitrary text to the XML parser, with and without whitespace trimming, through a
// builder that reads every name, attribute and text it is handed.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "io/xml_parser.h"

// volatile makes each store a real write, so the compiler cannot drop the sums and every byte the
// parser hands over is actually read.
static volatile uint32_t s_sink;

// Reads exactly len bytes, not up to a terminator, so the whole range the parser reports for a
// text or comment is touched.
static void touch(const char* text, uint32_t len) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < len; i++) sum += (uint8_t)text[i];
  s_sink = s_sink + sum;
}

static void touch_attrs(const char** attrs) {
  // The attribute list ends at a NULL entry; a NULL list reads nothing.
  for (uint32_t i = 0; attrs != NULL && attrs[i] != NULL; i++) touch(attrs[i], strlen(attrs[i]));
}

static const xml_builder_t s_builder = {
    .on_start = [](xml_builder_t*, const char* tag, const char** attrs) {
      touch(tag, strlen(tag));
      touch_attrs(attrs);
    },
    .on_end = [](xml_builder_t*, const char* tag) { touch(tag, strlen(tag)); },
    .on_text = [](xml_builder_t*, const char* text, uint32_t len) { touch(text, len); },
    .on_comment = [](xml_builder_t*, const char* text, uint32_t len) { touch(text, len); },
    .on_pi = [](xml_builder_t*, const char* target, const char** attrs) {
      touch(target, strlen(target));
      touch_attrs(attrs);
    },
    .on_error = [](xml_builder_t*, int32_t, int32_t, const char* message) {
      touch(message, strlen(message));
    },
    .destroy = NULL,
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs above 1 MiB (1048576 bytes) are skipped, which also keeps size within the int32_t the
  // parser takes.
  if (size > 1 << 20) return 0;
  log_set_level(LOG_LEVEL_ERROR);
  std::vector<char> text(data, data + size);
  // The terminator lies past the length given to the parser, so it ends the buffer without
  // becoming input.
  text.push_back('\0');
  xml_builder_t builder = s_builder;
  for (bool trim : {true, false}) {
    xml_parser_t* parser = xml_parser_create();
    xml_parser_set_builder(parser, &builder);
    xml_parser_set_trim_text(parser, trim);
    xml_parser_parse(parser, text.data(), (int32_t)size);
    xml_parser_destroy(parser);
  }
  return 0;
}
