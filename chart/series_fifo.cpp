// Ring buffer of chart samples: the generic operations and the default kind.
#include "chart/series_fifo.h"

#include <cstring>

#include "core/mem.h"

namespace {

// This one name serves as both the type and the description of the default kind's object record.
const char* const SERIES_FIFO_DEFAULT_TYPE = "series_fifo_default";

// This cast is meaningful only for the default kind; default_kind checks that before callers rely
// on it.
series_fifo_default_t* self(series_fifo_t* fifo) { return (series_fifo_default_t*)fifo; }

bool has_table(series_fifo_t* fifo) { return fifo != NULL && fifo->vt != NULL; }

// A nonzero events_off suppresses every event that push, set, pop and clear would send.
bool events_on(series_fifo_t* fifo) { return fifo->events_off == 0; }

// When a WILL_ event handler returns RET_STOP, the calling operation skips its own work and
// reports RET_OK.
ret_t dispatch(series_fifo_t* fifo, event_t* e) {
  return emitter_dispatch(&fifo->object.emitter, e);
}

extern const object_vtable_t s_series_fifo_default_vtable;

// The default kind answers its properties straight from its fields, so they are read there
// directly: painting reads them for every sample, and the name look-up would dominate.
series_fifo_default_t* default_kind(series_fifo_t* fifo) {
  // An object whose reference count has dropped to 0 is not treated as the default kind, so its
  // reads fall back to the property path.
  bool is_default = fifo != NULL && VE_OBJECT(fifo)->vt == &s_series_fifo_default_vtable &&
                    VE_OBJECT(fifo)->ref_count > 0;
  return is_default ? self(fifo) : NULL;
}

ret_t write_size_and_cursor(series_fifo_t* fifo, uint32_t size, uint32_t cursor) {
  // Without listeners the property writes would only store the fields.
  series_fifo_default_t* f = default_kind(fifo);
  // Writing size and cursor through properties stores size first. If that write fails, the cursor
  // is left unchanged.
  if (f != NULL && fifo->object.emitter.items == NULL) {
    f->size = size;
    f->cursor = cursor;
    return RET_OK;
  }
  ret_t ret = ve_object_set_prop_uint32(VE_OBJECT(fifo), "size", size);
  if (ret != RET_OK) return ret;
  return ve_object_set_prop_uint32(VE_OBJECT(fifo), "cursor", cursor);
}

// Bytes of a buffer of capacity units, 0 when it does not fit the allocator's 32-bit sizes.
uint32_t buffer_bytes(uint32_t capacity, uint32_t unit_size) {
  // Example: 2^30 units of 8 bytes need 2^33 bytes, which is above UINT32_MAX, so the result is 0.
  uint64_t bytes = (uint64_t)capacity * unit_size;
  return bytes > UINT32_MAX ? 0 : (uint32_t)bytes;
}

// --- default kind ---

// The buffer, zero-filled first when that is still owed.
uint8_t* buffer_of(series_fifo_default_t* f) {
  // Allocation leaves the buffer unzeroed. The clearing is deferred to the first access after
  // create or set_capacity.
  if (f->zero_pending && f->buffer != NULL) {
    memset(f->buffer, 0, (size_t)f->capacity * f->unit_size);
    f->zero_pending = 0;
  }
  return f->buffer;
}

// slot is a raw buffer position, not a logical index. Only the capacity bounds it, not the size.
void* default_get(series_fifo_t* fifo, uint32_t slot) {
  series_fifo_default_t* f = self(fifo);
  if (f->buffer == NULL || slot >= f->capacity) return NULL;
  return buffer_of(f) + (size_t)slot * f->unit_size;
}

// A NULL data pointer writes zeros; series_fifo_set relies on this when it pads through
// push(NULL).
void write_units(series_fifo_default_t* f, uint32_t slot, const uint8_t* data, uint32_t count) {
  uint8_t* dst = f->buffer + (size_t)slot * f->unit_size;
  size_t bytes = (size_t)count * f->unit_size;
  if (data != NULL) {
    memcpy(dst, data, bytes);
  } else {
    memset(dst, 0, bytes);
  }
}

// Example: capacity 5, slot 3, count 4. The first part covers 2 units, filling slots 3 and 4, and
// the rest wraps into slots 0 and 1.
ret_t default_set(series_fifo_t* fifo, uint32_t slot, const void* data, uint32_t count) {
  series_fifo_default_t* f = self(fifo);
  return_value_if_fail(f->buffer != NULL && slot < f->capacity, RET_BAD_PARAMS);
  // Any pending zero-fill runs before the write. Otherwise a later deferred memset would wipe out
  // the units just written.
  buffer_of(f);
  const uint8_t* src = (const uint8_t*)data;
  // Example: 7 units into capacity 5 skip the first 2 units of data.
  if (count > f->capacity) {
    // Only the newest capacity units of an oversized write can be kept.
    if (src != NULL) src += (size_t)(count - f->capacity) * f->unit_size;
    count = f->capacity;
  }
  uint32_t first = f->capacity - slot;
  if (count > first) {
    write_units(f, slot, src, first);
    write_units(f, 0, src != NULL ? src + (size_t)first * f->unit_size : NULL, count - first);
  } else {
    write_units(f, slot, src, count);
  }
  return RET_OK;
}

// Bytewise comparison: a result of 0 means identical bytes, and the order is memcmp order.
int default_compare(series_fifo_t* fifo, const void* a, const void* b) {
  return memcmp(a, b, self(fifo)->unit_size);
}

// The copy is a new default FIFO. Its size is count and its cursor is count - 1, so logical index
// i lands on slot i: (count - 1 + count + i + 1 - 0) % count = i.
series_fifo_t* default_part(series_fifo_t* fifo, uint32_t start, uint32_t count) {
  series_fifo_default_t* f = self(fifo);
  series_fifo_t* part = series_fifo_default_create(count, f->unit_size);
  return_value_if_fail(part != NULL, NULL);
  series_fifo_default_t* p = self(part);
  // This clears the pending zero-fill now, so a later read cannot erase the copied units.
  buffer_of(p);
  for (uint32_t i = 0; i < count; i++) {
    const void* unit = series_fifo_get(fifo, start + i);
    // A unit that cannot be read stays zero in the copy.
    if (unit != NULL) memcpy(p->buffer + (size_t)i * p->unit_size, unit, p->unit_size);
  }
  p->size = count;
  p->cursor = count - 1;
  return part;
}

// Every unit is discarded: the ring comes back empty with a fresh buffer, whether or not the
// capacity changed.
ret_t default_set_capacity(series_fifo_t* fifo, uint32_t capacity) {
  series_fifo_default_t* f = self(fifo);
  ve_mem_free(f->buffer);
  f->buffer = NULL;
  f->size = 0;
  f->cursor = 0;
  uint32_t bytes = buffer_bytes(capacity, f->unit_size);
  // A size that does not fit in 32 bits is never allocated and ends in RET_OOM, like a failed
  // allocation.
  if (bytes != 0) f->buffer = (uint8_t*)ve_mem_alloc(bytes, __func__, __LINE__);
  f->zero_pending = 1;
  // Without a buffer the capacity reads 0, so the generic layer refuses every access.
  f->capacity = f->buffer != NULL ? capacity : 0;
  return f->buffer != NULL ? RET_OK : RET_OOM;
}

// Only the sample buffer is released here.
ret_t default_on_destroy(ve_object_t* obj) {
  series_fifo_default_t* f = self(SERIES_FIFO(obj));
  ve_mem_free(f->buffer);
  f->buffer = NULL;
  return RET_OK;
}

// This maps property names to fields. Any other name gives NULL, and the callers then answer
// RET_NOT_FOUND.
uint32_t* default_field(series_fifo_default_t* f, const char* name) {
  if (strcmp(name, "capacity") == 0) return &f->capacity;
  if (strcmp(name, "size") == 0) return &f->size;
  if (strcmp(name, "cursor") == 0) return &f->cursor;
  if (strcmp(name, "unit_size") == 0) return &f->unit_size;
  return NULL;
}

ret_t default_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  uint32_t* field = default_field(self(SERIES_FIFO(obj)), name);
  if (field == NULL) return RET_NOT_FOUND;
  value_set_uint32(v, *field);
  return RET_OK;
}

// unit_size is readable but not writable: it falls through to RET_NOT_FOUND.
ret_t default_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  series_fifo_default_t* f = self(SERIES_FIFO(obj));
  // Capacity changes go through series_fifo_set_capacity, which empties the ring.
  if (strcmp(name, "capacity") == 0) return RET_OK;
  if (strcmp(name, "size") == 0) {
    f->size = value_uint32(v);
  } else if (strcmp(name, "cursor") == 0) {
    f->cursor = value_uint32(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

const series_fifo_vtable_t s_series_fifo_default_table = {
    .get = default_get,
    .set = default_set,
    .compare = default_compare,
    .part = default_part,
    .set_capacity = default_set_capacity,
};

extern const object_vtable_t s_series_fifo_default_vtable = {
    .type = SERIES_FIFO_DEFAULT_TYPE,
    .desc = SERIES_FIFO_DEFAULT_TYPE,
    .size = sizeof(series_fifo_default_t),
    .on_destroy = default_on_destroy,
    .compare = NULL,
    .get_prop = default_get_prop,
    .set_prop = default_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

// The size recorded here is what the cast functions check, alongside the type.
void event_head(event_t* e, uint32_t type, void* target, int32_t size) {
  *e = event_init(type, target);
  e->size = size;
}

}  // namespace

// The event is zeroed first, so any field not set below reads as 0.
event_t* series_fifo_set_event_init(series_fifo_set_event_t* e, uint32_t type, void* target,
                                    uint32_t index, uint32_t count, const void* data) {
  return_value_if_fail(e != NULL, NULL);
  memset((void*)e, 0, sizeof(*e));
  event_head(&e->e, type, target, sizeof(*e));
  e->index = index;
  e->count = count;
  e->data = data;
  return &e->e;
}

event_t* series_fifo_push_event_init(series_fifo_push_event_t* e, uint32_t type, void* target,
                                     uint32_t count, const void* data) {
  return_value_if_fail(e != NULL, NULL);
  memset((void*)e, 0, sizeof(*e));
  event_head(&e->e, type, target, sizeof(*e));
  e->count = count;
  e->data = data;
  return &e->e;
}

event_t* series_fifo_pop_event_init(series_fifo_pop_event_t* e, uint32_t type, void* target,
                                    uint32_t count) {
  return_value_if_fail(e != NULL, NULL);
  memset((void*)e, 0, sizeof(*e));
  event_head(&e->e, type, target, sizeof(*e));
  e->count = count;
  return &e->e;
}

// The cast needs both a matching type and the exact struct size. Otherwise it returns NULL, and
// the series handlers then refuse the event.
series_fifo_set_event_t* series_fifo_set_event_cast(event_t* e) {
  return_value_if_fail(e != NULL, NULL);
  bool ok = (e->type == EVT_SERIES_FIFO_WILL_SET || e->type == EVT_SERIES_FIFO_SET) &&
            e->size == (int32_t)sizeof(series_fifo_set_event_t);
  return ok ? (series_fifo_set_event_t*)e : NULL;
}

series_fifo_push_event_t* series_fifo_push_event_cast(event_t* e) {
  return_value_if_fail(e != NULL, NULL);
  bool ok = (e->type == EVT_SERIES_FIFO_WILL_PUSH || e->type == EVT_SERIES_FIFO_PUSH) &&
            e->size == (int32_t)sizeof(series_fifo_push_event_t);
  return ok ? (series_fifo_push_event_t*)e : NULL;
}

series_fifo_pop_event_t* series_fifo_pop_event_cast(event_t* e) {
  return_value_if_fail(e != NULL, NULL);
  bool ok = (e->type == EVT_SERIES_FIFO_WILL_POP || e->type == EVT_SERIES_FIFO_POP) &&
            e->size == (int32_t)sizeof(series_fifo_pop_event_t);
  return ok ? (series_fifo_pop_event_t*)e : NULL;
}

// capacity and unit_size must both be nonzero, and their product must fit in 32 bits. If the
// allocation fails, the half-built object is unreferenced.
series_fifo_t* series_fifo_default_create(uint32_t capacity, uint32_t unit_size) {
  return_value_if_fail(capacity > 0 && unit_size > 0, NULL);
  uint32_t bytes = buffer_bytes(capacity, unit_size);
  return_value_if_fail(bytes != 0, NULL);
  ve_object_t* obj = ve_object_create(&s_series_fifo_default_vtable);
  return_value_if_fail(obj != NULL, NULL);
  series_fifo_default_t* f = self(SERIES_FIFO(obj));
  f->fifo.vt = &s_series_fifo_default_table;
  f->capacity = capacity;
  f->unit_size = unit_size;
  f->buffer = (uint8_t*)ve_mem_alloc(bytes, __func__, __LINE__);
  f->zero_pending = 1;
  if (f->buffer == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  return &f->fifo;
}

// These getters read the default kind's fields directly. Other kinds answer through their
// properties, falling back to 0.
uint32_t series_fifo_get_size(series_fifo_t* fifo) {
  series_fifo_default_t* f = default_kind(fifo);
  if (f != NULL) return f->size;
  return ve_object_get_prop_uint32(VE_OBJECT(fifo), "size", 0);
}

uint32_t series_fifo_get_capacity(series_fifo_t* fifo) {
  series_fifo_default_t* f = default_kind(fifo);
  if (f != NULL) return f->capacity;
  return ve_object_get_prop_uint32(VE_OBJECT(fifo), "capacity", 0);
}

uint32_t series_fifo_get_cursor(series_fifo_t* fifo) {
  series_fifo_default_t* f = default_kind(fifo);
  if (f != NULL) return f->cursor;
  return ve_object_get_prop_uint32(VE_OBJECT(fifo), "cursor", 0);
}

uint32_t series_fifo_get_unit_size(series_fifo_t* fifo) {
  series_fifo_default_t* f = default_kind(fifo);
  if (f != NULL) return f->unit_size;
  return ve_object_get_prop_uint32(VE_OBJECT(fifo), "unit_size", 0);
}

// The order is: WILL_PUSH (which may veto), then the new size and cursor, then the unit writes,
// then PUSH. The cursor always ends on the newest unit.
ret_t series_fifo_push(series_fifo_t* fifo, const void* data, uint32_t count) {
  return_value_if_fail(has_table(fifo), RET_BAD_PARAMS);
  uint32_t size = series_fifo_get_size(fifo);
  uint32_t cursor = series_fifo_get_cursor(fifo);
  uint32_t capacity = series_fifo_get_capacity(fifo);
  return_value_if_fail(capacity > 0, RET_BAD_PARAMS);
  if (fifo->vt->set == NULL) return RET_NOT_IMPL;

  if (events_on(fifo)) {
    series_fifo_push_event_t e;
    series_fifo_push_event_init(&e, EVT_SERIES_FIFO_WILL_PUSH, fifo, count, data);
    if (dispatch(fifo, &e.e) == RET_STOP) return RET_OK;
  }

  // Wide arithmetic: cursor + count must not wrap before the modulo.
  uint64_t advance = size > 0 ? (uint64_t)count : (uint64_t)count + capacity - 1;
  uint32_t new_cursor = (uint32_t)(((uint64_t)cursor + advance) % capacity);
  uint64_t grown = (uint64_t)size + count;
  uint32_t new_size = grown > capacity ? capacity : (uint32_t)grown;
  ret_t ret = write_size_and_cursor(fifo, new_size, new_cursor);
  if (ret != RET_OK) return ret;

  // first is the slot of the oldest unit kept. In the two examples above it is (2 + 5 - 3 + 1) % 5
  // = 0 and (4 + 5 - 3 + 1) % 5 = 2.
  uint32_t written = count < capacity ? count : capacity;
  uint32_t first = (uint32_t)(((uint64_t)new_cursor + capacity - written + 1) % capacity);
  // set receives the full count and trims an oversized write to the newest capacity units itself.
  ret = fifo->vt->set(fifo, first, data, count);

  // PUSH is sent even when the write failed; its result is returned afterwards.
  if (events_on(fifo)) {
    series_fifo_push_event_t e;
    series_fifo_push_event_init(&e, EVT_SERIES_FIFO_PUSH, fifo, count, data);
    dispatch(fifo, &e.e);
  }
  return ret;
}

ret_t series_fifo_push_one(series_fifo_t* fifo, const void* data) {
  return series_fifo_push(fifo, data, 1);
}

// Index 0 is accepted even when the ring is empty. This lets a set grow an empty FIFO.
ret_t series_fifo_set(series_fifo_t* fifo, uint32_t index, const void* data, uint32_t count) {
  return_value_if_fail(has_table(fifo), RET_BAD_PARAMS);
  uint32_t capacity = series_fifo_get_capacity(fifo);
  return_value_if_fail(capacity > 0, RET_BAD_PARAMS);
  if (!series_fifo_is_index_valid(fifo, index) && index != 0) return RET_BAD_PARAMS;
  if (fifo->vt->set == NULL) return RET_NOT_IMPL;

  uint32_t size = series_fifo_get_size(fifo);
  uint64_t end = (uint64_t)index + count;
  // Missing units are pushed as zeros with events off, so listeners see only this set. Example:
  // size 3, index 2, count 4 gives end 6, so 3 zero units are pushed.
  if (size < end) {
    uint8_t events_off = fifo->events_off;
    fifo->events_off = 1;
    uint64_t missing = end - size;
    ret_t ret = series_fifo_push(fifo, NULL, missing > capacity ? capacity : (uint32_t)missing);
    fifo->events_off = events_off;
    if (ret != RET_OK) return ret;
  }
  // When at least capacity units are written, only the newest capacity units are kept, and they
  // cover the whole ring from index 0. Example: 8 units into capacity 5 skip the first 3.
  if (count >= capacity) {
    uint32_t unit_size = series_fifo_get_unit_size(fifo);
    if (data != NULL) data = (const uint8_t*)data + (size_t)(count - capacity) * unit_size;
    count = capacity;
    index = 0;
  }

  // A listener returning RET_STOP takes over the write, so the FIFO keeps its old values. The
  // series value glide does this.
  if (events_on(fifo)) {
    series_fifo_set_event_t e;
    series_fifo_set_event_init(&e, EVT_SERIES_FIFO_WILL_SET, fifo, index, count, data);
    if (dispatch(fifo, &e.e) == RET_STOP) return RET_OK;
  }
  ret_t ret = fifo->vt->set(fifo, series_fifo_index_to_slot(fifo, index), data, count);
  if (events_on(fifo)) {
    series_fifo_set_event_t e;
    series_fifo_set_event_init(&e, EVT_SERIES_FIFO_SET, fifo, index, count, data);
    dispatch(fifo, &e.e);
  }
  return ret;
}

// n counts back from the newest unit: size 10 with n 2 gives index 7. An n at or beyond the size
// gives index 0.
ret_t series_fifo_set_from_end(series_fifo_t* fifo, uint32_t n, const void* data, uint32_t count) {
  return_value_if_fail(has_table(fifo), RET_BAD_PARAMS);
  uint32_t size = series_fifo_get_size(fifo);
  uint32_t index = n < size ? size - 1 - n : 0;
  return series_fifo_set(fifo, index, data, count);
}

void* series_fifo_get(series_fifo_t* fifo, uint32_t index) {
  return_value_if_fail(has_table(fifo), NULL);
  series_fifo_default_t* f = default_kind(fifo);
  if (f != NULL && fifo->vt == &s_series_fifo_default_table) {
    // The slot formula of series_fifo_index_to_slot without its divisions: painting reads
    // every sample through here. A size within the capacity needs no remainder, and a full
    // FIFO then lands below twice the capacity, where one subtraction finishes the modulo.
    if (index >= f->size || f->capacity == 0 || f->buffer == NULL) return NULL;
    // back is the distance from the slot after the cursor to the oldest unit. Example: capacity 5,
    // size 3, cursor 2 gives back 2, so index 0 is slot (2 + 1 + 2) = 5, which wraps to 0.
    uint32_t back = f->size <= f->capacity ? f->capacity - f->size
                                           : f->capacity - f->size % f->capacity;
    uint64_t slot = (uint64_t)f->cursor + 1 + back + index;
    if (slot >= f->capacity) slot = slot < 2 * (uint64_t)f->capacity ? slot - f->capacity : slot % f->capacity;
    return buffer_of(f) + (size_t)slot * f->unit_size;
  }
  // Other kinds use the generic mapping through their own get.
  if (fifo->vt->get == NULL || !series_fifo_is_index_valid(fifo, index)) return NULL;
  if (series_fifo_get_capacity(fifo) == 0) return NULL;
  return fifo->vt->get(fifo, series_fifo_index_to_slot(fifo, index));
}

// n must lie between 1 and the size. 0 and any larger n are refused with RET_BAD_PARAMS.
ret_t series_fifo_pop(series_fifo_t* fifo, uint32_t n) {
  return_value_if_fail(has_table(fifo), RET_BAD_PARAMS);
  uint32_t size = series_fifo_get_size(fifo);
  if (n == 0 || n > size || series_fifo_get_capacity(fifo) == 0) return RET_BAD_PARAMS;
  if (events_on(fifo)) {
    series_fifo_pop_event_t e;
    series_fifo_pop_event_init(&e, EVT_SERIES_FIFO_WILL_POP, fifo, n);
    if (dispatch(fifo, &e.e) == RET_STOP) return RET_OK;
  }
  // The cursor stays on the newest unit, so the oldest ones fall away.
  ret_t ret = ve_object_set_prop_uint32(VE_OBJECT(fifo), "size", size - n);
  if (events_on(fifo)) {
    series_fifo_pop_event_t e;
    series_fifo_pop_event_init(&e, EVT_SERIES_FIFO_POP, fifo, n);
    dispatch(fifo, &e.e);
  }
  return ret;
}

// The pointer refers into the ring itself and is returned only when the pop succeeded.
void* series_fifo_pop_one(series_fifo_t* fifo) {
  void* oldest = series_fifo_get(fifo, 0);
  if (oldest == NULL) return NULL;
  // The bytes stay in the buffer until a later push overwrites them.
  return series_fifo_pop(fifo, 1) == RET_OK ? oldest : NULL;
}

// Both events carry the size before clearing as their count. The cursor returns to 0 along with
// the size.
ret_t series_fifo_clear(series_fifo_t* fifo) {
  return_value_if_fail(has_table(fifo), RET_BAD_PARAMS);
  return_value_if_fail(series_fifo_get_capacity(fifo) > 0, RET_BAD_PARAMS);
  uint32_t size = series_fifo_get_size(fifo);
  if (events_on(fifo)) {
    series_fifo_pop_event_t e;
    series_fifo_pop_event_init(&e, EVT_SERIES_FIFO_WILL_POP, fifo, size);
    if (dispatch(fifo, &e.e) == RET_STOP) return RET_OK;
  }
  ret_t ret = write_size_and_cursor(fifo, 0, 0);
  if (events_on(fifo)) {
    series_fifo_pop_event_t e;
    series_fifo_pop_event_init(&e, EVT_SERIES_FIFO_POP, fifo, size);
    dispatch(fifo, &e.e);
  }
  return ret;
}

// -1 also stands for "cannot compare" when there is no table or no compare operation.
int series_fifo_compare(series_fifo_t* fifo, const void* a, const void* b) {
  if (!has_table(fifo) || fifo->vt->compare == NULL) return -1;
  return fifo->vt->compare(fifo, a, b);
}

void* series_fifo_find(series_fifo_t* fifo, const void* key) {
  int32_t index = series_fifo_index_of(fifo, key);
  return index < 0 ? NULL : series_fifo_get(fifo, (uint32_t)index);
}

// This is a linear search from the oldest unit and returns the first match. An unreadable unit
// ends the search with -1.
int32_t series_fifo_index_of(series_fifo_t* fifo, const void* key) {
  if (!has_table(fifo) || fifo->vt->compare == NULL || key == NULL) return -1;
  uint32_t size = series_fifo_get_size(fifo);
  for (uint32_t i = 0; i < size && i <= (uint32_t)INT32_MAX; i++) {
    const void* unit = series_fifo_get(fifo, i);
    if (unit == NULL) return -1;
    if (fifo->vt->compare(fifo, unit, key) == 0) return (int32_t)i;
  }
  return -1;
}

// Example: with size 4, index 3 and count 2 give last = 4, which is at least the size, so the
// result is NULL.
series_fifo_t* series_fifo_part(series_fifo_t* fifo, uint32_t index, uint32_t count) {
  return_value_if_fail(has_table(fifo), NULL);
  if (fifo->vt->part == NULL || count == 0 || series_fifo_get_capacity(fifo) == 0) return NULL;
  // Compared wide: index + count - 1 must not wrap round to a valid index.
  uint64_t last = (uint64_t)index + count - 1;
  if (last >= series_fifo_get_size(fifo)) return NULL;
  return fifo->vt->part(fifo, index, count);
}

// A capacity of 0 is refused here. The default kind empties the ring on any change.
ret_t series_fifo_set_capacity(series_fifo_t* fifo, uint32_t capacity) {
  return_value_if_fail(has_table(fifo), RET_BAD_PARAMS);
  return_value_if_fail(capacity > 0, RET_BAD_PARAMS);
  if (fifo->vt->set_capacity == NULL) return RET_NOT_IMPL;
  return fifo->vt->set_capacity(fifo, capacity);
}

// This affects every later push, set, pop and clear until it is switched back. series_fifo_set
// saves and restores it around its padding.
ret_t series_fifo_set_events_off(series_fifo_t* fifo, bool off) {
  return_value_if_fail(fifo != NULL, RET_BAD_PARAMS);
  fifo->events_off = off ? 1 : 0;
  return RET_OK;
}

bool series_fifo_is_index_valid(series_fifo_t* fifo, uint32_t index) {
  return fifo != NULL && index < series_fifo_get_size(fifo);
}

// Example: capacity 5, size 3, cursor 2, index 0 gives (2 + 5 + 0 + 1 - 3) % 5 = 0, the oldest
// unit's slot. This matches the fast path of series_fifo_get.
uint32_t series_fifo_index_to_slot(series_fifo_t* fifo, uint32_t index) {
  if (fifo == NULL) return 0;
  uint64_t capacity = series_fifo_get_capacity(fifo);
  if (capacity == 0) return 0;
  uint64_t size = series_fifo_get_size(fifo);
  uint64_t cursor = series_fifo_get_cursor(fifo);
  // Wide, so that capacities above 2^31 do not wrap; equal to the 32-bit formula below that.
  return (uint32_t)((cursor + capacity + index + 1 - size % capacity) % capacity);
}
