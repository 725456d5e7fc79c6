/*
 * Finds frames in a receive buffer without moving bytes. A frame is AA 55, then a big-endian
 * length n that counts from the length field through the two-byte checksum, so it spans n + 2
 * bytes. Each parse call resumes at the cursor and leaves it where the caller may discard up to.
 */
#include "module_link/reply_data_parser.h"

#include "core/mem.h"
#include "module_link/frame.h"

static constexpr uint8_t FRAME_MARKER_1 = 0xAA;
static constexpr uint8_t FRAME_MARKER_2 = 0x55;
// The shortest reply carries no payload: length field, byte 4, type, code, status and
// checksum make 8. A smaller length field cannot start a frame, so its marker is false.
static constexpr uint32_t FRAME_MIN_LENGTH_FIELD = 8;

static inline uint32_t read_be16(const uint8_t* p) {
  return ((uint32_t)p[0] << 8) | p[1];
}

reply_data_parser_t* reply_data_parser_create(void) {
  // The allocation is zero-filled, so before init the scanner holds no data and is at its end.
  return VE_ZALLOC(reply_data_parser_t);
}

ret_t reply_data_parser_init(reply_data_parser_t* parser, const uint8_t* data, uint32_t length) {
  // An empty buffer may come with a null pointer.
  return_value_if_fail(parser != NULL && (data != NULL || length == 0), RET_BAD_PARAMS);
  parser->data = data;
  parser->length = length;
  parser->cursor = 0;
  return RET_OK;
}

static ret_t reply_data_parser_stop_at(reply_data_parser_t* parser, uint32_t cursor, ret_t ret) {
  parser->cursor = cursor;
  return ret;
}

ret_t reply_data_parser_parse(reply_data_parser_t* parser, uint32_t* start, uint32_t* length) {
  return_value_if_fail(parser != NULL && start != NULL && length != NULL, RET_BAD_PARAMS);
  const uint8_t* data = parser->data;
  // A 64-bit end keeps i + n + 1 from wrapping for a large length field.
  const uint64_t end = parser->length;

  for (uint64_t i = parser->cursor; i < end; i++) {
    // Jumps straight to the next AA, so bytes between frames cost no per-byte checks.
    const void* hit = memchr(data + i, FRAME_MARKER_1, (size_t)(end - i));
    if (hit == NULL) {
      break;
    }
    i = (uint64_t)((const uint8_t*)hit - data);
    // Fewer than six bytes from the marker cannot yet show the length field and the byte after it.
    if (i + 5 >= end) {
      // Too close to the end to tell: keep the marker for the next read.
      return reply_data_parser_stop_at(parser, (uint32_t)i, RET_FAIL);
    }
    // Not a frame start; the loop's increment moves past this AA.
    if (data[i + 1] != FRAME_MARKER_2) {
      continue;
    }
    uint32_t n = read_be16(data + i + 2);
    if (n < FRAME_MIN_LENGTH_FIELD) {
      return reply_data_parser_stop_at(parser, (uint32_t)(i + 2), RET_SKIP);
    }
    // Example: a marker at 10 with n = 8 needs its checksum at 18 and 19, so end must be past 19;
    // the cursor then ends at 20.
    if (i + n + 1 >= end) {
      return reply_data_parser_stop_at(parser, (uint32_t)i, RET_FAIL);
    }
    uint16_t sum = frame_check_sum(data + i + 2, data + i + n - 1);
    // The stored checksum sits in the last two bytes, right after the summed span.
    if (sum != read_be16(data + i + n)) {
      return reply_data_parser_stop_at(parser, (uint32_t)(i + 2), RET_SKIP);
    }
    *start = (uint32_t)i;
    *length = n + 2;
    return reply_data_parser_stop_at(parser, (uint32_t)(i + n + 2), RET_OK);
  }
  // Nothing before the end can start a frame.
  return reply_data_parser_stop_at(parser, (uint32_t)end, RET_FAIL);
}

bool reply_data_parser_is_end(reply_data_parser_t* parser) {
  return_value_if_fail(parser != NULL, true);
  return parser->cursor >= parser->length;
}

ret_t reply_data_parser_reset(reply_data_parser_t* parser) {
  return_value_if_fail(parser != NULL, RET_FAIL);
  // The data pointer is cleared too, so init must come before the next parse.
  memset(parser, 0, sizeof(*parser));
  return RET_OK;
}

uint32_t reply_data_parser_get_cursor(reply_data_parser_t* parser) {
  return_value_if_fail(parser != NULL, 0xFFFFFFFF);
  return parser->cursor;
}

// A cursor at or past the length makes the next parse answer RET_FAIL without reading any data.
ret_t reply_data_parser_set_cursor(reply_data_parser_t* parser, uint32_t cursor) {
  return_value_if_fail(parser != NULL, RET_FAIL);
  parser->cursor = cursor;
  return RET_OK;
}
