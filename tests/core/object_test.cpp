/*
 * Tests the generic object layer through two test kinds: a probe whose slots return results preset
 * by the test and count their calls, and a bare kind with no slots, which shows the defaults.
 * Events subscribes to the lifecycle, property and command events of an object and records their
 * order, so each test can check which events surround a slot call and how a handler's answer
 * changes the outcome. Default objects cover enumeration, typed accessors, paths, copying, naming,
 * evaluation and JSON output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/named_value.h"
#include "core/object_default.h"

namespace {

// A kind whose slots answer what the test asks and count their calls.
typedef struct _probe_t {
  // Must be the first member so probe_t* and ve_object_t* cast into each other, as VE_OBJECT and
  // the slots do.
  ve_object_t object;
  ret_t set_result;
  ret_t exec_result;
  bool can_exec;
  int set_calls;
  int exec_calls;
} probe_t;

// Points at a counter only during the unref test; null elsewhere so destruction goes uncounted.
int* s_probe_destroyed = nullptr;

ret_t probe_on_destroy(ve_object_t*) {
  if (s_probe_destroyed != nullptr) (*s_probe_destroyed)++;
  return RET_OK;
}
ret_t probe_set_prop(ve_object_t* obj, const char*, const value_t*) {
  probe_t* p = (probe_t*)obj;
  p->set_calls++;
  return p->set_result;
}
ret_t probe_exec(ve_object_t* obj, const char*, const char*) {
  probe_t* p = (probe_t*)obj;
  p->exec_calls++;
  return p->exec_result;
}
bool probe_can_exec(ve_object_t* obj, const char*, const char*) {
  return ((probe_t*)obj)->can_exec;
}

// OBJECT_SIZE_COLLECTION is ORed into size: get_size later reports sizeof(probe_t) alone and
// is_collection reports true.
const object_vtable_t s_probe_vt = {
    .type = "probe",
    .desc = "probe",
    .size = sizeof(probe_t) | OBJECT_SIZE_COLLECTION,
    .on_destroy = probe_on_destroy,
    .compare = nullptr,
    .get_prop = nullptr,
    .set_prop = probe_set_prop,
    .remove_prop = nullptr,
    .foreach_prop = nullptr,
    .can_exec = probe_can_exec,
    .exec = probe_exec,
    .clone = nullptr,
};

// A kind without any slot.
object_vtable_t bare_vt(uint32_t size) {
  // Zero-initialised, so every slot is null.
  object_vtable_t vt = {};
  vt.type = "bare";
  vt.desc = "bare";
  vt.size = size;
  return vt;
}
// Exactly the header size; one byte less is refused by ve_object_create.
const object_vtable_t s_bare_vt = bare_vt(sizeof(ve_object_t));

// Records the events an object sends; answers `answer` from every handler.
struct Events {
  std::vector<int32_t> types;
  std::vector<int32_t> results;
  ret_t answer = RET_OK;
  bool can_exec = false;
  int32_t ref_count_seen = 0;

  static ret_t on_event(void* ctx, event_t* e) {
    Events* ev = (Events*)ctx;
    ev->types.push_back(e->type);
    // The result of each executed command is recorded from EVT_CMD_EXECED.
    if (e->type == EVT_CMD_EXECED) ev->results.push_back(((cmd_exec_event_t*)e)->result);
    // A handler fills in can_exec; it decides the outcome only when the handler also answers
    // RET_STOP.
    if (e->type == EVT_CMD_CAN_EXEC) ((cmd_exec_event_t*)e)->can_exec = ev->can_exec;
    // The reference count is captured while the destroy event is being sent.
    if (e->type == EVT_DESTROY) ev->ref_count_seen = ((ve_object_t*)e->target)->ref_count;
    // RET_STOP here cancels exec and decides can_exec, but does not stop set_prop.
    return ev->answer;
  }
  void watch(ve_object_t* obj) {
    for (int32_t type : {EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED, EVT_CMD_WILL_EXEC, EVT_CMD_EXECED,
                         EVT_CMD_CAN_EXEC, EVT_PROPS_CHANGED, EVT_DESTROY}) {
      emitter_on(&obj->emitter, type, on_event, this);
    }
  }
};

using Types = std::vector<int32_t>;

// The slot result fields start zeroed, so sets return RET_OK until a test changes them.
probe_t* probe_create() { return (probe_t*)ve_object_create(&s_probe_vt); }

TEST(Object, CreateChecksTheClassRecord) {
  const object_vtable_t small = bare_vt(sizeof(ve_object_t) - 1);
  EXPECT_EQ(ve_object_create(&small), nullptr);
  EXPECT_EQ(ve_object_create(nullptr), nullptr);

  probe_t* p = probe_create();
  ASSERT_NE(p, nullptr);
  ve_object_t* obj = VE_OBJECT(p);
  EXPECT_EQ(obj->ref_count, 1);
  EXPECT_STREQ(ve_object_get_type(obj), "probe");
  EXPECT_STREQ(ve_object_get_desc(obj), "probe");
  // The collection flag is masked off the reported size.
  EXPECT_EQ(ve_object_get_size(obj), sizeof(probe_t));
  EXPECT_TRUE(ve_object_is_collection(obj));
  EXPECT_EQ(p->set_calls, 0);  // zero-filled
  ve_object_unref(obj);

  // create_ex reserves 16 extra bytes after the header; ex + 1 points at them.
  ve_object_t* ex = ve_object_create_ex(&s_bare_vt, 16);
  ASSERT_NE(ex, nullptr);
  memset(ex + 1, 0xAB, 16);  // the extra bytes are the caller's
  EXPECT_FALSE(ve_object_is_collection(ex));
  ve_object_unref(ex);
}

TEST(Object, UnrefDestroysOnceAtTheLastReference) {
  int destroyed = 0;
  s_probe_destroyed = &destroyed;
  ve_object_t* obj = VE_OBJECT(probe_create());
  Events ev;
  ev.watch(obj);

  // ref returns the same pointer and raises the count to 2; the matching unref sends no event.
  EXPECT_EQ(ve_object_ref(obj), obj);
  EXPECT_EQ(ve_object_unref(obj), RET_OK);
  EXPECT_EQ(obj->ref_count, 1);
  EXPECT_TRUE(ev.types.empty());
  EXPECT_EQ(ve_object_unref(obj), RET_OK);
  EXPECT_EQ(ev.types, (Types{EVT_DESTROY}));
  // EVT_DESTROY goes out with the count still at 1, before the object is freed.
  EXPECT_EQ(ev.ref_count_seen, 1);
  EXPECT_EQ(destroyed, 1);
  s_probe_destroyed = nullptr;

  EXPECT_EQ(ve_object_unref(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_ref(nullptr), nullptr);
}

TEST(Object, SetPropSendsEventsAroundTheSlot) {
  probe_t* p = probe_create();
  ve_object_t* obj = VE_OBJECT(p);
  Events ev;
  ev.watch(obj);

  EXPECT_EQ(ve_object_set_prop_int(obj, "x", 1), RET_OK);
  // Will-change goes before the slot call, changed after it succeeds.
  EXPECT_EQ(ev.types, (Types{EVT_PROP_WILL_CHANGE, EVT_PROP_CHANGED}));

  ev.types.clear();
  p->set_result = RET_FAIL;
  EXPECT_EQ(ve_object_set_prop_int(obj, "x", 1), RET_FAIL);
  // A failing slot suppresses EVT_PROP_CHANGED.
  EXPECT_EQ(ev.types, (Types{EVT_PROP_WILL_CHANGE}));

  // A handler's answer does not stop the change.
  ev.types.clear();
  ev.answer = RET_STOP;
  p->set_result = RET_OK;
  EXPECT_EQ(ve_object_set_prop_int(obj, "x", 1), RET_OK);
  // Three calls: the set under RET_STOP still reached the slot.
  EXPECT_EQ(p->set_calls, 3);
  ve_object_unref(obj);

  ve_object_t* bare = ve_object_create(&s_bare_vt);
  Events bare_ev;
  bare_ev.watch(bare);
  // With no slots there are no events either, and each call gets its default: set, remove and get
  // RET_NOT_FOUND, foreach RET_NOT_IMPL, compare -1, clone nullptr.
  EXPECT_EQ(ve_object_set_prop_int(bare, "x", 1), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_remove_prop(bare, "x"), RET_NOT_FOUND);
  value_t v;
  EXPECT_EQ(ve_object_get_prop(bare, "x", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_foreach_prop(
                bare, [](void*, const void*) { return RET_OK; }, nullptr),
            RET_NOT_IMPL);
  EXPECT_EQ(ve_object_compare(bare, bare), -1);
  EXPECT_EQ(ve_object_clone(bare), nullptr);
  EXPECT_TRUE(bare_ev.types.empty());
  ve_object_unref(bare);
}

TEST(Object, ExecAndCanExec) {
  probe_t* p = probe_create();
  ve_object_t* obj = VE_OBJECT(p);
  Events ev;
  ev.watch(obj);

  p->exec_result = RET_DONE;
  EXPECT_EQ(ve_object_exec(obj, "run", "1"), RET_DONE);
  EXPECT_EQ(ev.types, (Types{EVT_CMD_WILL_EXEC, EVT_CMD_EXECED}));
  EXPECT_EQ(ev.results, (std::vector<int32_t>{RET_DONE}));

  ev.types.clear();
  ev.answer = RET_STOP;
  // A will-exec handler answering RET_STOP cancels the command: RET_FAIL, no executed event,
  // exec_calls stays 1.
  EXPECT_EQ(ve_object_exec(obj, "run", nullptr), RET_FAIL);
  EXPECT_EQ(ev.types, (Types{EVT_CMD_WILL_EXEC}));
  EXPECT_EQ(p->exec_calls, 1);

  // A stopping handler decides can_exec; otherwise the slot does.
  ev.can_exec = true;
  // The answer is still RET_STOP, so the handler's can_exec = true wins.
  EXPECT_TRUE(ve_object_can_exec(obj, "run", nullptr));
  ev.answer = RET_OK;
  // With RET_OK the slot decides, and the probe's can_exec is false.
  EXPECT_FALSE(ve_object_can_exec(obj, "run", nullptr));
  p->can_exec = true;
  EXPECT_TRUE(ve_object_can_exec(obj, "run", nullptr));
  // A null command can never run.
  EXPECT_FALSE(ve_object_can_exec(obj, nullptr, nullptr));

  ev.types.clear();
  EXPECT_EQ(ve_object_notify_changed(obj), RET_OK);
  EXPECT_EQ(ev.types, (Types{EVT_PROPS_CHANGED}));
  ve_object_unref(obj);

  ve_object_t* bare = ve_object_create(&s_bare_vt);
  Events bare_ev;
  bare_ev.watch(bare);
  // Unlike set_prop, exec on a slotless object still sends both events, carrying RET_NOT_IMPL.
  EXPECT_EQ(ve_object_exec(bare, "run", nullptr), RET_NOT_IMPL);
  EXPECT_EQ(bare_ev.types, (Types{EVT_CMD_WILL_EXEC, EVT_CMD_EXECED}));
  EXPECT_EQ(bare_ev.results, (std::vector<int32_t>{RET_NOT_IMPL}));
  EXPECT_FALSE(ve_object_can_exec(bare, "run", nullptr));
  ve_object_unref(bare);
}

struct VisitCtx {
  ve_object_t* obj;
  std::vector<ret_t> seen;
};

TEST(Object, VisitingBlocksChangesButNotReads) {
  ve_object_t* obj = object_default_create();
  ve_object_set_prop_int(obj, "a", 1);
  VisitCtx ctx = {obj, {}};
  // While the visitor runs, changes to the object are refused.
  ret_t ret = ve_object_foreach_prop(
      obj,
      [](void* c, const void*) {
        VisitCtx* v = (VisitCtx*)c;
        v->seen.push_back(ve_object_set_prop_int(v->obj, "b", 2));
        v->seen.push_back(ve_object_remove_prop(v->obj, "a"));
        v->seen.push_back(ve_object_unref(v->obj));
        v->seen.push_back(ve_object_foreach_prop(
            v->obj, [](void*, const void*) { return RET_OK; }, nullptr));
        v->seen.push_back(ve_object_get_prop_int(v->obj, "a", 0) == 1 ? RET_OK : RET_FAIL);
        v->seen.push_back(ve_object_exec(v->obj, "x.y", nullptr));
        return RET_OK;
      },
      &ctx);
  EXPECT_EQ(ret, RET_OK);
  // Set, remove, unref and nested foreach are refused with RET_BUSY; the get still reads 1, and
  // the path exec reports RET_NOT_FOUND.
  EXPECT_EQ(ctx.seen,
            (std::vector<ret_t>{RET_BUSY, RET_BUSY, RET_BUSY, RET_BUSY, RET_OK, RET_NOT_FOUND}));
  // The refused unref left the count at 1.
  EXPECT_EQ(obj->ref_count, 1);
  EXPECT_EQ(ve_object_set_prop_int(obj, "b", 2), RET_OK);  // the flag is cleared afterwards
  // A null visitor is rejected.
  EXPECT_EQ(ve_object_foreach_prop(obj, nullptr, nullptr), RET_BAD_PARAMS);
  ve_object_unref(obj);
}

TEST(Object, TypedAccessors) {
  ve_object_t* obj = object_default_create();
  EXPECT_EQ(ve_object_get_prop_int(obj, "missing", 42), 42);
  EXPECT_EQ(ve_object_get_prop_str(obj, "missing"), nullptr);

  ve_object_set_prop_int32(obj, "i", -7);
  // An int property is not turned into text.
  EXPECT_EQ(ve_object_get_prop_str(obj, "i"), nullptr);  // no conversion to text
  EXPECT_EQ(ve_object_get_prop_int64(obj, "i", 0), -7);
  // -7 truncates to 249 as uint8_t.
  EXPECT_EQ(ve_object_get_prop_uint8(obj, "i", 0), (uint8_t)-7);
  // Any nonzero number reads as true.
  EXPECT_TRUE(ve_object_get_prop_bool(obj, "i", false));

  ve_object_set_prop_str(obj, "s", "0x20");
  // The text "0x20" is parsed as hexadecimal, giving 32.
  EXPECT_EQ(ve_object_get_prop_int(obj, "s", 0), 32);
  ve_object_set_prop_uint64(obj, "u64", UINT64_MAX);
  EXPECT_EQ(ve_object_get_prop_uint64(obj, "u64", 0), UINT64_MAX);
  ve_object_set_prop_double(obj, "d", 2.5);
  EXPECT_FLOAT_EQ(ve_object_get_prop_float(obj, "d", 0), 2.5f);
  ve_object_set_prop_bool(obj, "b", true);
  EXPECT_TRUE(ve_object_get_prop_bool(obj, "b", false));

  int x = 0;
  ve_object_set_prop_pointer(obj, "p", &x);
  EXPECT_EQ(ve_object_get_prop_pointer(obj, "p"), &x);

  ve_object_t* child = object_default_create();
  ve_object_set_prop_object(obj, "child", child);
  EXPECT_EQ(child->ref_count, 2);  // the property holds a reference
  EXPECT_EQ(ve_object_get_prop_object(obj, "child"), child);
  // Only the test's own reference goes; the property keeps the child alive until obj is released.
  ve_object_unref(child);
  ve_object_unref(obj);
}

TEST(Object, PointerPropertyRunsDestroyWithTheLastCopy) {
  // Static because the destroy callback is a captureless lambda converted to ve_destroy_t.
  static int destroyed = 0;
  destroyed = 0;
  ve_destroy_t destroy = [](void*) {
    destroyed++;
    return RET_OK;
  };
  ve_object_t* obj = object_default_create();
  int x = 0;
  EXPECT_EQ(ve_object_set_prop_pointer_ex(obj, "p", &x, destroy), RET_OK);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(ve_object_get_prop_pointer(obj, "p"), &x);
  // Releasing the object drops the last copy of the value, which runs destroy once.
  ve_object_unref(obj);
  EXPECT_EQ(destroyed, 1);

  // Nobody keeps the pointer: it is destroyed at once.
  ve_object_t* bare = ve_object_create(&s_bare_vt);
  // The bare kind stores nothing, so destroy has already run: the count is 2.
  EXPECT_EQ(ve_object_set_prop_pointer_ex(bare, "p", &x, destroy), RET_NOT_FOUND);
  EXPECT_EQ(destroyed, 2);
  ve_object_unref(bare);
}

TEST(Object, PathAccess) {
  ve_object_t* root = object_default_create_ex(false);
  ve_object_t* a = object_default_create();
  ve_object_t* b = object_default_create();
  ve_object_set_prop_object(root, "a", a);
  ve_object_set_prop_object(a, "b", b);
  ve_object_set_prop_int(root, "n", 5);

  // The set walks a and then b, and sets x on b.
  EXPECT_EQ(ve_object_set_prop_int_by_path(root, "a.b.x", 3), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(b, "x", 0), 3);
  EXPECT_EQ(ve_object_get_prop_int_by_path(root, "a.b.x", 0), 3);
  EXPECT_TRUE(ve_object_has_prop_by_path(root, "a.b"));
  EXPECT_EQ(ve_object_get_prop_object_by_path(root, "a.b"), b);
  EXPECT_EQ(ve_object_set_prop_str_by_path(root, "top", "t"), RET_OK);
  EXPECT_STREQ(ve_object_get_prop_str_by_path(root, "top"), "t");

  value_t v;
  // A segment naming a non-object is RET_BAD_PARAMS; a missing segment is RET_NOT_FOUND.
  EXPECT_EQ(ve_object_get_prop_by_path(root, "n.b", &v), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_get_prop_by_path(root, "zz.b", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_get_prop_by_path(root, "a.zz", &v), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_set_prop_int_by_path(root, "n.x", 1), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_set_prop_int_by_path(root, "zz.x", 1), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_get_prop_int_by_path(root, "zz.x", 9), 9);

  // A 260-character path works; one more character is refused with RET_BAD_PARAMS.
  std::string at_limit = "a.b." + std::string(256, 'x');
  EXPECT_EQ(ve_object_set_prop_int_by_path(root, at_limit.c_str(), 1), RET_OK);
  EXPECT_EQ(ve_object_get_prop_by_path(root, at_limit.c_str(), &v), RET_OK);
  std::string too_long = at_limit + "x";
  EXPECT_EQ(ve_object_get_prop_by_path(root, too_long.c_str(), &v), RET_BAD_PARAMS);

  const char* rest = nullptr;
  // Resolves only the first segment and points rest just past its dot; a path with no dot, or one
  // whose first segment is not an object, gives nullptr.
  EXPECT_EQ(ve_object_get_child_object(root, "a.b.x", &rest), a);
  EXPECT_STREQ(rest, "b.x");
  EXPECT_EQ(ve_object_get_child_object(root, "a", &rest), nullptr);
  EXPECT_EQ(ve_object_get_child_object(root, "n.x", &rest), nullptr);
  // A first segment of 62 characters is found, one of 63 is not.
  ve_object_set_prop_object(root, std::string(62, 'c').c_str(), a);
  EXPECT_NE(ve_object_get_child_object(root, (std::string(62, 'c') + ".b").c_str(), &rest),
            nullptr);
  ve_object_set_prop_object(root, std::string(63, 'c').c_str(), a);
  EXPECT_EQ(ve_object_get_child_object(root, (std::string(63, 'c') + ".b").c_str(), &rest),
            nullptr);

  // The command reaches b, which has no "run"; through the int "n" it is RET_BAD_PARAMS.
  EXPECT_EQ(ve_object_exec_by_path(root, "a.b.run", nullptr), RET_NOT_FOUND);
  EXPECT_EQ(ve_object_exec_by_path(root, "n.run", nullptr), RET_BAD_PARAMS);
  EXPECT_FALSE(ve_object_can_exec_by_path(root, "a.run", nullptr));

  ve_object_unref(b);
  ve_object_unref(a);
  ve_object_unref(root);
}

TEST(Object, CopyProps) {
  ve_object_t* src = object_default_create();
  ve_object_t* dst = object_default_create();
  ve_object_set_prop_int(src, "a", 1);
  ve_object_set_prop_int(src, "b", 2);
  ve_object_set_prop_int(dst, "a", 9);

  // Without overwrite the existing a = 9 is kept and only the missing b is added.
  EXPECT_EQ(ve_object_copy_props(dst, src, false), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(dst, "a", 0), 9);
  EXPECT_EQ(ve_object_get_prop_int(dst, "b", 0), 2);
  EXPECT_EQ(ve_object_copy_props(dst, src, true), RET_OK);
  EXPECT_EQ(ve_object_get_prop_int(dst, "a", 0), 1);

  // Copying a missing property fails.
  EXPECT_EQ(ve_object_copy_prop(dst, src, "missing"), RET_FAIL);
  ve_object_set_prop_str(src, "s", "text");
  EXPECT_EQ(ve_object_copy_prop(dst, src, "s"), RET_OK);
  EXPECT_STREQ(ve_object_get_prop_str(dst, "s"), "text");
  // Equal text in a separate buffer: the string is copied, not shared.
  EXPECT_NE(ve_object_get_prop_str(dst, "s"), ve_object_get_prop_str(src, "s"));
  EXPECT_EQ(ve_object_copy_props(dst, nullptr, true), RET_BAD_PARAMS);
  ve_object_unref(src);
  ve_object_unref(dst);
}

TEST(Object, NameAndCompare) {
  ve_object_t* a = object_default_create();
  ve_object_t* b = object_default_create();
  EXPECT_EQ(ve_object_set_name(a, "alpha"), RET_OK);
  EXPECT_STREQ(a->name, "alpha");
  // Setting the name to its own buffer leaves it intact.
  EXPECT_EQ(ve_object_set_name(a, a->name), RET_OK);
  EXPECT_STREQ(a->name, "alpha");
  EXPECT_LT(ve_object_compare(b, a), 0);  // no name sorts first
  ve_object_set_name(b, "alpha");
  EXPECT_EQ(ve_object_compare(a, b), 0);
  EXPECT_EQ(ve_object_set_name(b, nullptr), RET_OK);
  // A null name is stored as an empty string.
  EXPECT_STREQ(b->name, "");
  // Comparing with null gives -1.
  EXPECT_EQ(ve_object_compare(a, nullptr), -1);
  EXPECT_EQ(ve_object_set_name(nullptr, "x"), RET_BAD_PARAMS);
  ve_object_unref(a);
  ve_object_unref(b);
}

TEST(Object, EvalGoesThroughTheInstalledEngine) {
  ve_object_t* obj = object_default_create();
  value_t result;
  value_set_int(&result, 7);
  // With no engine installed, eval is RET_NOT_IMPL.
  EXPECT_EQ(ve_object_eval(obj, "1+1", &result), RET_NOT_IMPL);

  // A stand-in engine: "ok" succeeds with 2, anything else fails its run.
  ve_object_set_script_eval([](ve_object_t*, const char* expr, value_t* out) {
    if (strcmp(expr, "ok") != 0) return RET_FAIL;
    value_set_int(out, 2);
    return RET_OK;
  });
  EXPECT_EQ(ve_object_eval(obj, "bad", &result), RET_FAIL);
  // A failed run leaves result untouched.
  EXPECT_EQ(value_int(&result), 7);
  EXPECT_EQ(ve_object_eval(obj, "ok", &result), RET_OK);
  EXPECT_EQ(value_int(&result), 2);
  // Uninstalls the engine so later tests run without one.
  ve_object_set_script_eval(nullptr);
  ve_object_unref(obj);
}

TEST(Object, ToJson) {
  ve_object_t* obj = object_default_create();
  ve_object_t* child = object_default_create();
  ve_object_set_prop_str(obj, "name", "a\"b");
  ve_object_set_prop_int(obj, "n", 3);
  ve_object_set_prop_int(child, "x", 1);
  ve_object_set_prop_object(obj, "child", child);
  ve_object_unref(child);

  str_t s;
  str_init(&s, 0);
  // Arguments are indent 2, level 0, one line; numbers come out as quoted text and inner quotes
  // are escaped.
  EXPECT_EQ(ve_object_to_json(obj, &s, 2, 0, true), RET_OK);
  EXPECT_STREQ(s.str, "{\"child\": {\"x\": \"1\"},\"n\": \"3\",\"name\": \"a\\\"b\"}");

  str_clear(&s);
  // Level 1 indents the outer braces by two spaces; each nesting adds two more.
  EXPECT_EQ(ve_object_to_json(obj, &s, 2, 1, false), RET_OK);
  EXPECT_STREQ(s.str,
               "  {\n"
               "    \"child\": {\n"
               "      \"x\": \"1\"\n"
               "    },\n"
               "    \"n\": \"3\",\n"
               "    \"name\": \"a\\\"b\"\n"
               "  }");

  // Without properties the braces still frame the closing line; one line keeps them together.
  ve_object_t* empty = object_default_create();
  str_clear(&s);
  ve_object_to_json(empty, &s, 2, 1, false);
  EXPECT_STREQ(s.str, "  {\n  }");
  str_clear(&s);
  ve_object_to_json(empty, &s, 2, 1, true);
  EXPECT_STREQ(s.str, "{}");
  ve_object_unref(empty);
  // A null output string is rejected.
  EXPECT_EQ(ve_object_to_json(obj, nullptr, 2, 0, true), RET_BAD_PARAMS);
  // Frees the buffer the string grew.
  str_reset(&s);
  ve_object_unref(obj);
}

}  // namespace
