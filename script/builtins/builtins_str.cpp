// Built-ins over text and bytes: concatenation, str and binary, join and one_of, formatting,
// length, case, trimming, substrings, replacement and search.
#include <cctype>

#include "core/log.h"
#include "core/mem.h"
#include "core/text_form.h"
#include "script/builtins/builtins.h"
#include "script/vscript_priv.h"

namespace {

// Non-string pieces of a concatenation are cut to this many bytes (terminator included).
const uint32_t PIECE_TEXT_SIZE = 63;
// Size of the stack buffers that join and len convert a value's text into, and the starting
// capacity of a fresh scratch buffer after its text is handed over.
const uint32_t VALUE_TEXT_SIZE = 64;
// Formatted texts keep at least this many characters.
const uint32_t MIN_FORMAT_TEXT = 62;
// one_of splits its text on this character unless a third argument with at least one character is
// given.
const char DEFAULT_SEPARATOR = ';';
// Scratch texts at least this long are handed over instead of copied.
const uint32_t HAND_OVER_SIZE = 256;

// Stops at the first string argument; func_sum uses the answer to choose between concatenation and
// a numeric sum.
bool any_string(const vscript_args_t* args) {
  for (uint32_t i = 0; i < args->size; i++) {
    if (args->args[i].type == VALUE_TYPE_STRING) return true;
  }
  return false;
}

// Works in two passes that convert each argument the same way. The first pass adds up the text
// lengths, and the second copies the texts into one allocation of that total plus a terminator.
// For example, "a", 12 and "bc" give a total of 5, an allocation of 6 bytes and the text "a12bc".
// A piece that is not a string is cut to 62 characters by its buffer.
ret_t concat(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < args->size; i++) {
    char buf[PIECE_TEXT_SIZE];
    total += strlen(vscript_value_text(args->args + i, buf, sizeof(buf)));
  }
  // The total is summed in 64 bits so that many long pieces cannot wrap it before this check, and
  // the refusal at UINT32_MAX leaves room for the +1 below.
  return_value_if_fail(total < UINT32_MAX, RET_OOM);
  char* text = (char*)ve_mem_alloc((uint32_t)total + 1, "func_sum", __LINE__);
  return_value_if_fail(text != NULL, RET_OOM);
  char* out = text;
  for (uint32_t i = 0; i < args->size; i++) {
    char buf[PIECE_TEXT_SIZE];
    const char* piece = vscript_value_text(args->args + i, buf, sizeof(buf));
    size_t len = strlen(piece);
    memcpy(out, piece, len);
    out += len;
  }
  *out = 0;
  value_set_str(result, text);
  // The result takes the heap text, so releasing the result frees it.
  result->owns_payload = 1;
  (void)vscript;
  return RET_OK;
}

// Plain pointers and the counted ones that hold the bytes they point to.
bool is_pointer(const value_t* v) {
  return v->type == VALUE_TYPE_POINTER || v->type == VALUE_TYPE_POINTER_REF;
}

// str(pointer, true): the bytes up to a NUL, read only inside a block the engine handed out.
bool pointer_text(const value_t* v, value_t* result) {
  uint32_t available = 0;
  const char* p = (const char*)value_pointer(v);
  // A pointer outside every handed-out block gives false, so func_str falls back to the ordinary
  // conversion.
  if (!vscript_block_find(p, &available)) return false;
  // The read stops at the block's end when no NUL comes first, so all of the block's remaining
  // bytes become the text.
  return value_dup_str_with_len(result, p, ve_strnlen(p, available)) != NULL;
}

// Gives false for anything other than a pointer or a binary, and func_str then uses its ordinary
// conversion.
bool raw_text(const value_t* v, value_t* result) {
  if (is_pointer(v)) return pointer_text(v, result);
  if (v->type != VALUE_TYPE_BINARY) return false;
  const binary_data_t* data = &v->value.binary_data;
  char* text = (char*)ve_mem_alloc(data->size + 1, "func_str", __LINE__);
  if (text == NULL) return false;
  // A binary of size 0, or one with NULL data, gives an empty text.
  if (data->size > 0 && data->data != NULL) memcpy(text, data->data, data->size);
  text[data->size] = 0;
  value_set_str(result, text);
  result->owns_payload = 1;
  return true;
}

// The bytes binary() reads from a value: scalars their own bytes (copied), pointers only
// inside a block the engine handed out (size: the bytes from the pointer to the block's end).
bool binary_source(const value_t* v, const void** data, uint32_t* size, bool* scalar) {
  *scalar = false;
  // A pointer is kept out of this numeric range so that it takes the block-checked path below.
  if (v->type >= VALUE_TYPE_INT8 && v->type <= VALUE_TYPE_DOUBLE && v->type != VALUE_TYPE_POINTER) {
    *scalar = true;
    *data = &v->value;
    *size = value_type_size(v->type);
    return true;
  }
  switch (v->type) {
    case VALUE_TYPE_BOOL:
      *scalar = true;
      *data = &v->value;
      *size = 1;
      return true;
    case VALUE_TYPE_POINTER:
    case VALUE_TYPE_POINTER_REF:
      *data = value_pointer(v);
      *size = 0;
      // size starts at 0 and is filled with the bytes available from the pointer; a pointer
      // outside every block makes the type unsupported.
      return vscript_block_find(*data, size);
    case VALUE_TYPE_STRING:
      *data = v->value.str;
      *size = ve_strlen(v->value.str);
      return true;
    case VALUE_TYPE_WSTRING: {
      *data = v->value.wstr;
      uint32_t n = 0;
      while (v->value.wstr != NULL && v->value.wstr[n] != 0) n++;
      *size = n * sizeof(wchar16_t);
      return true;
    }
    case VALUE_TYPE_SIZED_STRING:
    case VALUE_TYPE_BINARY:
      *data = v->value.binary_data.data;
      *size = v->value.binary_data.size;
      return true;
    default:
      return false;
  }
}

// 'c' counts as an integer conversion, so iformat can print a character code.
bool is_int_conversion(char c) { return strchr("diouxXc", c) != NULL; }
bool is_float_conversion(char c) { return strchr("fFeEgGaA", c) != NULL; }

// A format with exactly one conversion of the wanted family besides literal text and "%%";
// only the 'l' length of the floating conversions is let through, as printf reads it the same.
bool format_is_safe(const char* format, bool (*wanted)(char), bool allow_l) {
  uint32_t conversions = 0;
  for (const char* p = format; *p; p++) {
    // The loop only steps past literal text and "%%".
    if (*p != '%') continue;
    p++;
    if (*p == '%') continue;
    p += strspn(p, "-+ #0");
    p += strspn(p, "0123456789");
    if (*p == '.') p += 1 + strspn(p + 1, "0123456789");
    if (allow_l && *p == 'l') p++;
    // A trailing lone '%' lands on the terminator and is refused here, so p never moves past the
    // end. '*' widths, 'h', 'll' and any other letter are refused as well.
    if (*p == 0 || !wanted(*p)) return false;
    conversions++;
  }
  // A format with only literal text has no conversion and is refused too. For example, "%-08.3f%%"
  // passes for floats, while "%d %d" and "%s" do not.
  return conversions == 1;
}

uint32_t format_size(vscript_t* vscript) {
  // The scratch capacity less 2, never below 62, plus a terminator. A capacity of 100 gives 99,
  // and a capacity of 10 or 0 gives 63.
  uint32_t capacity = vscript->str.capacity > 2 ? vscript->str.capacity - 2 : 0;
  return (capacity > MIN_FORMAT_TEXT ? capacity : MIN_FORMAT_TEXT) + 1;
}

// One value through a format already found safe for its kind, in the scratch buffer, as the
// result.
template <typename T>
ret_t format_one(vscript_t* vscript, value_t* result, const char* format, T value) {
  uint32_t size = format_size(vscript);
  // Without room for size bytes, snprintf would write past the buffer (or to NULL).
  if (str_extend(&vscript->str, size) != RET_OK) return RET_OOM;
  // snprintf cuts the output to size - 1 characters instead of growing the buffer.
  snprintf(vscript->str.str, size, format, value);
  // The length is measured again because the output may have been cut.
  vscript->str.size = strlen(vscript->str.str);
  return vscript_scratch_result(vscript, result);
}

ret_t trim_text(str_t* s) { return str_trim(s, VSCRIPT_TRIM_CHARS); }

}  // namespace

const char VSCRIPT_TRIM_CHARS[] = " \t\r\n";

// Texts shorter than 256 bytes are copied into the result, and a NULL scratch text gives "".
// Longer ones hand the scratch buffer itself to the result, and the scratch starts over with a new
// buffer.
ret_t vscript_scratch_result(vscript_t* vscript, value_t* result) {
  str_t* s = &vscript->str;
  if (s->size < HAND_OVER_SIZE || s->str == NULL) {
    return value_dup_str_with_len(result, s->str != NULL ? s->str : "", s->size) != NULL ? RET_OK
                                                                                        : RET_OOM;
  }
  value_set_str(result, s->str);
  result->owns_payload = 1;
  // Zeroing first means nothing in the scratch still points at the text that the result now owns.
  memset(s, 0, sizeof(*s));
  str_init(s, VALUE_TEXT_SIZE);
  return RET_OK;
}

ret_t vscript_transform_text(vscript_t* vscript, vscript_args_t* args, value_t* result,
                             ret_t (*transform)(str_t* s)) {
  // A NULL text becomes "", and the transform's return value is not checked.
  const char* text = value_str(args->args);
  str_set(&vscript->str, text != NULL ? text : "");
  transform(&vscript->str);
  return vscript_scratch_result(vscript, result);
}

// Never returns NULL: a failed conversion gives "".
const char* vscript_value_text(const value_t* v, char* buf, uint32_t size) {
  const char* text = value_to_str(v, buf, size);
  return text != NULL ? text : "";
}

VSCRIPT_BUILTIN(func_sum) {
  VSCRIPT_FUNC_CHECK(args->size > 0, "func_sum");
  // A single string anywhere turns the whole call into concatenation, so 1 and "2" join as text
  // instead of adding.
  if (any_string(args)) return concat(vscript, args, result);
  return vscript_sum_numbers(args, result);
}

VSCRIPT_BUILTIN(func_str) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_str");
  // str(v, true) takes the raw text of a pointer or binary. A false flag, or raw_text failing,
  // falls through to the ordinary conversion.
  if (args->size == 2 && value_bool(args->args + 1) && raw_text(args->args, result)) return RET_OK;
  str_from_value(&vscript->str, args->args);
  return vscript_scratch_result(vscript, result);
}

VSCRIPT_BUILTIN(func_binary) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_binary");
  const value_t* v = args->args;
  const void* data = NULL;
  uint32_t size = 0;
  bool scalar = false;
  // An unsupported type is not an error: the call succeeds with an empty binary.
  if (!binary_source(v, &data, &size, &scalar)) {
    log_debug("not supported type\n");
    value_set_binary(result, NULL, 0);
    return RET_OK;
  }
  if (is_pointer(v)) {
    // A pointer's bytes are as many as asked for (none without a size), and all of them must
    // lie inside its block: a size past it is refused, not cut to the block.
    const uint32_t wanted = args->size > 1 ? value_uint32(args->args + 1) : 0;
    const bool inside_block = wanted <= size;
    VSCRIPT_FUNC_CHECK(inside_block, "func_binary");
    size = wanted;
  } else if (args->size > 1 && data != NULL) {
    uint32_t wanted = value_uint32(args->args + 1);
    if (wanted > size) {
      log_debug("size is too large, use default\n");
    } else {
      size = wanted;
    }
  }
  // A copy is made for scalars, whose bytes live in the argument value itself, for arguments that
  // own their payload, and when the third argument is true. Otherwise the result points at the
  // argument's bytes without owning them.
  bool copy = scalar || v->owns_payload || (args->size > 2 && value_bool(args->args + 2));
  if (copy && data != NULL) return value_dup_binary_data(result, data, size) != NULL ? RET_OK : RET_OOM;
  value_set_binary(result, (void*)data, size);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_join) {
  VSCRIPT_FUNC_CHECK(args->size > 1, "func_join");
  value_set_bool(result, false);
  char sep_buf[VALUE_TEXT_SIZE];
  // The first argument separates the pieces, so join(",", 1, "a", 2) gives "1,a,2".
  const char* separator = vscript_value_text(args->args, sep_buf, sizeof(sep_buf));
  str_t* s = &vscript->str;
  str_clear(s);
  for (uint32_t i = 1; i < args->size; i++) {
    char buf[VALUE_TEXT_SIZE];
    if (i > 1) str_append(s, separator);
    str_append(s, vscript_value_text(args->args + i, buf, sizeof(buf)));
  }
  return vscript_scratch_result(vscript, result);
}

VSCRIPT_BUILTIN(func_one_of) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_one_of");
  VSCRIPT_FUNC_CHECK(args->args[0].type == VALUE_TYPE_STRING, "func_one_of");
  // The result starts as "", so an index past the last field answers "".
  value_dup_str(result, "");
  const char* strs = value_str(args->args);
  VSCRIPT_FUNC_CHECK(strs != NULL, "func_one_of");
  char separator = DEFAULT_SEPARATOR;
  const char* sep_text = args->size > 2 ? value_str(args->args + 2) : NULL;
  // Only the first character of the separator text counts, and an empty separator text keeps ';'.
  if (sep_text != NULL && sep_text[0] != 0) separator = sep_text[0];
  int32_t index = value_int(args->args + 1);
  // A negative index picks the first field.
  if (index < 0) index = 0;
  const char* start = strs;
  // Each step moves past the next separator, so one_of("a;b;c", 1) gives "b".
  for (int32_t i = 0; i < index; i++) {
    start = strchr(start, separator);
    if (start == NULL) return RET_OK;
    start++;
  }
  const char* end = strchr(start, separator);
  uint32_t len = end != NULL ? (uint32_t)(end - start) : (uint32_t)strlen(start);
  // The placeholder "" is released before the field's copy replaces it.
  value_reset(result);
  return value_dup_str_with_len(result, start, len) != NULL ? RET_OK : RET_OOM;
}

VSCRIPT_BUILTIN(func_iformat) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_iformat");
  const char* format = value_str(args->args);
  VSCRIPT_FUNC_CHECK(format != NULL, "func_iformat");
  // A refused format returns RET_BAD_PARAMS and leaves the result untouched.
  if (!format_is_safe(format, is_int_conversion, false)) return RET_BAD_PARAMS;
  return format_one(vscript, result, format, value_int(args->args + 1));
}

VSCRIPT_BUILTIN(func_fformat) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_fformat");
  const char* format = value_str(args->args);
  VSCRIPT_FUNC_CHECK(format != NULL, "func_fformat");
  if (!format_is_safe(format, is_float_conversion, true)) return RET_BAD_PARAMS;
  // The value is passed as a double, the type that printf reads for every float conversion, with
  // or without 'l'.
  return format_one(vscript, result, format, (double)value_float(args->args + 1));
}

VSCRIPT_BUILTIN(func_len) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_len");
  const value_t* v = args->args;
  uint32_t len = 0;
  // Objects report their "size" property (0 when it is missing), and binaries report their size (0
  // when the data is NULL). Any other value reports the length of its text from
  // vscript_value_text.
  if (v->type == VALUE_TYPE_OBJECT) {
    len = (uint32_t)ve_object_get_prop_int(v->value.object, "size", 0);
  } else if (v->type == VALUE_TYPE_BINARY) {
    len = v->value.binary_data.data != NULL ? v->value.binary_data.size : 0;
  } else {
    char buf[VALUE_TEXT_SIZE];
    len = strlen(vscript_value_text(v, buf, sizeof(buf)));
  }
  value_set_uint32(result, len);
  return RET_OK;
}

VSCRIPT_BUILTIN(func_toupper) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_toupper");
  return vscript_transform_text(vscript, args, result, str_to_upper);
}

VSCRIPT_BUILTIN(func_tolower) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_tolower");
  return vscript_transform_text(vscript, args, result, str_to_lower);
}

VSCRIPT_BUILTIN(func_trim) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_trim");
  return vscript_transform_text(vscript, args, result, trim_text);
}

VSCRIPT_BUILTIN(func_substr) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_substr");
  const char* org = value_str(args->args);
  VSCRIPT_FUNC_CHECK(org != NULL, "func_substr");
  uint32_t size = strlen(org);
  uint32_t from = value_uint32(args->args + 1);
  uint32_t len = value_uint32(args->args + 2);
  // For example, "hello" with from 3 and len 10 clips len to 2 and gives "lo", while from 7 gives
  // "".
  if (from >= size) return value_dup_str(result, "") != NULL ? RET_OK : RET_OOM;
  if (len > size - from) len = size - from;
  return value_dup_str_with_len(result, org + from, len) != NULL ? RET_OK : RET_OOM;
}

VSCRIPT_BUILTIN(func_replace) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_replace");
  const char* org = value_str(args->args);
  const char* replace = value_str(args->args + 1);
  const char* replace_with = value_str(args->args + 2);
  VSCRIPT_FUNC_CHECK(org != NULL && replace != NULL && replace_with != NULL, "func_replace");
  // str_replace works on the scratch copy, so the argument's own text stays unchanged.
  str_set(&vscript->str, org);
  str_replace(&vscript->str, replace, replace_with);
  return vscript_scratch_result(vscript, result);
}

VSCRIPT_BUILTIN(func_contains) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_contains");
  // A false result is already in place if the check below ends the call.
  value_set_bool(result, false);
  const char* org = value_str(args->args);
  const char* target = value_str(args->args + 1);
  VSCRIPT_FUNC_CHECK(org != NULL && target != NULL, "func_contains");
  // An empty target matches at the start, so it answers true.
  value_set_bool(result, strstr(org, target) != NULL);
  return RET_OK;
}
