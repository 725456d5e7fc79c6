/*
 * Splits a descriptor into tokens and hands them to the caller's callbacks. The first token goes
 * to on_name, later tokens go in key and value pairs to on_param, and on_done closes a complete
 * parse. func_call_parse drives this with an object_parser_t whose callbacks store the name and
 * pairs in a new object. Init must come before parse, and deinit after it.
 */
#include "core/func_call_parser.h"

#include "core/object_default.h"

namespace {

const char* const DESCRIPTOR_SEPARATORS = "(=,)\r\n\t ";
const uint32_t KEY_BUFFER_SIZE = 32;

// The parser that fills an object; the parser stays first so the callbacks can reach the rest.
typedef struct _object_parser_t {
  func_call_parser_t parser;
  ve_object_t* obj;
} object_parser_t;

ret_t object_parser_on_name(func_call_parser_t* parser, const char* name) {
  return ve_object_set_name(((object_parser_t*)parser)->obj, name);
}

ret_t object_parser_on_param(func_call_parser_t* parser, const char* key, const char* value) {
  return ve_object_set_prop_str(((object_parser_t*)parser)->obj, key, value);
}

}  // namespace

func_call_parser_t* func_call_parser_init(func_call_parser_t* parser, const char* text,
                                          uint32_t len) {
  return_value_if_fail(parser != NULL && text != NULL, NULL);
  return_value_if_fail(tokenizer_init(&parser->tokenizer, text, len, DESCRIPTOR_SEPARATORS) != NULL,
                       NULL);
  return parser;
}

ret_t func_call_parser_parse(func_call_parser_t* parser) {
  // An empty text is refused before any callback runs.
  return_value_if_fail(parser != NULL && parser->tokenizer.size > 0, RET_BAD_PARAMS);
  tokenizer_t* t = &parser->tokenizer;

  // Example: move(x=10, y='a b') gives the name move and then the pairs x=10 and y=a b, since '(',
  // '=', ',', ')' and spaces all split tokens.
  const char* name = tokenizer_next(t);
  if (parser->on_name != NULL) parser->on_name(parser, name);

  while (tokenizer_has_more(t)) {
    const char* token = tokenizer_next(t);
    if (token == NULL) break;

    // The value is read into the same token buffer, so the key is kept apart.
    char key[KEY_BUFFER_SIZE];
    ve_strncpy_s(key, sizeof(key), token, (uint32_t)strlen(token));
    // A trailing key with no value ends the parse with BAD_PARAMS after the earlier pairs were
    // already delivered.
    return_value_if_fail(tokenizer_has_more(t), RET_BAD_PARAMS);

    const char* value = tokenizer_next_str(t);
    return_value_if_fail(value != NULL, RET_BAD_PARAMS);
    if (parser->on_param != NULL) parser->on_param(parser, key, value);
  }

  if (parser->on_done != NULL) parser->on_done(parser);
  return RET_OK;
}

ret_t func_call_parser_deinit(func_call_parser_t* parser) {
  return_value_if_fail(parser != NULL, RET_BAD_PARAMS);
  tokenizer_deinit(&parser->tokenizer);
  // The memset also clears the callbacks, so a parser reused after deinit needs them set again.
  memset(parser, 0, sizeof(*parser));
  return RET_OK;
}

ve_object_t* func_call_parse(const char* text, uint32_t len) {
  return_value_if_fail(text != NULL && len > 0, NULL);
  // Zero-initialised so that on_done stays NULL.
  object_parser_t p = {};
  p.obj = object_default_create();
  return_value_if_fail(p.obj != NULL, NULL);

  if (func_call_parser_init(&p.parser, text, len) == NULL) {
    ve_object_unref(p.obj);
    return NULL;
  }
  p.parser.on_name = object_parser_on_name;
  p.parser.on_param = object_parser_on_param;
  // The parse result is not checked, so the object is returned with whatever pairs were stored;
  // the caller holds the reference taken at creation.
  func_call_parser_parse(&p.parser);
  func_call_parser_deinit(&p.parser);
  return p.obj;
}
