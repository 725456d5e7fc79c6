#pragma once
// Random access by byte offset to a block of data named by a URL. Implementations put the
// table pointer first and their own fields behind it.
#include "core/types_def.h"

typedef struct _data_reader_t data_reader_t;

typedef struct _data_reader_vtable_t {
  int32_t (*read)(data_reader_t* reader, uint64_t offset, void* data, uint32_t size);
  uint64_t (*get_size)(data_reader_t* reader);
  ret_t (*destroy)(data_reader_t* reader);
} data_reader_vtable_t;

struct _data_reader_t {
  const data_reader_vtable_t* vt;
};

// Bytes copied into data; -1 for a missing reader or slot, NULL data or a size of 0.
int32_t data_reader_read(data_reader_t* reader, uint64_t offset, void* data, uint32_t size);
uint64_t data_reader_get_size(data_reader_t* reader);
ret_t data_reader_destroy(data_reader_t* reader);

// The whole content behind url (through the process-wide reader factory) in a new block with
// a terminating NUL, freed with ve_mem_free; NULL when no reader can be made. *size_out gets
// the bytes read (0 for an empty source).
void* data_reader_read_all(const char* url, uint32_t* size_out);
