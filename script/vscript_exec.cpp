// Running scripts: calls and their arguments, identifiers, variables by name and by local
// slot, and the binding of calls left unresolved by the parser.
#include <cstdio>

#include "core/log.h"
#include "core/mem.h"
#include "script/vscript_priv.h"
#include "script/vscript_value.h"

namespace {

// Up to this many evaluated arguments live in the caller's frame.
const uint32_t FIXED_ARGS = 5;
// Nested evaluations (user functions, nested calls, eval) stop here, well inside the UI
// thread's stack even with the sanitizers' larger frames.
const uint32_t MAX_EXEC_DEPTH = 1000;
// "not found var %s" is cut to this many characters.
const uint32_t MAX_VAR_MESSAGE = 126;
// Used as the function name when the too-deep error is recorded, both where the limit is hit and
// again by the outermost run.
const char TOO_DEEP_FUNC[] = "vscript_exec_func";
const char TOO_DEEP_MESSAGE[] = "calls nested too deep.";
// A name with this prefix is read from or written to the global object, with the prefix cut off:
// "global.count" becomes the property "count".
const char GLOBAL_PREFIX[] = "global.";
// Names with this prefix are looked up in ret_names by the part after it: "RET_OK" looks up "OK".
const char RET_PREFIX[] = "RET_";

// Counts the levels of vscript_exec_func that are inside exec_call on this thread. Each thread has
// its own counter, so each thread gets its own limit.
thread_local uint32_t s_exec_depth = 0;
// Set when a call went too deep: every level unwinds as for return, up to the outermost run, so
// that a loop around the recursion cannot go on calling at the limit for ever.
thread_local bool s_unwinding = false;
// The script that recorded the error; the outermost run records it too when it is another.
thread_local vscript_t* s_unwound_by = NULL;

// Only a value that owns its payload is reset. A borrowed value is left alone, so memory owned
// elsewhere is never freed through it.
inline void release(value_t* v) {
  if (v->owns_payload) value_reset(v);
}

inline bool flags_set(const vscript_t* vscript) {
  return (vscript->breaked | vscript->continued | vscript->returned) != 0;
}

// A value that points into memory someone else owns.
bool is_borrowed(const value_t* v) {
  // Answers true only for a value that has a payload it does not own and whose pointer or binary
  // data is non-NULL.
  if (v->owns_payload || !vscript_has_payload(v)) return false;
  return v->value.ptr != NULL || v->value.binary_data.data != NULL;
}

// Before an argument that may change variables is evaluated, the arguments already read take
// copies of what they borrow: the change must not free what they point to.
void own_borrowed(vscript_args_t* args) {
  for (uint32_t k = 0; k < args->size; k++) {
    value_t* v = args->args + k;
    if (!is_borrowed(v)) continue;
    value_t copy;
    // If the deep copy fails, the value stays borrowed as before.
    if (value_deep_copy(&copy, v) == RET_OK) *v = copy;
  }
}

void release_args(vscript_args_t* args, value_t* fixed) {
  for (uint32_t k = 0; k < args->size; k++) release(args->args + k);
  // The array is freed only when it came from the heap; the caller's fixed array lives on its
  // stack.
  if (args->args != fixed) ve_mem_free(args->args);
}

// After this the call is an ordinary func_noop call. Later runs go through run_statements and
// never try to resolve it again, so the warning is logged once per call node.
ret_t bind_noop(vscript_func_call_t* call) {
  log_warn("not found func %s\n", call->name);
  VE_FREE(call->name);
  call->func = func_noop;
  call->kind = VSCRIPT_CALL_ORDINARY;
  return RET_OK;
}

// A dotted name looks the function up on the object a local of that prefix holds, else on the
// context object, by the part after the dot.
ret_t resolve_at_run(vscript_t* vscript, vscript_func_call_t* call) {
  // Example: for "obj.draw", the prefix "obj" is searched among the locals. If that local holds an
  // object, "draw" is looked up there. Otherwise the lookup stays on the context object, but the
  // name is still shortened to "draw".
  ve_object_t* lookup = vscript->obj;
  const char* dot = strchr(call->name, '.');
  if (dot != NULL) {
    char* prefix = ve_strndup(call->name, (uint32_t)(dot - call->name));
    int32_t slot = prefix != NULL ? vscript_locals_find(&vscript->locals, prefix) : -1;
    ve_mem_free(prefix);
    if (slot >= 0) {
      ve_object_t* holder = value_object(&vscript->locals.items[slot].value);
      if (holder != NULL) lookup = holder;
    }
    char* rest = ve_strdup(dot + 1);
    return_value_if_fail(rest != NULL, RET_OOM);
    ve_mem_free(call->name);
    call->name = rest;
  }
  if (vscript_func_call_resolve(call, lookup, vscript->funcs_def, false) == RET_OK) {
    if (call->kind == VSCRIPT_CALL_USER && lookup != vscript->obj) {
      // The object is referenced so a user function found on a local's object outlives that local.
      // vscript_func_call_destroy drops the reference.
      call->holder = ve_object_ref(lookup);
    }
    return RET_OK;
  }
  // An unknown function is not an error here: it returns RET_OK and runs as a list of statements.
  return bind_noop(call);
}

// A call that only runs its arguments (a function body, a sequence, an unknown function): each
// value is dropped as soon as the next is due, as nothing reads them afterwards. Gives what
// the general path gives: the value that raised a break, continue or return flag, else 0.
ret_t run_statements(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  value_t v;
  for (uint32_t i = 0; i < call->args.size; i++) {
    vscript_eval_arg_fast(vscript, call, i, &v);
    if (flags_set(vscript)) {
      vscript_deep_copy(result, &v);
      release(&v);
      return RET_OK;
    }
    release(&v);
  }
  vscript_put_int32(result, 0);
  // Nested evaluations moved curr, so it is pointed back at this call.
  vscript->curr = call;
  return RET_OK;
}

ret_t exec_ordinary(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  // A noop ordinary call needs no argument array, so it takes the cheaper statement path.
  if (call->func == func_noop && call->kind == VSCRIPT_CALL_ORDINARY) {
    return run_statements(vscript, call, result);
  }
  value_t fixed[FIXED_ARGS];
  // Size starts at 0 and is raised only after each argument is written. Until an argument is
  // evaluated, its slot in the uninitialised fixed array is garbage, so size keeps release_args
  // away from it.
  vscript_args_t args = {0, (uint16_t)call->args.size, fixed};
  // More than FIXED_ARGS arguments go into a zeroed heap array; for example, 7 arguments allocate
  // 7 slots.
  if (call->args.size > FIXED_ARGS) {
    args.args = (value_t*)ve_mem_calloc(call->args.size, sizeof(value_t), __func__, __LINE__);
    return_value_if_fail(args.args != NULL, RET_OOM);
  }
  for (uint32_t i = 0; i < call->args.size; i++) {
    // A nested call may assign variables. Copies are taken first so earlier arguments that point
    // into a variable's memory do not dangle. The first argument has nothing before it to protect.
    if (i > 0 && call->args.args[i].type == VALUE_TYPE_FUNC) own_borrowed(&args);
    vscript_eval_arg_fast(vscript, call, i, args.args + i);
    args.size = i + 1;
    // A break, continue or return raised inside an argument stops the call. The function itself is
    // not run, and the flagged value becomes the result.
    if (flags_set(vscript)) {
      vscript_deep_copy(result, args.args + i);
      release_args(&args, fixed);
      return RET_OK;
    }
  }
  // The result is preset to 0, so a function that writes nothing returns 0.
  vscript_put_int32(result, 0);
  vscript->curr = call;
  ret_t ret = call->kind == VSCRIPT_CALL_USER ? vscript_call_user(vscript, call, &args, result)
                                             : call->func(vscript, &args, result);
  release_args(&args, fixed);
  // Any failure code from the function is reported as RET_FAIL.
  return ret == RET_OK ? RET_OK : RET_FAIL;
}

ret_t exec_call(vscript_t* vscript, vscript_func_call_t* call, value_t* result) {
  vscript->curr = call;
  // The previous result is freed before the call writes over it.
  release(result);
  result->type = VALUE_TYPE_INVALID;
  if (call->kind == VSCRIPT_CALL_UNRESOLVED) {
    ret_t ret = resolve_at_run(vscript, call);
    if (ret != RET_OK) return ret;
  }
  switch (call->kind) {
    case VSCRIPT_CALL_ORDINARY:
    case VSCRIPT_CALL_USER:
      return exec_ordinary(vscript, call, result);
    case VSCRIPT_CALL_FUNC_MARKER:
      return RET_OK;
    default:
      // Every other kind is a statement. Its status is not passed on: the call always answers
      // RET_OK.
      vscript_exec_statement(vscript, call, result);
      return RET_OK;
  }
}

ret_t read_var_by_id(vscript_t* vscript, const value_t* id, value_t* v) {
  const char* name = id->value.id.id;
  // Inside a loop, the bare words break and continue only raise their flags. Outside loops, return
  // raises the return flag with value 0, and a name starting with '.' is given back as the id
  // itself.
  if (vscript->loop_depth > 0) {
    if (strcmp(name, "break") == 0) {
      vscript->breaked = 1;
      return RET_OK;
    }
    if (strcmp(name, "continue") == 0) {
      vscript->continued = 1;
      return RET_OK;
    }
  } else {
    if (strcmp(name, "return") == 0) {
      vscript->returned = 1;
      value_set_int32(v, 0);
      return RET_OK;
    }
    if (name[0] == '.') return value_copy(v, id);
  }
  ret_t ret = vscript_get_var(vscript, name, v);
  if (ret == RET_OK) return RET_OK;
  // A missing name starting with '$' fails quietly: v is emptied and no error is recorded.
  if (name[0] == '$') {
    value_reset(v);
    return ret;
  }
  // snprintf cuts the message to MAX_VAR_MESSAGE characters. After the 14 characters of "not found
  // var ", at most 112 of the name remain.
  char message[MAX_VAR_MESSAGE + 1];
  snprintf(message, sizeof(message), "not found var %s", name);
  vscript_set_error(vscript, RET_NOT_FOUND, "get_var", message);
  // The missing name itself becomes the value, as a string.
  value_set_str(v, name);
  return ret;
}

ret_t eval_id(vscript_t* vscript, vscript_func_call_t* call, uint32_t i, value_t* v) {
  const value_t* id = call->args.args + i;
  // For a call that takes a name, the first argument is passed as the id itself, not read as a
  // variable.
  if (i == 0 && call->takes_name) return value_copy(v, id);
  int32_t slot = id->value.id.index;
  // A non-negative index means a local slot. Any path after suboffset is read as a property of the
  // object that local holds.
  if (slot >= 0) return vscript_get_local(vscript, slot, vscript_id_path(id), v);
  return read_var_by_id(vscript, id, v);
}

vscript_local_t* grow_locals(vscript_locals_t* locals) {
  // Capacity grows 0→4→12→28. Pointers into the old items are invalid once this returns.
  uint32_t capacity = locals->capacity * 2 + 4;
  auto* items = (vscript_local_t*)ve_mem_calloc(capacity, sizeof(vscript_local_t), __func__,
                                                __LINE__);
  return_value_if_fail(items != NULL, NULL);
  if (locals->size > 0) memcpy(items, locals->items, locals->size * sizeof(vscript_local_t));
  // The old array is freed only when it is on the heap. Storage given to vscript_locals_init
  // belongs to the caller.
  if (locals->on_heap) ve_mem_free(locals->items);
  locals->items = items;
  locals->capacity = capacity;
  locals->on_heap = true;
  return items;
}

vscript_local_t* append_local(vscript_locals_t* locals, const char* name) {
  if (locals->size == locals->capacity && grow_locals(locals) == NULL) return NULL;
  vscript_local_t* local = locals->items + locals->size++;
  memset(local, 0, sizeof(*local));
  // The name pointer is kept, not copied, so the string must outlive the local.
  local->name = name;
  return local;
}

// Replaces the local's value; the new value is copied before the old one goes, because it may
// point into it.
ret_t store_local(vscript_local_t* local, value_t* v, bool take) {
  // A value without payload is stored through vscript_copy_borrowed after the old value is
  // released.
  if (!vscript_has_payload(v)) {
    release(&local->value);
    vscript_copy_borrowed(&local->value, v);
    return RET_OK;
  }
  value_t copy;
  // With take, ownership moves: v stops owning its payload, so the caller's later release cannot
  // free what the local now holds.
  if (take && v->owns_payload) {
    copy = *v;
    v->owns_payload = 0;
  } else {
    ret_t ret = value_deep_copy(&copy, v);
    // If the deep copy fails, the local keeps its old value.
    if (ret != RET_OK) return ret;
  }
  release(&local->value);
  local->value = copy;
  return RET_OK;
}

vscript_local_t* local_at(vscript_t* vscript, int32_t slot) {
  // Negative or past-the-end slots give NULL, so every caller can bail out on a stale index.
  if (slot < 0 || (uint32_t)slot >= vscript->locals.size) return NULL;
  return vscript->locals.items + slot;
}

}  // namespace

/* locals */

void vscript_locals_init(vscript_locals_t* locals, vscript_local_t* storage, uint32_t capacity) {
  locals->size = 0;
  // With no storage the capacity is 0, so the first append moves the locals onto the heap.
  locals->capacity = storage != NULL ? capacity : 0;
  locals->items = storage;
  locals->on_heap = false;
}

ret_t vscript_locals_prepare(vscript_locals_t* locals, darray_t* names) {
  // One local per name, in order, so slot i matches names->elms[i]. Parsed slot indices depend on
  // this. On OOM, the locals already added stay.
  for (uint32_t i = 0; i < names->size; i++) {
    return_value_if_fail(append_local(locals, (const char*)names->elms[i]) != NULL, RET_OOM);
  }
  return RET_OK;
}

void vscript_locals_deinit(vscript_locals_t* locals) {
  for (uint32_t i = 0; i < locals->size; i++) release(&locals->items[i].value);
  if (locals->on_heap) ve_mem_free(locals->items);
  // Zeroing leaves size 0 and on_heap false, so a second deinit does nothing.
  memset(locals, 0, sizeof(*locals));
}

int32_t vscript_locals_find(vscript_locals_t* locals, const char* name) {
  for (uint32_t i = 0; i < locals->size; i++) {
    // The first match wins; -1 means no local has that name.
    if (strcmp(locals->items[i].name, name) == 0) return (int32_t)i;
  }
  return -1;
}

const char* vscript_id_path(const value_t* id) {
  // A suboffset of 0 means the id has no path. Otherwise the path is the id text from suboffset
  // on.
  if (id->type != VALUE_TYPE_ID || id->value.id.suboffset == 0) return NULL;
  return id->value.id.id + id->value.id.suboffset;
}

ret_t vscript_declare_local(vscript_t* vscript, const value_t* id, const value_t* v) {
  const char* name = value_id(id);
  return_value_if_fail(name != NULL && v != NULL, RET_BAD_PARAMS);
  // The slot stored in the id is trusted only if that local still has the same name. Otherwise the
  // local is found by name, or appended if none exists.
  vscript_local_t* local = local_at(vscript, id->value.id.index);
  if (local == NULL || strcmp(local->name, name) != 0) {
    int32_t slot = vscript_locals_find(&vscript->locals, name);
    local = slot >= 0 ? vscript->locals.items + slot : append_local(&vscript->locals, name);
    return_value_if_fail(local != NULL, RET_OOM);
  }
  // A second declaration records "duplicated var name." but still stores the new value.
  if (local->declared) vscript_set_error(vscript, RET_FAIL, "<>", "duplicated var name.");
  local->declared = true;
  return store_local(local, (value_t*)v, false);
}

ret_t vscript_set_local(vscript_t* vscript, int32_t slot, const char* path, const value_t* v) {
  vscript_local_t* local = local_at(vscript, slot);
  return_value_if_fail(local != NULL && v != NULL, RET_FAIL);
  if (path == NULL) return store_local(local, (value_t*)v, false);
  ve_object_t* obj = value_object(&local->value);
  // Setting through a path needs the local to hold an object; otherwise RET_BAD_PARAMS.
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  return ve_object_set_prop(obj, path, v);
}

ret_t vscript_set_local_take(vscript_t* vscript, int32_t slot, value_t* v) {
  vscript_local_t* local = local_at(vscript, slot);
  return_value_if_fail(local != NULL && v != NULL, RET_FAIL);
  return store_local(local, v, true);
}

ret_t vscript_get_local(vscript_t* vscript, int32_t slot, const char* path, value_t* v) {
  vscript_local_t* local = local_at(vscript, slot);
  return_value_if_fail(local != NULL, RET_FAIL);
  if (path == NULL) return value_copy(v, &local->value);
  ve_object_t* obj = value_object(&local->value);
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  return ve_object_get_prop(obj, path, v);
}

/* variables by name */

ret_t vscript_get_var(vscript_t* vscript, const char* name, value_t* v) {
  return_value_if_fail(vscript != NULL && v != NULL, RET_BAD_PARAMS);
  // v is made an empty string first, so every failure below still leaves it defined.
  value_set_str(v, NULL);
  return_value_if_fail(name != NULL, RET_BAD_PARAMS);
  if (strncmp(name, RET_PREFIX, sizeof(RET_PREFIX) - 1) == 0) {
    const char* code = name + sizeof(RET_PREFIX) - 1;
    for (const ret_name_t* r = ret_names; r->name != NULL; r++) {
      if (strcmp(r->name, code) == 0) {
        value_set_int32(v, r->value);
        return RET_OK;
      }
    }
    // An unknown "RET_" name gives the value RET_FAIL, with RET_NOT_FOUND as the status.
    value_set_int32(v, RET_FAIL);
    return RET_NOT_FOUND;
  }
  // One leading '$' is dropped before the global/context lookup.
  if (name[0] == '$') name++;
  if (strncmp(name, GLOBAL_PREFIX, sizeof(GLOBAL_PREFIX) - 1) == 0) {
    return ve_object_get_prop(vscript_get_global_object(), name + sizeof(GLOBAL_PREFIX) - 1, v);
  }
  return ve_object_get_prop(vscript->obj, name, v);
}

ret_t vscript_set_var(vscript_t* vscript, const char* name, const value_t* v) {
  return_value_if_fail(vscript != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  const vscript_hooks_t* hooks = vscript_get_hooks(vscript);
  // A set_var hook decides first. Only RET_NOT_IMPL passes the name on to the global or context
  // object.
  if (hooks != NULL && hooks->set_var != NULL) {
    ret_t ret = hooks->set_var(vscript, name, v);
    if (ret != RET_NOT_IMPL) return ret;
  }
  if (strncmp(name, GLOBAL_PREFIX, sizeof(GLOBAL_PREFIX) - 1) == 0) {
    return ve_object_set_prop(vscript_get_global_object(), name + sizeof(GLOBAL_PREFIX) - 1, v);
  }
  return ve_object_set_prop(vscript->obj, name, v);
}

ret_t vscript_set_var_by_id(vscript_t* vscript, const value_t* id, const value_t* v) {
  // An id with a local slot is stored there, with its optional path. Any other id or string is set
  // by name.
  if (id->type == VALUE_TYPE_ID && id->value.id.index >= 0) {
    return vscript_set_local(vscript, id->value.id.index, vscript_id_path(id), v);
  }
  const char* name = id->type == VALUE_TYPE_ID ? value_id(id) : value_str(id);
  return_value_if_fail(name != NULL, RET_BAD_PARAMS);
  return vscript_set_var(vscript, name, v);
}

/* running */

ret_t vscript_eval_arg(vscript_t* vscript, vscript_func_call_t* call, uint32_t i, value_t* v) {
  return_value_if_fail(vscript != NULL && call != NULL && v != NULL, RET_BAD_PARAMS);
  return_value_if_fail(i < call->args.size, RET_BAD_PARAMS);
  // v is emptied first so every branch starts from a defined value.
  value_set_str(v, NULL);
  const value_t* src = call->args.args + i;
  switch (src->type) {
    case VALUE_TYPE_ID:
      return eval_id(vscript, call, i, v);
    case VALUE_TYPE_FUNC: {
      auto* nested = (vscript_func_call_t*)src->value.func.data;
      // The nested call's status is dropped. An error inside shows only through the flags and the
      // recorded error.
      vscript_exec_func(vscript, nested->func_name, nested, v);
      return RET_OK;
    }
    default:
      return value_copy(v, src);
  }
}

ret_t vscript_exec_func(vscript_t* vscript, const char* name, vscript_func_call_t* call,
                        value_t* result) {
  return_value_if_fail(vscript != NULL && call != NULL && result != NULL, RET_BAD_PARAMS);
  const vscript_hooks_t* hooks = vscript_get_hooks(vscript);
  if (hooks != NULL && hooks->exec_func != NULL) {
    ret_t ret = hooks->exec_func(vscript, name, call, result);
    if (ret != RET_NOT_IMPL) return ret;
  }
  // The first call found at the limit records the error and starts unwinding. From then on every
  // call on this thread, in any script, raises returned and fails without running, until the
  // outermost vscript_exec ends it.
  if (s_exec_depth >= MAX_EXEC_DEPTH && !s_unwinding) {
    vscript->curr = call;
    vscript_set_error(vscript, RET_FAIL, TOO_DEEP_FUNC, TOO_DEEP_MESSAGE);
    s_unwinding = true;
    s_unwound_by = vscript;
  }
  if (s_unwinding) {
    vscript->returned = 1;
    return RET_FAIL;
  }
  // A hook sees every call, nested ones too, so the shortcut is only taken without one.
  bool hooked = hooks != NULL && hooks->exec_func != NULL;
  // Fast math runs only without an exec_func hook. If it declines, the call runs normally.
  if (call->fast != FAST_NONE && !hooked && vscript_exec_fast_math(vscript, call, result)) {
    return RET_OK;
  }
  s_exec_depth++;
  ret_t ret = exec_call(vscript, call, result);
  s_exec_depth--;
  // Raising returned after the call makes every enclosing level stop as well.
  if (s_unwinding) vscript->returned = 1;
  return ret;
}

ret_t vscript_exec(vscript_t* vscript, value_t* result) {
  return_value_if_fail(vscript != NULL && result != NULL, RET_FAIL);
  const vscript_hooks_t* hooks = vscript_get_hooks(vscript);
  if (hooks != NULL && hooks->before_exec != NULL) hooks->before_exec(vscript);
  value_set_str(result, NULL);
  // The caller's locals are set aside, so a nested run such as eval gets its own slots and hands
  // the caller's back unchanged.
  vscript_locals_t outer = vscript->locals;
  vscript_locals_init(&vscript->locals, NULL, 0);
  vscript_locals_prepare(&vscript->locals, &vscript->symbols);
  for (vscript_func_call_t* call = vscript->first; call != NULL; call = call->next) {
    // An empty node, with no function and no name, ends the list.
    if (call->func == NULL && call->name == NULL) break;
    release(result);
    ret_t ret = vscript_exec_func(vscript, call->func_name, call, result);
    if (ret != RET_OK) break;
    if (vscript->returned) break;
  }
  if (hooks != NULL && hooks->after_exec != NULL) hooks->after_exec(vscript);
  vscript_locals_deinit(&vscript->locals);
  vscript->locals = outer;
  // Flags are cleared so the next run starts clean.
  vscript->breaked = vscript->continued = vscript->returned = 0;
  vscript->loop_depth = 0;
  // Only the outermost run, at depth 0, ends the unwinding. If another script recorded the error,
  // this one records it too.
  if (s_unwinding && s_exec_depth == 0) {
    s_unwinding = false;
    if (s_unwound_by != vscript) vscript_set_error(vscript, RET_FAIL, TOO_DEEP_FUNC, TOO_DEEP_MESSAGE);
    s_unwound_by = NULL;
  }
  return RET_OK;
}
