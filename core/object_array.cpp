/*
 * Implements the list object: a growable array of owned value_t items kept in one reallocated
 * block and exposed through the object vtable. Generic property calls map names to item indexes,
 * and dotted names to properties of the object item before the dot. Mutators cast with
 * object_array_cast, make room through extend before adding, deep-copy incoming values and, when
 * listeners exist, dispatch an items-changed event. Removal takes two steps: the slot is emptied
 * to tag 0, then object_array_remove_invalid compacts the array. foreach_prop uses the same
 * compaction for items its visitor asks to drop.
 */
#include "core/object_array.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/event.h"
#include "core/mem.h"
#include "core/named_value.h"
#include "core/text_form.h"
#include "core/utils.h"

namespace {

// Used by object_array_create, and so by the empty results of dup and create_by_str; extend grows
// it 5, 8, 13, 20.
const uint32_t DEFAULT_CAPACITY = 5;
// An index name that is not one.
const int64_t NOT_AN_INDEX = INT64_MIN;

// Unchecked cast, valid because the object header is the first member of object_array_t; it is
// used only where the object is already known to be an array.
object_array_t* self(ve_object_t* obj) { return (object_array_t*)obj; }

// Events are built only when someone listens: the document readers fill arrays item by item.
void notify_items_changed(object_array_t* a) {
  if (a->object.emitter.items != NULL) {
    emitter_dispatch_simple_event(&a->object.emitter, EVT_ITEMS_CHANGED);
  }
}

// Reallocates only when size has reached capacity, growing by half plus one, so capacity 0 becomes
// 1 and capacity 8 becomes 13.
ret_t extend(object_array_t* a) {
  if (a->size < a->capacity) return RET_OK;
  uint32_t capacity = a->capacity + a->capacity / 2 + 1;
  // Rejects a grown capacity that wrapped around uint32 or whose byte size would overflow the
  // multiplication below; on this or an allocation failure, the old block and capacity stay
  // intact.
  return_value_if_fail(capacity > a->capacity && capacity <= UINT32_MAX / sizeof(value_t),
                       RET_OOM);
  value_t* items = (value_t*)ve_mem_realloc(a->items, capacity * sizeof(value_t),
                                            "object_array_extend", __LINE__);
  return_value_if_fail(items != NULL, RET_OOM);
  a->items = items;
  a->capacity = capacity;
  return RET_OK;
}

// The index a property name gives: digits, or the text after "[", read with ve_atoi.
int64_t index_of_name(const char* name) {
  // "12abc" gives 12, and "[3]" gives 3 because ve_atoi reads from the character after the
  // bracket; "-1" is the only bare negative spelling accepted, so "-2" or "x" is not an index.
  if (isdigit((unsigned char)name[0])) return ve_atoi(name);
  if (name[0] == '[') return ve_atoi(name + 1);
  if (strcmp(name, "-1") == 0) return -1;
  return NOT_AN_INDEX;
}

bool is_size_name(const char* name) {
  return strcmp(name, "length") == 0 || strcmp(name, "size") == 0 || strcmp(name, "#size") == 0;
}

// The object-valued item named by the part of a dotted name before its first dot.
ve_object_t* path_child(ve_object_t* obj, const char* name, const char** rest) {
  // Names without a dot never reach the child lookup, so plain names fall through to index parsing
  // in the callers.
  if (strchr(name, '.') == NULL) return NULL;
  return ve_object_get_child_object(obj, name, rest);
}

ret_t object_array_on_destroy(ve_object_t* obj) {
  object_array_t* a = self(obj);
  // Releases every item's contents before freeing the block itself.
  object_array_clear_props(obj);
  ve_mem_free(a->items);
  a->items = NULL;
  a->capacity = 0;
  return RET_OK;
}

int object_array_compare(ve_object_t* obj, ve_object_t* other) {
  // Arrays order by their object names, not by their contents.
  return ve_strcmp(obj->name, other->name);
}

ret_t object_array_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  object_array_t* a = self(obj);
  if (is_size_name(name)) {
    value_set_int32(v, (int32_t)a->size);
    return RET_OK;
  }
  if (strcmp(name, "capacity") == 0) {
    value_set_int32(v, (int32_t)a->capacity);
    return RET_OK;
  }
  // The count names above answer even for an empty array, but every other name, dotted or not, is
  // NOT_FOUND while there are no items.
  return_value_if_fail(a->size > 0, RET_NOT_FOUND);
  const char* rest = NULL;
  ve_object_t* child = path_child(obj, name, &rest);
  if (child != NULL) return ve_object_get_prop(child, rest, v);

  // Negative results, including the not-an-index marker and "-1", are NOT_FOUND on read; indexes
  // past the end are rejected by object_array_get.
  int64_t index = index_of_name(name);
  return_value_if_fail(index >= 0, RET_NOT_FOUND);
  return object_array_get(obj, (uint32_t)index, v);
}

ret_t object_array_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  const char* rest = NULL;
  ve_object_t* child = path_child(obj, name, &rest);
  if (child != NULL) return ve_object_set_prop(child, rest, v);

  // Unlike reads, a non-empty array is not required here, and "-1" or "[-1]" append, so setting
  // "-1" on an empty array creates item 0.
  int64_t index = index_of_name(name);
  return_value_if_fail(index != NOT_AN_INDEX, RET_NOT_FOUND);
  if (index == -1) return object_array_push(obj, v);
  // An index at or past the size fails inside object_array_set; only the append spellings make the
  // array longer.
  return object_array_set(obj, (uint32_t)index, v);
}

ret_t object_array_remove_prop(ve_object_t* obj, const char* name) {
  int64_t index = index_of_name(name);
  return_value_if_fail(index >= 0, RET_NOT_FOUND);
  return object_array_remove(obj, (uint32_t)index);
}

ret_t object_array_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  object_array_t* a = self(obj);
  ret_t ret = RET_OK;
  if (a->size == 0) return ret;

  // Sixteen bytes hold the decimal form of any uint32 index, which is at most ten digits plus the
  // terminator.
  char name[16];
  named_value_t nv;
  nv.name = name;
  for (uint32_t i = 0; i < a->size; i++) {
    snprintf(name, sizeof(name), "%u", i);
    value_copy(&nv.value, a->items + i);
    ret = visit(ctx, &nv);
    // A removal request only empties the slot, so later items keep their indexes while the loop
    // runs; any result other than OK or REMOVE stops the walk and is returned.
    if (ret == RET_REMOVE) {
      value_reset(a->items + i);
    } else if (ret != RET_OK) {
      break;
    }
  }
  // Compaction runs after the walk whether or not anything was removed, so with listeners
  // registered, each foreach_prop dispatches the items-changed event.
  object_array_remove_invalid(obj);
  return ret;
}

bool object_array_can_exec(ve_object_t* obj, const char* name, const char* args) {
  const char* rest = NULL;
  ve_object_t* child = path_child(obj, name, &rest);
  // Only dotted names are executable; the command goes to the object item named before the dot,
  // with the rest of the name.
  return child != NULL && ve_object_can_exec(child, rest, args);
}

ret_t object_array_exec(ve_object_t* obj, const char* name, const char* args) {
  const char* rest = NULL;
  ve_object_t* child = path_child(obj, name, &rest);
  return_value_if_fail(child != NULL, RET_NOT_FOUND);
  return ve_object_exec(child, rest, args);
}

// No vtable clone is supplied; object_array_clone and object_array_dup make deep copies directly.
const object_vtable_t s_object_array_vtable = {
    .type = "object_array",
    .desc = "object_array",
    .size = sizeof(object_array_t) | OBJECT_SIZE_COLLECTION,
    .on_destroy = object_array_on_destroy,
    .compare = object_array_compare,
    .get_prop = object_array_get_prop,
    .set_prop = object_array_set_prop,
    .remove_prop = object_array_remove_prop,
    .foreach_prop = object_array_foreach_prop,
    .can_exec = object_array_can_exec,
    .exec = object_array_exec,
    .clone = NULL,
};

}  // namespace

ve_object_t* object_array_create(void) {
  return object_array_create_with_capacity(DEFAULT_CAPACITY);
}

ve_object_t* object_array_create_with_capacity(uint32_t capacity) {
  ve_object_t* obj = ve_object_create(&s_object_array_vtable);
  return_value_if_fail(obj != NULL, NULL);
  // A capacity of 0 leaves items NULL, and a failed calloc is tolerated the same way: the first
  // insert grows the block through extend.
  if (capacity > 0) {
    object_array_t* a = self(obj);
    a->items = (value_t*)ve_mem_calloc(capacity, sizeof(value_t),
                                       "object_array_create_with_capacity", __LINE__);
    if (a->items != NULL) a->capacity = capacity;
  }
  return obj;
}

object_array_t* object_array_cast(ve_object_t* obj) {
  // The vtable pointer is the type test, so only objects made by the create functions here pass,
  // and each function that casts returns its error value otherwise.
  return_value_if_fail(obj != NULL && obj->vt == &s_object_array_vtable, NULL);
  return self(obj);
}

ret_t object_array_unref(ve_object_t* obj) { return ve_object_unref(obj); }

ret_t object_array_insert(ve_object_t* obj, uint32_t index, const value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && v != NULL, RET_BAD_PARAMS);
  // Growth comes before copying, so a failed growth leaves nothing to release; afterwards size <
  // capacity holds, which gives the memmove its one spare slot.
  return_value_if_fail(extend(a) == RET_OK, RET_OOM);
  value_t copy;
  ret_t ret = value_deep_copy(&copy, v);
  return_value_if_fail(ret == RET_OK, ret);

  // Any index beyond the size becomes an append: with 3 items, index 9 becomes 3 and the memmove
  // moves 0 items.
  if (index > a->size) index = a->size;
  memmove(a->items + index + 1, a->items + index, (a->size - index) * sizeof(value_t));
  a->items[index] = copy;
  a->size++;
  notify_items_changed(a);
  return RET_OK;
}

ret_t object_array_push(ve_object_t* obj, const value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  return object_array_insert(obj, a->size, v);
}

ret_t object_array_set(ve_object_t* obj, uint32_t index, const value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && v != NULL, RET_BAD_PARAMS);
  return_value_if_fail(extend(a) == RET_OK, RET_OOM);
  // UINT32_MAX is the -1 append case, and push repeats its own growth check.
  if (index == UINT32_MAX) return object_array_push(obj, v);
  return_value_if_fail(index < a->size, RET_BAD_PARAMS);

  // Copy before releasing: v may borrow from the item it replaces.
  value_t copy;
  ret_t ret = value_deep_copy(&copy, v);
  return_value_if_fail(ret == RET_OK, ret);
  value_reset(a->items + index);
  a->items[index] = copy;
  notify_items_changed(a);
  return RET_OK;
}

ret_t object_array_get(ve_object_t* obj, uint32_t index, value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && v != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index < a->size, RET_NOT_FOUND);
  return value_copy(v, a->items + index);
}

ret_t object_array_get_and_remove(ve_object_t* obj, uint32_t index, value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index < a->size, RET_NOT_FOUND);
  value_t* item = a->items + index;
  if (v != NULL) {
    *v = *item;
    memset(item, 0, sizeof(value_t));
  } else {
    value_reset(item);
  }
  return object_array_remove_invalid(obj);
}

ret_t object_array_remove(ve_object_t* obj, uint32_t index) {
  return object_array_get_and_remove(obj, index, NULL);
}

ret_t object_array_shift(ve_object_t* obj, value_t* v) {
  return object_array_get_and_remove(obj, 0, v);
}

ret_t object_array_remove_value(ve_object_t* obj, const value_t* v) {
  int32_t index = object_array_index_of(obj, v);
  // index_of returns -1 both for a missing value and for a bad call, so the array is cast again to
  // tell NOT_FOUND from BAD_PARAMS; a NULL v on a valid array reports NOT_FOUND.
  return_value_if_fail(index >= 0, object_array_cast(obj) != NULL ? RET_NOT_FOUND : RET_BAD_PARAMS);
  return object_array_remove(obj, (uint32_t)index);
}

ret_t object_array_pop(ve_object_t* obj, value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && a->size > 0, RET_BAD_PARAMS);
  // Size shrinks first, so the item at the new size is the last one; the slot is zeroed afterwards
  // whether its contents moved to v or were released, which keeps unused slots at tag 0.
  a->size--;
  value_t* item = a->items + a->size;
  if (v != NULL) {
    *v = *item;
  } else {
    value_reset(item);
  }
  memset(item, 0, sizeof(value_t));
  notify_items_changed(a);
  return RET_OK;
}

ret_t object_array_clear_props(ve_object_t* obj) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  for (uint32_t i = 0; i < a->size; i++) value_reset(a->items + i);
  a->size = 0;
  notify_items_changed(a);
  return RET_OK;
}

ret_t object_array_remove_invalid(ve_object_t* obj) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Stable in-place compaction: r scans every item and w counts the kept ones, so [a, empty, b]
  // becomes [a, b] with size 2 and the order kept.
  uint32_t w = 0;
  for (uint32_t r = 0; r < a->size; r++) {
    if (a->items[r].type != VALUE_TYPE_INVALID) a->items[w++] = a->items[r];
  }
  // Zeroing the vacated tail leaves no stale copies of moved items past the new size.
  if (w < a->size) memset(a->items + w, 0, (a->size - w) * sizeof(value_t));
  a->size = w;
  notify_items_changed(a);
  return RET_OK;
}

int32_t object_array_index_of(ve_object_t* obj, const value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && v != NULL, -1);
  for (uint32_t i = 0; i < a->size; i++) {
    if (value_equal(a->items + i, v)) return (int32_t)i;
  }
  return -1;
}

int32_t object_array_last_index_of(ve_object_t* obj, const value_t* v) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && v != NULL, -1);
  // Counting i down from size and reading i - 1 avoids the unsigned wrap that a loop ending at
  // index 0 would hit.
  for (uint32_t i = a->size; i > 0; i--) {
    if (value_equal(a->items + i - 1, v)) return (int32_t)(i - 1);
  }
  return -1;
}

ve_object_t* object_array_dup(ve_object_t* obj, uint32_t start, uint32_t end) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, NULL);
  // With 3 items, dup(1, 10) clamps end to 3 and copies items 1 and 2; dup(3, 10) yields a new
  // empty array, and dup(5, 10) returns NULL because start exceeds the clamped end.
  if (end > a->size) end = a->size;
  if (start == end || a->size == 0) return object_array_create();
  return_value_if_fail(start < end, NULL);

  // The exact capacity avoids regrowth; each push deep-copies, and the first failure releases the
  // partial copy.
  ve_object_t* dup = object_array_create_with_capacity(end - start);
  return_value_if_fail(dup != NULL, NULL);
  for (uint32_t i = start; i < end; i++) {
    if (object_array_push(dup, a->items + i) != RET_OK) {
      object_array_unref(dup);
      return NULL;
    }
  }
  return dup;
}

ve_object_t* object_array_clone(ve_object_t* obj) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, NULL);
  // Same as dup over the whole range, so an empty array clones to a new one with default capacity.
  return object_array_dup(obj, 0, a->size);
}

namespace {

// Stores a piece of text as an item of the given kind.
ret_t push_piece(ve_object_t* obj, const char* piece, uint32_t type) {
  value_t v;
  switch (type) {
    // Narrowing casts keep the low bits, so "300" stored as UINT8 becomes 44.
    case VALUE_TYPE_INT8: value_set_int8(&v, (int8_t)ve_atoi(piece)); break;
    case VALUE_TYPE_UINT8: value_set_uint8(&v, (uint8_t)ve_atoi(piece)); break;
    case VALUE_TYPE_INT16: value_set_int16(&v, (int16_t)ve_atoi(piece)); break;
    case VALUE_TYPE_UINT16: value_set_uint16(&v, (uint16_t)ve_atoi(piece)); break;
    case VALUE_TYPE_INT32: value_set_int32(&v, ve_atoi(piece)); break;
    case VALUE_TYPE_UINT32: value_set_uint32(&v, (uint32_t)ve_atoi(piece)); break;
    case VALUE_TYPE_INT64: value_set_int64(&v, (int64_t)ve_atoul(piece)); break;
    case VALUE_TYPE_UINT64: value_set_uint64(&v, ve_atoul(piece)); break;
    case VALUE_TYPE_FLOAT: value_set_float(&v, (float)ve_atof(piece)); break;
    case VALUE_TYPE_FLOAT32: value_set_float32(&v, (float)ve_atof(piece)); break;
    case VALUE_TYPE_DOUBLE: value_set_double(&v, ve_atof(piece)); break;
    default: value_set_str(&v, piece); break;  // push keeps its own copy
  }
  return object_array_push(obj, &v);
}

}  // namespace

ve_object_t* object_array_create_by_str(const char* text, const char* separator, uint32_t type) {
  // An empty separator would match at the same place forever.
  return_value_if_fail(text != NULL && separator != NULL && *separator && type != 0, NULL);
  ve_object_t* obj = object_array_create();
  return_value_if_fail(obj != NULL, NULL);

  uint32_t sep_len = (uint32_t)strlen(separator);
  str_t piece;
  str_init(&piece, 0);
  ret_t ret = RET_OK;
  // The loop runs until a piece fails to store or the text is used up; with ",", text "1,,2"
  // yields "1", "" and "2", and ",a" starts with an empty item.
  for (const char* p = text; ret == RET_OK;) {
    const char* end = strstr(p, separator);
    // Without another separator, the rest of the text is the last piece, so an empty text still
    // gives one empty item.
    uint32_t len = end != NULL ? (uint32_t)(end - p) : (uint32_t)strlen(p);
    ret = str_set_with_len(&piece, p, len);
    if (ret == RET_OK) ret = push_piece(obj, piece.str != NULL ? piece.str : "", type);
    // Stopping when the separator ends the text is what keeps "1,2," at two items.
    if (end == NULL || end[sep_len] == '\0') break;
    p = end + sep_len;
  }
  str_reset(&piece);
  // Any failure discards the partly filled array rather than returning it.
  if (ret != RET_OK) {
    object_array_unref(obj);
    return NULL;
  }
  return obj;
}

namespace {

// A string item without text has the empty text: the text setters refuse NULL.
ret_t item_text(str_t* s, const value_t* item) {
  bool text_kind = item->type == VALUE_TYPE_STRING || item->type == VALUE_TYPE_WSTRING;
  if (text_kind && value_pointer(item) == NULL) return str_set(s, "");
  return str_from_value(s, item);
}

}  // namespace

ret_t object_array_join(ve_object_t* obj, const char* separator, str_t* result) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && separator != NULL && result != NULL, RET_BAD_PARAMS);
  // Resetting result first makes an empty array join to the empty text, and drops any earlier
  // contents.
  return_value_if_fail(str_set(result, "") == RET_OK, RET_OOM);
  str_t item;
  str_init(&item, 0);
  ret_t ret = RET_OK;
  for (uint32_t i = 0; i < a->size && ret == RET_OK; i++) {
    // The separator goes before each item but the first, so items 1, 2, 3 with ", " give "1, 2,
    // 3"; every failure is reported as RET_OOM and leaves result holding the text built so far.
    if (i > 0 && str_append(result, separator) != RET_OK) ret = RET_OOM;
    if (ret == RET_OK && item_text(&item, a->items + i) != RET_OK) ret = RET_OOM;
    if (ret == RET_OK && str_append_with_len(result, item.str, item.size) != RET_OK) ret = RET_OOM;
  }
  str_reset(&item);
  return ret;
}

namespace {

typedef double (*fold_t)(double acc, double x);

// Folds value_double of the items into a double result, set to 0 first and kept for no items.
ret_t fold_items(ve_object_t* obj, value_t* result, fold_t fold, bool mean) {
  return_value_if_fail(result != NULL, RET_BAD_PARAMS);
  // The result is set to 0 before the array is checked, so callers get 0 for a bad object as well
  // as for no items.
  value_set_double(result, 0);
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  if (a->size == 0) return RET_OK;

  // Seeding with the first item rather than 0 keeps min and max right for all-positive or
  // all-negative items; for the average, items 2, 4 and 9 sum to 15, and 15 / 3 gives 5.
  double acc = value_double(a->items);
  for (uint32_t i = 1; i < a->size; i++) acc = fold(acc, value_double(a->items + i));
  value_set_double(result, mean ? acc / a->size : acc);
  return RET_OK;
}

double fold_min(double acc, double x) { return x < acc ? x : acc; }
double fold_max(double acc, double x) { return x > acc ? x : acc; }
double fold_sum(double acc, double x) { return acc + x; }

const value_t* item_of(const void* p) { return (const value_t*)p; }

template <bool Ascending>
int compare_as_int(const void* a, const void* b) {
  // Comparing instead of subtracting keeps extreme int64 values from overflowing the int result.
  int64_t x = value_int(item_of(a));
  int64_t y = value_int(item_of(b));
  int c = x < y ? -1 : (x > y ? 1 : 0);
  return Ascending ? c : -c;
}

template <bool Ascending>
int compare_as_double(const void* a, const void* b) {
  // Only the sign of the difference is returned, so fractional differences such as 0.25 still
  // order correctly.
  double d = value_double(item_of(a)) - value_double(item_of(b));
  int c = d < 0 ? -1 : (d > 0 ? 1 : 0);
  return Ascending ? c : -c;
}

template <bool Ascending, bool IgnoreCase>
int compare_as_str(const void* a, const void* b) {
  const char* x = value_str(item_of(a));
  const char* y = value_str(item_of(b));
  int c = IgnoreCase ? ve_stricmp(x, y) : ve_strcmp(x, y);
  return Ascending ? c : -c;
}

}  // namespace

ret_t object_array_min(ve_object_t* obj, value_t* result) {
  return fold_items(obj, result, fold_min, false);
}

ret_t object_array_max(ve_object_t* obj, value_t* result) {
  return fold_items(obj, result, fold_max, false);
}

ret_t object_array_sum(ve_object_t* obj, value_t* result) {
  return fold_items(obj, result, fold_sum, false);
}

ret_t object_array_avg(ve_object_t* obj, value_t* result) {
  return fold_items(obj, result, fold_sum, true);
}

ret_t object_array_sort(ve_object_t* obj, ve_compare_t compare) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL && compare != NULL, RET_BAD_PARAMS);
  // qsort hands the comparator pointers into the items block, which is why the comparators above
  // cast their arguments to value_t; the event is dispatched even when nothing moved.
  if (a->size > 1) qsort(a->items, a->size, sizeof(value_t), compare);
  notify_items_changed(a);
  return RET_OK;
}

ret_t object_array_sort_as_int(ve_object_t* obj, bool ascending) {
  return object_array_sort(obj, ascending ? compare_as_int<true> : compare_as_int<false>);
}

ret_t object_array_sort_as_double(ve_object_t* obj, bool ascending) {
  return object_array_sort(obj, ascending ? compare_as_double<true> : compare_as_double<false>);
}

ret_t object_array_sort_as_str(ve_object_t* obj, bool ascending, bool ignore_case) {
  if (ignore_case) {
    return object_array_sort(obj, ascending ? compare_as_str<true, true>
                                            : compare_as_str<false, true>);
  }
  return object_array_sort(obj, ascending ? compare_as_str<true, false>
                                          : compare_as_str<false, false>);
}

ret_t object_array_reverse(ve_object_t* obj) {
  object_array_t* a = object_array_cast(obj);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // i and j walk inward from both ends: with 4 items, the pairs (0,3) and (1,2) swap, and with 5
  // items the middle one stays.
  for (uint32_t i = 0, j = a->size; i + 1 < j; i++, j--) {
    value_t t = a->items[i];
    a->items[i] = a->items[j - 1];
    a->items[j - 1] = t;
  }
  return RET_OK;
}
