/*
 * Keeps clipboard text in a std::string and installs itself as the global clipboard while the
 * object lives. Only text is accepted.
 */
#include "mem_clip_board.h"

namespace {

ret_t mem_get(clip_board_t* cb, clip_board_data_type_t* type, const void** data,
              uint32_t* size) {
  mem_clip_board_t* mem = (mem_clip_board_t*)cb;
  if (type != NULL) *type = CLIP_BOARD_DATA_TYPE_TEXT;
  // The pointer refers to the string's buffer, so it stays valid only until the next set.
  if (data != NULL) *data = mem->text.c_str();
  if (size != NULL) *size = (uint32_t)mem->text.size();
  return RET_OK;
}

ret_t mem_set(clip_board_t* cb, clip_board_data_type_t type, const void* data, uint32_t size) {
  // Non-text data is refused and leaves the stored text unchanged.
  if (type != CLIP_BOARD_DATA_TYPE_TEXT) return RET_NOT_IMPL;
  ((mem_clip_board_t*)cb)->text.assign((const char*)data, size);
  return RET_OK;
}

const clip_board_vtable_t s_mem_vt = {NULL, mem_get, mem_set, NULL};

}  // namespace

// The current global clipboard is saved before this one is installed, so the destructor can put it
// back.
MemClipBoard::MemClipBoard() : mem_{{&s_mem_vt}, ""}, previous_(clip_board()) {
  clip_board_set(&mem_.board);
}

MemClipBoard::~MemClipBoard() { clip_board_set(previous_); }
