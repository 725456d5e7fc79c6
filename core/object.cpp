/*
 * Implements the generic object: allocation from a class record, reference counting, property
 * access routed through the record's slots, and the events around property changes and commands.
 * Instances are allocated zeroed, sized from the record's size field with the collection bit
 * masked off, plus optional extra bytes. While foreach_prop runs on an object, a flag makes set,
 * remove, unref and a nested foreach answer RET_BUSY. Path functions copy the path into a bounded
 * stack buffer, cut it at the dots and walk object-valued properties one part at a time. Script
 * evaluation goes through one process-wide function pointer installed from outside.
 */
#include "core/object.h"

#include "core/event.h"
#include "core/mem.h"
#include "core/named_value.h"
#include "core/utils.h"

namespace {

// Longest dotted path the path functions accept; they cut a local copy at the dots.
const uint32_t MAX_PATH_LEN = 260;
// A path part that names a child object is shorter than this.
const uint32_t MAX_CHILD_NAME_LEN = 63;

// One slot for the whole process; each later ve_object_set_script_eval replaces the earlier
// evaluator.
ve_object_script_eval_t s_script_eval = NULL;

bool is_alive(const ve_object_t* obj) {
  // A count of 0 still passes this test, while unref demands a count above 0.
  return obj != NULL && obj->vt != NULL && obj->ref_count >= 0;
}

bool is_visiting(const ve_object_t* obj) { return (obj->flags & OBJECT_FLAG_VISITING) != 0; }

// Drops the collection bit: a size of OBJECT_SIZE_COLLECTION | 48 gives 48.
uint32_t instance_size(const object_vtable_t* vt) { return vt->size & OBJECT_SIZE_MASK; }

ve_object_t* object_alloc(const object_vtable_t* vt, uint32_t extra_size, const char* func) {
  // The instance must at least hold the base fields, which are written below.
  return_value_if_fail(vt != NULL && instance_size(vt) >= sizeof(ve_object_t), NULL);
  uint32_t size = instance_size(vt);
  // Overflow guard: with an instance size of 48, any extra_size above UINT32_MAX - 48 is refused
  // instead of wrapping.
  return_value_if_fail(extra_size <= UINT32_MAX - size, NULL);
  size += extra_size;

  ve_object_t* obj = (ve_object_t*)ve_mem_alloc(size, func, __LINE__);
  return_value_if_fail(obj != NULL, NULL);
  // The extra bytes are zeroed as well; name starts NULL and flags 0.
  memset((void*)obj, 0, size);
  obj->vt = vt;
  // The creator holds the first reference.
  obj->ref_count = 1;
  emitter_init(&obj->emitter);
  return obj;
}

// Events are built only when someone listens: set and get stay free of clock reads and stores.
bool has_listeners(ve_object_t* obj) { return obj->emitter.items != NULL; }

ret_t dispatch(ve_object_t* obj, event_t* e) { return emitter_dispatch(&obj->emitter, e); }

ret_t dispatch_prop_change(ve_object_t* obj, int32_t type, const char* name, const value_t* v) {
  prop_change_event_t e;
  prop_change_event_init(&e, type, name, (value_t*)v);
  return dispatch(obj, (event_t*)&e);
}

ret_t object_destroy(ve_object_t* obj) {
  // Listeners get EVT_DESTROY first, while the kind's fields are intact and the count is still 1.
  event_t e = event_init(EVT_DESTROY, obj);
  dispatch(obj, &e);
  ret_t ret = obj->vt->on_destroy != NULL ? obj->vt->on_destroy(obj) : RET_OK;
  // The emitter is torn down only after on_destroy, so the kind may still dispatch events during
  // its own cleanup.
  emitter_deinit(&obj->emitter);
  ve_mem_free(obj->name);
  // The size argument reads vt before memset clears it; only the instance part is zeroed, not the
  // extra bytes.
  memset((void*)obj, 0, instance_size(obj->vt));
  ve_mem_free(obj);
  return ret;
}

// Copies path into buf (MAX_PATH_LEN + 1 bytes); false when it is too long.
bool copy_path(char* buf, const char* path) {
  // Reading stops at MAX_PATH_LEN + 1 bytes, so a 260-character path is accepted and a longer one
  // is refused after at most 261 bytes.
  uint32_t len = ve_strnlen(path, MAX_PATH_LEN + 1);
  return_value_if_fail(len <= MAX_PATH_LEN, false);
  memcpy(buf, path, len);
  buf[len] = '\0';
  return true;
}

// Walks a writable dotted path; the parts are cut in place.
ret_t walk_path(ve_object_t* obj, char* path, value_t* v) {
  char* part = path;
  for (;;) {
    // For "a.b.c", this reads a from obj, then b from a, then c from b; c's value is the result.
    char* dot = strchr(part, '.');
    if (dot != NULL) *dot = '\0';
    // Any failed lookup, whatever its cause, is reported as RET_NOT_FOUND.
    return_value_if_fail(ve_object_get_prop(obj, part, v) == RET_OK, RET_NOT_FOUND);
    if (dot == NULL) return RET_OK;
    obj = value_object(v);
    // A middle part whose value is not an object stops the walk with RET_BAD_PARAMS.
    return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
    part = dot + 1;
  }
}

// Splits path at its last dot into the object named by the prefix and the last part. Without
// a dot the object is obj itself.
ret_t resolve_parent(ve_object_t* obj, const char* path, ve_object_t** parent, const char** last) {
  // The last dot splits "a.b.c" into the prefix "a.b", which is walked, and the last part "c".
  const char* dot = strrchr(path, '.');
  if (dot == NULL) {
    *parent = obj;
    *last = path;
    return RET_OK;
  }
  char prefix[MAX_PATH_LEN + 1];
  uint32_t len = (uint32_t)(dot - path);
  // The prefix is at most the path length minus one, yet it is checked against the buffer because
  // the path itself was never limited here.
  return_value_if_fail(len <= MAX_PATH_LEN, RET_BAD_PARAMS);
  memcpy(prefix, path, len);
  prefix[len] = '\0';

  value_t v;
  value_set_str(&v, NULL);
  ret_t ret = walk_path(obj, prefix, &v);
  return_value_if_fail(ret == RET_OK, ret);
  *parent = value_object(&v);
  *last = dot + 1;
  // walk_path does not check the type of the final prefix part, so a prefix naming a non-object is
  // caught here.
  return *parent != NULL ? RET_OK : RET_BAD_PARAMS;
}

typedef struct _copy_props_ctx_t {
  ve_object_t* obj;
  bool overwrite;
} copy_props_ctx_t;

ret_t copy_props_visit(void* ctx, const void* data) {
  copy_props_ctx_t* c = (copy_props_ctx_t*)ctx;
  const named_value_t* nv = (const named_value_t*)data;
  // Without overwrite, names already present on the target keep their values.
  if (c->overwrite || !ve_object_has_prop(c->obj, nv->name)) {
    ve_object_set_prop(c->obj, nv->name, &nv->value);
  }
  // A failed set is ignored so the remaining properties are still copied.
  return RET_OK;
}

}  // namespace

/* Creation and identity */

ve_object_t* ve_object_create(const object_vtable_t* vt) {
  return object_alloc(vt, 0, "ve_object_create");
}

ve_object_t* ve_object_create_ex(const object_vtable_t* vt, uint32_t extra_size) {
  return object_alloc(vt, extra_size, "ve_object_create_ex");
}

ve_object_t* ve_object_ref(ve_object_t* obj) {
  return_value_if_fail(is_alive(obj), NULL);
  // The count is raised without any upper bound check.
  obj->ref_count++;
  return obj;
}

ret_t ve_object_unref(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt != NULL && obj->ref_count > 0, RET_BAD_PARAMS);
  // Refusing while visiting keeps a visitor from destroying the object under its own foreach.
  return_value_if_fail(!is_visiting(obj), RET_BUSY);
  // The count stays at 1 while destroying, so EVT_DESTROY handlers see a live object.
  if (obj->ref_count == 1) return object_destroy(obj);
  obj->ref_count--;
  return RET_OK;
}

const char* ve_object_get_type(ve_object_t* obj) {
  return obj != NULL && obj->vt != NULL ? obj->vt->type : NULL;
}

const char* ve_object_get_desc(ve_object_t* obj) {
  return obj != NULL && obj->vt != NULL ? obj->vt->desc : NULL;
}

uint32_t ve_object_get_size(ve_object_t* obj) {
  return obj != NULL && obj->vt != NULL ? instance_size(obj->vt) : 0;
}

bool ve_object_is_collection(ve_object_t* obj) {
  return obj != NULL && obj->vt != NULL && (obj->vt->size & OBJECT_SIZE_COLLECTION) != 0;
}

ret_t ve_object_set_name(ve_object_t* obj, const char* name) {
  return_value_if_fail(obj != NULL && obj->vt != NULL, RET_BAD_PARAMS);
  // The same pointer, including both NULL, changes nothing.
  if (name == obj->name) return RET_OK;
  obj->name = ve_str_copy(obj->name, name);
  // A missing or differing copy of a non-NULL name is reported as RET_OOM.
  return_value_if_fail(name == NULL || (obj->name != NULL && strcmp(obj->name, name) == 0),
                       RET_OOM);
  return RET_OK;
}

int ve_object_compare(ve_object_t* obj, ve_object_t* other) {
  return_value_if_fail(is_alive(obj) && is_alive(other), -1);
  // A kind without compare answers -1, the same as for invalid arguments.
  return_value_if_fail(obj->vt->compare != NULL, -1);
  return obj->vt->compare(obj, other);
}

ve_object_t* ve_object_clone(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt != NULL && obj->vt->clone != NULL, NULL);
  return obj->vt->clone(obj);
}

/* Properties by plain name */

ret_t ve_object_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  return_value_if_fail(obj != NULL && obj->vt != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // v is cleared before the slot runs, so a failed or missing lookup still leaves a defined empty
  // value.
  value_set_str(v, NULL);
  return_value_if_fail(obj->vt->get_prop != NULL, RET_NOT_FOUND);
  return obj->vt->get_prop(obj, name, v);
}

ret_t ve_object_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  return_value_if_fail(is_alive(obj) && name != NULL && v != NULL, RET_BAD_PARAMS);
  return_value_if_fail(!is_visiting(obj), RET_BUSY);
  return_value_if_fail(obj->vt->set_prop != NULL, RET_NOT_FOUND);

  // Listeners are checked once, so without any the set path builds no events.
  bool notify = has_listeners(obj);
  // The result of will-change is ignored: its handlers cannot stop the change.
  if (notify) dispatch_prop_change(obj, EVT_PROP_WILL_CHANGE, name, v);
  ret_t ret = obj->vt->set_prop(obj, name, v);
  // A handler of the first event may have subscribed the second one.
  if (ret == RET_OK && (notify || has_listeners(obj))) {
    dispatch_prop_change(obj, EVT_PROP_CHANGED, name, v);
  }
  return ret;
}

ret_t ve_object_remove_prop(ve_object_t* obj, const char* name) {
  return_value_if_fail(is_alive(obj) && name != NULL, RET_BAD_PARAMS);
  return_value_if_fail(!is_visiting(obj), RET_BUSY);
  return_value_if_fail(obj->vt->remove_prop != NULL, RET_NOT_FOUND);
  return obj->vt->remove_prop(obj, name);
}

ret_t ve_object_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  return_value_if_fail(is_alive(obj) && visit != NULL, RET_BAD_PARAMS);
  return_value_if_fail(!is_visiting(obj), RET_BUSY);
  return_value_if_fail(obj->vt->foreach_prop != NULL, RET_NOT_IMPL);
  // The flag is cleared right after the slot returns, with no early exit in between, so it is
  // cleared whatever the slot answers.
  obj->flags |= OBJECT_FLAG_VISITING;
  ret_t ret = obj->vt->foreach_prop(obj, visit, ctx);
  obj->flags &= ~OBJECT_FLAG_VISITING;
  return ret;
}

bool ve_object_has_prop(ve_object_t* obj, const char* name) {
  value_t v;
  bool found = ve_object_get_prop(obj, name, &v) == RET_OK;
  if (found) value_reset(&v);
  return found;
}

ret_t ve_object_copy_prop(ve_object_t* obj, ve_object_t* src, const char* name) {
  return_value_if_fail(is_alive(obj) && is_alive(src) && name != NULL, RET_BAD_PARAMS);
  value_t v;
  // Every read failure is reported as RET_FAIL.
  return_value_if_fail(ve_object_get_prop(src, name, &v) == RET_OK, RET_FAIL);
  ret_t ret = ve_object_set_prop(obj, name, &v);
  value_reset(&v);
  return ret;
}

ret_t ve_object_copy_props(ve_object_t* obj, ve_object_t* src, bool overwrite) {
  return_value_if_fail(obj != NULL && src != NULL, RET_BAD_PARAMS);
  copy_props_ctx_t ctx = {obj, overwrite};
  // Copying an object onto itself changes nothing: each set answers RET_BUSY while src is visited,
  // and the visitor ignores that.
  return ve_object_foreach_prop(src, copy_props_visit, &ctx);
}

/* Typed accessors */

namespace {

typedef ret_t (*prop_reader_t)(ve_object_t* obj, const char* name, value_t* v);
typedef ret_t (*prop_writer_t)(ve_object_t* obj, const char* name, const value_t* v);

// Reads a property (by name or path) and converts it; the value read is borrowed, so only
// numbers are reset.
template <typename T, typename Convert>
T read_number(prop_reader_t read, ve_object_t* obj, const char* name, T defval, Convert convert) {
  value_t v;
  return_value_if_fail(read(obj, name, &v) == RET_OK, defval);
  // The conversion's result is cast to T; a failed read answers defval with no conversion.
  T result = (T)convert(&v);
  value_reset(&v);
  return result;
}

template <typename Convert>
auto read_borrowed(prop_reader_t read, ve_object_t* obj, const char* name, Convert convert)
    -> decltype(convert(NULL)) {
  value_t v;
  // v is left as get_prop filled it, since the pointer handed back comes from it.
  return_value_if_fail(read(obj, name, &v) == RET_OK, NULL);
  return convert(&v);
}

template <typename Set>
ret_t write_with(prop_writer_t write, ve_object_t* obj, const char* name, Set set) {
  // The value starts zeroed for set to fill; after the write it is reset, because set_prop stores
  // its own copy.
  value_t v = {};
  set(&v);
  ret_t ret = write(obj, name, &v);
  value_reset(&v);
  return ret;
}

}  // namespace

const char* ve_object_get_prop_str(ve_object_t* obj, const char* name) {
  return read_borrowed(ve_object_get_prop, obj, name, value_str);
}

void* ve_object_get_prop_pointer(ve_object_t* obj, const char* name) {
  return read_borrowed(ve_object_get_prop, obj, name, value_pointer);
}

ve_object_t* ve_object_get_prop_object(ve_object_t* obj, const char* name) {
  return read_borrowed(ve_object_get_prop, obj, name, value_object);
}

// Each use defines one getter and one setter: (int, int32_t, value_int, value_set_int32) gives
// ve_object_get_prop_int and ve_object_set_prop_int.
#define VE_OBJECT_NUMBER_ACCESSORS(suffix, type, getter, setter)                                 \
  type ve_object_get_prop_##suffix(ve_object_t* obj, const char* name, type defval) {            \
    return read_number<type>(ve_object_get_prop, obj, name, defval, getter);                     \
  }                                                                                              \
  ret_t ve_object_set_prop_##suffix(ve_object_t* obj, const char* name, type value) {            \
    return write_with(ve_object_set_prop, obj, name, [value](value_t* v) { setter(v, value); }); \
  }

VE_OBJECT_NUMBER_ACCESSORS(bool, bool, value_bool, value_set_bool)
VE_OBJECT_NUMBER_ACCESSORS(int, int32_t, value_int, value_set_int32)
VE_OBJECT_NUMBER_ACCESSORS(int8, int8_t, value_int8, value_set_int8)
VE_OBJECT_NUMBER_ACCESSORS(uint8, uint8_t, value_uint8, value_set_uint8)
VE_OBJECT_NUMBER_ACCESSORS(int16, int16_t, value_int16, value_set_int16)
VE_OBJECT_NUMBER_ACCESSORS(uint16, uint16_t, value_uint16, value_set_uint16)
VE_OBJECT_NUMBER_ACCESSORS(int32, int32_t, value_int32, value_set_int32)
VE_OBJECT_NUMBER_ACCESSORS(uint32, uint32_t, value_uint32, value_set_uint32)
VE_OBJECT_NUMBER_ACCESSORS(int64, int64_t, value_int64, value_set_int64)
VE_OBJECT_NUMBER_ACCESSORS(uint64, uint64_t, value_uint64, value_set_uint64)
VE_OBJECT_NUMBER_ACCESSORS(float, float, value_float, value_set_float)
VE_OBJECT_NUMBER_ACCESSORS(double, double, value_double, value_set_double)

ret_t ve_object_set_prop_str(ve_object_t* obj, const char* name, const char* value) {
  return write_with(ve_object_set_prop, obj, name,
                    [value](value_t* v) { value_set_str(v, value); });
}

ret_t ve_object_set_prop_pointer(ve_object_t* obj, const char* name, void* value) {
  return write_with(ve_object_set_prop, obj, name,
                    [value](value_t* v) { value_set_pointer(v, value); });
}

ret_t ve_object_set_prop_pointer_ex(ve_object_t* obj, const char* name, void* value,
                                    ve_destroy_t destroy) {
  value_t v = {};
  // A NULL from value_set_pointer_ex means the reference could not be made. The reset below drops
  // this function's reference, leaving only the one the object took.
  return_value_if_fail(value_set_pointer_ex(&v, value, destroy) != NULL, RET_OOM);
  ret_t ret = ve_object_set_prop(obj, name, &v);
  value_reset(&v);
  return ret;
}

ret_t ve_object_set_prop_object(ve_object_t* obj, const char* name, ve_object_t* value) {
  return write_with(ve_object_set_prop, obj, name,
                    [value](value_t* v) { value_set_object(v, value); });
}

/* Commands and notification */

ret_t ve_object_exec(ve_object_t* obj, const char* name, const char* args) {
  return_value_if_fail(is_alive(obj) && name != NULL, RET_BAD_PARAMS);
  cmd_exec_event_t e;
  cmd_exec_event_init(&e, EVT_CMD_WILL_EXEC, name, args);
  // A will-exec handler that does not answer OK cancels the command: exec is not called, no EXECED
  // event is sent and the answer is RET_FAIL.
  return_value_if_fail(dispatch(obj, (event_t*)&e) == RET_OK, RET_FAIL);

  // A kind without exec still produces an EXECED event, carrying RET_NOT_IMPL in result.
  ret_t ret = obj->vt->exec != NULL ? obj->vt->exec(obj, name, args) : RET_NOT_IMPL;
  cmd_exec_event_init(&e, EVT_CMD_EXECED, name, args);
  e.result = ret;
  dispatch(obj, (event_t*)&e);
  return ret;
}

bool ve_object_can_exec(ve_object_t* obj, const char* name, const char* args) {
  return_value_if_fail(is_alive(obj) && name != NULL, false);
  cmd_exec_event_t e;
  cmd_exec_event_init(&e, EVT_CMD_CAN_EXEC, name, args);
  // A handler decides by setting can_exec and answering something other than OK; otherwise the
  // kind decides, and a kind without can_exec answers false.
  if (dispatch(obj, (event_t*)&e) != RET_OK) return e.can_exec;
  return obj->vt->can_exec != NULL && obj->vt->can_exec(obj, name, args);
}

ret_t ve_object_notify_changed(ve_object_t* obj) {
  return_value_if_fail(obj != NULL, RET_BAD_PARAMS);
  event_t e = event_init(EVT_PROPS_CHANGED, obj);
  return dispatch(obj, &e);
}

ret_t ve_object_set_script_eval(ve_object_script_eval_t eval) {
  s_script_eval = eval;
  return RET_OK;
}

ret_t ve_object_eval(ve_object_t* obj, const char* expr, value_t* result) {
  return_value_if_fail(obj != NULL && expr != NULL, RET_BAD_PARAMS);
  return_value_if_fail(s_script_eval != NULL, RET_NOT_IMPL);
  return s_script_eval(obj, expr, result);
}

/* Access by dotted path */

ret_t ve_object_get_prop_by_path(ve_object_t* obj, const char* path, value_t* v) {
  return_value_if_fail(obj != NULL && path != NULL && v != NULL, RET_BAD_PARAMS);
  char buf[MAX_PATH_LEN + 1];
  return_value_if_fail(copy_path(buf, path), RET_BAD_PARAMS);
  // buf is a writable local copy, so walk_path may cut it at the dots.
  return walk_path(obj, buf, v);
}

bool ve_object_has_prop_by_path(ve_object_t* obj, const char* path) {
  value_t v;
  bool found = ve_object_get_prop_by_path(obj, path, &v) == RET_OK;
  if (found) value_reset(&v);
  return found;
}

const char* ve_object_get_prop_str_by_path(ve_object_t* obj, const char* path) {
  return read_borrowed(ve_object_get_prop_by_path, obj, path, value_str);
}

void* ve_object_get_prop_pointer_by_path(ve_object_t* obj, const char* path) {
  return read_borrowed(ve_object_get_prop_by_path, obj, path, value_pointer);
}

ve_object_t* ve_object_get_prop_object_by_path(ve_object_t* obj, const char* path) {
  return read_borrowed(ve_object_get_prop_by_path, obj, path, value_object);
}

int32_t ve_object_get_prop_int_by_path(ve_object_t* obj, const char* path, int32_t defval) {
  // T is deduced from defval as int32_t.
  return read_number(ve_object_get_prop_by_path, obj, path, defval, value_int);
}

bool ve_object_get_prop_bool_by_path(ve_object_t* obj, const char* path, bool defval) {
  return read_number(ve_object_get_prop_by_path, obj, path, defval, value_bool);
}

float ve_object_get_prop_float_by_path(ve_object_t* obj, const char* path, float defval) {
  return read_number(ve_object_get_prop_by_path, obj, path, defval, value_float);
}

ret_t ve_object_set_prop_by_path(ve_object_t* obj, const char* path, const value_t* v) {
  return_value_if_fail(obj != NULL && path != NULL && v != NULL, RET_BAD_PARAMS);
  ve_object_t* parent = NULL;
  const char* last = NULL;
  ret_t ret = resolve_parent(obj, path, &parent, &last);
  return_value_if_fail(ret == RET_OK, ret);
  // The write goes through ve_object_set_prop on the parent, so the parent's events and busy check
  // apply: "a.b" sets b on the object in a.
  return ve_object_set_prop(parent, last, v);
}

ret_t ve_object_set_prop_str_by_path(ve_object_t* obj, const char* path, const char* value) {
  return write_with(ve_object_set_prop_by_path, obj, path,
                    [value](value_t* v) { value_set_str(v, value); });
}

ret_t ve_object_set_prop_pointer_by_path(ve_object_t* obj, const char* path, void* value) {
  return write_with(ve_object_set_prop_by_path, obj, path,
                    [value](value_t* v) { value_set_pointer(v, value); });
}

ret_t ve_object_set_prop_object_by_path(ve_object_t* obj, const char* path, ve_object_t* value) {
  return write_with(ve_object_set_prop_by_path, obj, path,
                    [value](value_t* v) { value_set_object(v, value); });
}

ret_t ve_object_set_prop_int_by_path(ve_object_t* obj, const char* path, int32_t value) {
  return write_with(ve_object_set_prop_by_path, obj, path,
                    [value](value_t* v) { value_set_int32(v, value); });
}

ret_t ve_object_set_prop_bool_by_path(ve_object_t* obj, const char* path, bool value) {
  return write_with(ve_object_set_prop_by_path, obj, path,
                    [value](value_t* v) { value_set_bool(v, value); });
}

ret_t ve_object_set_prop_float_by_path(ve_object_t* obj, const char* path, float value) {
  return write_with(ve_object_set_prop_by_path, obj, path,
                    [value](value_t* v) { value_set_float(v, value); });
}

bool ve_object_can_exec_by_path(ve_object_t* obj, const char* path, const char* args) {
  return_value_if_fail(obj != NULL && path != NULL, false);
  ve_object_t* parent = NULL;
  const char* last = NULL;
  return_value_if_fail(resolve_parent(obj, path, &parent, &last) == RET_OK, false);
  // "a.save" asks the object in a whether "save" can run; a path without a dot asks obj itself.
  return ve_object_can_exec(parent, last, args);
}

ret_t ve_object_exec_by_path(ve_object_t* obj, const char* path, const char* args) {
  return_value_if_fail(obj != NULL && path != NULL, RET_BAD_PARAMS);
  ve_object_t* parent = NULL;
  const char* last = NULL;
  ret_t ret = resolve_parent(obj, path, &parent, &last);
  return_value_if_fail(ret == RET_OK, ret);
  return ve_object_exec(parent, last, args);
}

ve_object_t* ve_object_get_child_object(ve_object_t* obj, const char* path, const char** rest) {
  return_value_if_fail(obj != NULL && path != NULL && rest != NULL, NULL);
  // For "child.x.y", the child is looked up under "child" and rest becomes "x.y".
  const char* dot = strchr(path, '.');
  return_value_if_fail(dot != NULL, NULL);
  uint32_t len = (uint32_t)(dot - path);
  // A part shorter than 63 characters plus its terminator fits the 63-byte buffer.
  return_value_if_fail(len < MAX_CHILD_NAME_LEN, NULL);

  char name[MAX_CHILD_NAME_LEN];
  memcpy(name, path, len);
  name[len] = '\0';
  // The typed accessor answers NULL for a missing or non-object property.
  ve_object_t* child = ve_object_get_prop_object(obj, name);
  return_value_if_fail(child != NULL, NULL);
  *rest = dot + 1;
  return child;
}

/* Text dump */

namespace {

// first decides whether a comma goes before the next property; ret carries the visitor's last
// result, since the foreach result is not used.
typedef struct _json_ctx_t {
  str_t* str;
  uint32_t indent;
  uint32_t level;
  bool one_line;
  bool first;
  ret_t ret;
} json_ctx_t;

ret_t object_to_json(ve_object_t* obj, str_t* str, uint32_t indent, uint32_t level, bool one_line,
                     bool lead);

ret_t append_indent(json_ctx_t* c, uint32_t level) {
  // With indent 2 and level 3 this adds 6 spaces; one-line mode, indent 0 and level 0 add none.
  if (c->one_line || c->indent == 0 || level == 0) return RET_OK;
  return str_append_n_chars(c->str, ' ', c->indent * level);
}

ret_t append_json_value(json_ctx_t* c, const value_t* v) {
  ve_object_t* child = value_object(v);
  if (child != NULL) {
    // A nested object opens on the line of its name; its properties go one level deeper.
    return object_to_json(child, c->str, c->indent, c->level + 1, c->one_line, false);
  }
  // A string converts to its own text; every other value is written as a quoted text too.
  char buf[64];
  return str_append_json_str(c->str, value_to_str(v, buf, sizeof(buf)));
}

ret_t json_visit(void* ctx, const void* data) {
  json_ctx_t* c = (json_ctx_t*)ctx;
  const named_value_t* nv = (const named_value_t*)data;
  ret_t ret = RET_OK;
  // Each property but the first is preceded by a comma.
  if (!c->first) ret = str_append_char(c->str, ',');
  c->first = false;
  if (ret == RET_OK && !c->one_line) ret = str_append_char(c->str, '\n');
  // Names sit one level deeper than their braces: with indent 2 and level 0, two spaces.
  if (ret == RET_OK) ret = append_indent(c, c->level + 1);
  if (ret == RET_OK) ret = str_append_json_str(c->str, nv->name);
  if (ret == RET_OK) ret = str_append(c->str, ": ");
  if (ret == RET_OK) ret = append_json_value(c, &nv->value);
  // The result is also kept in the context because object_to_json reads it instead of foreach's
  // own answer; a non-OK answer ends the visit.
  c->ret = ret;
  return ret;
}

// Multi-line with indent 2 and level 0, an object with one property a gives "{", a line with two
// spaces, "a", ": " and the value, then "}" on its own line.
ret_t object_to_json(ve_object_t* obj, str_t* str, uint32_t indent, uint32_t level, bool one_line,
                     bool lead) {
  json_ctx_t c = {str, indent, level, one_line, true, RET_OK};
  // Only the outermost call indents its opening brace; a nested object opens right after "name: ".
  ret_t ret = lead ? append_indent(&c, level) : RET_OK;
  if (ret == RET_OK) ret = str_append_char(str, '{');
  if (ret == RET_OK) {
    // When foreach fails, as for a kind without foreach_prop or an object reached again while its
    // own properties are visited, c.ret stays OK and the object is written as empty braces.
    ve_object_foreach_prop(obj, json_visit, &c);
    ret = c.ret;
  }
  // The closing line ends every multi-line dump, also one without properties.
  if (ret == RET_OK && !one_line) {
    ret = str_append_char(str, '\n');
    // The closing brace goes on its own line at the object's own level.
    if (ret == RET_OK) ret = append_indent(&c, level);
  }
  if (ret == RET_OK) ret = str_append_char(str, '}');
  return ret;
}

}  // namespace

ret_t ve_object_to_json(ve_object_t* obj, str_t* str, uint32_t indent, uint32_t level,
                        bool one_line) {
  return_value_if_fail(obj != NULL && str != NULL, RET_BAD_PARAMS);
  // The top-level dump always indents its opening brace at level.
  return object_to_json(obj, str, indent, level, one_line, true);
}
