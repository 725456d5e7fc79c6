#pragma once
// Universal binary JSON to and from configuration documents.
#include "io/conf_obj.h"
#include "io/ubjson_writer.h"

conf_doc_t* conf_doc_load_ubjson(const void* data, uint32_t len);
ret_t conf_doc_save_ubjson(conf_doc_t* doc, ubjson_writer_t* writer);
conf_doc_t* conf_doc_load_ubjson_reader(data_reader_t* reader);
// Encodes into memory and hands the writer one block; nothing when the encoding fails.
ret_t conf_doc_save_ubjson_writer(conf_doc_t* doc, data_writer_t* writer);

ve_object_t* conf_ubjson_load(const char* url, bool create_if_missing);
ve_object_t* conf_ubjson_create(void);
ret_t conf_ubjson_save_as(ve_object_t* obj, const char* url);
