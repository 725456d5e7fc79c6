// The generic input engine: typed keys, the candidate buffer and the optional operations.
#include "framework/input_method/input_engine.h"

#include <SDL_keycode.h>

#include <cctype>
#include <cstring>

#include "core/utils.h"
#include "framework/input_method/input_method.h"

namespace {

// Keys that steer the keyboard or the candidates rather than spell a syllable.
bool is_steering_key(uint32_t key) {
  switch (key) {
    case SDLK_TAB:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_RIGHT:
    case SDLK_LEFT:
    case SDLK_DOWN:
    case SDLK_UP:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_CANCEL:
      return true;
    default:
      return false;
  }
}

// Only printable ASCII codes outside the steering set join the typed keys: 'n' (110) is appended,
// while Tab, Return and any code of 128 or more are not, though such keys still lead to a search.
bool is_appended(uint32_t key) { return !is_steering_key(key) && key < 128 && isprint((int)key); }

}  // namespace

ret_t input_engine_init(input_engine_t* engine) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  wbuffer_init_extendable(&engine->candidates);
  // The capacity set here is the limit input_engine_add_candidate checks, so candidates never make
  // the buffer grow beyond it.
  wbuffer_extend_capacity(&engine->candidates, INPUT_ENGINE_CANDIDATES_CAPACITY);
  return engine->init != NULL ? engine->init(engine) : RET_OK;
}

ret_t input_engine_deinit(input_engine_t* engine) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  wbuffer_deinit(&engine->candidates);
  return engine->deinit != NULL ? engine->deinit(engine) : RET_OK;
}

ret_t input_engine_reset_input(input_engine_t* engine) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  str_clear(&engine->keys);
  // Only the count is cleared; the candidate bytes stay until a search rewinds the buffer.
  engine->candidates_nr = 0;
  return engine->reset_input != NULL ? engine->reset_input(engine) : RET_OK;
}

ret_t input_engine_input(input_engine_t* engine, uint32_t key) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  // With no typed keys, a delete key resets the engine and answers RET_FAIL, so the edit deletes
  // its own text instead.
  if (key == SDLK_BACKSPACE || key == SDLK_DELETE) {
    if (engine->keys.size == 0) {
      input_engine_reset_input(engine);
      return RET_FAIL;  // nothing typed: the edit deletes instead
    }
    str_pop(&engine->keys);
  } else {
    // Once 15 keys are held, every further key except the delete keys is refused before the filter
    // sees it.
    if (engine->keys.size >= INPUT_ENGINE_MAX_KEYS) return RET_BAD_PARAMS;
    if (engine->filter_key != NULL && engine->filter_key(engine, key) != 0) return RET_FAIL;
    if (is_appended(key)) str_append_char(&engine->keys, (char)key);
  }
  // The search runs even when the key was not appended, with the unchanged keys.
  return engine->search != NULL ? engine->search(engine, engine->keys.str) : RET_OK;
}

ret_t input_engine_search(input_engine_t* engine, const char* text) {
  return_value_if_fail(engine != NULL && engine->search != NULL && text != NULL, RET_BAD_PARAMS);
  return engine->search(engine, text);
}

ret_t input_engine_set_lang(input_engine_t* engine, const char* lang) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  // Resetting first keeps keys typed for the old language out of the new one.
  input_engine_reset_input(engine);
  return engine->set_lang != NULL ? engine->set_lang(engine, lang) : RET_OK;
}

const char* input_engine_get_lang(input_engine_t* engine) {
  return engine != NULL && engine->get_lang != NULL ? engine->get_lang(engine) : NULL;
}

ret_t input_engine_add_candidate(input_engine_t* engine, const char* text) {
  return_value_if_fail(engine != NULL && text != NULL, RET_BAD_PARAMS);
  wbuffer_t* wb = &engine->candidates;
  uint64_t len = strlen(text);
  // The text, its NUL and one spare byte must fit: at cursor 240, a 13-byte text needs 255 and
  // fits, while 14 bytes needs 256 and is refused.
  if ((uint64_t)wb->capacity < wb->cursor + len + 2) return RET_FAIL;
  engine->candidates_nr++;
  return wbuffer_write_string(wb, text);
}

ret_t input_engine_dispatch_candidates(input_engine_t* engine, int32_t selected) {
  return_value_if_fail(engine != NULL, RET_BAD_PARAMS);
  // A buffer with no data yet is dispatched as an empty list.
  const char* candidates = engine->candidates.data != NULL ? (const char*)engine->candidates.data : "";
  return input_method_dispatch_candidates(engine->im, candidates, engine->candidates_nr, selected);
}
