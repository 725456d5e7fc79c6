/*
 * Converts between configuration documents and universal binary JSON. Loading runs ubjson_parse
 * with a callback. Each value either opens a container, closes one, or becomes a simple child, and
 * load_ctx_t tracks where the next node goes. Saving walks the tree recursively from a root
 * container, writing a key before each child of an object. The data-writer form encodes into
 * memory and hands the writer one block.
 */
#include "io/conf_ubjson.h"

#include "core/buffer.h"
#include "core/mem.h"
#include "io/ubjson_parser.h"

namespace {

// current is the container that receives new nodes and stays NULL until the first value; that
// value becomes the document root, whatever its key.
typedef struct _load_ctx_t {
  conf_doc_t* doc;
  conf_node_t* current;
  conf_node_t* last;  // the current node's last child, so appending stays linear
} load_ctx_t;

bool is_token(const value_t* v, char c) {
  return v->type == VALUE_TYPE_TOKEN && value_token(v) == (uint32_t)(uint8_t)c;
}

ret_t on_doc_key_value(void* ctx, const char* key, value_t* v) {
  load_ctx_t* c = (load_ctx_t*)ctx;
  // A closing token moves back to the parent and makes the closed container the parent's last
  // child, so the next sibling is linked after it. At the root, which has no parent, it changes
  // nothing.
  if (is_token(v, '}') || is_token(v, ']')) {
    if (c->current != NULL && c->current->parent != NULL) {
      c->last = c->current;
      c->current = c->current->parent;
    }
    return RET_OK;
  }
  conf_node_t* node = NULL;
  if (c->current == NULL) {
    node = conf_doc_create_node(c->doc, "root");
    return_value_if_fail(node != NULL, RET_OOM);
    c->doc->root = node;
    c->current = node;
  } else {
    node = conf_doc_create_node(c->doc, key);
    return_value_if_fail(node != NULL, RET_OOM);
    // The first child is attached through conf_node_set_first_child; each later one is linked
    // after last, with its parent set here.
    if (c->last == NULL) {
      conf_node_set_first_child(c->current, node);
    } else {
      c->last->next = node;
      node->parent = c->current;
    }
    c->last = node;
  }
  // An opening token makes the node an empty object or array and makes it current, so the values
  // that follow become its children; any other token is refused with RET_NOT_IMPL.
  if (v->type == VALUE_TYPE_TOKEN) {
    return_value_if_fail(is_token(v, '{') || is_token(v, '['), RET_NOT_IMPL);
    conf_node_set_type(node, is_token(v, '{') ? CONF_NODE_OBJECT : CONF_NODE_ARRAY);
    c->current = node;
    c->last = NULL;
    return RET_OK;
  }
  conf_node_set_type(node, CONF_NODE_SIMPLE);
  return conf_node_set_value(node, v);
}

ret_t write_node(ubjson_writer_t* writer, const conf_node_t* node, uint32_t depth);

ret_t write_container(ubjson_writer_t* writer, const conf_node_t* node, uint32_t depth) {
  // Deeper data would not read back, and the walk must not exhaust the stack.
  return_value_if_fail(depth < UBJSON_MAX_DEPTH, RET_OOM);
  bool object = conf_node_get_type(node) == CONF_NODE_OBJECT;
  ret_t ret = object ? ubjson_writer_write_object_begin(writer)
                     : ubjson_writer_write_array_begin(writer);
  // Every failure of the writer in this walk is reported as RET_OOM.
  return_value_if_fail(ret == RET_OK, RET_OOM);
  for (conf_node_t* c = conf_node_get_first_child(node); c != NULL; c = c->next) {
    if (object) {
      return_value_if_fail(ubjson_writer_write_key(writer, conf_node_get_name(c)) == RET_OK, RET_OOM);
    }
    return_value_if_fail(write_node(writer, c, depth + 1) == RET_OK, RET_OOM);
  }
  ret = object ? ubjson_writer_write_object_end(writer) : ubjson_writer_write_array_end(writer);
  return ret == RET_OK ? RET_OK : RET_OOM;
}

ret_t write_scalar(ubjson_writer_t* writer, const conf_node_t* node) {
  const auto& v = node->value;
  switch (conf_node_get_value_kind(node)) {
    case CONF_NODE_VALUE_BOOL:
      return v.b ? ubjson_writer_write_true(writer) : ubjson_writer_write_false(writer);
    case CONF_NODE_VALUE_STRING: return ubjson_writer_write_str(writer, v.str);
    case CONF_NODE_VALUE_SMALL_STRING: return ubjson_writer_write_str(writer, v.small_str);
    case CONF_NODE_VALUE_FLOAT32: return ubjson_writer_write_float32(writer, v.f32);
    case CONF_NODE_VALUE_DOUBLE: return ubjson_writer_write_float64(writer, v.f64);
    case CONF_NODE_VALUE_INT64: return ubjson_writer_write_int64(writer, v.i64);
    case CONF_NODE_VALUE_UINT64: return ubjson_writer_write_int64(writer, (int64_t)v.u64);
    case CONF_NODE_VALUE_INT8: return ubjson_writer_write_int(writer, v.i8);
    case CONF_NODE_VALUE_UINT8: return ubjson_writer_write_int(writer, v.u8);
    case CONF_NODE_VALUE_INT16: return ubjson_writer_write_int(writer, v.i16);
    case CONF_NODE_VALUE_UINT16: return ubjson_writer_write_int(writer, v.u16);
    case CONF_NODE_VALUE_INT32: return ubjson_writer_write_int(writer, v.i32);
    case CONF_NODE_VALUE_UINT32:
      // Above the int32 range the value needs the 64-bit marker to read back unchanged.
      return v.u32 <= 2147483647u ? ubjson_writer_write_int(writer, (int32_t)v.u32)
                                  : ubjson_writer_write_int64(writer, v.u32);
    default: return RET_OOM;
  }
}

bool is_container(const conf_node_t* node) {
  uint32_t type = conf_node_get_type(node);
  return type == CONF_NODE_OBJECT || type == CONF_NODE_ARRAY;
}

ret_t write_node(ubjson_writer_t* writer, const conf_node_t* node, uint32_t depth) {
  if (is_container(node)) return write_container(writer, node, depth);
  return write_scalar(writer, node) == RET_OK ? RET_OK : RET_OOM;
}

ret_t wbuffer_write(void* ctx, const void* data, uint32_t len) {
  return wbuffer_write_binary((wbuffer_t*)ctx, data, len);
}

}  // namespace

conf_doc_t* conf_doc_load_ubjson(const void* data, uint32_t len) {
  return_value_if_fail(data != NULL, NULL);
  load_ctx_t ctx = {};
  ctx.doc = conf_doc_create(100);
  return_value_if_fail(ctx.doc != NULL, NULL);
  // The document is returned whatever the parse returns, so damaged input keeps the nodes read
  // before the damage.
  ubjson_parse(data, len, on_doc_key_value, &ctx);
  return ctx.doc;
}

ret_t conf_doc_save_ubjson(conf_doc_t* doc, ubjson_writer_t* writer) {
  return_value_if_fail(doc != NULL && doc->root != NULL && writer != NULL, RET_BAD_PARAMS);
  // Only an object or array can be the top level; a root holding a plain value gives RET_FAIL.
  return_value_if_fail(is_container(doc->root), RET_FAIL);
  return write_container(writer, doc->root, 0);
}

conf_doc_t* conf_doc_load_ubjson_reader(data_reader_t* reader) {
  uint32_t size = 0;
  // The source is read whole into a zero-terminated block, which is freed once parsed.
  uint8_t* data = conf_doc_read_source(reader, &size);
  return_value_if_fail(data != NULL, NULL);
  conf_doc_t* doc = conf_doc_load_ubjson(data, size);
  VE_FREE(data);
  return doc;
}

ret_t conf_doc_save_ubjson_writer(conf_doc_t* doc, data_writer_t* writer) {
  return_value_if_fail(writer != NULL, RET_BAD_PARAMS);
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  ubjson_writer_t ub;
  ubjson_writer_init(&ub, wbuffer_write, &wb);
  // Encoding into memory first means a failure part way leaves the writer untouched. The bytes go
  // out in one write at offset 0, and a short write is RET_FAIL.
  ret_t ret = conf_doc_save_ubjson(doc, &ub) == RET_OK ? RET_OK : RET_FAIL;
  if (ret == RET_OK && data_writer_write(writer, 0, wb.data, wb.cursor) != (int32_t)wb.cursor) {
    ret = RET_FAIL;
  }
  wbuffer_deinit(&wb);
  return ret;
}

ve_object_t* conf_ubjson_load(const char* url, bool create_if_missing) {
  return conf_obj_create(conf_doc_save_ubjson_writer, conf_doc_load_ubjson_reader, url,
                         create_if_missing);
}

// No url and an empty document: conf_obj_save fails for it, and only conf_ubjson_save_as can write
// it out.
ve_object_t* conf_ubjson_create(void) { return conf_ubjson_load(NULL, true); }

ret_t conf_ubjson_save_as(ve_object_t* obj, const char* url) {
  conf_doc_t* doc = conf_obj_get_doc(obj);
  return_value_if_fail(doc != NULL && url != NULL, RET_BAD_PARAMS);
  ret_t ret = conf_obj_save_doc_to(doc, conf_doc_save_ubjson_writer, url);
  // The object's url and modified flag stay as they were. A URL with no writer creator is reported
  // here as RET_BAD_PARAMS, where conf_obj_save reports RET_FAIL.
  return ret == RET_NOT_FOUND ? RET_BAD_PARAMS : ret;
}
