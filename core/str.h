#pragma once
// Growable 8-bit text buffer. It always keeps a NUL after its content and grows to exactly the
// capacity an operation asks for: owners that build long texts reserve up front.
#include "core/types_def.h"

typedef struct _str_t {
  uint32_t size;
  uint32_t capacity;
  char* str;
} str_t;

// Room for capacity bytes, terminator included; RET_FAIL when the buffer cannot grow.
ret_t str_extend(str_t* s, uint32_t capacity);
str_t* str_init(str_t* s, uint32_t capacity);
ret_t str_reset(str_t* s);
ret_t str_clear(str_t* s);
ret_t str_set(str_t* s, const char* text);
// Copies at most len bytes, stopping at a NUL.
ret_t str_set_with_len(str_t* s, const char* text, uint32_t len);
bool str_eq(str_t* s, const char* text);

ret_t str_append(str_t* s, const char* text);
// Appends exactly len bytes, NULs included.
ret_t str_append_with_len(str_t* s, const void* data, uint32_t len);
// Appends text and each further text up to a NULL argument.
ret_t str_append_more(str_t* s, const char* text, ...);
ret_t str_append_char(str_t* s, char c);
ret_t str_append_n_chars(str_t* s, char c, uint32_t n);
ret_t str_insert(str_t* s, uint32_t offset, const char* text);
ret_t str_insert_with_len(str_t* s, uint32_t offset, const char* text, uint32_t len);
ret_t str_remove(str_t* s, uint32_t offset, uint32_t count);
ret_t str_pop(str_t* s);

ret_t str_append_int(str_t* s, int32_t value);
ret_t str_append_int64(str_t* s, int64_t value);
ret_t str_append_uint64(str_t* s, uint64_t value);
// format NULL means "%.4lf".
ret_t str_append_double(str_t* s, const char* format, double value);
ret_t str_from_int(str_t* s, int32_t value);
ret_t str_from_uint32(str_t* s, uint32_t value);
ret_t str_from_int64(str_t* s, int64_t value);
ret_t str_from_uint64(str_t* s, uint64_t value);
ret_t str_from_float(str_t* s, double value);
ret_t str_to_int(str_t* s, int32_t* out);
ret_t str_to_float(str_t* s, double* out);
ret_t str_from_wstr(str_t* s, const wchar16_t* text);
ret_t str_from_wstr_with_len(str_t* s, const wchar16_t* text, uint32_t len);

// A JSON string literal of text (quotes, backslash and control characters escaped).
ret_t str_append_json_str(str_t* s, const char* text);
ret_t str_append_json_int_pair(str_t* s, const char* key, int32_t value);
ret_t str_append_json_str_pair(str_t* s, const char* key, const char* value);
ret_t str_append_json_double_pair(str_t* s, const char* key, double value);
ret_t str_append_json_bool_pair(str_t* s, const char* key, bool value);

ret_t str_encode_xml_entity(str_t* s, const char* text);
ret_t str_encode_xml_entity_with_len(str_t* s, const char* text, uint32_t len);
// Replaces the content with the decoded text.
ret_t str_decode_xml_entity(str_t* s, const char* text);
ret_t str_decode_xml_entity_with_len(str_t* s, const char* text, uint32_t len);

// format NULL means "%02x".
ret_t str_encode_hex(str_t* s, const uint8_t* data, uint32_t len, const char* format);
// Reads the content as hex bytes (spaces and 0x prefixes skipped) into out.
ret_t str_decode_hex(str_t* s, uint8_t* out, uint32_t out_size);

ret_t str_unescape(str_t* s);
// chars NULL means the space character alone.
ret_t str_trim(str_t* s, const char* chars);
ret_t str_trim_left(str_t* s, const char* chars);
ret_t str_trim_right(str_t* s, const char* chars);
ret_t str_replace(str_t* s, const char* pattern, const char* replacement);
uint32_t str_count(str_t* s, const char* pattern);
ret_t str_to_lower(str_t* s);
ret_t str_to_upper(str_t* s);
bool str_start_with(str_t* s, const char* text);
bool str_end_with(str_t* s, const char* text);
ret_t str_common_prefix(str_t* s, const char* text);
ret_t str_reverse(str_t* s);
// The formatted text, cut to at most size - 1 bytes.
ret_t str_format(str_t* s, uint32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
ret_t str_append_format(str_t* s, uint32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
