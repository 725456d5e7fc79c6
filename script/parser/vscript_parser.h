#pragma once
// The script reader: a character reader, a one-token lexer with push-back and a
// recursive-descent parser that builds the call tree, assigns local slots and collects user
// functions. Parsing is lenient: most faults are reported and the construct completed.
#include "script/vscript.h"

typedef enum _vscript_token_kind_t {
  TOKEN_ID = 1,
  TOKEN_VAR,
  TOKEN_FUNC,
  TOKEN_RETURN,
  TOKEN_FUNCTION,
  TOKEN_STR,
  TOKEN_NUMBER,
  TOKEN_LPAREN,
  TOKEN_RPAREN,
  TOKEN_LBRACE,
  TOKEN_RBRACE,
  TOKEN_COMMA,
  TOKEN_SEMICOLON,
  TOKEN_QUESTION,
  TOKEN_COLON,
  TOKEN_EOT,
} vscript_token_kind_t;

typedef struct _vscript_token_t {
  const char* text;  // in the parser's temp buffer
  int32_t kind;
  uint32_t size;
} vscript_token_t;

typedef struct _vscript_parser_t {
  ve_object_t* obj;
  vscript_token_t token;
  uint8_t token_ungot;
  char* code_id;
  const char* code;
  const char* cursor;
  char ungot_char;
  str_t temp;
  uint16_t row;
  uint16_t col;
  ve_object_t* funcs_def;
  vscript_func_call_t* first;
  vscript_parser_error_t* error;
  uint8_t keep_func_name;
  darray_t* symbols;  // owned copies of the names of the scope's locals; position = slot
  uint32_t depth;     // statements being parsed inside each other
  bool failed;        // a fault that refuses the whole parse was met
} vscript_parser_t;

ret_t vscript_parser_init(vscript_parser_t* parser, ve_object_t* obj, const char* code,
                          vscript_parser_error_t* error);
ret_t vscript_parser_deinit(vscript_parser_t* parser);
// Parses the whole code into a root call of the given name, stored in first.
ret_t vscript_parser_parse(vscript_parser_t* parser, const char* first_call_name);
ret_t vscript_parser_set_error(vscript_parser_t* parser, const char* message);
// NULL at the end of the code.
vscript_token_t* vscript_parser_get_token(vscript_parser_t* parser, bool operator_expected);
// Destroys every user function held by a definitions object.
ret_t vscript_funcs_def_destroy(ve_object_t* funcs_def);
