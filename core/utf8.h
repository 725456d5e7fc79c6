#pragma once
// Conversion between UTF-8 and UTF-16 (wide text) into caller buffers.
#include "core/types_def.h"

// Decodes the whole NUL-terminated text into at most out_len units, terminator included.
// Answers out, or NULL for invalid UTF-8 (the units before it stay in out).
wchar16_t* ve_utf8_to_utf16(const char* utf8, wchar16_t* out, uint32_t out_len);
// The same over len bytes; input that does not fit is cut at a sequence boundary.
wchar16_t* ve_utf8_to_utf16_ex(const char* utf8, uint32_t len, wchar16_t* out, uint32_t out_len);

// Encodes the NUL-terminated wide text; NULL for invalid UTF-16 or too little room.
char* ve_utf8_from_utf16(const wchar16_t* text, char* out, uint32_t out_len);
// The same over len units (a 0 unit still ends the text); len 0 gives the empty text.
char* ve_utf8_from_utf16_ex(const wchar16_t* text, uint32_t len, char* out, uint32_t out_len);
// The encoder itself: len < 0 means up to the terminator. Checks validity and room before it
// writes anything; out_len must exceed the encoded byte count.
char* utf16_to_utf8(const wchar16_t* text, int32_t len, char* out, int32_t out_len);
// A new block (free with ve_mem_free) holding the UTF-8 form of len units (len < 0: all).
char* ve_utf8_dup_utf16(const wchar16_t* text, int32_t len);

// Sequence length announced by a lead byte (1 for continuation bytes and 0xFE/0xFF).
int ve_utf8_char_len(uint8_t lead);
// Ends the text before a last sequence that the terminator cuts short.
char* ve_utf8_trim_partial(char* text);
// One code point, -1 when invalid; *next (when given) moves past the sequence.
int32_t ve_utf8_decode_char(const char* p, const char** next);
// Writes the 1..6-byte form of code_point and answers its length; out NULL: length only.
int ve_utf8_encode_char(uint32_t code_point, char* out);
