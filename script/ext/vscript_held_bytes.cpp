// Copies of a buffer's source bytes, owned by the buffer object.
#include "script/ext/vscript_held_bytes.h"

#include "core/mem.h"

namespace {

// Runs once when the owning object is destroyed: frees the bytes it was given as context, and
// RET_REMOVE drops the handler.
ret_t on_owner_destroy(void* ctx, event_t* e) {
  (void)e;
  held_bytes_free((uint8_t*)ctx);
  return RET_REMOVE;
}

}  // namespace

uint8_t* held_bytes_copy(const uint8_t* data, uint32_t size, uint32_t room) {
  // Room never falls below size and is at least one byte; size 0 with room 0 gives one zero byte.
  if (room < size) room = size;
  if (room == 0) room = 1;
  uint8_t* bytes = (uint8_t*)VE_MEM_ALLOC(room);
  return_value_if_fail(bytes != NULL, NULL);
  if (size > 0) memcpy(bytes, data, size);
  memset(bytes + size, 0, room - size);
  // A block that can't be registered is freed, so callers see only NULL.
  if (vscript_block_add(bytes, room) != RET_OK) {
    ve_mem_free(bytes);
    return NULL;
  }
  return bytes;
}

ret_t held_bytes_give(ve_object_t* obj, uint8_t* bytes) {
  if (emitter_on(&obj->emitter, EVT_DESTROY, on_owner_destroy, bytes) != 0) return RET_OK;
  held_bytes_free(bytes);
  return RET_FAIL;
}

void held_bytes_free(uint8_t* bytes) {
  if (bytes == NULL) return;
  // The block is unlisted before its memory goes.
  vscript_block_remove(bytes);
  ve_mem_free(bytes);
}

ret_t held_bytes_destroy(void* bytes) {
  held_bytes_free((uint8_t*)bytes);
  return RET_OK;
}
