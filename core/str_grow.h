#pragma once
// Growth and editing shared by the 8-bit and the 16-bit text buffers. Both are a size, a capacity
// and an array of units that always holds a 0 after the content; both grow to exactly the
// capacity an operation asks for.
//
// K describes one buffer kind:
//   buf_t          the record (size, capacity, str)
//   max_capacity   capacities from here on are refused
//   need_limit     a size plus extra units and the terminator from here on is refused
//   extend_name    the caller named in allocation reports
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/mem.h"
#include "core/types_def.h"

template <typename K>
struct text_buf {
  using buf_t = typename K::buf_t;
  using unit_t = std::remove_pointer_t<decltype(buf_t::str)>;

  // Capacity for the current size plus extra units and the terminator; 0 when it would overflow.
  static uint32_t need(const buf_t* b, uint64_t extra) {
    uint64_t need = (uint64_t)b->size + extra + 1;
    return need < K::need_limit ? (uint32_t)need : 0;
  }

  // Room for capacity units and the terminator; the units past the content read as 0.
  static ret_t extend(buf_t* b, uint32_t capacity) {
    return_value_if_fail(b != NULL, RET_BAD_PARAMS);
    if (capacity == 0 || capacity <= b->capacity) return RET_OK;
    return_value_if_fail(capacity < K::max_capacity, RET_FAIL);
    size_t bytes = ((size_t)capacity + 1) * sizeof(unit_t);
    unit_t* buf = (unit_t*)ve_mem_realloc(b->str, (uint32_t)bytes, K::extend_name, __LINE__);
    return_value_if_fail(buf != NULL, RET_FAIL);
    if (b->str == NULL) b->size = 0;
    memset(buf + b->size, 0, ((size_t)capacity + 1 - b->size) * sizeof(unit_t));
    b->str = buf;
    b->capacity = capacity;
    return RET_OK;
  }

  // Grows like extend; a text that lies in the buffer itself follows the buffer if it moves.
  static ret_t extend_keeping(buf_t* b, uint32_t capacity, const unit_t** text) {
    const unit_t* old = b->str;
    bool inside = old != NULL && *text >= old && *text <= old + b->capacity;
    ptrdiff_t offset = inside ? *text - old : 0;
    ret_t ret = extend(b, capacity);
    if (ret == RET_OK && inside) *text = b->str + offset;
    return ret;
  }

  static buf_t* init(buf_t* b, uint32_t capacity) {
    return_value_if_fail(b != NULL, NULL);
    memset(b, 0, sizeof(*b));
    return extend(b, capacity) == RET_OK ? b : NULL;
  }

  static ret_t clear(buf_t* b) {
    return_value_if_fail(b != NULL, RET_BAD_PARAMS);
    b->size = 0;
    if (b->str != NULL) b->str[0] = 0;
    return RET_OK;
  }

  // Appends exactly len units, 0s included; the text may lie in the buffer itself.
  static ret_t append(buf_t* b, const unit_t* text, uint32_t len) {
    uint32_t capacity = need(b, len);
    return_value_if_fail(capacity != 0 && extend_keeping(b, capacity, &text) == RET_OK,
                         RET_BAD_PARAMS);
    memmove(b->str + b->size, text, (size_t)len * sizeof(unit_t));
    b->size += len;
    b->str[b->size] = 0;
    return RET_OK;
  }

  // Inserts len units at offset (at most the size); the whole content after it moves, 0s
  // included. A buffer that cannot grow answers cannot_grow.
  static ret_t insert(buf_t* b, uint32_t offset, const unit_t* text, uint32_t len,
                      ret_t cannot_grow) {
    uint32_t capacity = need(b, len);
    return_value_if_fail(capacity != 0 && extend_keeping(b, capacity, &text) == RET_OK,
                         cannot_grow);
    memmove(b->str + offset + len, b->str + offset, (size_t)(b->size - offset) * sizeof(unit_t));
    memcpy(b->str + offset, text, (size_t)len * sizeof(unit_t));
    b->size += len;
    b->str[b->size] = 0;
    return RET_OK;
  }

  // Removes count units at offset; the caller has checked that they lie in the content.
  static ret_t remove(buf_t* b, uint32_t offset, uint32_t count) {
    memmove(b->str + offset, b->str + offset + count,
            (size_t)(b->size - offset - count) * sizeof(unit_t));
    b->size -= count;
    b->str[b->size] = 0;
    return RET_OK;
  }

  static ret_t pop(buf_t* b) {
    return_value_if_fail(b != NULL && b->size > 0, RET_BAD_PARAMS);
    b->str[--b->size] = 0;
    return RET_OK;
  }
};
