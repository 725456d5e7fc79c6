/*
 * Walks a universal binary JSON document from an in-memory buffer, reporting each value and
 * container marker to a callback, and builds two such callbacks on that walk. parser_init wires a
 * reader to parser_read, which feeds it from rbuffer. parser_walk requires a container at the top,
 * and walk_object and walk_array recurse into each other through walk_nested, which counts
 * nesting. A callback result other than OK sets stop, after which the next read fails and the walk
 * unwinds. on_object_key_value builds a tree of objects in the parser's own stack, obj and root
 * fields; on_dump_key_value prints an indented listing through the debug log.
 */
#include "io/ubjson_parser.h"

#include "core/log.h"
#include "core/object_default.h"
#include "core/object_array.h"

namespace {

// The reader's byte source. Once stop is set every read fails, so a refusing callback ends the
// walk at the next value. An exhausted buffer gives DONE, and a short read gives FAIL.
ret_t parser_read(void* ctx, void* data, uint32_t len) {
  ubjson_parser_t* parser = (ubjson_parser_t*)ctx;
  if (parser->stop) return RET_FAIL;
  if (!rbuffer_has_more(&parser->rbuffer)) return RET_DONE;
  return rbuffer_read_binary(&parser->rbuffer, data, len) == RET_OK ? RET_OK : RET_FAIL;
}

// Callers ignore the returned result. The stop flag set here is what ends the walk, through
// parser_read.
ret_t deliver(ubjson_parser_t* parser, const char* key, value_t* v) {
  ret_t ret = parser->on_key_value(parser->ctx, key, v);
  if (ret != RET_OK) parser->stop = true;
  return ret;
}

// Token values hold the marker byte. The cast through uint8_t keeps a char above 127 from
// sign-extending before the compare.
bool is_token(const value_t* v, char c) {
  return v->type == VALUE_TYPE_TOKEN && value_token(v) == (uint32_t)(uint8_t)c;
}

ret_t walk_array(ubjson_parser_t* parser);
ret_t walk_object(ubjson_parser_t* parser);

// Delivers a container marker and walks the container it opens.
ret_t walk_nested(ubjson_parser_t* parser, const char* key, value_t* v) {
  // The kind is taken before the callback sees v, which it gets as a non-const pointer.
  bool object = is_token(v, '{');
  deliver(parser, key, v);
  // The marker has already been delivered, so the callback sees a container even when it is
  // refused here for depth. With UBJSON_MAX_DEPTH at 1000, the 1001st nested container fails.
  return_value_if_fail(++parser->nesting <= UBJSON_MAX_DEPTH, RET_FAIL);
  ret_t ret = object ? walk_object(parser) : walk_array(parser);
  // Restored after every inner walk, so sibling containers are counted from the same depth.
  parser->nesting--;
  return ret == RET_OK ? RET_OK : RET_FAIL;
}

// Object keys carry their length as one of these integer types. An int64 length is not accepted
// for a key.
bool is_key_length(const value_t* v) {
  return v->type == VALUE_TYPE_UINT8 || v->type == VALUE_TYPE_INT8 ||
         v->type == VALUE_TYPE_INT16 || v->type == VALUE_TYPE_INT32;
}

ret_t walk_object(ubjson_parser_t* parser) {
  for (;;) {
    value_t v;
    ret_t ret = ubjson_reader_read(&parser->reader, &v);
    return_value_if_fail(ret == RET_OK, ret);
    // Inside an object, a token may only be the closing brace. Delivering it lets the callback pop
    // its own state.
    if (v.type == VALUE_TYPE_TOKEN) {
      return_value_if_fail(is_token(&v, '}'), RET_BAD_PARAMS);
      deliver(parser, NULL, &v);
      return RET_OK;
    }
    return_value_if_fail(is_key_length(&v), RET_BAD_PARAMS);
    // Example: the key "ab" arrives as int8 2, then its two bytes are read into parser->key. A
    // negative length such as int8 -1 is refused.
    int32_t len = value_int32(&v);
    return_value_if_fail(len >= 0, RET_FAIL);
    // parser->key is reused for every member, so the key string handed to the callback is valid
    // only until the next member.
    ret = ubjson_reader_read_into(&parser->reader, &parser->key, (uint32_t)len);
    return_value_if_fail(ret == RET_OK, RET_FAIL);

    ret = ubjson_reader_read(&parser->reader, &v);
    return_value_if_fail(ret == RET_OK, ret);
    // A plain value is delivered with its key and a container marker recurses. Any other token,
    // such as a stray closing marker, is malformed.
    if (v.type != VALUE_TYPE_TOKEN) {
      deliver(parser, parser->key.str, &v);
    } else if (is_token(&v, '[') || is_token(&v, '{')) {
      return_value_if_fail(walk_nested(parser, parser->key.str, &v) == RET_OK, RET_FAIL);
    } else {
      return RET_BAD_PARAMS;
    }
  }
}

ret_t walk_array(ubjson_parser_t* parser) {
  for (;;) {
    value_t v;
    ret_t ret = ubjson_reader_read(&parser->reader, &v);
    return_value_if_fail(ret == RET_OK, ret);
    // Array elements are delivered with a NULL key. The closing bracket is delivered too, so a
    // callback can end the array.
    if (v.type != VALUE_TYPE_TOKEN) {
      deliver(parser, NULL, &v);
    } else if (is_token(&v, ']')) {
      deliver(parser, NULL, &v);
      return RET_OK;
    } else if (is_token(&v, '[') || is_token(&v, '{')) {
      return_value_if_fail(walk_nested(parser, NULL, &v) == RET_OK, RET_FAIL);
    } else {
      return RET_BAD_PARAMS;
    }
  }
}

ret_t parser_init(ubjson_parser_t* parser, const void* data, uint32_t len,
                  ubjson_on_key_value_t on_key_value, void* ctx) {
  // Zeroing clears stop, nesting, skip_depth, the stack and root before any use.
  memset(parser, 0, sizeof(*parser));
  return_value_if_fail(str_init(&parser->key, 64) != NULL, RET_OOM);
  rbuffer_init(&parser->rbuffer, (const uint8_t*)data, len);
  // The reader gets the parser itself as context, which parser_read casts back. On failure, the
  // key buffer already allocated is released.
  if (ubjson_reader_init(&parser->reader, parser_read, parser) == NULL) {
    str_reset(&parser->key);
    return RET_OOM;
  }
  parser->on_key_value = on_key_value;
  parser->ctx = ctx;
  return RET_OK;
}

void parser_deinit(ubjson_parser_t* parser) {
  ubjson_reader_reset(&parser->reader);
  str_reset(&parser->key);
}

ret_t parser_walk(ubjson_parser_t* parser) {
  value_t v;
  // The document must open with a container; a scalar or an unreadable first marker gives
  // BAD_PARAMS.
  return_value_if_fail(ubjson_reader_read(&parser->reader, &v) == RET_OK, RET_BAD_PARAMS);
  return_value_if_fail(is_token(&v, '{') || is_token(&v, '['), RET_BAD_PARAMS);
  return walk_nested(parser, NULL, &v);
}

/* Objects */

// Walks over a value whose key was refused: its containers are counted, nothing is written.
ret_t skip_refused(ubjson_parser_t* parser, value_t* v) {
  // The refused container was itself counted when skip_depth was set to 1. Its own closing marker
  // brings the count back to 0, and building resumes with the next member.
  if (is_token(v, '{') || is_token(v, '[')) {
    parser->skip_depth++;
  } else if (is_token(v, '}') || is_token(v, ']')) {
    parser->skip_depth--;
  }
  return RET_OK;
}

// A container opens a default object for '{' or an array object for '[', is set on the current
// object under its key, and becomes the current object. A closing marker pops back to the parent.
ret_t on_object_key_value(void* ctx, const char* key, value_t* v) {
  ubjson_parser_t* parser = (ubjson_parser_t*)ctx;
  if (parser->skip_depth > 0) return skip_refused(parser, v);
  // Array elements and container markers arrive with a NULL key, so the object setters are never
  // handed NULL.
  if (key == NULL) key = "-1";
  if (is_token(v, '{') || is_token(v, '[')) {
    ve_object_t* obj = is_token(v, '{') ? object_default_create() : object_array_create();
    return_value_if_fail(obj != NULL, RET_OOM);
    // Only the first container becomes root. That extra reference is the one ubjson_to_object
    // hands to its caller.
    if (parser->root == NULL) parser->root = ve_object_ref(obj);
    // A key its object refuses (a dotted path through an array) skips the whole container:
    // the new object would have no owner but the reference dropped below.
    if (parser->obj != NULL && ve_object_set_prop_object(parser->obj, key, obj) != RET_OK) {
      ve_object_unref(obj);
      parser->skip_depth = 1;
      return RET_OK;
    }
    // The new object stays attached to its parent even when the full stack ends the walk.
    ret_t ret = RET_BAD_PARAMS;
    // UBJSON_OBJECT_STACK_SIZE is 10, so an eleventh open container returns BAD_PARAMS, which
    // stops the walk.
    if (parser->stack_depth < UBJSON_OBJECT_STACK_SIZE) {
      parser->stack[parser->stack_depth++] = obj;
      parser->obj = obj;
      ret = RET_OK;
    }
    ve_object_unref(obj);  // the root or the parent holds it
    return ret;
  }
  if (is_token(v, '}') || is_token(v, ']')) {
    // A closing marker with nothing open is malformed. After popping, obj becomes the parent, or
    // NULL once the root closes.
    return_value_if_fail(parser->stack_depth > 0, RET_BAD_PARAMS);
    parser->stack_depth--;
    parser->obj = parser->stack_depth > 0 ? parser->stack[parser->stack_depth - 1] : NULL;
    return RET_OK;
  }
  // Only the four container tokens have meaning here; any other token value is refused.
  return_value_if_fail(v->type != VALUE_TYPE_TOKEN, RET_NOT_IMPL);
  // A refused key skips its value; the walk goes on with the next member.
  ve_object_set_prop(parser->obj, key, v);
  return RET_OK;
}

/* Dump */

ret_t on_dump_key_value(void* ctx, const char* key, value_t* v) {
  // ctx is the indentation level. It is raised after '{' and lowered before '}', so a closing
  // brace lines up with its opening line; '[' does not change it.
  int32_t* level = (int32_t*)ctx;
  if (is_token(v, '}')) (*level)--;
  for (int32_t i = 0; i < *level; i++) log_debug(" ");
  if (key != NULL) log_debug("\"%s\":", key);
  if (v->type == VALUE_TYPE_TOKEN) {
    switch (value_token(v)) {
      case '{': log_debug("{\n"); (*level)++; return RET_OK;
      case '}': log_debug("},\n"); return RET_OK;
      case '[': log_debug("["); return RET_OK;
      case ']': log_debug("],\n"); return RET_OK;
      default: return RET_NOT_IMPL;
    }
  }
  switch (v->type) {
    case VALUE_TYPE_BOOL: log_debug("%s", value_bool(v) ? "true" : "false"); break;
    case VALUE_TYPE_FLOAT: log_debug("%f", (double)v->value.f32); break;
    case VALUE_TYPE_DOUBLE: log_debug("%lf", v->value.f64); break;
    case VALUE_TYPE_STRING: log_debug("\"%s\"", value_str(v)); break;
    case VALUE_TYPE_BINARY: {
      binary_data_t* bin = value_binary(v);
      const uint8_t* p = (const uint8_t*)bin->data;
      log_debug("{");
      for (uint32_t i = 0; i < bin->size; i++) {
        log_debug(i + 1 < bin->size ? "0x%02x, " : "0x%02x}", p[i]);
      }
      break;
    }
    // Integer widths and any other remaining type are printed as value_int gives them.
    default: log_debug("%d", value_int(v)); break;
  }
  // Members end with a comma and newline, array elements with a comma and space.
  log_debug(key != NULL ? ",\n" : ", ");
  return RET_OK;
}

}  // namespace

ret_t ubjson_parse(const void* data, uint32_t len, ubjson_on_key_value_t on_key_value, void* ctx) {
  return_value_if_fail(data != NULL && len > 0 && on_key_value != NULL, RET_BAD_PARAMS);
  ubjson_parser_t parser;
  return_value_if_fail(parser_init(&parser, data, len, on_key_value, ctx) == RET_OK, RET_OOM);
  // The walk's own result is not passed on; only bad arguments and allocation failure reach the
  // caller.
  parser_walk(&parser);
  parser_deinit(&parser);
  return RET_OK;
}

ve_object_t* ubjson_to_object(const void* data, uint32_t len) {
  return_value_if_fail(data != NULL && len > 0, NULL);
  ubjson_parser_t parser;
  return_value_if_fail(parser_init(&parser, data, len, on_object_key_value, NULL) == RET_OK, NULL);
  // ctx has to be set after parser_init, which zeroes the parser. It points the callback at the
  // parser, so the callback can keep its stack and root there.
  parser.ctx = &parser;
  parser_walk(&parser);
  parser_deinit(&parser);
  // root holds the reference taken when the first container opened, or NULL if none did.
  return parser.root;
}

ret_t ubjson_dump(const void* data, uint32_t len) {
  // Starting at level 0 leaves the top-level '{' unindented.
  int32_t level = 0;
  return ubjson_parse(data, len, on_dump_key_value, &level);
}
