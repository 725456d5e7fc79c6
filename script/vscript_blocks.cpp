// The memory blocks the engine and its modules handed out to scripts. A script may hold a
// pointer into one of them; nothing else is ever read through a pointer value.
#include "core/darray.h"
#include "core/mem.h"
#include "script/vscript_priv.h"

namespace {

typedef struct _block_t {
  const uint8_t* data;
  uint32_t size;
} block_t;

darray_t* s_blocks = NULL;

block_t* block_at(uint32_t i) { return (block_t*)s_blocks->elms[i]; }

}  // namespace

ret_t vscript_block_add(const void* data, uint32_t size) {
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  if (s_blocks == NULL) s_blocks = darray_create(8, ve_free_destroy, NULL);
  return_value_if_fail(s_blocks != NULL, RET_OOM);
  block_t* block = VE_ZALLOC(block_t);
  return_value_if_fail(block != NULL, RET_OOM);
  block->data = (const uint8_t*)data;
  block->size = size;
  ret_t ret = darray_push(s_blocks, block);
  if (ret != RET_OK) ve_mem_free(block);
  return ret;
}

ret_t vscript_block_remove(const void* data) {
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  if (s_blocks == NULL) return RET_NOT_FOUND;
  for (uint32_t i = 0; i < s_blocks->size; i++) {
    if (block_at(i)->data == data) return darray_remove_index(s_blocks, i);
  }
  return RET_NOT_FOUND;
}

bool vscript_block_find(const void* p, uint32_t* available) {
  if (s_blocks == NULL || p == NULL) return false;
  const uint8_t* q = (const uint8_t*)p;
  for (uint32_t i = 0; i < s_blocks->size; i++) {
    block_t* block = block_at(i);
    if (q >= block->data && q < block->data + block->size) {
      *available = (uint32_t)(block->data + block->size - q);
      return true;
    }
  }
  return false;
}

ret_t vscript_blocks_deinit(void) {
  if (s_blocks != NULL) darray_destroy(s_blocks);
  s_blocks = NULL;
  return RET_OK;
}
