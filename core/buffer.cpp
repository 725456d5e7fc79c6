/*
 * Appends values at a cursor through wbuffer_t and reads them back through rbuffer_t. Every typed
 * write goes through wbuffer_write_binary, which asks wbuffer_extend_delta for room for the data
 * plus one spare byte. That request ends in wbuffer_extend_capacity, which fails for a fixed
 * buffer and reallocates and zero-fills a growing one. Every typed read goes through
 * rbuffer_read_binary, guarded by rbuffer_can_read, and a peek is a read followed by stepping the
 * cursor back. Each init and deinit of a write buffer first calls url_block_forget on its address.
 */
#include "core/buffer.h"

#include "core/mem.h"
#include "core/url_block.h"
#include "core/utils.h"

/* write buffer */

wbuffer_t* wbuffer_init(wbuffer_t* wb, uint8_t* data, uint32_t capacity) {
  // A capacity of 0 is accepted, but then every write fails, because even a zero-length write
  // needs one spare byte.
  return_value_if_fail(wb != NULL && data != NULL, NULL);
  url_block_forget(wb);  // a URL made for an earlier buffer at this address is stale
  wb->data = data;
  wb->cursor = 0;
  wb->capacity = capacity;
  // With extendable 0, wbuffer_extend_capacity refuses any growth, and wbuffer_deinit leaves the
  // caller's memory alone.
  wb->extendable = 0;
  return wb;
}

wbuffer_t* wbuffer_init_extendable(wbuffer_t* wb) {
  return_value_if_fail(wb != NULL, NULL);
  url_block_forget(wb);
  // Nothing is allocated yet: a first 4-byte write asks for 0 + 4 + 1 = 5 bytes, and because 1.5 ×
  // 0 is 0, exactly 5 are allocated.
  wb->data = NULL;
  wb->cursor = 0;
  wb->capacity = 0;
  wb->extendable = 1;
  return wb;
}

ret_t wbuffer_deinit(wbuffer_t* wb) {
  return_value_if_fail(wb != NULL, RET_BAD_PARAMS);
  url_block_forget(wb);
  // Only owned memory is freed. The memset then clears extendable as well, so a second deinit
  // frees nothing.
  if (wb->extendable) ve_mem_free(wb->data);
  memset(wb, 0, sizeof(*wb));
  return RET_OK;
}

ret_t wbuffer_rewind(wbuffer_t* wb) {
  return_value_if_fail(wb != NULL, RET_BAD_PARAMS);
  // Data and capacity are kept, so later writes overwrite the old bytes in place.
  wb->cursor = 0;
  return RET_OK;
}

ret_t wbuffer_extend_capacity(wbuffer_t* wb, uint32_t n) {
  return_value_if_fail(wb != NULL, RET_BAD_PARAMS);
  if (wb->capacity >= n) return RET_OK;
  if (!wb->extendable) return RET_FAIL;
  // The growth is computed in double so that 1.5 × capacity cannot wrap in 32 bits; it is clamped
  // to UINT32_MAX. For example, capacity 100 and n 101 give 150, while capacity 100 and n 200 give
  // 200.
  double grown = wb->capacity * 1.5;
  uint32_t capacity = n > grown ? n : (grown >= UINT32_MAX ? UINT32_MAX : (uint32_t)grown);
  uint8_t* data = (uint8_t*)VE_MEM_REALLOC(wb->data, capacity);
  return_value_if_fail(data != NULL, RET_OOM);
  // Everything from the cursor to the new end is zeroed, which also covers the newly added tail;
  // bytes before the cursor keep their contents.
  uint32_t from = wb->cursor < capacity ? wb->cursor : capacity;
  memset(data + from, 0, capacity - from);
  wb->data = data;
  wb->capacity = capacity;
  return RET_OK;
}

ret_t wbuffer_extend_delta(wbuffer_t* wb, uint32_t len) {
  return_value_if_fail(wb != NULL, RET_BAD_PARAMS);
  // The cursor plus len plus the spare byte is summed in 64 bits, so a request past 4 GiB fails
  // instead of wrapping. Cursor 10 and len 4 ask for 15 bytes.
  uint64_t wanted = (uint64_t)wb->cursor + len + 1;
  return_value_if_fail(wanted <= UINT32_MAX, RET_FAIL);
  return wbuffer_extend_capacity(wb, (uint32_t)wanted);
}

ret_t wbuffer_skip(wbuffer_t* wb, int32_t delta) {
  return_value_if_fail(wb != NULL, RET_BAD_PARAMS);
  // A write buffer zeroed by wbuffer_deinit has NULL data and is not extendable, so it is rejected
  // here.
  return_value_if_fail(wb->extendable || wb->data != NULL, RET_BAD_PARAMS);
  // A negative delta moves back, but never before 0. Skipping forward needs capacity up to the
  // target only, with no spare byte. Any failure, including running out of memory, comes back as
  // RET_BAD_PARAMS.
  int64_t target = (int64_t)wb->cursor + delta;
  return_value_if_fail(target >= 0 && target <= UINT32_MAX, RET_BAD_PARAMS);
  return_value_if_fail(wbuffer_extend_capacity(wb, (uint32_t)target) == RET_OK, RET_BAD_PARAMS);
  wb->cursor = (uint32_t)target;
  return RET_OK;
}

ret_t wbuffer_write_binary(wbuffer_t* wb, const void* data, uint32_t len) {
  // NULL data is allowed only with len 0. Such a write still reserves the spare byte, so on an
  // empty growing buffer it allocates 1 byte.
  return_value_if_fail(wb != NULL && (data != NULL || len == 0), RET_BAD_PARAMS);
  return_value_if_fail(wbuffer_extend_delta(wb, len) == RET_OK, RET_BAD_PARAMS);
  if (len > 0) memcpy(wb->data + wb->cursor, data, len);
  wb->cursor += len;
  return RET_OK;
}

// The typed writers copy the value's bytes in host order, with no alignment needed at the cursor.
ret_t wbuffer_write_uint8(wbuffer_t* wb, uint8_t value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_uint16(wbuffer_t* wb, uint16_t value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_uint32(wbuffer_t* wb, uint32_t value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_int32(wbuffer_t* wb, int32_t value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_uint64(wbuffer_t* wb, uint64_t value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_float(wbuffer_t* wb, float value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_double(wbuffer_t* wb, double value) {
  return wbuffer_write_binary(wb, &value, sizeof(value));
}

ret_t wbuffer_write_string(wbuffer_t* wb, const char* text) {
  return_value_if_fail(text != NULL, RET_BAD_PARAMS);
  // The count includes the NUL, so "ab" takes 3 bytes.
  size_t len = strlen(text) + 1;
  return_value_if_fail(len <= UINT32_MAX, RET_BAD_PARAMS);
  return wbuffer_write_binary(wb, text, (uint32_t)len);
}

/* read buffer */

rbuffer_t* rbuffer_init(rbuffer_t* rb, const uint8_t* data, uint32_t capacity) {
  // The bytes are not copied; they must stay valid for as long as the reader is used.
  return_value_if_fail(rb != NULL && data != NULL, NULL);
  rb->data = data;
  rb->cursor = 0;
  rb->capacity = capacity;
  return rb;
}

bool rbuffer_has_more(rbuffer_t* rb) {
  return rb != NULL && rb->cursor < rb->capacity;
}

bool rbuffer_can_read(rbuffer_t* rb, uint32_t n) {
  // The sum is taken in 64 bits, so a large n cannot wrap past the capacity check; n 0 is readable
  // whenever the cursor is within bounds.
  return rb != NULL && (uint64_t)rb->cursor + n <= rb->capacity;
}

ret_t rbuffer_rewind(rbuffer_t* rb) {
  return_value_if_fail(rb != NULL, RET_BAD_PARAMS);
  rb->cursor = 0;
  return RET_OK;
}

ret_t rbuffer_skip(rbuffer_t* rb, int32_t delta) {
  return_value_if_fail(rb != NULL && rb->data != NULL, RET_BAD_PARAMS);
  int64_t target = (int64_t)rb->cursor + delta;
  // The cursor may land exactly on capacity (the end) but never beyond it.
  return_value_if_fail(target >= 0 && target <= rb->capacity, RET_BAD_PARAMS);
  rb->cursor = (uint32_t)target;
  return RET_OK;
}

ret_t rbuffer_read_binary(rbuffer_t* rb, void* data, uint32_t len) {
  // data must be non-NULL even when len is 0.
  return_value_if_fail(rb != NULL && rb->data != NULL && data != NULL, RET_BAD_PARAMS);
  return_value_if_fail(rbuffer_can_read(rb, len), RET_BAD_PARAMS);
  if (len > 0) memcpy(data, rb->data + rb->cursor, len);
  rb->cursor += len;
  return RET_OK;
}

// A read that puts the cursor back: the same checks, no movement.
static ret_t rbuffer_peek(rbuffer_t* rb, void* data, uint32_t len) {
  ret_t ret = rbuffer_read_binary(rb, data, len);
  // The cursor is only rolled back after a successful read, so a failed peek leaves it where it
  // was.
  if (ret == RET_OK) rb->cursor -= len;
  return ret;
}

ret_t rbuffer_read_uint8(rbuffer_t* rb, uint8_t* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_read_uint16(rbuffer_t* rb, uint16_t* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_read_uint32(rbuffer_t* rb, uint32_t* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_read_int32(rbuffer_t* rb, int32_t* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_read_uint64(rbuffer_t* rb, uint64_t* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_read_float(rbuffer_t* rb, float* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_read_double(rbuffer_t* rb, double* out) {
  return rbuffer_read_binary(rb, out, sizeof(*out));
}

ret_t rbuffer_peek_uint8(rbuffer_t* rb, uint8_t* out) {
  return rbuffer_peek(rb, out, sizeof(*out));
}

ret_t rbuffer_peek_uint16(rbuffer_t* rb, uint16_t* out) {
  return rbuffer_peek(rb, out, sizeof(*out));
}

ret_t rbuffer_peek_uint32(rbuffer_t* rb, uint32_t* out) {
  return rbuffer_peek(rb, out, sizeof(*out));
}

ret_t rbuffer_read_string(rbuffer_t* rb, const char** out) {
  return_value_if_fail(rb != NULL && rb->data != NULL && out != NULL, RET_BAD_PARAMS);
  *out = NULL;
  // The cursor is at most capacity, so the remaining length below cannot underflow.
  return_value_if_fail(rb->cursor <= rb->capacity, RET_FAIL);
  const char* start = (const char*)rb->data + rb->cursor;
  // n is the length before a NUL within the remaining bytes. If no NUL is found, n reaches the end
  // and the call fails with the cursor unchanged. With capacity 6, cursor 2 and bytes "ab\0"
  // there, n is 2 and the cursor moves to 5.
  uint32_t n = ve_strnlen(start, rb->capacity - rb->cursor);
  if (rb->cursor + n == rb->capacity) return RET_FAIL;
  *out = start;
  // The cursor steps past the string and its NUL.
  rb->cursor += n + 1;
  return RET_OK;
}
