#pragma once
// JSON text to and from configuration documents.
#include "core/str.h"
#include "io/conf_doc.h"

// Containers nested deeper than this are refused by the reader.
#define CONF_JSON_MAX_DEPTH 1000

// A new document for len bytes of text (its whole length when len is negative). Malformed
// text yields NULL, never a half-built document; a scalar at the top gives a document
// without root.
conf_doc_t* conf_doc_load_json(const char* text, int32_t len);
// Empties str and writes the document as indented JSON.
ret_t conf_doc_save_json(conf_doc_t* doc, str_t* str);
