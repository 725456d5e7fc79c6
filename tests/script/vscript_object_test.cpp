// Property objects from scripts: reading with defaults, writing and removing, references a
// script may give back, and change events forwarded to a target that outlives its holders.
#include "script/ext/vscript_object.h"
#include "script/support/script_fixture.h"

namespace {

class ObjectTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_object_register(), RET_OK);
  }
};

struct TextCase {
  const char* code;
  const char* text;
};

struct ErrorCase {
  const char* code;
  const char* message;
};

ret_t count_event(void* ctx, event_t* e) {
  (void)e;
  ++*(int*)ctx;
  return RET_OK;
}

}  // namespace

TEST_F(ObjectTest, ReadWriteAndRemove) {
  const TextCase cases[] = {
      {"var o = object_create(); object_set(o, 'a', 5); object_get(o, 'a')", "5"},
      {"var o = object_create(); object_get(o, 'missing', 7)", "7"},
      {"var o = object_create(); object_get(o, 'missing')", "<invalid>"},
      {"var o = object_create(); object_set(o, 'a', 'x')", "true"},
      {"var o = object_create(); object_set(o, 'a', 1); object_remove(o, 'a')", "true"},
      {"var o = object_create(); object_remove(o, 'a')", "false"},
      // path lookup is on: a dotted name reaches into a nested object
      {"var o = object_create(); object_set(o, 'in', object_create()); "
       "object_set(o, 'in.x', 3); object_get(object_get(o, 'in'), 'x')",
       "3"},
  };
  for (const TextCase& c : cases) {
    run(c.code);
    EXPECT_EQ(text(), c.text) << c.code;
    EXPECT_EQ(error_code(), 0u) << c.code;
  }
}

TEST_F(ObjectTest, WrongCountsAreRecordedAndNonObjectsRefusedQuietly) {
  const ErrorCase cases[] = {
      {"object_ref()", "args->size == 1 not satisfied."},
      {"object_unref(1, 2)", "args->size == 1 not satisfied."},
      {"object_set(object_create(), 'a')", "args->size == 3 not satisfied."},
      {"object_get(object_create())", "args->size >= 2 not satisfied."},
      {"object_remove(object_create())", "args->size == 2 not satisfied."},
      {"object_forward_events(object_create())", "args->size == 2 not satisfied."},
  };
  for (const ErrorCase& c : cases) {
    run(c.code);
    EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS) << c.code;
    EXPECT_EQ(error_message(), c.message) << c.code;
  }
  for (const char* code : {"object_get(5, 'a', 1)", "object_set('o', 'a', 1)", "object_ref(1)",
                           "object_forward_events(object_create(), 2)"}) {
    run(code);
    EXPECT_EQ(text(), "0") << code;
    EXPECT_EQ(error_code(), 0u) << code;
  }
}

// A script gives back only what it took: an unbalanced object_unref must not free an object
// that a variable still holds (ASan reports the use after free otherwise).
TEST_F(ObjectTest, UnrefGivesBackOnlyReferencesTheScriptTook) {
  ve_object_t* held = object_default_create();
  ve_object_set_prop_object(obj_, "held", held);
  run("object_unref(held); object_unref(held); object_set(held, 'a', 1)");
  EXPECT_EQ(held->ref_count, 2);
  EXPECT_EQ(ve_object_get_prop_int(held, "a", 0), 1);

  run("object_ref(held); object_ref(held); 0");
  EXPECT_EQ(held->ref_count, 4);
  run("object_unref(held); object_unref(held); object_unref(held)");
  EXPECT_EQ(held->ref_count, 2);
  ve_object_unref(held);
}

TEST_F(ObjectTest, ForwardedEventsReachATargetThatOutlivesItsHolders) {
  ve_object_t* target = object_default_create();
  int changes = 0;
  emitter_on(&target->emitter, EVT_PROP_CHANGED, count_event, &changes);
  ve_object_set_prop_object(obj_, "t", target);
  run("var s = object_create(); object_forward_events(s, t); object_set(s, 'a', 1); s");
  EXPECT_EQ(changes, 1);

  // The target's last outside holder goes; the source still forwards to it.
  ve_object_t* source = ve_object_ref(value_object(&value_));
  ve_object_remove_prop(obj_, "t");
  ve_object_unref(target);
  run("0");
  ve_object_set_prop_int(source, "b", 2);
  EXPECT_EQ(changes, 2);
  ve_object_unref(source);  // the subscriptions, and with them the target, go with the source
}
