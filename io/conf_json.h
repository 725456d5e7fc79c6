#pragma once
// JSON text to and from configuration documents.
#include "core/str.h"
#include "io/conf_obj.h"

// The reader stops at containers nested deeper than this, and the writer refuses them.
#define CONF_JSON_MAX_DEPTH 1000

// A new document for len bytes of text (its whole length when len is negative). The reader is
// lenient: it keeps what it could read and logs and skips what it does not understand, so
// damaged text gives a partial document (a scalar at the top, or no text, one without root).
// NULL only for NULL text or without memory.
conf_doc_t* conf_doc_load_json(const char* text, int32_t len);
// Empties str and writes the document as indented JSON.
ret_t conf_doc_save_json(conf_doc_t* doc, str_t* str);

conf_doc_t* conf_doc_load_json_reader(data_reader_t* reader);
// The whole text in one write at offset 0; FAIL when it can't be built or the write is short.
ret_t conf_doc_save_json_writer(conf_doc_t* doc, data_writer_t* writer);

// A configuration object that loads and saves JSON at url.
ve_object_t* conf_json_load(const char* url, bool create_if_missing);
// An in-memory object with an empty document.
ve_object_t* conf_json_create(void);
// Writes the object's document to url, replacing its old content only once it is encoded.
ret_t conf_json_save_as(ve_object_t* obj, const char* url);
