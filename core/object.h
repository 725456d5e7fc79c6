#pragma once
// Reference-counted objects with named properties. A kind is one constant class record plus an
// instance record that begins with ve_object_t; the functions here check their arguments,
// dispatch to the record's slots and send the events that surround changes and commands.
#include "core/emitter.h"
#include "core/str.h"
#include "core/utils.h"
#include "core/value.h"

typedef struct _ve_object_t ve_object_t;

typedef ret_t (*object_on_destroy_t)(ve_object_t* obj);
typedef int (*object_compare_t)(ve_object_t* obj, ve_object_t* other);
typedef ret_t (*object_get_prop_t)(ve_object_t* obj, const char* name, value_t* v);
typedef ret_t (*object_set_prop_t)(ve_object_t* obj, const char* name, const value_t* v);
typedef ret_t (*object_remove_prop_t)(ve_object_t* obj, const char* name);
// visit (ctx, const named_value_t*) answers OK to go on.
typedef ret_t (*object_foreach_prop_t)(ve_object_t* obj, ve_visit_t visit, void* ctx);
typedef bool (*object_can_exec_t)(ve_object_t* obj, const char* name, const char* args);
typedef ret_t (*object_exec_t)(ve_object_t* obj, const char* name, const char* args);
typedef ve_object_t* (*object_clone_t)(ve_object_t* obj);

// Bit of object_vtable_t.size that marks a collection (indexed items); the low 28 bits hold the
// instance size.
#define OBJECT_SIZE_COLLECTION (1u << 28)
#define OBJECT_SIZE_MASK (OBJECT_SIZE_COLLECTION - 1)

typedef struct _object_vtable_t {
  const char* type;
  const char* desc;
  uint32_t size;
  object_on_destroy_t on_destroy;
  object_compare_t compare;
  object_get_prop_t get_prop;
  object_set_prop_t set_prop;
  object_remove_prop_t remove_prop;
  object_foreach_prop_t foreach_prop;
  object_can_exec_t can_exec;
  object_exec_t exec;
  object_clone_t clone;
} object_vtable_t;

// Bit of ve_object_t.flags: the properties are being visited (changes answer BUSY).
#define OBJECT_FLAG_VISITING 1u

struct _ve_object_t {
  emitter_t emitter;  // first: an object is its own emitter
  int32_t ref_count;
  char* name;
  uint32_t flags;
  const object_vtable_t* vt;
};

#define VE_OBJECT(obj) ((ve_object_t*)(obj))

// Creation and identity.
ve_object_t* ve_object_create(const object_vtable_t* vt);
// extra_size bytes follow the instance, for a kind's variable-length data.
ve_object_t* ve_object_create_ex(const object_vtable_t* vt, uint32_t extra_size);
ve_object_t* ve_object_ref(ve_object_t* obj);
ret_t ve_object_unref(ve_object_t* obj);
const char* ve_object_get_type(ve_object_t* obj);
const char* ve_object_get_desc(ve_object_t* obj);
uint32_t ve_object_get_size(ve_object_t* obj);
bool ve_object_is_collection(ve_object_t* obj);
ret_t ve_object_set_name(ve_object_t* obj, const char* name);
int ve_object_compare(ve_object_t* obj, ve_object_t* other);
ve_object_t* ve_object_clone(ve_object_t* obj);

// Properties by plain name. Values read are borrowed from the object; set stores deep copies.
ret_t ve_object_get_prop(ve_object_t* obj, const char* name, value_t* v);
ret_t ve_object_set_prop(ve_object_t* obj, const char* name, const value_t* v);
ret_t ve_object_remove_prop(ve_object_t* obj, const char* name);
ret_t ve_object_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx);
bool ve_object_has_prop(ve_object_t* obj, const char* name);
ret_t ve_object_copy_prop(ve_object_t* obj, ve_object_t* src, const char* name);
ret_t ve_object_copy_props(ve_object_t* obj, ve_object_t* src, bool overwrite);

// Typed accessors: a getter answers defval when the property cannot be read.
const char* ve_object_get_prop_str(ve_object_t* obj, const char* name);
void* ve_object_get_prop_pointer(ve_object_t* obj, const char* name);
ve_object_t* ve_object_get_prop_object(ve_object_t* obj, const char* name);
bool ve_object_get_prop_bool(ve_object_t* obj, const char* name, bool defval);
int32_t ve_object_get_prop_int(ve_object_t* obj, const char* name, int32_t defval);
int8_t ve_object_get_prop_int8(ve_object_t* obj, const char* name, int8_t defval);
uint8_t ve_object_get_prop_uint8(ve_object_t* obj, const char* name, uint8_t defval);
int16_t ve_object_get_prop_int16(ve_object_t* obj, const char* name, int16_t defval);
uint16_t ve_object_get_prop_uint16(ve_object_t* obj, const char* name, uint16_t defval);
int32_t ve_object_get_prop_int32(ve_object_t* obj, const char* name, int32_t defval);
uint32_t ve_object_get_prop_uint32(ve_object_t* obj, const char* name, uint32_t defval);
int64_t ve_object_get_prop_int64(ve_object_t* obj, const char* name, int64_t defval);
uint64_t ve_object_get_prop_uint64(ve_object_t* obj, const char* name, uint64_t defval);
float ve_object_get_prop_float(ve_object_t* obj, const char* name, float defval);
double ve_object_get_prop_double(ve_object_t* obj, const char* name, double defval);

ret_t ve_object_set_prop_str(ve_object_t* obj, const char* name, const char* value);
ret_t ve_object_set_prop_pointer(ve_object_t* obj, const char* name, void* value);
// The object keeps a counted reference to value; destroy runs when the last one goes (at once
// when the object kept none).
ret_t ve_object_set_prop_pointer_ex(ve_object_t* obj, const char* name, void* value,
                                    ve_destroy_t destroy);
ret_t ve_object_set_prop_object(ve_object_t* obj, const char* name, ve_object_t* value);
ret_t ve_object_set_prop_bool(ve_object_t* obj, const char* name, bool value);
ret_t ve_object_set_prop_int(ve_object_t* obj, const char* name, int32_t value);
ret_t ve_object_set_prop_int8(ve_object_t* obj, const char* name, int8_t value);
ret_t ve_object_set_prop_uint8(ve_object_t* obj, const char* name, uint8_t value);
ret_t ve_object_set_prop_int16(ve_object_t* obj, const char* name, int16_t value);
ret_t ve_object_set_prop_uint16(ve_object_t* obj, const char* name, uint16_t value);
ret_t ve_object_set_prop_int32(ve_object_t* obj, const char* name, int32_t value);
ret_t ve_object_set_prop_uint32(ve_object_t* obj, const char* name, uint32_t value);
ret_t ve_object_set_prop_int64(ve_object_t* obj, const char* name, int64_t value);
ret_t ve_object_set_prop_uint64(ve_object_t* obj, const char* name, uint64_t value);
ret_t ve_object_set_prop_float(ve_object_t* obj, const char* name, float value);
ret_t ve_object_set_prop_double(ve_object_t* obj, const char* name, double value);

// Commands and notification.
ret_t ve_object_exec(ve_object_t* obj, const char* name, const char* args);
bool ve_object_can_exec(ve_object_t* obj, const char* name, const char* args);
ret_t ve_object_notify_changed(ve_object_t* obj);

// The script engine lives above the core; it installs its evaluator when it starts. The
// evaluator answers BAD_PARAMS when no script can be made, the run's own failure when the run
// fails (result left untouched), and OK with a deep copy of the script's value in result.
typedef ret_t (*ve_object_script_eval_t)(ve_object_t* obj, const char* expr, value_t* result);
ret_t ve_object_set_script_eval(ve_object_script_eval_t eval);
// Evaluates an expression whose variables are the object's properties; NOT_IMPL until an
// evaluator is installed.
ret_t ve_object_eval(ve_object_t* obj, const char* expr, value_t* result);

// Access by dotted path: every part but the last names an object-valued property.
ret_t ve_object_get_prop_by_path(ve_object_t* obj, const char* path, value_t* v);
bool ve_object_has_prop_by_path(ve_object_t* obj, const char* path);
const char* ve_object_get_prop_str_by_path(ve_object_t* obj, const char* path);
void* ve_object_get_prop_pointer_by_path(ve_object_t* obj, const char* path);
ve_object_t* ve_object_get_prop_object_by_path(ve_object_t* obj, const char* path);
int32_t ve_object_get_prop_int_by_path(ve_object_t* obj, const char* path, int32_t defval);
bool ve_object_get_prop_bool_by_path(ve_object_t* obj, const char* path, bool defval);
float ve_object_get_prop_float_by_path(ve_object_t* obj, const char* path, float defval);

ret_t ve_object_set_prop_by_path(ve_object_t* obj, const char* path, const value_t* v);
ret_t ve_object_set_prop_str_by_path(ve_object_t* obj, const char* path, const char* value);
ret_t ve_object_set_prop_pointer_by_path(ve_object_t* obj, const char* path, void* value);
ret_t ve_object_set_prop_object_by_path(ve_object_t* obj, const char* path, ve_object_t* value);
ret_t ve_object_set_prop_int_by_path(ve_object_t* obj, const char* path, int32_t value);
ret_t ve_object_set_prop_bool_by_path(ve_object_t* obj, const char* path, bool value);
ret_t ve_object_set_prop_float_by_path(ve_object_t* obj, const char* path, float value);
bool ve_object_can_exec_by_path(ve_object_t* obj, const char* path, const char* args);
ret_t ve_object_exec_by_path(ve_object_t* obj, const char* path, const char* args);

// For kinds that pass a path on: the object named by the part before the first dot, with the
// text after that dot in rest; NULL when there is no dot, the part is 63 characters or longer,
// or it is not an object-valued property.
ve_object_t* ve_object_get_child_object(ve_object_t* obj, const char* path, const char** rest);

// Appends an object notation of the properties; one_line leaves out line breaks and indents.
ret_t ve_object_to_json(ve_object_t* obj, str_t* str, uint32_t indent, uint32_t level,
                        bool one_line);
