#pragma once
// Cuts complete, checksum-valid frames out of received bytes. The scanner never moves bytes:
// after a scan its cursor tells the caller how many leading bytes it may discard.
#include "core/types_def.h"

typedef struct _reply_data_parser_t {
  const uint8_t* data;  // the receive buffer being scanned (not owned)
  uint32_t length;      // valid bytes in data
  uint32_t cursor;      // next byte to examine; after a scan, the bytes the caller may discard
} reply_data_parser_t;

// A zero-filled scanner from the toolkit allocator; the owner frees it with VE_FREE.
reply_data_parser_t* reply_data_parser_create(void);
ret_t reply_data_parser_init(reply_data_parser_t* parser, const uint8_t* data, uint32_t length);

// Looks for the next complete frame from the cursor.
// RET_OK: a checksum-valid frame at *start of *length bytes; the cursor is after it.
// RET_SKIP: a false marker (bad checksum or a length field too small for a frame); the cursor
//   is two bytes after it, so the next call goes on scanning.
// RET_FAIL: no complete frame; the cursor is on an unfinished frame's marker (keep it for the
//   next read) or at the end of the buffer (nothing worth keeping).
ret_t reply_data_parser_parse(reply_data_parser_t* parser, uint32_t* start, uint32_t* length);

bool reply_data_parser_is_end(reply_data_parser_t* parser);
ret_t reply_data_parser_reset(reply_data_parser_t* parser);
// The cursor; 0xFFFFFFFF for a null scanner.
uint32_t reply_data_parser_get_cursor(reply_data_parser_t* parser);
ret_t reply_data_parser_set_cursor(reply_data_parser_t* parser, uint32_t cursor);
