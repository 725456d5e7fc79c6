#pragma once
// Reader of descriptor strings "name(key=value,...)": a name followed by key and value tokens.
// Parentheses, '=', ',' and white space are interchangeable separators; a value that holds a
// separator is quoted with double or single quotes (no escapes); keys are cut to 31 characters.
#include "core/object.h"
#include "core/tokenizer.h"

typedef struct _func_call_parser_t func_call_parser_t;

typedef ret_t (*func_call_parser_on_name_t)(func_call_parser_t* parser, const char* name);
typedef ret_t (*func_call_parser_on_param_t)(func_call_parser_t* parser, const char* key,
                                             const char* value);
typedef ret_t (*func_call_parser_on_done_t)(func_call_parser_t* parser);

// Users embed the parser at the start of their own record and reach their context through it.
struct _func_call_parser_t {
  tokenizer_t tokenizer;
  func_call_parser_on_name_t on_name;    // may be NULL
  func_call_parser_on_param_t on_param;  // may be NULL
  func_call_parser_on_done_t on_done;    // may be NULL
};

// Leaves the callbacks as they are: they are the caller's to set.
func_call_parser_t* func_call_parser_init(func_call_parser_t* parser, const char* text,
                                          uint32_t len);
// BAD_PARAMS for an empty text, or for a key without a value (on_done is then not called).
ret_t func_call_parser_parse(func_call_parser_t* parser);
ret_t func_call_parser_deinit(func_call_parser_t* parser);

// The descriptor as a new "object_default": its name and one string property per pair. Also
// answered after a parse error, holding the pairs read before it.
ve_object_t* func_call_parse(const char* text, uint32_t len);
