// The basic extension functions (texts, value inspection, the console prompt, flow variables)
// and the registration of every extension module.
#include "script/ext/vscript_ext.h"

#include <stdio.h>
#include <stdlib.h>

#include "core/mem.h"
#include "core/utf8.h"
#include "script/builtins/builtins.h"
#include "script/ext/vscript_app_conf.h"
#include "script/ext/vscript_array.h"
#include "script/ext/vscript_bits.h"
#include "script/ext/vscript_crc.h"
#include "script/ext/vscript_date_time.h"
#include "script/ext/vscript_endian.h"
#include "script/ext/vscript_fs.h"
#include "script/ext/vscript_held_bytes.h"
#include "script/ext/vscript_iostream.h"
#include "script/ext/vscript_iostream_file.h"
#include "script/ext/vscript_iostream_inet.h"
#include "script/ext/vscript_iostream_serial.h"
#include "script/ext/vscript_istream.h"
#include "script/ext/vscript_json.h"
#include "script/ext/vscript_math.h"
#include "script/ext/vscript_module.h"
#include "script/ext/vscript_object.h"
#include "script/ext/vscript_ostream.h"
#include "script/ext/vscript_rbuffer.h"
#include "script/ext/vscript_typed_array.h"
#include "script/ext/vscript_wbuffer.h"

namespace {

// The console line: 126 characters, its newline and the terminator.
const uint32_t PROMPT_LINE_SIZE = 128;
// Flow keys are "name.subname", cut to this many characters.
const uint32_t FLOW_KEY_LENGTH = 62;

// A NULL from value_str reads as the empty text, so the functions that use this never pass NULL to
// strlen, str_set or printf.
const char* text_or_empty(const value_t* v) {
  const char* text = value_str(v);
  return text != NULL ? text : "";
}

/* text functions */

// The byte offset of the first or last occurrence; -1 when absent.
int32_t find_part(const char* text, const char* part, bool last) {
  // strstr gives the first match; an empty part matches at once, so index_of of "" answers 0.
  const char* found = strstr(text, part);
  if (found == NULL) return -1;
  if (last) {
    const size_t len = strlen(part);
    // For last_index_of an empty part answers the text's length: "abc" gives 3.
    if (len == 0) return (int32_t)strlen(text);
    // Each search starts one byte after the previous match, so overlapping matches are found:
    // last_index_of("aaa", "aa") gives 1 and last_index_of("abab", "ab") gives 2.
    for (const char* p = strstr(found + 1, part); p != NULL; p = strstr(p + 1, part)) found = p;
  }
  return (int32_t)(found - text);
}

ret_t index_of(vscript_t* vscript, vscript_args_t* args, value_t* result, bool last) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_index_of_ex");
  const char* text = value_str(args->args);
  const char* part = value_str(args->args + 1);
  // A non-string text or part answers BAD_PARAMS and leaves the result unset.
  if (text == NULL || part == NULL) return RET_BAD_PARAMS;
  value_set_int32(result, find_part(text, part, last));
  return RET_OK;
}

ret_t func_index_of(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return index_of(vscript, args, result, false);
}

ret_t func_last_index_of(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return index_of(vscript, args, result, true);
}

ret_t func_text_count(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_text_count");
  const char* text = value_str(args->args);
  const char* part = value_str(args->args + 1);
  uint32_t n = 0;
  // An empty part counts 0, since stepping past it by its zero length would find it again at the
  // same place without end.
  if (text != NULL && part != NULL && *part != '\0') {
    const size_t len = strlen(part);
    // Each search resumes after the whole match, so matches do not overlap: text_count("aaa",
    // "aa") gives 1, while last_index_of finds the overlap at 1.
    for (const char* p = strstr(text, part); p != NULL; p = strstr(p + len, part)) n++;
  }
  value_set_int32(result, (int32_t)n);
  return RET_OK;
}

// Upper-cases an ASCII lowercase letter at the start of the text and after each ASCII whitespace:
// "hello world" becomes "Hello World", while "a-b" becomes "A-b" because '-' does not start a
// word.
ret_t title_case(str_t* s) {
  bool word_start = true;
  for (uint32_t i = 0; i < s->size; i++) {
    const unsigned char c = (unsigned char)s->str[i];
    // Bytes of 0x80 and above, the parts of UTF-8 characters, are never passed to islower or
    // toupper and are left as they are; they also end a word start, so a letter right after a
    // non-ASCII character is not raised.
    if (word_start && c < 0x80 && islower(c)) s->str[i] = (char)toupper(c);
    word_start = c < 0x80 && isspace(c);
  }
  return RET_OK;
}

// These adapt str_trim_left and str_trim_right to the one-argument form vscript_transform_text
// takes, with the engine's VSCRIPT_TRIM_CHARS set.
ret_t trim_left(str_t* s) { return str_trim_left(s, VSCRIPT_TRIM_CHARS); }
ret_t trim_right(str_t* s) { return str_trim_right(s, VSCRIPT_TRIM_CHARS); }

ret_t func_totitle(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_totitle");
  return vscript_transform_text(vscript, args, result, title_case);
}

ret_t func_text_reverse(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_text_reverse");
  return vscript_transform_text(vscript, args, result, str_reverse);
}

ret_t func_trim_left(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_trim_left");
  return vscript_transform_text(vscript, args, result, trim_left);
}

ret_t func_trim_right(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_trim_right");
  return vscript_transform_text(vscript, args, result, trim_right);
}

ret_t func_str_append(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 2, "func_str_append");
  // The joined text is built in the engine's shared string vscript->str, which
  // vscript_scratch_result then makes the result; non-string arguments join as empty text, so
  // str_append of a number and "x" gives "x".
  str_set(&vscript->str, text_or_empty(args->args));
  str_append(&vscript->str, text_or_empty(args->args + 1));
  return vscript_scratch_result(vscript, result);
}

ret_t func_str_len(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_str_len");
  // str_len counts UTF-8 bytes, not characters: "é" gives 2, while ulen counts UTF-16 code units
  // and gives 1.
  value_set_uint32(result, (uint32_t)strlen(text_or_empty(args->args)));
  return RET_OK;
}

ret_t func_str_is_empty(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_str_is_empty");
  value_set_bool(result, *text_or_empty(args->args) == '\0');
  return RET_OK;
}

/* character positions, counted in UTF-16 code units */

// The UTF-16 form of a text; freed by its owner.
struct Utf16Text {
  // The destructor frees the units on each return path of the functions below, including their
  // early failure returns.
  wchar16_t* units = NULL;
  uint32_t length = 0;
  ~Utf16Text() { ve_mem_free(units); }
};

// BAD_PARAMS for an empty or non-string text, OOM for text that can't be converted.
ret_t to_utf16(const value_t* v, Utf16Text* out) {
  const char* text = value_str(v);
  // Turning away empty text means ulen("") answers 0 through the failure path, and usubstr or
  // char_at of "" answer BAD_PARAMS.
  if (text == NULL || *text == '\0') return RET_BAD_PARAMS;
  // A UTF-8 text never has more code units than bytes.
  const size_t size = strlen(text) + 1;
  // The unit count times two bytes must fit uint32 for both the allocation and the count handed to
  // the converter.
  if (size > UINT32_MAX / sizeof(wchar16_t)) return RET_OOM;
  out->units = (wchar16_t*)VE_MEM_ALLOC(size * sizeof(wchar16_t));
  if (out->units == NULL || ve_utf8_to_utf16(text, out->units, (uint32_t)size) == NULL) {
    return RET_OOM;
  }
  while (out->units[out->length] != 0) out->length++;
  return RET_OK;
}

// The UTF-8 form of units [from, to) as an owned result; a cut surrogate pair gives nothing.
ret_t units_result(const Utf16Text* text, uint32_t from, uint32_t to, value_t* result) {
  char* utf8 = ve_utf8_dup_utf16(text->units + from, (int32_t)(to - from));
  // When the span cannot be converted, the result still gets an owned empty text, and RET_FAIL
  // tells the caller.
  value_set_str(result, utf8 != NULL ? utf8 : ve_strdup(""));
  result->owns_payload = 1;
  return utf8 != NULL ? RET_OK : RET_FAIL;
}

ret_t func_ulen(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_ulen");
  Utf16Text text;
  // Every failure (non-string, empty, out of memory) reads as 0; "😀" gives 2, since it takes a
  // surrogate pair.
  value_set_int32(result, to_utf16(args->args, &text) == RET_OK ? (int32_t)text.length : 0);
  return RET_OK;
}

ret_t func_usubstr(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_usubstr");
  Utf16Text text;
  ret_t ret = to_utf16(args->args, &text);
  if (ret != RET_OK) return ret;
  const int32_t length = (int32_t)text.length;
  // With only the text given, from defaults to 0 and to to the length, so the whole text comes
  // back.
  int32_t from = args->size > 1 ? value_int32(args->args + 1) : 0;
  int32_t to = args->size > 2 ? value_int32(args->args + 2) : length;
  // Negative positions count from the end: for "hello" (length 5), from -3 becomes 2 and to -1
  // becomes 4, giving "ll".
  if (from < 0) from += length;
  if (to < 0) to += length;
  // Spans are not clamped: an empty span (from 3, to 3), a start past the end, or an end past the
  // length (to 10 on "hello") gives "" with RET_FAIL.
  if (from < 0 || from >= length || from >= to || (uint32_t)to > (uint32_t)length) {
    value_dup_str(result, "");
    return RET_FAIL;
  }
  return units_result(&text, (uint32_t)from, (uint32_t)to, result);
}

// An index past the end wraps around; one that stays negative counts as very large.
ret_t char_at(vscript_t* vscript, vscript_args_t* args, value_t* result, int32_t dflt) {
  VSCRIPT_FUNC_CHECK(args->size >= 1, "func_char_at_impl");
  Utf16Text text;
  ret_t ret = to_utf16(args->args, &text);
  if (ret != RET_OK) return ret;
  int32_t index = args->size > 1 ? value_int32(args->args + 1) : dflt;
  // Worked for a text of 5 units: index 7 wraps to 2, -1 becomes 4, and -7 stays at -2, which as
  // uint32 is 4294967294 and wraps to 4.
  if (index < 0) index += (int32_t)text.length;
  uint32_t at = (uint32_t)index;
  // to_utf16 has already turned away empty text, so this modulo does not divide by zero.
  if (at >= text.length) at %= text.length;
  // A unit that is half of a surrogate pair cannot be converted alone, so such a character gives
  // "" with RET_FAIL.
  return units_result(&text, at, at + 1, result);
}

ret_t func_char_at(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return char_at(vscript, args, result, 0);
}

// Behaves exactly like char_at: both default to index 0 when no index is given.
ret_t func_char_at_first(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return char_at(vscript, args, result, 0);
}

ret_t func_char_at_last(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  return char_at(vscript, args, result, -1);
}

ret_t func_char_at_random(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  // rand() gives a non-negative default that the wrap inside char_at brings into range; srand is
  // not called here.
  return char_at(vscript, args, result, rand());
}

/* values */

ret_t func_value_is_valid(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_value_is_valid");
  // Only the INVALID type counts as not valid; an empty text or a zero is valid.
  value_set_bool(result, args->args->type != VALUE_TYPE_INVALID);
  return RET_OK;
}

// Numbers carry no pointer, so they all count as null.
ret_t func_value_is_null(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_value_is_null");
  const value_t* v = args->args;
  value_set_bool(result, v->type == VALUE_TYPE_INVALID || value_pointer(v) == NULL);
  return RET_OK;
}

ret_t func_value_get_binary_size(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_value_get_binary_size");
  // A non-binary argument answers RET_FAIL and leaves the result unset.
  if (args->args->type != VALUE_TYPE_BINARY) return RET_FAIL;
  const void* bin = args->args->value.binary_data.data;
  VSCRIPT_FUNC_CHECK(bin != NULL, "func_value_get_binary_size");
  value_set_uint32(result, args->args->value.binary_data.size);
  return RET_OK;
}

// The binary may be freed while its address is held, so the address handed out is that of a
// copy of its bytes which the pointer value keeps: a block scripts read and write within,
// taken back with the last value that holds the pointer.
ret_t func_value_get_binary_data(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_value_get_binary_data");
  if (args->args->type != VALUE_TYPE_BINARY) return RET_FAIL;
  const uint8_t* bin = (const uint8_t*)args->args->value.binary_data.data;
  VSCRIPT_FUNC_CHECK(bin != NULL, "func_value_get_binary_data");
  const uint32_t size = args->args->value.binary_data.size;
  uint8_t* bytes = held_bytes_copy(bin, size, size);
  return_value_if_fail(bytes != NULL, RET_OOM);
  // If the pointer value cannot be made, no value owns the copy yet, so it is freed here.
  if (value_set_pointer_ex(result, bytes, held_bytes_destroy) == NULL) {
    held_bytes_free(bytes);
    return RET_OOM;
  }
  return RET_OK;
}

/* console */

ret_t func_prompt(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_prompt");
  // The prompt has no newline of its own, so it is flushed before the read, which would otherwise
  // block with the text still buffered.
  printf("%s", text_or_empty(args->args));
  fflush(stdout);
  char line[PROMPT_LINE_SIZE];
  // fgets keeps the newline in the result; a longer line leaves its rest in stdin for the next
  // read, and at end of input or on error the result is left unset.
  if (fgets(line, sizeof(line) - 1, stdin) != NULL) value_dup_str(result, line);
  return RET_OK;
}

/* flow variables: "name.subname" properties of the script's object */

bool flow_key(const vscript_args_t* args, char* key, uint32_t size) {
  const char* name = value_str(args->args);
  const char* subname = value_str(args->args + 1);
  if (name == NULL || subname == NULL) return false;
  // snprintf cuts the key to the buffer size less one, 62 characters, and always terminates it, so
  // two long names that agree in their first 62 characters share one key.
  snprintf(key, size, "%s.%s", name, subname);
  return true;
}

ret_t func_flow_get(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size >= 2, "func_flow_get");
  char key[FLOW_KEY_LENGTH + 1];
  const bool named = flow_key(args, key, sizeof(key));
  if (!named) {
    vscript_set_error(vscript, RET_BAD_PARAMS, "func_flow_get",
                      "name != NULL && subname != NULL not satisfied.");
    return RET_BAD_PARAMS;
  }
  value_t v;
  memset(&v, 0, sizeof(v));
  // The key is looked up among the properties of the script's own object; a script with no object
  // always falls through to the default.
  if (vscript->obj != NULL && ve_object_get_prop(vscript->obj, key, &v) == RET_OK) {
    value_deep_copy(result, &v);
  } else if (args->size > 2) {
    value_deep_copy(result, args->args + 2);
  } else {
    // With no property and no default the result is reset and marked INVALID, so value_is_valid
    // answers false for it.
    value_reset(result);
    result->type = VALUE_TYPE_INVALID;
  }
  return RET_OK;
}

ret_t func_flow_set(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 3, "func_flow_set");
  char key[FLOW_KEY_LENGTH + 1];
  if (!flow_key(args, key, sizeof(key))) {
    vscript_set_error(vscript, RET_BAD_PARAMS, "func_flow_set",
                      "name != NULL && subname != NULL not satisfied.");
    return RET_BAD_PARAMS;
  }
  // The answer is false when the script has no object or the object refuses the property; both
  // checks are false answers, not errors.
  value_set_bool(result, vscript->obj != NULL &&
                             ve_object_set_prop(vscript->obj, key, args->args + 2) == RET_OK);
  return RET_OK;
}

/* placeholders kept for scripts written for older engines: they check their count only */

ret_t func_global_var(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_global_var");
  value_set_bool(result, true);
  return RET_OK;
}

ret_t func_member_var(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_member_var");
  value_set_bool(result, true);
  return RET_OK;
}

ret_t func_define_param(vscript_t* vscript, vscript_args_t* args, value_t* result) {
  VSCRIPT_FUNC_CHECK(args->size == 1, "func_define_param");
  value_set_int(result, 0);
  return RET_OK;
}

// The NULL pair ends the table.
const vscript_func_table_item_t s_basic_funcs[] = {
    {"index_of", func_index_of},
    {"last_index_of", func_last_index_of},
    {"ulen", func_ulen},
    {"trim_left", func_trim_left},
    {"trim_right", func_trim_right},
    {"totitle", func_totitle},
    {"char_at", func_char_at},
    {"text_count", func_text_count},
    {"text_reverse", func_text_reverse},
    {"usubstr", func_usubstr},
    {"member_var", func_member_var},
    {"global_var", func_global_var},
    {"prompt", func_prompt},
    {"value_is_valid", func_value_is_valid},
    {"value_is_null", func_value_is_null},
    {"value_get_binary_data", func_value_get_binary_data},
    {"value_get_binary_size", func_value_get_binary_size},
    {"str_len", func_str_len},
    {"str_is_empty", func_str_is_empty},
    {"str_append", func_str_append},
    {"char_at_first", func_char_at_first},
    {"char_at_last", func_char_at_last},
    {"char_at_random", func_char_at_random},
    {"flow_get", func_flow_get},
    {"flow_set", func_flow_set},
    {"define_param", func_define_param},
    {NULL, NULL},
};

}  // namespace

// The order is the one scripts have always seen; each module adds its call at its place:
// object, istream, ostream, iostream, iostream_file, iostream_inet, iostream_serial, crc,
// rbuffer, wbuffer, math, bits, fs, json, endian, array, typed_array, app_conf, date_time,
// module.
ret_t vscript_ext_init(void) {
  // The answers of the register calls are not looked at: a module that fails does not stop the
  // ones after it, and vscript_ext_init still answers RET_OK.
  vscript_register_funcs(s_basic_funcs);
  vscript_object_register();
  vscript_istream_register();
  vscript_ostream_register();
  vscript_iostream_register();
  vscript_iostream_file_register();
  vscript_iostream_inet_register();
  vscript_iostream_serial_register();
  vscript_crc_register();
  vscript_rbuffer_register();
  vscript_wbuffer_register();
  vscript_math_register();
  vscript_bits_register();
  vscript_fs_register();
  vscript_json_register();
  vscript_endian_register();
  vscript_array_register();
  vscript_typed_array_register();
  vscript_app_conf_register();
  vscript_date_time_register();
  vscript_module_register();
  return RET_OK;
}
