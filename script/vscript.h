#pragma once
// The script engine: script text is parsed once into a chain of call nodes (operators and
// control statements included) and run any number of times over a context object.
#include "core/darray.h"
#include "core/named_value.h"
#include "core/object.h"
#include "core/str.h"

// The most arguments one call can hold.
#define VSCRIPT_MAX_ARGS 128
// Function names are looked up with at most this many characters.
#define VSCRIPT_MAX_FUNC_NAME 31

typedef struct _vscript_t vscript_t;
typedef struct _vscript_func_call_t vscript_func_call_t;
typedef struct _vscript_function_def_t vscript_function_def_t;

// The arguments of a call, and of every script function.
typedef struct _vscript_args_t {
  uint16_t size;
  uint16_t capacity;
  value_t* args;
} vscript_args_t;

// Every script function: arguments arrive evaluated and owned by the caller; result arrives
// as int 0.
typedef ret_t (*vscript_func_t)(vscript_t* vscript, vscript_args_t* args, value_t* result);

// How a call node runs, fixed when its function is resolved so that running needs no lookup.
typedef enum _vscript_call_kind_t {
  VSCRIPT_CALL_UNRESOLVED = 0,
  VSCRIPT_CALL_ORDINARY,
  VSCRIPT_CALL_USER,
  VSCRIPT_CALL_FUNC_MARKER,
  VSCRIPT_CALL_IF,
  VSCRIPT_CALL_WHILE,
  VSCRIPT_CALL_UNTIL,
  VSCRIPT_CALL_REPEAT,
  VSCRIPT_CALL_FOR,
  VSCRIPT_CALL_FOR_IN,
  VSCRIPT_CALL_REPEAT_TIMES,
} vscript_call_kind_t;

struct _vscript_func_call_t {
  char* name;                   // owned while the call is unresolved, else NULL
  vscript_function_def_t* def;  // borrowed, for a call of a user function
  uint16_t row;
  uint16_t col;
  uint8_t kind;       // vscript_call_kind_t
  uint8_t takes_name; // argument 0 is a variable name, passed unevaluated
  uint8_t fast;       // the engine's arithmetic shortcut for this call, once known
  vscript_func_t func;
  vscript_args_t args;
  vscript_func_call_t* next;
  const char* func_name;  // the kept copy behind the record, or NULL
  // The object a dotted call found its user function on (a module held in a local), referenced
  // while the call is bound to that function, which dies with its holder.
  ve_object_t* holder;
};

struct _vscript_function_def_t {
  char* name;
  darray_t params;           // owned parameter names
  vscript_func_call_t* body; // a "func" call whose arguments are the statements
  darray_t symbols;          // owned names of every local of the body, parameters first
};

typedef struct _vscript_hooks_t {
  ret_t (*on_init)(vscript_t* vscript, const char* code);
  ret_t (*on_deinit)(vscript_t* vscript);
  ret_t (*set_var)(vscript_t* vscript, const char* name, const value_t* v);
  ret_t (*exec_func)(vscript_t* vscript, const char* name, vscript_func_call_t* call,
                     value_t* result);
  ret_t (*before_exec)(vscript_t* vscript);
  ret_t (*after_exec)(vscript_t* vscript);
} vscript_hooks_t;

// One local variable. Every local of a scope has its slot from the start of a run, so that the
// slots the parser assigned always match; declared tells a first declaration from a repeat.
typedef struct _vscript_local_t {
  const char* name;  // borrowed from the scope's symbols or the call tree
  value_t value;
  bool declared;
} vscript_local_t;

typedef struct _vscript_locals_t {
  uint32_t size;
  uint32_t capacity;
  vscript_local_t* items;
  bool on_heap;
} vscript_locals_t;

typedef ret_t (*vscript_on_error_t)(void* ctx, vscript_t* vscript);

struct _vscript_t {
  str_t str;  // scratch text of string-building functions
  ve_object_t* obj;
  uint32_t error_code;
  char* error_message;
  uint32_t error_row;
  uint32_t error_col;
  char* code_id;
  vscript_func_call_t* curr;
  vscript_func_call_t* first;
  vscript_func_call_t* error_func;
  uint8_t breaked;
  uint8_t continued;
  uint8_t returned;
  uint8_t loop_depth;
  vscript_locals_t locals;
  ve_object_t* funcs_def;
  const vscript_hooks_t* hooks;
  void* on_error_ctx;
  vscript_on_error_t on_error;
  vscript_func_t print;
  darray_t symbols;  // owned names of the top-level locals
};

typedef struct _vscript_parser_error_t {
  uint32_t row;
  uint32_t col;
  uint32_t offset;
  char* message;
  char* token;
} vscript_parser_error_t;

typedef struct _vscript_func_table_item_t {
  const char* name;
  vscript_func_t func;
} vscript_func_table_item_t;

/* life cycle */
vscript_t* vscript_create(ve_object_t* obj, const char* code);
vscript_t* vscript_create_ex(ve_object_t* obj, const char* code, bool keep_func_name);
vscript_t* vscript_init(vscript_t* vscript, ve_object_t* obj, const char* code,
                        const char* first_call_name, bool keep_func_name);
ret_t vscript_syntax_check(ve_object_t* obj, const char* code, vscript_parser_error_t* error);
ret_t vscript_parser_error_deinit(vscript_parser_error_t* error);
ret_t vscript_exec(vscript_t* vscript, value_t* result);
ret_t vscript_reload(vscript_t* vscript, const char* code);
ret_t vscript_deinit(vscript_t* vscript);
ret_t vscript_destroy(vscript_t* vscript);
ret_t vscript_eval(ve_object_t* obj, const char* code, value_t* result);
double vscript_eval_to_double(const char* code);

/* settings */
ret_t vscript_set_error(vscript_t* vscript, ret_t code, const char* func, const char* message);
ret_t vscript_set_on_error(vscript_t* vscript, vscript_on_error_t on_error, void* ctx);
ret_t vscript_set_print_func(vscript_t* vscript, vscript_func_t print);
ret_t vscript_set_self_hooks(vscript_t* vscript, const vscript_hooks_t* hooks);
ret_t vscript_set_hooks(const vscript_hooks_t* hooks);

/* registry and global state: process-wide, filled on the UI thread at start-up */
ret_t vscript_register_func(const char* name, vscript_func_t func);
// The table ends with a row whose name is NULL; names are borrowed.
ret_t vscript_register_funcs(const vscript_func_table_item_t* table);
vscript_func_t vscript_find_func(vscript_t* vscript, const char* name, uint32_t len);
ret_t vscript_global_init(void);
ret_t vscript_global_deinit(void);
ret_t vscript_set_global_object(ve_object_t* obj);
ve_object_t* vscript_get_global_object(void);

// Blocks of memory the engine handed out to scripts (buffer, string or typed-array bytes):
// a pointer value is read only inside one of them.
ret_t vscript_block_add(const void* data, uint32_t size);
ret_t vscript_block_remove(const void* data);
// The bytes from p to the end of the block that holds p; false when no block holds it.
bool vscript_block_find(const void* p, uint32_t* available);

/* variables */
ret_t vscript_get_var(vscript_t* vscript, const char* name, value_t* v);
ret_t vscript_set_var(vscript_t* vscript, const char* name, const value_t* v);

/* running calls */
ret_t vscript_exec_func(vscript_t* vscript, const char* name, vscript_func_call_t* call,
                        value_t* result);
ret_t vscript_eval_arg(vscript_t* vscript, vscript_func_call_t* call, uint32_t i, value_t* v);

/* arguments */
ret_t func_args_init(vscript_args_t* args, uint16_t capacity);
ret_t func_args_extend(vscript_args_t* args);
ret_t func_args_push(vscript_args_t* args, value_t* v);
ret_t func_args_deinit(vscript_args_t* args);

/* call nodes and user functions */
// An unresolved call holding a copy of the name (len bytes).
vscript_func_call_t* vscript_func_call_create(const char* name, uint32_t len, uint16_t row,
                                              uint16_t col, bool keep_func_name);
// Binds the call's function by the lookup order (built-ins, the object, the script's own
// functions, the registry); at parse time a built-in also sizes the argument array. NOT_FOUND
// leaves the call unresolved.
ret_t vscript_func_call_resolve(vscript_func_call_t* call, ve_object_t* obj, ve_object_t* funcs_def,
                                bool at_parse);
// Destroys the chain that starts at call.
ret_t vscript_func_call_destroy(vscript_func_call_t* call);
vscript_function_def_t* vscript_function_def_create(const char* name, vscript_func_call_t* body);
ret_t vscript_function_def_destroy(vscript_function_def_t* def);

// Records a failed argument check of a script function and answers BAD_PARAMS.
#define VSCRIPT_FUNC_CHECK(cond, func_name)                                                 \
  do {                                                                                     \
    if (!(cond)) {                                                                         \
      vscript_set_error(vscript, RET_BAD_PARAMS, func_name, #cond " not satisfied.");      \
      return RET_BAD_PARAMS;                                                               \
    }                                                                                      \
  } while (0)
