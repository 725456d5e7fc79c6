/*
 * Stores named values in a darray kept sorted by name, so get, set and remove find a property by
 * binary search, and "[N]" reaches the property at position N in that order. When path lookup is
 * on, a dotted name is first handed to ve_object_get_child_object and the operation is forwarded
 * to that child with the remainder. Setting a new name inserts it at its sorted place, while
 * setting a known one replaces its value with a deep copy. foreach_prop lets visitors ask for
 * removal with RET_REMOVE and compacts the array only after the walk.
 */
#include "core/object_default.h"

#include "core/mem.h"
#include "core/utils.h"

namespace {

const uint32_t INITIAL_CAPACITY = 5;
// Answered with the property count before any path or lookup, so a stored property of this name
// cannot be read through get_prop.
const char* const SIZE_PROP = "#size";

ret_t props_destroy(void* data) { return named_value_destroy((named_value_t*)data); }

int props_compare(const void* element, const void* data) {
  return named_value_compare((const named_value_t*)element, (const named_value_t*)data);
}

// A plain cast relying on object_default_t starting with its ve_object_t; unlike
// object_default_cast it checks nothing.
object_default_t* self(ve_object_t* obj) { return (object_default_t*)obj; }

named_value_t* prop_at(object_default_t* o, uint32_t index) {
  return (named_value_t*)o->props.elms[index];
}

// Binary search by exact name, with strcmp called directly: the array's compare callback
// would add two calls per step on the hottest path of every property access.
int32_t find_index_by_name(object_default_t* o, const char* name) {
  int32_t lo = 0;
  int32_t hi = (int32_t)o->props.size - 1;
  // If the name is present it stays within lo..hi; e.g. for "a", "c", "e" and the name "c", the
  // first mid is 1 and hits.
  while (lo <= hi) {
    int32_t mid = lo + (hi - lo) / 2;
    const char* s = prop_at(o, mid)->name;
    int c = s != NULL ? strcmp(s, name) : -1;  // ve_strcmp's order: no name sorts first
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}

// Index of the property named name, or at position N for a name of the form [N]; -1 if none.
int32_t find_index(object_default_t* o, const char* name) {
  // The position N must lie within the property count, e.g. 0 to 2 for three properties, otherwise
  // -1; remove_prop calls find_index_by_name directly, so it takes exact names only.
  if (name[0] == '[') {
    int32_t index = ve_atoi(name + 1);
    return index >= 0 && (uint32_t)index < o->props.size ? index : -1;
  }
  return find_index_by_name(o, name);
}

// The child object for a dotted name, when path lookup is on; rest receives the remainder.
ve_object_t* path_child(object_default_t* o, const char* name, const char** rest) {
  // Plain names and an empty bag skip the child lookup altogether.
  if (!o->enable_path || o->props.size == 0 || strchr(name, '.') == NULL) return NULL;
  return ve_object_get_child_object(&o->object, name, rest);
}

ret_t object_default_on_destroy(ve_object_t* obj) {
  darray_deinit(&self(obj)->props);
  return RET_OK;
}

// Orders objects by their own names, not by their properties.
int object_default_compare(ve_object_t* obj, ve_object_t* other) {
  return_value_if_fail(obj != NULL && other != NULL, -1);
  return ve_strcmp(obj->name, other->name);
}

ret_t object_default_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  object_default_t* o = self(obj);
  if (name[0] == SIZE_PROP[0] && strcmp(name, SIZE_PROP) == 0) {
    value_set_uint32(v, o->props.size);
    return RET_OK;
  }
  const char* rest = NULL;
  ve_object_t* child = path_child(o, name, &rest);
  if (child != NULL) return ve_object_get_prop(child, rest, v);

  int32_t index = find_index(o, name);
  return_value_if_fail(index >= 0, RET_NOT_FOUND);
  return value_copy(v, &prop_at(o, index)->value);
}

ret_t replace_value(named_value_t* nv, const value_t* v) {
  // Copy before releasing: v may borrow from the stored value.
  value_t copy;
  // On a failed deep copy the old value stays in place and the error is returned.
  ret_t ret = value_deep_copy(&copy, v);
  return_value_if_fail(ret == RET_OK, ret);
  value_reset(&nv->value);
  nv->value = copy;
  return RET_OK;
}

ret_t object_default_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  object_default_t* o = self(obj);
  const char* rest = NULL;
  ve_object_t* child = path_child(o, name, &rest);
  if (child != NULL) return ve_object_set_prop(child, rest, v);

  int32_t index = find_index(o, name);
  if (index >= 0) return replace_value(prop_at(o, index), v);

  named_value_t* nv = named_value_create_ex(name, v);
  return_value_if_fail(nv != NULL, RET_OOM);
  // A new name goes to its sorted place, keeping the order the binary search needs; if insertion
  // fails the new pair is destroyed.
  ret_t ret = darray_sorted_insert(&o->props, nv, props_compare, false);
  if (ret != RET_OK) named_value_destroy(nv);
  return ret;
}

ret_t object_default_remove_prop(ve_object_t* obj, const char* name) {
  object_default_t* o = self(obj);
  const char* rest = NULL;
  ve_object_t* child = path_child(o, name, &rest);
  if (child != NULL) return ve_object_remove_prop(child, rest);

  int32_t index = find_index_by_name(o, name);
  return_value_if_fail(index >= 0, RET_NOT_FOUND);
  return darray_remove_index(&o->props, index);
}

// Marks of the properties that visitors asked to remove; small objects need no allocation.
typedef struct _remove_marks_t {
  // Four 64-bit words hold 256 marks without allocation.
  uint64_t local[4];
  uint64_t* bits;
} remove_marks_t;

bool remove_marks_init(remove_marks_t* m, uint32_t count) {
  memset(m->local, 0, sizeof(m->local));
  m->bits = m->local;
  // E.g. count 300 needs (300 + 63) / 64 = 5 words, more than the 4 local ones, so zeroed heap
  // words are used; false only when that allocation fails.
  uint32_t words = (count + 63) / 64;
  if (words > ARRAY_SIZE(m->local)) m->bits = VE_ZALLOCN(uint64_t, words);
  return m->bits != NULL;
}

void remove_marks_deinit(remove_marks_t* m) {
  if (m->bits != m->local) ve_mem_free(m->bits);
}

// Bit i % 64 of word i / 64: i = 70 sets bit 6 of word 1.
void remove_marks_set(remove_marks_t* m, uint32_t i) { m->bits[i / 64] |= 1ull << (i % 64); }

bool remove_marks_get(const remove_marks_t* m, uint32_t i) {
  return (m->bits[i / 64] >> (i % 64)) & 1;
}

// Destroys the marked properties of the first count ones and closes the gaps in order.
void remove_marked(object_default_t* o, const remove_marks_t* m, uint32_t count) {
  // A stable compaction: w trails r and kept pointers move down in order, e.g. [a, b, c] with b
  // marked becomes [a, c] of size 2. Elements at or past count were never marked and are kept.
  uint32_t w = 0;
  for (uint32_t r = 0; r < o->props.size; r++) {
    if (r < count && remove_marks_get(m, r)) {
      named_value_destroy(prop_at(o, r));
    } else {
      o->props.elms[w++] = o->props.elms[r];
    }
  }
  o->props.size = w;
}

ret_t object_default_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  return_value_if_fail(visit != NULL, RET_BAD_PARAMS);
  object_default_t* o = self(obj);
  // The walk is bounded by the size at its start and also stops early if visitors shrink the
  // array.
  uint32_t count = o->props.size;
  // An empty bag answers RET_OK without calling visit.
  return_value_if_fail(count > 0, RET_OK);

  remove_marks_t marks;
  return_value_if_fail(remove_marks_init(&marks, count), RET_OOM);
  bool any_removed = false;
  ret_t ret = RET_OK;
  // Removed properties stay in place until the walk ends, so visitors can still read the rest.
  for (uint32_t i = 0; i < count && i < o->props.size; i++) {
    ret = visit(ctx, prop_at(o, i));
    if (ret == RET_REMOVE) {
      remove_marks_set(&marks, i);
      any_removed = true;
    } else if (ret != RET_OK) {
      break;
    }
  }
  if (any_removed) remove_marked(o, &marks, count);
  remove_marks_deinit(&marks);
  return ret;
}

// The bag has no commands of its own, so only a dotted path to a child can run one.
bool object_default_can_exec(ve_object_t* obj, const char* name, const char* args) {
  const char* rest = NULL;
  ve_object_t* child = path_child(self(obj), name, &rest);
  return child != NULL && ve_object_can_exec(child, rest, args);
}

ret_t object_default_exec(ve_object_t* obj, const char* name, const char* args) {
  const char* rest = NULL;
  ve_object_t* child = path_child(self(obj), name, &rest);
  return_value_if_fail(child != NULL, RET_NOT_FOUND);
  return ve_object_exec(child, rest, args);
}

ve_object_t* object_default_clone(ve_object_t* obj) {
  object_default_t* o = self(obj);
  // The clone always has path lookup on. Pairs are copied in source order, which is already
  // sorted, so pushing keeps them sorted; copying stops at the first failure and the clone keeps
  // what was copied.
  ve_object_t* clone = object_default_create_ex(true);
  return_value_if_fail(clone != NULL, NULL);
  darray_t* props = &self(clone)->props;
  for (uint32_t i = 0; i < o->props.size; i++) {
    const named_value_t* src = prop_at(o, i);
    named_value_t* nv = named_value_create_ex(src->name, &src->value);
    if (nv == NULL) break;
    if (darray_push(props, nv) != RET_OK) {
      named_value_destroy(nv);
      break;
    }
  }
  return clone;
}

const object_vtable_t s_object_default_vtable = {
    .type = "object_default",
    .desc = "object_default",
    .size = sizeof(object_default_t),
    .on_destroy = object_default_on_destroy,
    .compare = object_default_compare,
    .get_prop = object_default_get_prop,
    .set_prop = object_default_set_prop,
    .remove_prop = object_default_remove_prop,
    .foreach_prop = object_default_foreach_prop,
    .can_exec = object_default_can_exec,
    .exec = object_default_exec,
    .clone = object_default_clone,
};

}  // namespace

ve_object_t* object_default_create(void) { return object_default_create_ex(true); }

ve_object_t* object_default_create_ex(bool enable_path) {
  ve_object_t* obj = ve_object_create(&s_object_default_vtable);
  return_value_if_fail(obj != NULL, NULL);
  object_default_t* o = self(obj);
  if (darray_init(&o->props, INITIAL_CAPACITY, props_destroy, props_compare) == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  o->enable_path = enable_path;
  return obj;
}

object_default_t* object_default_cast(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt == &s_object_default_vtable, NULL);
  return self(obj);
}

ret_t object_default_unref(ve_object_t* obj) { return ve_object_unref(obj); }

ret_t object_default_clear_props(ve_object_t* obj) {
  object_default_t* o = object_default_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  return darray_clear(&o->props);
}

value_t* object_default_find_prop(ve_object_t* obj, ve_compare_t compare, const void* ctx) {
  object_default_t* o = object_default_cast(obj);
  return_value_if_fail(o != NULL && compare != NULL, NULL);
  // Linear scan in name order; compare receives the whole named_value_t, not just its value.
  for (uint32_t i = 0; i < o->props.size; i++) {
    named_value_t* nv = prop_at(o, i);
    if (compare(nv, ctx) == 0) return &nv->value;
  }
  return NULL;
}

value_t* object_default_find_prop_by_name(ve_object_t* obj, const char* name) {
  object_default_t* o = object_default_cast(obj);
  return_value_if_fail(o != NULL && name != NULL, NULL);
  int32_t index = find_index(o, name);
  return index >= 0 ? &prop_at(o, index)->value : NULL;
}
