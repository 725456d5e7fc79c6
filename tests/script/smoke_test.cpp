/*
 * Evaluates "1+2" over a fresh default object and expects int32 3 back, outside any fixture.
 */
#include <gtest/gtest.h>
#include "core/object_default.h"
#include "script/vscript.h"
TEST(Smoke, Runs) {
  ve_object_t* obj = object_default_create();
  value_t v;
  memset(&v, 0, sizeof(v));
  ASSERT_EQ(vscript_eval(obj, "1+2", &v), RET_OK);
  EXPECT_EQ(v.type, VALUE_TYPE_INT32);
  EXPECT_EQ(value_int(&v), 3);
  value_reset(&v);
  ve_object_unref(obj);
}
