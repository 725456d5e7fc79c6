/*
 * Turns tagged values into 8-bit or wide text, expands dollar-brace templates by evaluating each
 * expression against an object, and writes an object's properties as compact JSON-like text. The
 * JSON writer recurses: append_object walks the properties with dump_visit, dump_visit hands each
 * value to append_value, and append_value calls append_object again for a nested object.
 */
#include "core/text_form.h"

#include <cinttypes>

#include "core/named_value.h"
#include "core/utils.h"

// The integer text of a value. Unsigned 32-bit and 64-bit kinds keep their full range, so a
// large count never shows as a negative or cut number.
static const char* value_int_text(const value_t* v, char* buf, uint32_t size) {
  // Kinds not listed here go through value_int and print as a signed int, so a bool prints as 1 or
  // 0 on this path.
  switch (v->type) {
    case VALUE_TYPE_UINT32:
      ve_snprintf(buf, size, "%" PRIu32, v->value.u32);
      break;
    case VALUE_TYPE_INT64:
      ve_snprintf(buf, size, "%" PRId64, v->value.i64);
      break;
    case VALUE_TYPE_UINT64:
      ve_snprintf(buf, size, "%" PRIu64, v->value.u64);
      break;
    default:
      ve_snprintf(buf, size, "%d", value_int(v));
      break;
  }
  return buf;
}

static bool is_float_kind(uint32_t type) {
  return type == VALUE_TYPE_FLOAT || type == VALUE_TYPE_FLOAT32 || type == VALUE_TYPE_DOUBLE;
}

ret_t str_from_value(str_t* s, const value_t* v) {
  return_value_if_fail(s != NULL && v != NULL, RET_BAD_PARAMS);
  char buf[32];
  if (v->type == VALUE_TYPE_STRING) return str_set(s, value_str(v));
  if (v->type == VALUE_TYPE_WSTRING) return str_from_wstr(s, value_wstr(v));
  // Doubles keep their precision: narrowing to float would print wrong digits.
  if (is_float_kind(v->type)) return str_from_float(s, value_double(v));
  if (v->type == VALUE_TYPE_BOOL) return str_set(s, value_bool(v) ? "true" : "false");
  return str_set(s, value_int_text(v, buf, sizeof(buf)));
}

ret_t wstr_from_value(wstr_t* ws, const value_t* v) {
  return_value_if_fail(ws != NULL && v != NULL, RET_BAD_PARAMS);
  char buf[32];
  if (v->type == VALUE_TYPE_STRING) return wstr_set_utf8(ws, value_str(v));
  if (v->type == VALUE_TYPE_WSTRING) return wstr_set(ws, value_wstr(v));
  // There is no bool branch here, unlike str_from_value: bools fall through to value_int_text and
  // give 1 or 0.
  if (is_float_kind(v->type)) return wstr_from_float(ws, value_double(v));
  return wstr_set_utf8(ws, value_int_text(v, buf, sizeof(buf)));
}

// Longest variable that is evaluated; longer ones append nothing.
#define EXPAND_VAR_MAX 31

// Copies the len characters of the expression into a terminated buffer and evaluates them. A
// failed evaluation appends nothing and still answers RET_OK, so one bad variable never stops the
// expansion; only a failed append is reported. A string result is appended as it is (NULL as
// empty), and any other kind as the decimal of value_int.
static ret_t append_var(str_t* s, const char* name, uint32_t len, ve_object_t* obj) {
  if (len > EXPAND_VAR_MAX) return RET_OK;
  char expr[EXPAND_VAR_MAX + 1];
  memcpy(expr, name, len);
  expr[len] = '\0';
  value_t result;
  value_set_int(&result, 0);
  if (ve_object_eval(obj, expr, &result) != RET_OK) return RET_OK;
  ret_t ret;
  if (result.type == VALUE_TYPE_STRING) {
    ret = str_append(s, value_str(&result) != NULL ? value_str(&result) : "");
  } else {
    ret = str_append_int(s, value_int(&result));
  }
  // Releases what the evaluation stored in result once it has been appended.
  value_reset(&result);
  return ret;
}

ret_t str_expand_vars(str_t* s, const char* templ, ve_object_t* obj) {
  return_value_if_fail(s != NULL && templ != NULL, RET_BAD_PARAMS);
  const char* p = templ;
  // Walks the template once. A literal run up to the next '$' is appended in one piece, "${}" is
  // dropped, and "${expr}" is replaced through append_var. Example: "a${x}b" with x evaluating to
  // 5 appends "a", then "5", then "b". An unclosed "${abc" drops only the "${" and goes on at
  // "abc", which is then appended literally.
  while (*p != '\0') {
    if (*p != '$') {
      const char* dollar = strchr(p, '$');
      uint32_t len = dollar != NULL ? (uint32_t)(dollar - p) : (uint32_t)strlen(p);
      return_value_if_fail(str_append_with_len(s, p, len) == RET_OK, RET_OOM);
      p += len;
      continue;
    }
    if (strncmp(p, "${}", 3) == 0) {
      p += 3;
      continue;
    }
    // Two characters must follow '$', so "$" or "$x" at the very end stops here with
    // RET_BAD_PARAMS.
    return_value_if_fail(p[1] != '\0' && p[2] != '\0', RET_BAD_PARAMS);
    const char* name = p + 2;  // the character after '$' is the brace
    const char* close = strchr(name, '}');
    if (close == NULL) {
      p = name;
      continue;
    }
    return_value_if_fail(append_var(s, name, (uint32_t)(close - name), obj) == RET_OK, RET_OOM);
    p = close + 1;
  }
  return RET_OK;
}

ret_t ve_json_append_quoted(str_t* s, const char* text) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return_value_if_fail(str_append_char(s, '"') == RET_OK, RET_OOM);
  // A NULL text is written as an empty quoted string.
  for (const char* p = text; p != NULL && *p != '\0'; p++) {
    if (*p == '"' || *p == '\\') return_value_if_fail(str_append_char(s, '\\') == RET_OK, RET_OOM);
    return_value_if_fail(str_append_char(s, *p) == RET_OK, RET_OOM);
  }
  return str_append_char(s, '"');
}

namespace {

// Shared with dump_visit while one object's properties are walked: first suppresses the comma
// before the first entry, and collection drops the "name": prefix.
struct json_dump_t {
  str_t* s;
  bool collection;
  bool first;
};

ret_t append_object(str_t* s, ve_object_t* obj);

ret_t append_value(str_t* s, const value_t* v) {
  switch (v->type) {
    case VALUE_TYPE_STRING:
      return ve_json_append_quoted(s, value_str(v));
    case VALUE_TYPE_WSTRING: {
      str_t utf8;
      str_init(&utf8, 100);
      ret_t ret = str_from_wstr(&utf8, value_wstr(v));
      if (ret == RET_OK) ret = ve_json_append_quoted(s, utf8.str);
      str_reset(&utf8);
      return ret;
    }
    case VALUE_TYPE_OBJECT:
      return append_object(s, value_object(v));
    default: {
      char buf[32];
      // Numbers and bools are written unquoted in value_to_str's text form; a NULL answer appends
      // nothing.
      const char* text = value_to_str(v, buf, sizeof(buf));
      return str_append(s, text != NULL ? text : "");
    }
  }
}

ret_t dump_visit(void* ctx, const void* element) {
  json_dump_t* d = (json_dump_t*)ctx;
  const named_value_t* nv = (const named_value_t*)element;
  if (!d->first) return_value_if_fail(str_append_char(d->s, ',') == RET_OK, RET_OOM);
  d->first = false;
  if (!d->collection) {
    return_value_if_fail(str_append_more(d->s, "\"", nv->name, "\":", NULL) == RET_OK, RET_OOM);
  }
  return append_value(d->s, &nv->value);
}

// A nested object that is already being visited (a cycle) shows as an empty one.
ret_t append_object(str_t* s, ve_object_t* obj) {
  json_dump_t d = {s, ve_object_is_collection(obj), true};
  return_value_if_fail(str_append_char(s, d.collection ? '[' : '{') == RET_OK, RET_OOM);
  ret_t ret = ve_object_foreach_prop(obj, dump_visit, &d);
  // Only RET_OOM abandons the object. After any other answer from the walk the bracket is still
  // closed, and the result is that of the closing append.
  if (ret == RET_OOM) return ret;
  return str_append_char(s, d.collection ? ']' : '}');
}

}  // namespace

ret_t ve_object_to_json_str(ve_object_t* obj, str_t* s) {
  return_value_if_fail(obj != NULL && s != NULL, RET_BAD_PARAMS);
  // s is emptied first, so it ends up holding this object's text alone; a failed clear is reported
  // as RET_BAD_PARAMS.
  return_value_if_fail(str_clear(s) == RET_OK, RET_BAD_PARAMS);
  return append_object(s, obj);
}
