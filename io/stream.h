#pragma once
// The three abstract stream kinds. Each stream is an object; its byte operations are pointers
// stored in the instance right after the object head, filled in by the concrete kind (an
// operation a kind does not support stays NULL). Breakage is reported through the property
// "is_ok", the end of a stream through "is_eos".
#include "core/object.h"

typedef struct _ve_istream_t ve_istream_t;
typedef struct _ve_ostream_t ve_ostream_t;
typedef struct _ve_iostream_t ve_iostream_t;

typedef bool (*ve_istream_eos_t)(ve_istream_t* stream);
// Bytes read; 0 when nothing was available, negative on error.
typedef int32_t (*ve_istream_read_t)(ve_istream_t* stream, void* buf, uint32_t size);
typedef int64_t (*ve_istream_tell_t)(ve_istream_t* stream);
typedef ret_t (*ve_istream_seek_t)(ve_istream_t* stream, uint32_t offset);
// Discards what is buffered for reading.
typedef ret_t (*ve_istream_flush_t)(ve_istream_t* stream);
// RET_OK when data can be read, RET_TIMEOUT when none came in time, another code when waiting
// is impossible (RET_EOS at the end of a file).
typedef ret_t (*ve_istream_wait_for_data_t)(ve_istream_t* stream, uint32_t timeout_ms);

struct _ve_istream_t {
  ve_object_t object;
  ve_istream_eos_t eos;
  ve_istream_read_t read;
  ve_istream_tell_t tell;
  ve_istream_seek_t seek;
  ve_istream_flush_t flush;
  ve_istream_wait_for_data_t wait_for_data;
};

typedef ret_t (*ve_ostream_flush_t)(ve_ostream_t* stream);
// Bytes written; 0 or negative when nothing was written.
typedef int32_t (*ve_ostream_write_t)(ve_ostream_t* stream, const void* buf, uint32_t size);
typedef ret_t (*ve_ostream_seek_t)(ve_ostream_t* stream, uint32_t offset);
typedef int64_t (*ve_ostream_tell_t)(ve_ostream_t* stream);

struct _ve_ostream_t {
  ve_object_t object;
  ve_ostream_flush_t flush;
  ve_ostream_write_t write;
  ve_ostream_seek_t seek;
  ve_ostream_tell_t tell;
};

// The input/output stream owns the two streams it hands out; callers do not release them.
typedef ve_istream_t* (*ve_iostream_get_istream_t)(ve_iostream_t* stream);
typedef ve_ostream_t* (*ve_iostream_get_ostream_t)(ve_iostream_t* stream);

struct _ve_iostream_t {
  ve_object_t object;
  ve_iostream_get_istream_t get_istream;
  ve_iostream_get_ostream_t get_ostream;
};

#define VE_ISTREAM(obj) ((ve_istream_t*)(obj))
#define VE_OSTREAM(obj) ((ve_ostream_t*)(obj))
#define VE_IOSTREAM(obj) ((ve_iostream_t*)(obj))

// Dispatchers: a NULL stream or an empty slot answers a fixed fallback, never a failure.
int32_t ve_istream_read(ve_istream_t* s, void* buf, uint32_t size);
ret_t ve_istream_seek(ve_istream_t* s, uint32_t offset);
int64_t ve_istream_tell(ve_istream_t* s);
bool ve_istream_eos(ve_istream_t* s);
ret_t ve_istream_wait_for_data(ve_istream_t* s, uint32_t timeout_ms);
ret_t ve_istream_flush(ve_istream_t* s);

int32_t ve_ostream_write(ve_ostream_t* s, const void* buf, uint32_t size);
ret_t ve_ostream_seek(ve_ostream_t* s, uint32_t offset);
int64_t ve_ostream_tell(ve_ostream_t* s);
ret_t ve_ostream_flush(ve_ostream_t* s);

ve_istream_t* ve_iostream_get_istream(ve_iostream_t* s);
ve_ostream_t* ve_iostream_get_ostream(ve_iostream_t* s);

// Reads until len bytes arrived, the time-out passed, or the stream ended or broke; answers the
// bytes read (-1 for a NULL stream or one without read, 0 for a NULL buf).
int32_t ve_istream_read_len(ve_istream_t* s, char* buf, uint32_t len, uint32_t timeout_ms);
// Reads byte by byte up to and including a '\n', at most size - 1 bytes, within the time-out;
// the text is terminated and its length answered.
int32_t ve_istream_read_line(ve_istream_t* s, char* buf, uint32_t size, uint32_t timeout_ms);
// One line without its terminator ("\n", "\r" or "\r\n"); RET_DONE at the end of the stream.
// Needs a stream with tell, seek and eos: bytes read past the line are given back by seeking.
ret_t ve_istream_read_line_str(ve_istream_t* s, str_t* line);
// Writes until len bytes are out or the time-out passed; answers the bytes written (-1 for a
// NULL stream or one without write, 0 for a NULL buf).
int32_t ve_ostream_write_len(ve_ostream_t* s, const char* buf, uint32_t len, uint32_t timeout_ms);
// RET_OK when the byte was written within 1000 ms, else RET_FAIL.
ret_t ve_ostream_write_uint8(ve_ostream_t* s, uint8_t value);

int32_t ve_iostream_read(ve_iostream_t* s, void* buf, uint32_t size);
int32_t ve_iostream_read_len(ve_iostream_t* s, char* buf, uint32_t len, uint32_t timeout_ms);
int32_t ve_iostream_write(ve_iostream_t* s, const void* buf, uint32_t size);
int32_t ve_iostream_write_len(ve_iostream_t* s, const char* buf, uint32_t len,
                              uint32_t timeout_ms);
