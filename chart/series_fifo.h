#pragma once
// Sample FIFOs of the chart series: a ring of fixed-size units in which a push beyond the
// capacity drops the oldest units. The generic functions reach the ring's bookkeeping only
// through the object's properties and the stored bytes only through the kind's table, so any
// object whose type begins with "series_fifo" can stand in.
#include "core/event.h"
#include "core/object.h"

typedef struct _series_fifo_t series_fifo_t;

typedef struct _series_fifo_vtable_t {
  void* (*get)(series_fifo_t* fifo, uint32_t slot);
  ret_t (*set)(series_fifo_t* fifo, uint32_t slot, const void* data, uint32_t count);
  int (*compare)(series_fifo_t* fifo, const void* a, const void* b);
  series_fifo_t* (*part)(series_fifo_t* fifo, uint32_t start, uint32_t count);
  ret_t (*set_capacity)(series_fifo_t* fifo, uint32_t capacity);
} series_fifo_vtable_t;

struct _series_fifo_t {
  ve_object_t object;
  uint8_t events_off;
  const series_fifo_vtable_t* vt;
};

typedef struct _series_fifo_default_t {
  series_fifo_t fifo;
  uint32_t capacity;
  uint32_t size;
  uint32_t cursor;
  uint32_t unit_size;
  uint8_t* buffer;  // capacity * unit_size bytes; NULL after a failed capacity change
  // The buffer is zero-filled at its first use rather than when it is allocated: a series on
  // a page never shown costs no pass over its memory.
  uint8_t zero_pending;
} series_fifo_default_t;

#define SERIES_FIFO(obj) ((series_fifo_t*)(obj))

enum {
  EVT_SERIES_FIFO_WILL_SET = 0x3000,
  EVT_SERIES_FIFO_SET = 0x3001,
  EVT_SERIES_FIFO_WILL_PUSH = 0x3002,
  EVT_SERIES_FIFO_PUSH = 0x3003,
  EVT_SERIES_FIFO_WILL_POP = 0x3004,
  EVT_SERIES_FIFO_POP = 0x3005,
};

typedef struct _series_fifo_set_event_t {
  event_t e;
  uint32_t index;
  uint32_t count;
  const void* data;
} series_fifo_set_event_t;

typedef struct _series_fifo_push_event_t {
  event_t e;
  uint32_t count;
  const void* data;
} series_fifo_push_event_t;

typedef struct _series_fifo_pop_event_t {
  event_t e;
  uint32_t count;
} series_fifo_pop_event_t;

event_t* series_fifo_set_event_init(series_fifo_set_event_t* e, uint32_t type, void* target,
                                    uint32_t index, uint32_t count, const void* data);
event_t* series_fifo_push_event_init(series_fifo_push_event_t* e, uint32_t type, void* target,
                                     uint32_t count, const void* data);
event_t* series_fifo_pop_event_init(series_fifo_pop_event_t* e, uint32_t type, void* target,
                                    uint32_t count);
series_fifo_set_event_t* series_fifo_set_event_cast(event_t* e);
series_fifo_push_event_t* series_fifo_push_event_cast(event_t* e);
series_fifo_pop_event_t* series_fifo_pop_event_cast(event_t* e);

series_fifo_t* series_fifo_default_create(uint32_t capacity, uint32_t unit_size);

ret_t series_fifo_push(series_fifo_t* fifo, const void* data, uint32_t count);
ret_t series_fifo_push_one(series_fifo_t* fifo, const void* data);
ret_t series_fifo_set(series_fifo_t* fifo, uint32_t index, const void* data, uint32_t count);
ret_t series_fifo_set_from_end(series_fifo_t* fifo, uint32_t n, const void* data, uint32_t count);
void* series_fifo_get(series_fifo_t* fifo, uint32_t index);
ret_t series_fifo_pop(series_fifo_t* fifo, uint32_t n);
void* series_fifo_pop_one(series_fifo_t* fifo);
ret_t series_fifo_clear(series_fifo_t* fifo);
int series_fifo_compare(series_fifo_t* fifo, const void* a, const void* b);
void* series_fifo_find(series_fifo_t* fifo, const void* key);
int32_t series_fifo_index_of(series_fifo_t* fifo, const void* key);
series_fifo_t* series_fifo_part(series_fifo_t* fifo, uint32_t index, uint32_t count);
ret_t series_fifo_set_capacity(series_fifo_t* fifo, uint32_t capacity);
ret_t series_fifo_set_events_off(series_fifo_t* fifo, bool off);
bool series_fifo_is_index_valid(series_fifo_t* fifo, uint32_t index);
uint32_t series_fifo_index_to_slot(series_fifo_t* fifo, uint32_t index);

// The ring's bookkeeping as the generic layer sees it (through the properties).
uint32_t series_fifo_get_size(series_fifo_t* fifo);
uint32_t series_fifo_get_capacity(series_fifo_t* fifo);
uint32_t series_fifo_get_cursor(series_fifo_t* fifo);
uint32_t series_fifo_get_unit_size(series_fifo_t* fifo);
