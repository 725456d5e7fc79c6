#pragma once
// A configuration document behind the object interface: properties are document paths,
// commands save, reload and edit it. A sub-object exposes one subtree as an object of its own.
#include "core/object.h"
#include "io/conf_doc.h"
#include "io/data_reader.h"
#include "io/data_writer.h"

typedef ret_t (*conf_doc_save_t)(conf_doc_t* doc, data_writer_t* writer);
typedef conf_doc_t* (*conf_doc_load_t)(data_reader_t* reader);

typedef struct _conf_obj_t {
  ve_object_t object;
  char* url;          // NULL for an in-memory object
  char* default_url;  // only kept for the property "__DEFAULT_URL__"
  conf_doc_t* doc;
  conf_doc_save_t save;
  conf_doc_load_t load;
  uint8_t readonly;
  uint8_t modified;
} conf_obj_t;

typedef struct _conf_sub_obj_t {
  ve_object_t object;
  ve_object_t* parent;  // referenced for the sub-object's life
  conf_node_t* node;
  conf_node_t* saved_root;
} conf_sub_obj_t;

#define CONF_OBJ_PROP_URL "__URL__"
#define CONF_OBJ_PROP_DEFAULT_URL "__DEFAULT_URL__"

ve_object_t* conf_obj_create(conf_doc_save_t save, conf_doc_load_t load, const char* url,
                             bool create_if_missing);
conf_doc_t* conf_obj_get_doc(ve_object_t* obj);
ret_t conf_obj_load(ve_object_t* obj, bool create_if_missing);
ret_t conf_obj_save(ve_object_t* obj);
ret_t conf_obj_reload(ve_object_t* obj);
ret_t conf_obj_set_readonly(ve_object_t* obj, bool readonly);
ve_object_t* conf_obj_create_sub_object(ve_object_t* obj, const char* path);

// Encodes the document with save first and only then replaces what url names; a file is
// written beside the target and renamed over it, so a failed save leaves the old file whole.
// NOT_FOUND when no writer can be made for url, FAIL when not every byte was written.
ret_t conf_obj_save_doc_to(conf_doc_t* doc, conf_doc_save_t save, const char* url);

// The whole content of a reader in a new zero-terminated block (ve_mem_free), its length in
// size; NULL for an empty or unreadable source.
uint8_t* conf_doc_read_source(data_reader_t* reader, uint32_t* size);
