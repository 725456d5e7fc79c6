#pragma once
// Input and output streams over a file of the OS file system. Each owns its open file and
// closes it when the stream object is destroyed.
#include "io/fs.h"
#include "io/stream.h"

typedef struct _ve_istream_file_t {
  ve_istream_t istream;
  fs_file_t* file;
} ve_istream_file_t;

typedef struct _ve_ostream_file_t {
  ve_ostream_t ostream;
  fs_file_t* file;
} ve_ostream_file_t;

// Opens name for reading ("rb").
ve_object_t* ve_istream_file_create(const char* name);
ve_object_t* ve_istream_file_create_ex(const char* name, const char* mode);
// Creates name or empties it ("wb+").
ve_object_t* ve_ostream_file_create(const char* name);
ve_object_t* ve_ostream_file_create_ex(const char* name, const char* mode);
