// The clipboard's front ends and the global instance.
#include "framework/clipboard/clip_board.h"

#include <cstring>

namespace {

// NULL until clip_board_set is called. clip_board_set only stores the pointer, and the board it
// replaces is not destroyed.
clip_board_t* s_clip_board = nullptr;

// With a NULL board the vtable is NULL, so every front end below rejects it through the same check
// as a missing operation.
const clip_board_vtable_t* vt_of(clip_board_t* cb) { return cb != NULL ? cb->vt : NULL; }

}  // namespace

clip_board_t* clip_board(void) { return s_clip_board; }

ret_t clip_board_set(clip_board_t* cb) {
  s_clip_board = cb;
  return RET_OK;
}

ret_t clip_board_clear(clip_board_t* cb) {
  const clip_board_vtable_t* vt = vt_of(cb);
  return_value_if_fail(vt != NULL && vt->clear != NULL, RET_BAD_PARAMS);
  return vt->clear(cb);
}

ret_t clip_board_set_data(clip_board_t* cb, clip_board_data_type_t type, const void* data,
                          uint32_t size) {
  const clip_board_vtable_t* vt = vt_of(cb);
  return_value_if_fail(vt != NULL && vt->set != NULL && data != NULL, RET_BAD_PARAMS);
  return vt->set(cb, type, data, size);
}

ret_t clip_board_get_data(clip_board_t* cb, clip_board_data_type_t* type, const void** data,
                          uint32_t* size) {
  const clip_board_vtable_t* vt = vt_of(cb);
  return_value_if_fail(vt != NULL && vt->get != NULL, RET_BAD_PARAMS);
  return vt->get(cb, type, data, size);
}

ret_t clip_board_destroy(clip_board_t* cb) {
  const clip_board_vtable_t* vt = vt_of(cb);
  // Returns RET_OK even when there is nothing to destroy.
  if (vt != NULL && vt->destroy != NULL) vt->destroy(cb);
  return RET_OK;
}

ret_t clip_board_set_text(const char* text) {
  return_value_if_fail(text != NULL && s_clip_board != NULL, RET_BAD_PARAMS);
  // The size excludes the terminator.
  size_t len = strlen(text);
  return_value_if_fail(len <= UINT32_MAX, RET_BAD_PARAMS);
  return clip_board_set_data(s_clip_board, CLIP_BOARD_DATA_TYPE_TEXT, text, (uint32_t)len);
}

// Any failure, or data that is not text, gives "". Otherwise the pointer is the board's own data,
// which is valid until the next get.
const char* clip_board_get_text(void) {
  clip_board_data_type_t type = CLIP_BOARD_DATA_TYPE_NONE;
  const void* data = NULL;
  if (s_clip_board == NULL ||
      clip_board_get_data(s_clip_board, &type, &data, NULL) != RET_OK ||
      type != CLIP_BOARD_DATA_TYPE_TEXT || data == NULL) {
    return "";
  }
  return (const char*)data;
}
