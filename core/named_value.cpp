/*
 * Keeps a name and an owned deep copy of a value. The name lives either right behind the record in
 * the same allocation (named_value_create_ex) or as a separate heap string. The two helpers tell
 * these cases apart by comparing the name pointer with the address just past the record. set_name
 * and deinit rely on that test so an inline name is never freed on its own, and destroy frees the
 * block that holds it.
 */
#include "core/named_value.h"

#include "core/mem.h"
#include "core/utils.h"

namespace {

// Address just past the record. It is real storage only for records that create_ex allocated with
// room for the name.
char* own_name_block(named_value_t* nv) { return (char*)(nv + 1); }

// True only for a create_ex record whose name has not been replaced since; a NULL or heap name
// never matches.
bool name_in_own_block(named_value_t* nv) { return nv->name == own_name_block(nv); }

}  // namespace

named_value_t* named_value_create(void) {
  return (named_value_t*)ve_mem_calloc(1, sizeof(named_value_t), "named_value_create", __LINE__);
}

named_value_t* named_value_create_ex(const char* name, const value_t* value) {
  return_value_if_fail(name != NULL && value != NULL, NULL);
  // len + 1 keeps the terminator: a 5-character name takes 6 bytes after the record.
  uint32_t len = (uint32_t)strlen(name);
  named_value_t* nv = (named_value_t*)ve_mem_alloc(sizeof(named_value_t) + len + 1,
                                                   "named_value_create_ex", __LINE__);
  return_value_if_fail(nv != NULL, NULL);
  // Only the record is zeroed, so set_value finds an empty stored value to compare and reset; the
  // name bytes are filled next.
  memset((void*)nv, 0, sizeof(*nv));
  nv->name = own_name_block(nv);
  memcpy(nv->name, name, len + 1);
  // On failure one free releases both the record and the inline name.
  if (named_value_set_value(nv, value) != RET_OK) {
    ve_mem_free(nv);
    return NULL;
  }
  return nv;
}

named_value_t* named_value_init(named_value_t* nv, const char* name, const value_t* value) {
  return_value_if_fail(nv != NULL, NULL);
  // Any earlier name or value is dropped without being freed, so init suits only storage that owns
  // nothing yet.
  memset((void*)nv, 0, sizeof(*nv));
  if (name != NULL) named_value_set_name(nv, name);
  if (value != NULL) named_value_set_value(nv, value);
  return nv;
}

named_value_t* named_value_cast(named_value_t* nv) { return nv; }

ret_t named_value_set_name(named_value_t* nv, const char* name) {
  return_value_if_fail(nv != NULL, RET_BAD_PARAMS);
  // An inline name cannot grow in place, so a replacement is duplicated on the heap; the old
  // inline bytes stay unused inside the block until it is freed.
  if (name_in_own_block(nv)) {
    nv->name = ve_strdup(name);
  } else if (name != nv->name) {
    nv->name = ve_str_copy(nv->name, name);
  }
  return RET_OK;
}

ret_t named_value_set_value(named_value_t* nv, const value_t* value) {
  return_value_if_fail(nv != NULL && value != NULL, RET_BAD_PARAMS);
  if (value_equal(&nv->value, value)) return RET_OK;
  // Copy before releasing: the new value may borrow from the stored one.
  value_t copy;
  // The old value is reset only after the copy succeeded, so a failed copy leaves the stored value
  // as it was.
  ret_t ret = value_deep_copy(&copy, value);
  return_value_if_fail(ret == RET_OK, ret);
  value_reset(&nv->value);
  nv->value = copy;
  return RET_OK;
}

value_t* named_value_get_value(named_value_t* nv) { return nv != NULL ? &nv->value : NULL; }

ret_t named_value_deinit(named_value_t* nv) {
  return_value_if_fail(nv != NULL, RET_BAD_PARAMS);
  // An inline name goes away with its block in destroy; only a heap name is freed here.
  if (!name_in_own_block(nv)) ve_mem_free(nv->name);
  nv->name = NULL;
  value_reset(&nv->value);
  return RET_OK;
}

ret_t named_value_destroy(named_value_t* nv) {
  return_value_if_fail(nv != NULL, RET_BAD_PARAMS);
  named_value_deinit(nv);
  ve_mem_free(nv);
  return RET_OK;
}

int named_value_compare(const named_value_t* nv, const named_value_t* other) {
  return_value_if_fail(nv != NULL && other != NULL, -1);
  return ve_strcmp(nv->name, other->name);
}

int named_value_compare_by_name(const named_value_t* nv, const char* name) {
  return_value_if_fail(nv != NULL && name != NULL, -1);
  return ve_strcmp(nv->name, name);
}
