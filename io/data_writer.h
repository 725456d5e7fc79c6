#pragma once
// Writes bytes at byte offsets into a target named by a URL. Implementations put the table
// pointer first and may leave truncate and flush empty.
#include "core/types_def.h"

typedef struct _data_writer_t data_writer_t;

typedef struct _data_writer_vtable_t {
  int32_t (*write)(data_writer_t* writer, uint64_t offset, const void* data, uint32_t size);
  ret_t (*truncate)(data_writer_t* writer, uint64_t size);
  ret_t (*flush)(data_writer_t* writer);
  ret_t (*destroy)(data_writer_t* writer);
} data_writer_vtable_t;

struct _data_writer_t {
  const data_writer_vtable_t* vt;
};

// Bytes written; -1 for a missing writer or slot, NULL data or a size of 0.
int32_t data_writer_write(data_writer_t* writer, uint64_t offset, const void* data, uint32_t size);
ret_t data_writer_truncate(data_writer_t* writer, uint64_t size);
ret_t data_writer_flush(data_writer_t* writer);
ret_t data_writer_destroy(data_writer_t* writer);

// Through the process-wide writer factory: cuts the target to 0 bytes (RET_BAD_PARAMS when no
// writer can be made) ...
ret_t data_writer_clear(const char* url);
// ... or writes size bytes at offset 0 and answers the count (-1 when no writer can be made).
int32_t data_writer_write_all(const char* url, const void* data, uint32_t size);
