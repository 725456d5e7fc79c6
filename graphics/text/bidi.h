#pragma once
// Reorders one line of text from logical into visual order for right-to-left scripts.
#include "core/types_def.h"

typedef enum _bidi_type_t {
  BIDI_TYPE_AUTO = 0,
  BIDI_TYPE_LTR = 1,
  BIDI_TYPE_RTL = 2,
  BIDI_TYPE_LRO = 3,
  BIDI_TYPE_RLO = 4,
  BIDI_TYPE_WLTR = 5,
  BIDI_TYPE_WRTL = 6,
} bidi_type_t;

// Short texts reorder into the record itself.
#define BIDI_INLINE_SIZE 128

typedef struct _bidi_t {
  wchar16_t* vis_strs;  // vis_strs_buff or a heap buffer
  uint32_t vis_strs_size;
  uint32_t type;           // requested
  uint32_t resolved_type;  // found in the text
  int32_t* positions_L_to_V;
  int32_t* positions_V_to_L;
  uint8_t alloc_l2v;
  uint8_t alloc_v2l;
  wchar16_t vis_strs_buff[BIDI_INLINE_SIZE];
} bidi_t;

bidi_t* bidi_init(bidi_t* bidi, bool alloc_l2v, bool alloc_v2l, bidi_type_t type);
// "ltr", "rtl", "lro", "rlo", "wltr", "wrtl"; BIDI_TYPE_AUTO otherwise.
bidi_type_t bidi_type_from_name(const char* name);
ret_t bidi_log2vis(bidi_t* bidi, const wchar16_t* str, uint32_t size);
ret_t bidi_deinit(bidi_t* bidi);
