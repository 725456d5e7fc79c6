/*
 * Tests the default property object, which keeps named values sorted by name. Properties can be
 * reached by name, by "[N]" position and, when paths are on, by dotted names into object values.
 * Stored values are deep copies, except object values, which share a reference. The tests cover
 * removal during iteration, cloning, lookup by predicate, and the named value type that holds each
 * property.
 */
#include "core/object_default.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lists property names in iteration order; the visitor returns RET_OK, so nothing is removed.
std::vector<std::string> names_in_order(ve_object_t* obj) {
  std::vector<std::string> names;
  ve_object_foreach_prop(
      obj,
      [](void* ctx, const void* data) {
        ((std::vector<std::string>*)ctx)->push_back(((const named_value_t*)data)->name);
        return RET_OK;
      },
      &names);
  return names;
}

using Names = std::vector<std::string>;

struct ObjectDefault : ::testing::Test {
  ve_object_t* obj = object_default_create();
  void TearDown() override { ve_object_unref(obj); }
};

TEST_F(ObjectDefault, KeepsPropertiesSortedByName) {
  // Each value is the character code of its name.
  for (const char* name : {"b", "a", "c"}) ve_object_set_prop_int(obj, name, name[0]);
  EXPECT_EQ(names_in_order(obj), (Names{"a", "b", "c"}));
  EXPECT_EQ(ve_object_get_prop_int(obj, "b", 0), 'b');
  ve_object_set_prop_int(obj, "b", 7);
  // Overwriting a property keeps the names in the same order.
  EXPECT_EQ(names_in_order(obj), (Names{"a", "b", "c"}));
  EXPECT_EQ(ve_object_get_prop_int(obj, "b", 0), 7);
}

TEST_F(ObjectDefault, SizeAndIndexNames) {
  value_t v;
  ASSERT_EQ(ve_object_get_prop(obj, "#size", &v), RET_OK);
  // "#size" reads as a uint32 count.
  EXPECT_EQ(v.type, VALUE_TYPE_UINT32);
  EXPECT_EQ(value_uint32(&v), 0u);
  EXPECT_EQ(ve_object_get_prop(obj, "[0]", &v), RET_NOT_FOUND);

  ve_object_set_prop_int(obj, "zeta", 1);
  ve_object_set_prop_int(obj, "alpha", 2);
  EXPECT_EQ(ve_object_get_prop_uint32(obj, "#size", 0), 2u);
  // Positions follow sorted order, so "[0]" is alpha.
  EXPECT_EQ(ve_object_get_prop_int(obj, "[0]", 0), 2);
  EXPECT_EQ(ve_object_get_prop_int(obj, "[1]", 0), 1);

  // [N] sets by position; out of range it is a new name; remove takes no [N].
  ve_object_set_prop_int(obj, "[1]", 10);
  EXPECT_EQ(ve_object_get_prop_int(obj, "zeta", 0), 10);
  ve_object_set_prop_int(obj, "[5]", 3);
  // "[5]" is out of range, so it is stored as a new name and sorts first, since '[' comes before
  // lowercase letters.
  EXPECT_EQ(names_in_order(obj), (Names{"[5]", "alpha", "zeta"}));
  EXPECT_EQ(ve_object_remove_prop(obj, "[0]"), RET_NOT_FOUND);
  EXPECT_EQ(object_default_find_prop_by_name(obj, "[-1]"), nullptr);
  // Only 3 properties exist, so position 3 finds nothing, and neither does a negative position.
  EXPECT_EQ(object_default_find_prop_by_name(obj, "[3]"), nullptr);
}

TEST_F(ObjectDefault, RemoveKeepsTheOrder) {
  for (const char* name : {"a", "b", "c", "d"}) ve_object_set_prop_int(obj, name, 1);
  EXPECT_EQ(ve_object_remove_prop(obj, "b"), RET_OK);
  EXPECT_EQ(ve_object_remove_prop(obj, "b"), RET_NOT_FOUND);
  EXPECT_EQ(names_in_order(obj), (Names{"a", "c", "d"}));
  EXPECT_EQ(object_default_clear_props(obj), RET_OK);
  EXPECT_EQ(ve_object_get_prop_uint32(obj, "#size", 9), 0u);
  EXPECT_EQ(object_default_clear_props(nullptr), RET_BAD_PARAMS);
}

TEST_F(ObjectDefault, DottedNamesFollowTheFlag) {
  ve_object_t* child = object_default_create();
  ve_object_set_prop_object(obj, "child", child);

  // With paths on, the dotted name writes into child, and the parent gains no property.
  EXPECT_EQ(ve_object_set_prop_int(obj, "child.x", 4), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(child, "x", 0), 4);
  EXPECT_EQ(ve_object_get_prop_int(obj, "child.x", 0), 4);
  EXPECT_EQ(names_in_order(obj), (Names{"child"}));
  EXPECT_EQ(ve_object_remove_prop(obj, "child.x"), RET_OK);
  EXPECT_FALSE(ve_object_has_prop(child, "x"));
  // The first part is no object: the dotted name is a plain name.
  EXPECT_EQ(ve_object_set_prop_int(obj, "other.x", 5), RET_OK);
  EXPECT_EQ(names_in_order(obj), (Names{"child", "other.x"}));

  // Paths off: dotted names are stored as they are and never reach child.
  ve_object_t* flat = object_default_create_ex(false);
  ve_object_set_prop_object(flat, "child", child);
  EXPECT_EQ(ve_object_set_prop_int(flat, "child.x", 6), RET_OK);
  EXPECT_EQ(names_in_order(flat), (Names{"child", "child.x"}));
  EXPECT_FALSE(ve_object_has_prop(child, "x"));
  ve_object_unref(flat);
  ve_object_unref(child);
}

TEST_F(ObjectDefault, StoresDeepCopies) {
  char buf[] = "first";
  ve_object_set_prop_str(obj, "s", buf);
  buf[0] = 'X';
  // The string is copied on set, so changing the caller's buffer does not show through.
  EXPECT_STREQ(ve_object_get_prop_str(obj, "s"), "first");

  char other[] = "second";
  ve_object_set_prop_str(obj, "s", other);
  other[0] = 'X';
  EXPECT_STREQ(ve_object_get_prop_str(obj, "s"), "second");

  // Setting a property to the value it lends out must not read freed memory.
  value_t v;
  ASSERT_EQ(ve_object_get_prop(obj, "s", &v), RET_OK);
  EXPECT_EQ(ve_object_set_prop(obj, "s", &v), RET_OK);
  EXPECT_STREQ(ve_object_get_prop_str(obj, "s"), "second");

  // An owned id or binary payload is the caller's to free once stored (ASan checks the reads).
  value_t id;
  ve_object_set_prop(obj, "id", value_set_id(&id, "x.y", 3));
  value_reset(&id);
  uint8_t bytes[] = {1, 2, 3};
  value_t bin;
  ve_object_set_prop(obj, "bin", value_dup_binary_data(&bin, bytes, 3));
  value_reset(&bin);
  ASSERT_EQ(ve_object_get_prop(obj, "id", &v), RET_OK);
  EXPECT_STREQ(value_id(&v), "x.y");
  ASSERT_EQ(ve_object_get_prop(obj, "bin", &v), RET_OK);
  EXPECT_EQ(memcmp(value_binary(&v)->data, bytes, 3), 0);
}

TEST_F(ObjectDefault, VisitorsCanRemoveProperties) {
  for (const char* name : {"a", "b", "c", "d", "e"}) ve_object_set_prop_int(obj, name, 1);
  // Remove b and d; the walk still reads the others.
  Names seen;
  ret_t ret = ve_object_foreach_prop(
      obj,
      [](void* ctx, const void* data) {
        const char* name = ((const named_value_t*)data)->name;
        ((Names*)ctx)->push_back(name);
        // Every name is still visited even though b and d are removed during the walk.
        return (name[0] == 'b' || name[0] == 'd') ? RET_REMOVE : RET_OK;
      },
      &seen);
  // The walk returns the last visitor's answer; e returned RET_OK.
  EXPECT_EQ(ret, RET_OK);
  EXPECT_EQ(seen, (Names{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(names_in_order(obj), (Names{"a", "c", "e"}));

  // STOP ends the walk; an earlier REMOVE still takes effect.
  seen.clear();
  ret = ve_object_foreach_prop(
      obj,
      [](void* ctx, const void* data) {
        const char* name = ((const named_value_t*)data)->name;
        ((Names*)ctx)->push_back(name);
        return name[0] == 'a' ? RET_REMOVE : RET_STOP;
      },
      &seen);
  EXPECT_EQ(ret, RET_STOP);
  // After RET_STOP nothing more is visited, so e is kept.
  EXPECT_EQ(seen, (Names{"a", "c"}));
  EXPECT_EQ(names_in_order(obj), (Names{"c", "e"}));

  ret = ve_object_foreach_prop(
      obj, [](void*, const void*) { return RET_REMOVE; }, nullptr);
  EXPECT_EQ(ret, RET_REMOVE);
  EXPECT_EQ(ve_object_get_prop_uint32(obj, "#size", 9), 0u);
}

TEST_F(ObjectDefault, RemovalMarksBeyondTheLocalBitmap) {
  char name[8];
  // 300 properties named p000 to p299, sorted in value order.
  for (int i = 0; i < 300; i++) {
    snprintf(name, sizeof(name), "p%03d", i);
    ve_object_set_prop_int(obj, name, i);
  }
  ve_object_foreach_prop(
      obj,
      [](void*, const void* data) {
        return value_int(&((const named_value_t*)data)->value) % 3 == 0 ? RET_REMOVE : RET_OK;
      },
      nullptr);
  // Multiples of 3 from 0 to 297 are 100 values, leaving 200, with p001 first and p299 last.
  EXPECT_EQ(ve_object_get_prop_uint32(obj, "#size", 0), 200u);
  EXPECT_EQ(ve_object_get_prop_int(obj, "[0]", 0), 1);
  EXPECT_EQ(ve_object_get_prop_int(obj, "[199]", 0), 299);
}

TEST_F(ObjectDefault, CloneCopiesEveryPropertyWithPathsOn) {
  ve_object_t* flat = object_default_create_ex(false);
  ve_object_t* child = object_default_create();
  ve_object_set_prop_object(flat, "child", child);
  ve_object_set_prop_str(flat, "s", "text");

  ve_object_t* clone = ve_object_clone(flat);
  ASSERT_NE(clone, nullptr);
  // The clone has paths on even though the source had them off.
  EXPECT_TRUE(object_default_cast(clone)->enable_path);
  EXPECT_EQ(names_in_order(clone), (Names{"child", "s"}));
  EXPECT_STREQ(ve_object_get_prop_str(clone, "s"), "text");
  EXPECT_EQ(ve_object_get_prop_object(clone, "child"), child);
  // Object values are shared: the test, flat and clone each hold one reference.
  EXPECT_EQ(child->ref_count, 3);
  ve_object_set_prop_int(clone, "child.x", 1);
  EXPECT_EQ(ve_object_get_prop_int(child, "x", 0), 1);

  ve_object_unref(clone);
  ve_object_unref(flat);
  EXPECT_EQ(child->ref_count, 1);
  ve_object_unref(child);
}

TEST_F(ObjectDefault, CastFindAndCommands) {
  EXPECT_NE(object_default_cast(obj), nullptr);
  EXPECT_EQ(object_default_cast(nullptr), nullptr);
  ve_object_set_prop_int(obj, "a", 1);
  ve_object_set_prop_int(obj, "b", 2);
  value_t* found = object_default_find_prop(
      obj,
      [](const void* e, const void*) {
        // A return of 0 marks the match.
        return value_int(&((const named_value_t*)e)->value) == 2 ? 0 : 1;
      },
      nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(value_int(found), 2);
  // With no comparison function nothing is found.
  EXPECT_EQ(object_default_find_prop(obj, nullptr, nullptr), nullptr);

  EXPECT_EQ(ve_object_exec(obj, "run", nullptr), RET_NOT_FOUND);
  EXPECT_FALSE(ve_object_can_exec(obj, "run", nullptr));
}

TEST(NamedValue, NameLivesInItsOwnBlockUntilRenamed) {
  value_t v;
  value_set_str(&v, "value");
  named_value_t* nv = named_value_create_ex("name", &v);
  ASSERT_NE(nv, nullptr);
  // The name is stored right after the struct, in the same block.
  EXPECT_EQ(nv->name, (char*)(nv + 1));
  EXPECT_STREQ(nv->name, "name");
  EXPECT_NE(value_str(&nv->value), value_str(&v));  // a deep copy

  // Renaming to a longer name and back to a shorter one both work.
  EXPECT_EQ(named_value_set_name(nv, "a longer name"), RET_OK);
  EXPECT_STREQ(nv->name, "a longer name");
  EXPECT_EQ(named_value_set_name(nv, "again"), RET_OK);
  EXPECT_STREQ(nv->name, "again");
  EXPECT_EQ(named_value_destroy(nv), RET_OK);

  EXPECT_EQ(named_value_create_ex(nullptr, &v), nullptr);
  EXPECT_EQ(named_value_create_ex("n", nullptr), nullptr);
}

TEST(NamedValue, EqualValueKeepsTheStoredOne) {
  named_value_t nv;
  value_t v;
  named_value_init(&nv, "n", value_set_str(&v, "same"));
  const char* stored = value_str(&nv.value);
  char other[] = "same";
  EXPECT_EQ(named_value_set_value(&nv, value_set_str(&v, other)), RET_OK);
  // An equal string keeps the stored copy instead of replacing it.
  EXPECT_EQ(value_str(named_value_get_value(&nv)), stored);
  EXPECT_EQ(named_value_set_value(&nv, value_set_str(&v, "new")), RET_OK);
  EXPECT_STREQ(value_str(&nv.value), "new");

  named_value_t other_nv;
  named_value_init(&other_nv, "m", nullptr);
  // "m" sorts before "n".
  EXPECT_LT(named_value_compare(&other_nv, &nv), 0);
  EXPECT_EQ(named_value_compare_by_name(&nv, "n"), 0);
  // A null name compares as -1.
  EXPECT_EQ(named_value_compare_by_name(&nv, nullptr), -1);
  named_value_deinit(&other_nv);
  named_value_deinit(&nv);
  EXPECT_EQ(named_value_deinit(nullptr), RET_BAD_PARAMS);

  named_value_t* empty = named_value_create();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->name, nullptr);
  // A default-created value has no name and a null value.
  EXPECT_TRUE(value_is_null(&empty->value));
  named_value_destroy(empty);
}

}  // namespace
