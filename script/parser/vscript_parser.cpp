// The grammar: statements, seven expression levels, calls with their block forms, user
// function definitions and the program. Every construct becomes a call node.
#include <cstdlib>

#include "core/log.h"
#include "core/mem.h"
#include "core/object_default.h"
#include "script/parser/vscript_parser.h"
#include "script/vscript_priv.h"

namespace {

// Statements nested deeper than this refuse the parse: recursion must not exhaust the stack.
const uint32_t MAX_PARSE_DEPTH = 256;
// Number texts are read from at most this many characters.
const uint32_t MAX_NUMBER_TEXT = 62;
// The part of an identifier before its first '.' is looked up with at most this many.
const uint32_t MAX_SYMBOL_NAME = 30;
// Magnitudes up to this become int32; larger positive ones up to UINT32_CONST_MAX become uint32,
// the rest uint64, as number_value decides.
const uint64_t INT32_CONST_MAX = 2147483646u;
const uint64_t UINT32_CONST_MAX = 4294967294u;

// Answered by an operand parser that found no operand (the value is then int 0).
const ret_t NO_OPERAND = RET_NOT_FOUND;

// A level parser fills v and answers RET_OK, NO_OPERAND when nothing there starts an operand, or
// an error that stops the parse.
typedef ret_t (*level_parser_t)(vscript_parser_t* p, value_t* v);

ret_t parse_statement(vscript_parser_t* p, value_t* v);
ret_t parse_conditional(vscript_parser_t* p, value_t* v);
ret_t parse_func_call(vscript_parser_t* p, value_t* v);
ret_t parse_statement_list(vscript_parser_t* p, vscript_func_call_t* call);
bool enter(vscript_parser_t* p);

vscript_token_t* get_token(vscript_parser_t* p, bool operator_expected) {
  return vscript_parser_get_token(p, operator_expected);
}

// A NULL token, as get_token gives at the end, counts as TOKEN_EOT.
int32_t token_kind(vscript_parser_t* p, vscript_token_t* t) {
  (void)p;
  return t != NULL ? t->kind : TOKEN_EOT;
}

// The end is never pushed back; get_token keeps answering NULL there anyway.
void unget_token(vscript_parser_t* p) {
  if (p->token.kind != TOKEN_EOT) p->token_ungot = 1;
}

bool token_is(vscript_token_t* t, const char* text) {
  return t != NULL && strcmp(t->text, text) == 0;
}

// The token is consumed even when it is the wrong one. A mismatch is recorded but does not set
// p->failed, so many callers ignore the answer and go on parsing.
ret_t expect(vscript_parser_t* p, int32_t kind, const char* message) {
  vscript_token_t* t = get_token(p, false);
  if (token_kind(p, t) == kind) return RET_OK;
  return vscript_parser_set_error(p, message);
}

// A call tree held by the value is freed with all its calls and the value zeroed; any other value
// is reset.
void release_value(value_t* v) {
  if (v->type == VALUE_TYPE_FUNC) {
    vscript_func_call_destroy((vscript_func_call_t*)value_func(v));
    memset(v, 0, sizeof(*v));
  } else {
    value_reset(v);
  }
}

// The argument array takes the value; when it is full the value is released.
ret_t push_arg(vscript_func_call_t* call, value_t* v) {
  // On failure the value is released here, so a caller never frees a value it has passed in.
  ret_t ret = func_args_push(&call->args, v);
  if (ret != RET_OK) release_value(v);
  return ret;
}

vscript_func_call_t* new_call(vscript_parser_t* p, const char* name) {
  // The call is stamped with the position after its name token and resolved at once, against obj
  // and the user functions defined so far (funcs_def is NULL until the first one).
  vscript_func_call_t* call =
      vscript_func_call_create(name, strlen(name), p->row, p->col, p->keep_func_name);
  if (call != NULL) vscript_func_call_resolve(call, p->obj, p->funcs_def, true);
  return call;
}

/* constants and identifiers */

ret_t number_value(const char* text, value_t* v) {
  char buf[MAX_NUMBER_TEXT + 1];
  // Texts longer than MAX_NUMBER_TEXT are cut to it.
  ve_strncpy(buf, text, MAX_NUMBER_TEXT);
  const char* digits = buf;
  bool negative = false;
  if (*digits == '-' || *digits == '+') negative = *digits++ == '-';
  // strchr also finds the terminator, hence the check that a second character exists: "0" alone is
  // not prefixed.
  bool prefixed = digits[0] == '0' && strchr("xXbB", digits[1]) != NULL && digits[1] != 0;
  // An exponent makes a floating constant, as in the document formats.
  if (strchr(buf, '.') != NULL || (!prefixed && strpbrk(digits, "eE") != NULL)) {
    // atof reads the whole text, sign included: "-2e3" gives -2000.0.
    value_set_double(v, atof(buf));
    return RET_OK;
  }
  uint64_t magnitude = ve_atoul(digits);
  // Unsigned negation: for "-3000000000" the magnitude passes INT32_CONST_MAX, so the int64 value
  // -3000000000 is stored; "-5" stays the int32 -5, and "3000000000" becomes uint32.
  uint64_t negated = 0 - magnitude;
  if (magnitude <= INT32_CONST_MAX) {
    value_set_int32(v, negative ? -(int32_t)magnitude : (int32_t)magnitude);
  } else if (negative) {
    value_set_int64(v, (int64_t)negated);
  } else if (magnitude <= UINT32_CONST_MAX) {
    value_set_uint32(v, (uint32_t)magnitude);
  } else {
    value_set_uint64(v, magnitude);
  }
  return RET_OK;
}

// Matches a stored name equal to the first len characters, len capped at MAX_SYMBOL_NAME, and
// answers its index, or -1 when there is none.
int32_t symbol_slot(vscript_parser_t* p, const char* name, uint32_t len) {
  if (len > MAX_SYMBOL_NAME) len = MAX_SYMBOL_NAME;
  for (uint32_t i = 0; i < p->symbols->size; i++) {
    const char* s = (const char*)p->symbols->elms[i];
    if (strncmp(s, name, len) == 0 && s[len] == 0) return (int32_t)i;
  }
  return -1;
}

ret_t id_value(vscript_parser_t* p, const char* text, value_t* v) {
  if (strncmp(text, "true", 4) == 0) {
    value_set_bool(v, true);
    return RET_OK;
  }
  if (strncmp(text, "false", 5) == 0) {
    value_set_bool(v, false);
    return RET_OK;
  }
  // Identifiers other than true and false become id values. For "a.b" the index is the local slot
  // of "a" (-1 if none) and suboffset is 2, where "b" starts; without a dot suboffset is 0.
  return_value_if_fail(value_set_id(v, text, strlen(text)) != NULL, RET_OOM);
  const char* dot = strchr(text, '.');
  uint32_t len = dot != NULL ? (uint32_t)(dot - text) : strlen(text);
  v->value.id.index = (int16_t)symbol_slot(p, text, len);
  v->value.id.suboffset = dot != NULL ? (uint16_t)(dot - text + 1) : 0;
  return RET_OK;
}

ret_t token_to_value(vscript_parser_t* p, vscript_token_t* t, value_t* v) {
  switch (token_kind(p, t)) {
    case TOKEN_NUMBER:
      return number_value(t->text, v);
    case TOKEN_STR:
      // The text is duplicated because the lexer's buffer is overwritten by the next token.
      return_value_if_fail(value_dup_str_with_len(v, t->text, t->size) != NULL, RET_OOM);
      return RET_OK;
    case TOKEN_ID:
      return id_value(p, t->text, v);
    default:
      return RET_FAIL;
  }
}

/* expressions */

// Builds op(left, right) where right comes from the next level; a missing right operand is
// reported and leaves the call with one argument.
ret_t binary(vscript_parser_t* p, const char* op, value_t* v, level_parser_t next) {
  vscript_func_call_t* call = new_call(p, op);
  if (call == NULL) return RET_OOM;
  value_t right;
  // The call takes the left operand out of v, and v becomes the call: "a - b" gives "-"(a, b).
  value_t left = *v;
  memset(v, 0, sizeof(*v));
  value_set_func(v, call);
  push_arg(call, &left);
  memset(&right, 0, sizeof(right));
  ret_t ret = next(p, &right);
  if (ret == RET_OK) return push_arg(call, &right) == RET_OOM ? RET_OOM : RET_OK;
  release_value(&right);
  // The missing operand's int 0 has been dropped; the error is recorded and RET_OK answered so
  // parsing goes on.
  if (ret == NO_OPERAND) {
    vscript_parser_set_error(p, "expect an expression");
    return RET_OK;
  }
  return ret;
}

typedef bool (*op_match_t)(const char* op);

// One level of left-to-right operators; at most one when once is set. Each operator nests the
// terms before it one call deeper, so a chain counts against the nesting limit like the
// statements it sits in: running and freeing the tree recurse as deep as it is.
ret_t binary_level(vscript_parser_t* p, value_t* v, level_parser_t next, op_match_t match,
                   bool once) {
  ret_t ret = next(p, v);
  // A missing first operand still lets an operator follow, with int 0 as its left side.
  if (ret != RET_OK && ret != NO_OPERAND) return ret;
  uint32_t entered = 0;
  for (;;) {
    vscript_token_t* t = get_token(p, true);
    // "=" is excluded because is_compare_op accepts it: an assignment is left to the statement
    // parser.
    if (token_kind(p, t) != TOKEN_FUNC || strcmp(t->text, "=") == 0 || !match(t->text)) {
      unget_token(p);
      break;
    }
    // One depth level per operator, all given back when the level ends: "a - b - c" builds
    // "-"("-"(a, b), c) at two levels.
    if (!enter(p)) {
      ret = RET_FAIL;
      break;
    }
    entered++;
    char op[8];
    // The operator is copied because reading the right operand overwrites the token text.
    ve_strncpy(op, t->text, sizeof(op) - 1);
    ret_t r = binary(p, op, v, next);
    ret = r;
    // With once set, "a < b < c" builds only a < b and leaves the second '<' unread for the
    // caller.
    if (r != RET_OK || once) break;
  }
  p->depth -= entered;
  return ret;
}

// Operators are sorted by their first character, so "<<" and ">>" sit with the comparisons and
// "&&" with "&".
bool starts_with_one_of(const char* op, const char* firsts) { return strchr(firsts, op[0]) != NULL; }
bool is_product_op(const char* op) { return starts_with_one_of(op, "*/%"); }
bool is_sum_op(const char* op) { return starts_with_one_of(op, "+-"); }
bool is_logic_op(const char* op) { return starts_with_one_of(op, "|&^"); }
bool is_compare_op(const char* op) {
  return starts_with_one_of(op, "<>=") || strncmp(op, "!=", 2) == 0;
}

// A call token is pushed back for parse_func_call to read again. A name starting with '.' is
// reported but still used.
ret_t parse_primary(vscript_parser_t* p, value_t* v) {
  vscript_token_t* t = get_token(p, false);
  switch (token_kind(p, t)) {
    case TOKEN_NUMBER:
    case TOKEN_STR:
      return token_to_value(p, t, v);
    case TOKEN_ID:
      if (t->text[0] == '.') vscript_parser_set_error(p, "var can't begin with '.'");
      return token_to_value(p, t, v);
    case TOKEN_FUNC:
      unget_token(p);
      return parse_func_call(p, v);
    case TOKEN_RETURN: {
      vscript_func_call_t* call = new_call(p, "return");
      if (call == NULL) return RET_OOM;
      value_set_func(v, call);
      int32_t next = token_kind(p, get_token(p, false));
      unget_token(p);
      // "return;" and a return at the end of a block or of the code take no argument.
      if (next == TOKEN_SEMICOLON || next == TOKEN_RBRACE || next == TOKEN_EOT) return RET_OK;
      value_t arg;
      memset(&arg, 0, sizeof(arg));
      ret_t ret = parse_statement(p, &arg);
      if (ret != RET_OK) {
        release_value(&arg);
        return ret;
      }
      if (arg.type != VALUE_TYPE_INVALID) push_arg(call, &arg);
      return RET_OK;
    }
    case TOKEN_LPAREN: {
      // The inside is a whole statement, so "(a = b)" is allowed; a missing ')' is only reported.
      ret_t ret = parse_statement(p, v);
      if (ret != RET_OK) return ret;
      expect(p, TOKEN_RPAREN, "expect )");
      return RET_OK;
    }
    default:
      // Nothing here starts an operand: the token goes back and v is int 0.
      unget_token(p);
      value_set_int32(v, 0);
      return NO_OPERAND;
  }
}

// An empty text counts as a run.
bool is_run_of(const char* text, char c) {
  for (const char* s = text; *s; s++) {
    if (*s != c) return false;
  }
  return true;
}

ret_t parse_unary(vscript_parser_t* p, value_t* v) {
  // Runs of '!', '~' or '-' before an operand: an odd run wraps the operand in one call named by
  // the character and an even run cancels out, so "!!x" is x and "!!!x" is "!"(x). A mixed token
  // such as "!=" here is reported and then ignored.
  vscript_token_t* t = get_token(p, false);
  char first = t != NULL ? t->text[0] : 0;
  if (token_kind(p, t) != TOKEN_FUNC || (first != '!' && first != '~' && first != '-')) {
    unget_token(p);
    return parse_primary(p, v);
  }
  if (!is_run_of(t->text, first)) {
    vscript_parser_set_error(p, "unexpected token");
    return parse_primary(p, v);
  }
  bool odd = strlen(t->text) % 2 == 1;
  ret_t ret = parse_primary(p, v);
  // NO_OPERAND passes through: an odd run over a missing operand still wraps its int 0.
  if ((ret != RET_OK && ret != NO_OPERAND) || !odd) return ret;
  const char name[2] = {first, 0};
  vscript_func_call_t* call = new_call(p, name);
  if (call == NULL) return RET_OOM;
  value_t operand = *v;
  memset(v, 0, sizeof(*v));
  value_set_func(v, call);
  push_arg(call, &operand);
  return RET_OK;
}

// Binding order, tightest first: unary, product, sum, compare, logic, then the conditional.
ret_t parse_product(vscript_parser_t* p, value_t* v) {
  return binary_level(p, v, parse_unary, is_product_op, false);
}

ret_t parse_sum(vscript_parser_t* p, value_t* v) {
  return binary_level(p, v, parse_product, is_sum_op, false);
}

ret_t parse_compare(vscript_parser_t* p, value_t* v) {
  return binary_level(p, v, parse_sum, is_compare_op, true);
}

ret_t parse_logic(vscript_parser_t* p, value_t* v) {
  return binary_level(p, v, parse_compare, is_logic_op, false);
}

ret_t parse_operand(vscript_parser_t* p, level_parser_t level, value_t* v) {
  // v is zeroed first; a missing operand is reported and answered as RET_OK with int 0, so callers
  // see only real failures.
  memset(v, 0, sizeof(*v));
  ret_t ret = level(p, v);
  if (ret == NO_OPERAND) {
    vscript_parser_set_error(p, "expect an expression");
    return RET_OK;
  }
  return ret;
}

ret_t parse_conditional(vscript_parser_t* p, value_t* v) {
  // "c ? a : b" becomes if(c, a, b). Both branches are read at the logic level, so a conditional
  // inside a branch needs parentheses; a missing ':' is reported and the third operand read
  // anyway.
  ret_t ret = parse_logic(p, v);
  if (ret != RET_OK && ret != NO_OPERAND) return ret;
  vscript_token_t* t = get_token(p, true);
  if (token_kind(p, t) != TOKEN_QUESTION) {
    // Without '?', NO_OPERAND from the logic level is passed on to the caller.
    unget_token(p);
    return ret;
  }
  vscript_func_call_t* call = new_call(p, "if");
  if (call == NULL) return RET_OOM;
  value_t cond = *v;
  memset(v, 0, sizeof(*v));
  value_set_func(v, call);
  push_arg(call, &cond);
  for (int i = 0; i < 2; i++) {
    if (i == 1) expect(p, TOKEN_COLON, "expect :");
    value_t branch;
    ret = parse_operand(p, parse_logic, &branch);
    if (ret != RET_OK) {
      release_value(&branch);
      return ret;
    }
    push_arg(call, &branch);
  }
  return RET_OK;
}

/* statements */

ret_t add_symbol(vscript_parser_t* p, const value_t* target) {
  // Only id values are added; a name already present keeps its slot, and a name longer than
  // MAX_SYMBOL_NAME gets none.
  const char* name = value_id(target);
  if (name == NULL) return RET_OK;
  int32_t slot = symbol_slot(p, name, strlen(name));
  if (slot < 0 && strlen(name) <= MAX_SYMBOL_NAME) {
    char* copy = ve_strdup(name);
    return_value_if_fail(copy != NULL && darray_push(p->symbols, copy) == RET_OK, RET_OOM);
  }
  return RET_OK;
}

// target = value, or a declaration: var target = value.
ret_t parse_assignment(vscript_parser_t* p, bool declare, value_t* v) {
  // "var x = 1" becomes set_local(x, 1) and "x = 1" becomes "="(x, 1).
  vscript_func_call_t* call = new_call(p, declare ? "set_local" : "=");
  if (call == NULL) return RET_OOM;
  value_t target = *v;
  memset(v, 0, sizeof(*v));
  value_set_func(v, call);
  value_t value;
  // The right side is read before the name is added, so in "var x = x" the right x has a slot only
  // if x was declared earlier.
  ret_t ret = parse_operand(p, parse_conditional, &value);
  if (ret != RET_OK) {
    // On failure the target, now owned here, and the right side are freed; the call stays in v for
    // the caller to free.
    release_value(&target);
    release_value(&value);
    return ret;
  }
  if (declare && add_symbol(p, &target) == RET_OK && target.type == VALUE_TYPE_ID) {
    // Later statements reach the local by this slot, and so does the declaration itself.
    target.value.id.index = (int16_t)symbol_slot(p, value_id(&target), strlen(value_id(&target)));
  }
  push_arg(call, &target);
  push_arg(call, &value);
  return RET_OK;
}

ret_t parse_statement_body(vscript_parser_t* p, value_t* v) {
  // An empty statement, before ';' or '}', leaves v as the caller set it and pushes the token
  // back.
  vscript_token_t* t = get_token(p, true);
  int32_t kind = token_kind(p, t);
  if (kind == TOKEN_SEMICOLON || kind == TOKEN_RBRACE) {
    unget_token(p);
    return RET_OK;
  }
  // "var" is consumed; a declaration without '=', such as "var x", is read as the plain name.
  bool declare = kind == TOKEN_VAR;
  if (!declare) unget_token(p);
  ret_t ret = parse_conditional(p, v);
  if (ret != RET_OK && ret != NO_OPERAND) return ret;
  t = get_token(p, true);
  if (token_kind(p, t) == TOKEN_FUNC && strcmp(t->text, "=") == 0) {
    return parse_assignment(p, declare, v);
  }
  unget_token(p);
  return RET_OK;
}

bool enter(vscript_parser_t* p) {
  // p->failed sticks once set: the error is recorded once and every later statement refuses, which
  // makes parse_statements and vscript_parser_parse answer RET_FAIL.
  if (p->depth >= MAX_PARSE_DEPTH) {
    if (!p->failed) vscript_parser_set_error(p, "nested too deep");
    p->failed = true;
    return false;
  }
  p->depth++;
  return true;
}

// An empty statement leaves v invalid.
ret_t parse_statement(vscript_parser_t* p, value_t* v) {
  if (!enter(p)) return RET_FAIL;
  ret_t ret = parse_statement_body(p, v);
  p->depth--;
  return ret;
}

/* blocks and calls */

ret_t append_block(vscript_parser_t* p, vscript_func_call_t* owner) {
  // The block is an "expr" call; the list stops before '}', which expect then consumes. On failure
  // the block is freed.
  vscript_func_call_t* block = new_call(p, "expr");
  if (block == NULL) return RET_OOM;
  if (parse_statement_list(p, block) != RET_OK) {
    vscript_func_call_destroy(block);
    return RET_FAIL;
  }
  expect(p, TOKEN_RBRACE, "expect \"}\"");
  value_t v;
  memset(&v, 0, sizeof(v));
  value_set_func(&v, block);
  return push_arg(owner, &v);
}

ret_t expect_block(vscript_parser_t* p, vscript_func_call_t* owner) {
  // A missing '{' is reported and the statement goes on without a block; the wrong token is
  // consumed.
  if (expect(p, TOKEN_LBRACE, "expect \"{\"") != RET_OK) return RET_OK;
  return append_block(p, owner);
}

// else if (...) { } moves the arguments of the nested if to the end of the outer one.
ret_t parse_else_chain(vscript_parser_t* p, vscript_func_call_t* call) {
  // "else" is an id token because no '(' follows it, while "if (" is a call token. "if (a) {x}
  // else if (b) {y} else {z}" becomes the one call if(a, {x}, b, {y}, {z}).
  vscript_token_t* t = get_token(p, false);
  if (token_kind(p, t) != TOKEN_ID || strcmp(t->text, "else") != 0) {
    unget_token(p);
    return RET_OK;
  }
  t = get_token(p, false);
  if (token_kind(p, t) != TOKEN_FUNC || strcmp(t->text, "if") != 0) {
    if (token_kind(p, t) != TOKEN_LBRACE) {
      vscript_parser_set_error(p, "expect \"{\"");
      return RET_OK;
    }
    return append_block(p, call);
  }
  unget_token(p);
  // Each else if recurses one level through parse_func_call, which reads any further else itself,
  // so the chain flattens as the calls return.
  if (!enter(p)) return RET_FAIL;
  value_t nested;
  memset(&nested, 0, sizeof(nested));
  ret_t ret = parse_func_call(p, &nested);
  p->depth--;
  if (ret != RET_OK) return ret;
  auto* inner = (vscript_func_call_t*)value_func(&nested);
  for (uint32_t i = 0; i < inner->args.size; i++) push_arg(call, inner->args.args + i);
  // Emptying the nested call first keeps its moved arguments alive when it is destroyed.
  inner->args.size = 0;
  vscript_func_call_destroy(inner);
  return RET_OK;
}

// The argument counts at which a control statement takes a block after its parentheses.
int32_t block_form_args(uint8_t kind) {
  // "while (c) { }" has 1 argument before its block and "for (i = 0; i < n; i++) { }" has 3; -1
  // never matches a count.
  switch (kind) {
    case VSCRIPT_CALL_IF:
    case VSCRIPT_CALL_WHILE:
    case VSCRIPT_CALL_UNTIL:
    case VSCRIPT_CALL_REPEAT_TIMES:
      return 1;
    case VSCRIPT_CALL_FOR_IN:
      return 2;
    case VSCRIPT_CALL_FOR:
      return 3;
    case VSCRIPT_CALL_REPEAT:
      return 4;
    default:
      return -1;
  }
}

ret_t parse_block_form(vscript_parser_t* p, vscript_func_call_t* call) {
  // Only a call whose name field is NULL and whose argument count fits its kind takes a block: "if
  // (a) {x}" does, while "if (a, x)" stays a plain call.
  if (call->name != NULL || (int32_t)call->args.size != block_form_args(call->kind)) {
    return RET_OK;
  }
  if (call->kind != VSCRIPT_CALL_IF) return expect_block(p, call);
  if (expect(p, TOKEN_LBRACE, "expect \"{\"") != RET_OK) return RET_OK;
  ret_t ret = append_block(p, call);
  if (ret != RET_OK) return ret;
  return parse_else_chain(p, call);
}

ret_t parse_call_args(vscript_parser_t* p, vscript_func_call_t* call) {
  // for separates its arguments with ';', other calls with ','.
  int32_t separator = call->kind == VSCRIPT_CALL_FOR ? TOKEN_SEMICOLON : TOKEN_COMMA;
  const char* separator_message = separator == TOKEN_SEMICOLON ? "expect \";\"" : "expect \",\"";
  for (;;) {
    vscript_token_t* t = get_token(p, false);
    int32_t kind = token_kind(p, t);
    if (kind == TOKEN_RPAREN) return RET_OK;
    if (kind == TOKEN_EOT) return vscript_parser_set_error(p, "expect \")\"");
    unget_token(p);
    value_t arg;
    memset(&arg, 0, sizeof(arg));
    // Each argument is a whole statement, so "f(x = 1)" is allowed; an empty one, as in "f(a,,b)",
    // adds nothing. A wrong separator is reported and reading goes on.
    ret_t ret = parse_statement(p, &arg);
    if (ret != RET_OK) {
      release_value(&arg);
      return ret;
    }
    if (arg.type != VALUE_TYPE_INVALID && push_arg(call, &arg) == RET_OOM) return RET_OOM;
    kind = token_kind(p, get_token(p, false));
    if (kind == TOKEN_RPAREN) return RET_OK;
    if (kind == TOKEN_EOT) return vscript_parser_set_error(p, "expect \")\"");
    if (kind != separator) vscript_parser_set_error(p, separator_message);
  }
}

ret_t parse_func_call_body(vscript_parser_t* p, value_t* v) {
  vscript_token_t* t = get_token(p, false);
  // A "-" call token is named "minus". v holds the call before its arguments are read, so
  // parse_func_call frees the partial call on failure.
  vscript_func_call_t* call = new_call(p, token_is(t, "-") ? "minus" : t->text);
  if (call == NULL) return RET_OOM;
  value_set_func(v, call);
  expect(p, TOKEN_LPAREN, "expect \"(\"");
  ret_t ret = parse_call_args(p, call);
  if (ret != RET_OK) return ret;
  return parse_block_form(p, call);
}

ret_t parse_func_call(vscript_parser_t* p, value_t* v) {
  ret_t ret = parse_func_call_body(p, v);
  if (ret != RET_OK) release_value(v);
  return ret;
}

// A call holds at most VSCRIPT_MAX_ARGS arguments: a longer list goes on in a further "expr"
// call, chained after the root (which the run follows) or nested as a block's last statement
// (whose value and flags travel out as any statement's do).
vscript_func_call_t* room_for_statement(vscript_parser_t* p, vscript_func_call_t* call,
                                        bool chain) {
  // The last slot is kept for the continuation: at VSCRIPT_MAX_ARGS - 1 arguments the next
  // statement goes into a new "expr" call, and later statements go there too through the returned
  // pointer. Answers NULL when memory runs out.
  if (call->args.size < VSCRIPT_MAX_ARGS - 1) return call;
  vscript_func_call_t* more = new_call(p, "expr");
  if (more == NULL) return NULL;
  if (chain) {
    call->next = more;
    return more;
  }
  value_t v;
  memset(&v, 0, sizeof(v));
  value_set_func(&v, more);
  return push_arg(call, &v) == RET_OK ? more : NULL;
}

// Statements may be split by ',' or ';' or simply follow each other, as in "a = 1 b = 2". '}' and
// "function" end the list and are pushed back for the caller; any other token fails the parse.
ret_t parse_statements(vscript_parser_t* p, vscript_func_call_t* call, bool chain) {
  for (;;) {
    value_t v;
    memset(&v, 0, sizeof(v));
    // Once p->failed is set the list gives up with RET_FAIL; a statement that failed without
    // setting it ends the list with RET_OK.
    if (parse_statement(p, &v) != RET_OK || p->failed) {
      release_value(&v);
      return p->failed ? RET_FAIL : RET_OK;
    }
    if (v.type != VALUE_TYPE_INVALID) {
      call = room_for_statement(p, call, chain);
      if (call == NULL) {
        release_value(&v);
        return RET_OOM;
      }
      if (push_arg(call, &v) == RET_OOM) return RET_OOM;
    }
    vscript_token_t* t = get_token(p, false);
    switch (token_kind(p, t)) {
      case TOKEN_ID:
      case TOKEN_FUNC:
      case TOKEN_NUMBER:
      case TOKEN_STR:
      case TOKEN_VAR:
      case TOKEN_RETURN:
        unget_token(p);
        break;
      case TOKEN_COMMA:
      case TOKEN_SEMICOLON:
        break;
      case TOKEN_RBRACE:
      case TOKEN_FUNCTION:
        unget_token(p);
        return RET_OK;
      case TOKEN_EOT:
        return RET_OK;
      default:
        vscript_parser_set_error(p, "unexpected token\n");
        p->failed = true;
        return RET_FAIL;
    }
  }
}

ret_t parse_statement_list(vscript_parser_t* p, vscript_func_call_t* call) {
  return parse_statements(p, call, false);
}

/* user functions */

ret_t destroy_def_visit(void* ctx, const void* element) {
  // Each property holds a definition value; the definitions are destroyed here, before the object
  // itself is unref'd.
  auto* def = (vscript_function_def_t*)value_func_def(&((const named_value_t*)element)->value);
  if (def != NULL) vscript_function_def_destroy(def);
  (void)ctx;
  return RET_OK;
}

ret_t parse_params(vscript_parser_t* p, vscript_function_def_t* def) {
  for (;;) {
    vscript_token_t* t = get_token(p, false);
    int32_t kind = token_kind(p, t);
    // Commas are skipped wherever they stand; the first token that is not a name ends the list and
    // goes back.
    if (kind == TOKEN_COMMA) continue;
    if (kind != TOKEN_ID) {
      unget_token(p);
      return RET_OK;
    }
    // Each name is kept twice: as a parameter and in the function's own scope, so the body reaches
    // parameters by slot, the first at slot 0.
    char* param = ve_strdup(t->text);
    char* symbol = ve_strdup(t->text);
    if (param == NULL || symbol == NULL || darray_push(&def->params, param) != RET_OK) {
      ve_mem_free(param);
      ve_mem_free(symbol);
      return RET_OOM;
    }
    if (darray_push(p->symbols, symbol) != RET_OK) {
      ve_mem_free(symbol);
      return RET_OOM;
    }
  }
}

ret_t parse_function_body(vscript_parser_t* p, vscript_function_def_t* def) {
  ret_t ret = parse_params(p, def);
  if (ret != RET_OK) return ret;
  expect(p, TOKEN_RPAREN, "expect )");
  // A missing ')' is only reported; a missing '{' leaves the body empty. An out-of-memory list or
  // a parse that set p->failed answers RET_FAIL.
  if (expect(p, TOKEN_LBRACE, "expect \"{\"") != RET_OK) return RET_OK;
  ret = parse_statement_list(p, def->body);
  if (ret == RET_OK) expect(p, TOKEN_RBRACE, "expect \"}\"");
  return ret == RET_OOM || p->failed ? RET_FAIL : RET_OK;
}

// Moves the scope's names into the definition, which keeps them for its runs.
void keep_symbols(darray_t* from, darray_t* to) {
  // The names move by pointer; emptying the source keeps darray_destroy from freeing them. A name
  // that can't be pushed is freed.
  for (uint32_t i = 0; i < from->size; i++) {
    if (darray_push(to, from->elms[i]) != RET_OK) ve_mem_free(from->elms[i]);
  }
  from->size = 0;
}

vscript_function_def_t* store_def(vscript_parser_t* p, const char* name) {
  // The definition goes into funcs_def before its body is read, so calls to its own name inside
  // the body resolve against it.
  vscript_func_call_t* body = new_call(p, "func");
  if (body == NULL) return NULL;
  vscript_function_def_t* def = vscript_function_def_create(name, body);
  if (def == NULL) {
    vscript_func_call_destroy(body);
    return NULL;
  }
  value_t v;
  value_set_func_def(&v, def);
  if (ve_object_set_prop(p->funcs_def, name, &v) != RET_OK) {
    vscript_function_def_destroy(def);
    return NULL;
  }
  return def;
}

ret_t parse_function_def(vscript_parser_t* p) {
  vscript_token_t* t = get_token(p, false);
  // The name token must be a call token, that is, followed by '('. Names longer than
  // VSCRIPT_MAX_FUNC_NAME are cut to it.
  if (token_kind(p, t) != TOKEN_FUNC) return vscript_parser_set_error(p, "expect function name\n");
  char name[VSCRIPT_MAX_FUNC_NAME + 1];
  ve_strncpy(name, t->text, VSCRIPT_MAX_FUNC_NAME);
  expect(p, TOKEN_LPAREN, "expect \"(\"");
  // The definitions object is created at the first function.
  if (p->funcs_def == NULL) p->funcs_def = object_default_create_ex(false);
  return_value_if_fail(p->funcs_def != NULL, RET_OOM);
  if (ve_object_has_prop(p->funcs_def, name)) {
    return vscript_parser_set_error(p, "duplicate function\n");
  }
  vscript_function_def_t* def = store_def(p, name);
  return_value_if_fail(def != NULL, RET_OOM);

  // The body gets a fresh scope: its locals and parameters get their own slots, and top-level
  // names are not reached from it by slot. The outer scope is restored whatever the body's result.
  darray_t* outer = p->symbols;
  p->symbols = darray_create(5, ve_free_destroy, NULL);
  if (p->symbols == NULL) {
    p->symbols = outer;
    return RET_OOM;
  }
  ret_t ret = parse_function_body(p, def);
  keep_symbols(p->symbols, &def->symbols);
  darray_destroy(p->symbols);
  p->symbols = outer;
  return ret;
}

}  // namespace

ret_t vscript_funcs_def_destroy(ve_object_t* funcs_def) {
  // NULL is accepted.
  if (funcs_def == NULL) return RET_OK;
  ve_object_foreach_prop(funcs_def, destroy_def_visit, NULL);
  ve_object_unref(funcs_def);
  return RET_OK;
}

ret_t vscript_parser_parse(vscript_parser_t* parser, const char* first_call_name) {
  vscript_parser_t* p = parser;
  return_value_if_fail(p != NULL && first_call_name != NULL, RET_BAD_PARAMS);
  // The root call takes every top-level statement; function definitions may stand anywhere among
  // them.
  p->first = new_call(p, first_call_name);
  return_value_if_fail(p->first != NULL, RET_OOM);
  for (;;) {
    vscript_token_t* t = get_token(p, false);
    int32_t kind = token_kind(p, t);
    if (kind == TOKEN_EOT) break;
    if (kind == TOKEN_FUNCTION) {
      if (parse_function_def(p) != RET_OK) return RET_FAIL;
      continue;
    }
    if (kind == TOKEN_RBRACE) {
      vscript_parser_set_error(p, "unexpected token");
      break;
    }
    unget_token(p);
    const char* before = p->cursor;
    // The list is appended to the last call of the chain, as room_for_statement may have added
    // continuations after the root.
    vscript_func_call_t* tail = p->first;
    while (tail->next != NULL) tail = tail->next;
    if (parse_statements(p, tail, true) != RET_OK) return RET_FAIL;
    // A list that read nothing would be asked again for ever.
    if (p->cursor == before && !p->token_ungot) break;
  }
  // Errors only reported through vscript_parser_set_error, such as a missing ')' or a stray '}',
  // still answer RET_OK; only those that set p->failed fail the parse.
  return p->failed ? RET_FAIL : RET_OK;
}

ret_t vscript_parser_deinit(vscript_parser_t* parser) {
  return_value_if_fail(parser != NULL, RET_BAD_PARAMS);
  // Frees the root call tree and every definition, then clears their pointers.
  str_reset(&parser->temp);
  VE_FREE(parser->code_id);
  if (parser->symbols != NULL) darray_destroy(parser->symbols);
  parser->symbols = NULL;
  vscript_func_call_destroy(parser->first);
  parser->first = NULL;
  vscript_funcs_def_destroy(parser->funcs_def);
  parser->funcs_def = NULL;
  return RET_OK;
}
