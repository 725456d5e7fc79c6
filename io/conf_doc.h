#pragma once
// Configuration document: an ordered tree of named nodes, each either a container of child
// nodes or one simple value, addressed by dotted paths (a.b, list.[2].name, list.#size).
// Nodes come from a pool sized at creation; names and strings of up to 7 characters live
// inside the node.
#include "core/tokenizer.h"
#include "core/value.h"

// Value kinds (flags bits 0-3).
typedef enum _conf_node_value_t {
  CONF_NODE_VALUE_NONE = 0,
  CONF_NODE_VALUE_BOOL = 1,
  CONF_NODE_VALUE_INT8 = 2,
  CONF_NODE_VALUE_UINT8 = 3,
  CONF_NODE_VALUE_INT16 = 4,
  CONF_NODE_VALUE_UINT16 = 5,
  CONF_NODE_VALUE_INT32 = 6,
  CONF_NODE_VALUE_UINT32 = 7,
  CONF_NODE_VALUE_INT64 = 8,
  CONF_NODE_VALUE_UINT64 = 9,
  CONF_NODE_VALUE_FLOAT32 = 10,
  CONF_NODE_VALUE_DOUBLE = 11,
  CONF_NODE_VALUE_STRING = 12,        // heap text of 8 or more characters, or NULL
  CONF_NODE_VALUE_SMALL_STRING = 13,  // at most 7 characters inside the node
  CONF_NODE_VALUE_NODE = 14,          // first child
} conf_node_value_t;

// Node types (flags bits 4-6).
typedef enum _conf_node_type_t {
  CONF_NODE_NONE = 0,  // free pool slot
  CONF_NODE_OBJECT = 1,
  CONF_NODE_ARRAY = 2,
  CONF_NODE_SIMPLE = 3,
} conf_node_type_t;

#define CONF_NODE_INLINE_MAX 7
#define CONF_DOC_MAX_DEPTH 65535

typedef struct _conf_node_t conf_node_t;
struct _conf_node_t {
  conf_node_t* next;
  conf_node_t* parent;
  uint8_t flags;  // bits 0-3 value kind, 4-6 node type, 7 name inline
  union {
    char small[CONF_NODE_INLINE_MAX + 1];
    char* str;
  } name;
  union {
    bool b;
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    float f32;
    double f64;
    char* str;
    char small_str[CONF_NODE_INLINE_MAX + 1];
    conf_node_t* first_child;
  } value;
};

typedef struct _conf_doc_t {
  conf_node_t* root;
  conf_node_t* pool;
  uint32_t pool_hint;
  uint32_t pool_used;
  uint32_t pool_capacity;
  tokenizer_t tokenizer;  // scratch of the path walker
  uint32_t max_depth;
} conf_doc_t;

uint32_t conf_node_get_value_kind(const conf_node_t* node);
uint32_t conf_node_get_type(const conf_node_t* node);
ret_t conf_node_set_type(conf_node_t* node, uint32_t type);

conf_doc_t* conf_doc_create(uint32_t capacity);
ret_t conf_doc_destroy(conf_doc_t* doc);

conf_node_t* conf_doc_create_node(conf_doc_t* doc, const char* name);
// The same for the first len bytes of name.
conf_node_t* conf_doc_create_node_with_len(conf_doc_t* doc, const char* name, uint32_t len);
ret_t conf_doc_destroy_node(conf_doc_t* doc, conf_node_t* node);
ret_t conf_doc_append_child(conf_doc_t* doc, conf_node_t* parent, conf_node_t* child);
ret_t conf_doc_append_sibling(conf_doc_t* doc, conf_node_t* first, conf_node_t* node);
ret_t conf_doc_remove_child(conf_doc_t* doc, conf_node_t* parent, conf_node_t* node);
ret_t conf_doc_remove_sibling(conf_doc_t* doc, conf_node_t* first, conf_node_t* node);
ret_t conf_doc_remove_child_by_name(conf_doc_t* doc, conf_node_t* parent, const char* name);
ret_t conf_doc_remove_children(conf_doc_t* doc, conf_node_t* node);
ret_t conf_doc_set_child_value(conf_doc_t* doc, conf_node_t* node, const char* name,
                               const value_t* v);
conf_node_t* conf_doc_copy_node(conf_doc_t* doc, conf_node_t* node, const char* name);
conf_node_t* conf_doc_dup_node(conf_doc_t* doc, conf_node_t* node, const char* name);

const char* conf_node_get_name(const conf_node_t* node);
conf_node_t* conf_node_get_first_child(const conf_node_t* node);
ret_t conf_node_set_first_child(conf_node_t* node, conf_node_t* child);
uint32_t conf_node_count_children(const conf_node_t* node);
int32_t conf_node_get_index(const conf_node_t* node);
conf_node_t* conf_node_get_prev_sibling(const conf_node_t* node);
conf_node_t* conf_node_find_child(const conf_node_t* node, const char* name);
conf_node_t* conf_node_find_child_by_index(const conf_node_t* node, int32_t index);
ret_t conf_node_set_value(conf_node_t* node, const value_t* v);
ret_t conf_node_get_value(const conf_node_t* node, value_t* v);
// Sets the first len bytes of text as a string value.
ret_t conf_node_set_str_with_len(conf_node_t* node, const char* text, uint32_t len);

conf_node_t* conf_doc_find_node(conf_doc_t* doc, const char* path, bool create);
conf_node_t* conf_doc_find_node_ex(conf_doc_t* doc, conf_node_t* start, const char* path,
                                   bool create);

ret_t conf_doc_set(conf_doc_t* doc, const char* path, const value_t* v);
ret_t conf_doc_set_int(conf_doc_t* doc, const char* path, int32_t v);
ret_t conf_doc_set_bool(conf_doc_t* doc, const char* path, bool v);
ret_t conf_doc_set_float(conf_doc_t* doc, const char* path, float v);
ret_t conf_doc_set_str(conf_doc_t* doc, const char* path, const char* v);

ret_t conf_doc_get(conf_doc_t* doc, const char* path, value_t* v);
ret_t conf_doc_get_ex(conf_doc_t* doc, conf_node_t* start, const char* path, value_t* v);
int32_t conf_doc_get_int(conf_doc_t* doc, const char* path, int32_t defval);
bool conf_doc_get_bool(conf_doc_t* doc, const char* path, bool defval);
float conf_doc_get_float(conf_doc_t* doc, const char* path, float defval);
const char* conf_doc_get_str(conf_doc_t* doc, const char* path, const char* defval);

ret_t conf_doc_remove(conf_doc_t* doc, const char* path);
ret_t conf_doc_clear(conf_doc_t* doc, const char* path);
ret_t conf_doc_move_up(conf_doc_t* doc, const char* path);
ret_t conf_doc_move_down(conf_doc_t* doc, const char* path);
bool conf_doc_exists(conf_doc_t* doc, const char* path);
bool conf_doc_is_first(conf_doc_t* doc, const char* path);
bool conf_doc_is_last(conf_doc_t* doc, const char* path);
ret_t conf_doc_add_child(conf_doc_t* doc, const char* path);
