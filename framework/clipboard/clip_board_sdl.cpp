// The system clipboard through SDL. What get hands out is the board's own copy of SDL's text,
// so SDL's buffer can be freed at once; the copy lives until the next get.
#include "framework/clipboard/clip_board_sdl.h"

#include <SDL.h>

#include <cstring>

#include "core/mem.h"
#include "core/str.h"

namespace {

typedef struct _clip_board_sdl_t {
  clip_board_t clip_board;
  str_t text;
} clip_board_sdl_t;

clip_board_sdl_t* sdl_of(clip_board_t* cb) { return (clip_board_sdl_t*)cb; }

ret_t sdl_clear(clip_board_t*) {
  SDL_SetClipboardText("");
  return RET_OK;
}

// The size is not used: the text ends at its terminator.
ret_t sdl_set(clip_board_t*, clip_board_data_type_t type, const void* data, uint32_t) {
  if (type != CLIP_BOARD_DATA_TYPE_TEXT) return RET_NOT_IMPL;
  SDL_SetClipboardText((const char*)data);
  return RET_OK;
}

ret_t sdl_get(clip_board_t* cb, clip_board_data_type_t* type, const void** data, uint32_t* size) {
  if (!SDL_HasClipboardText()) return RET_FAIL;
  char* text = SDL_GetClipboardText();
  if (text == NULL) return RET_FAIL;
  str_t* copy = &sdl_of(cb)->text;
  size_t len = strlen(text);
  ret_t ret = len < UINT32_MAX ? str_set_with_len(copy, text, (uint32_t)len) : RET_OOM;
  SDL_free(text);
  if (ret != RET_OK) return RET_OOM;
  if (type != NULL) *type = CLIP_BOARD_DATA_TYPE_TEXT;
  if (data != NULL) *data = copy->str;
  if (size != NULL) *size = copy->size;
  return RET_OK;
}

ret_t sdl_destroy(clip_board_t* cb) {
  str_reset(&sdl_of(cb)->text);
  ve_mem_free(cb);
  return RET_OK;
}

constexpr clip_board_vtable_t s_clip_board_sdl_vtable = {
    .clear = sdl_clear,
    .get = sdl_get,
    .set = sdl_set,
    .destroy = sdl_destroy,
};

}  // namespace

clip_board_t* clip_board_sdl_create(void) {
  clip_board_sdl_t* cb = VE_ZALLOC(clip_board_sdl_t);
  if (cb == NULL) return NULL;
  cb->clip_board.vt = &s_clip_board_sdl_vtable;
  str_init(&cb->text, 0);
  return &cb->clip_board;
}
