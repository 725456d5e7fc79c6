#pragma once
// The clipboard: one global instance behind a small table of operations, through which the
// text editors copy and paste.
#include "core/types_def.h"

typedef struct _clip_board_t clip_board_t;

// A fixed width: a caller may pass a type this board does not know.
typedef enum _clip_board_data_type_t : uint32_t {
  CLIP_BOARD_DATA_TYPE_NONE = 0,
  CLIP_BOARD_DATA_TYPE_TEXT = 1,  // UTF-8
} clip_board_data_type_t;

typedef ret_t (*clip_board_clear_t)(clip_board_t* cb);
typedef ret_t (*clip_board_get_data_t)(clip_board_t* cb, clip_board_data_type_t* type,
                                       const void** data, uint32_t* size);
typedef ret_t (*clip_board_set_data_t)(clip_board_t* cb, clip_board_data_type_t type,
                                       const void* data, uint32_t size);
typedef ret_t (*clip_board_destroy_t)(clip_board_t* cb);

typedef struct _clip_board_vtable_t {
  clip_board_clear_t clear;
  clip_board_get_data_t get;
  clip_board_set_data_t set;
  clip_board_destroy_t destroy;
} clip_board_vtable_t;

struct _clip_board_t {
  const clip_board_vtable_t* vt;
};

clip_board_t* clip_board(void);
ret_t clip_board_set(clip_board_t* cb);

ret_t clip_board_clear(clip_board_t* cb);
ret_t clip_board_set_data(clip_board_t* cb, clip_board_data_type_t type, const void* data,
                          uint32_t size);
// Each out-argument may be NULL. The data stays valid until the next get.
ret_t clip_board_get_data(clip_board_t* cb, clip_board_data_type_t* type, const void** data,
                          uint32_t* size);
ret_t clip_board_destroy(clip_board_t* cb);

// Through the global clipboard. The text got is never NULL: "" when there is none.
ret_t clip_board_set_text(const char* text);
const char* clip_board_get_text(void);
