#pragma once
// The process-wide factories that map a URL scheme to the creator of a data reader or writer.
// Entries keep registration order; lookup is an exact, case-sensitive match.
#include "core/darray.h"
#include "io/data_reader.h"
#include "io/data_writer.h"

// Room for a URL that a builder writes.
#define DATA_URL_SIZE 260
// A scheme keeps at most 31 characters.
#define DATA_SCHEME_SIZE 32

// Each creator gets the URL behind its "://" (or the whole URL when it has none).
typedef data_reader_t* (*data_reader_create_t)(const char* args);
typedef data_writer_t* (*data_writer_create_t)(const char* args);

typedef struct _data_reader_factory_t {
  darray_t creators;
} data_reader_factory_t;

typedef struct _data_writer_factory_t {
  darray_t creators;
} data_writer_factory_t;

// The process-wide instances, NULL until set; the setters do not destroy the previous one.
data_reader_factory_t* data_reader_factory(void);
ret_t data_reader_factory_set(data_reader_factory_t* factory);
data_writer_factory_t* data_writer_factory(void);
ret_t data_writer_factory_set(data_writer_factory_t* factory);

data_reader_factory_t* data_reader_factory_create(void);
// Replaces the creator of a scheme registered before.
ret_t data_reader_factory_register(data_reader_factory_t* factory, const char* scheme,
                                   data_reader_create_t creator);
// A URL without ':' and a scheme of fewer than 2 characters (a drive letter) mean "file".
data_reader_t* data_reader_factory_create_reader(data_reader_factory_t* factory, const char* url);
ret_t data_reader_factory_destroy(data_reader_factory_t* factory);

data_writer_factory_t* data_writer_factory_create(void);
ret_t data_writer_factory_register(data_writer_factory_t* factory, const char* scheme,
                                   data_writer_create_t creator);
// A URL without ':' means "file"; any other scheme is looked up as it stands.
data_writer_t* data_writer_factory_create_writer(data_writer_factory_t* factory, const char* url);
ret_t data_writer_factory_destroy(data_writer_factory_t* factory);
