/*
 * Tests the object wrapper that exposes a widget through the generic object interface. The fixture
 * builds a fake window with two plain 10 by 10 children, a and b, at the same place, so only their
 * identity tells them apart. Each test wraps one or both widgets, works through the wrapper,
 * checks the widget directly and releases the wrapper with ve_object_unref. Together the tests
 * show that writes reach the widget, that "$widget" answers the wrapped pointer and can't be
 * replaced, and that wrappers compare by the wrapped widget.
 */
#include <gtest/gtest.h>

#include "core/object_default.h"
#include "framework/widget/object_widget.h"
#include "support/fake_widgets.h"

namespace {

class ObjectWidget : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    a = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
    b = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  }
  widget_t* win = NULL;
  widget_t* a = NULL;
  widget_t* b = NULL;
};

}  // namespace

TEST_F(ObjectWidget, ReadsAndWritesTheWidgetsProperties) {
  ve_object_t* obj = object_widget_create(a);
  ASSERT_NE(obj, nullptr);
  EXPECT_STREQ(ve_object_get_type(obj), "object_widget");
  EXPECT_EQ(ve_object_set_prop_str(obj, "text", "hello"), RET_OK);
  char text[16];
  widget_get_text_utf8(a, text, sizeof(text));
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(ve_object_get_prop_pointer(obj, "$widget"), a);
  // The wrapper's own type is "object_widget", but "type" read through it answers the widget's
  // type.
  EXPECT_STREQ(ve_object_get_prop_str(obj, "type"), "widget");
  EXPECT_EQ(ve_object_set_prop_str(obj, "name", "ok"), RET_OK);
  EXPECT_STREQ(a->name, "ok");
  EXPECT_EQ(ve_object_unref(obj), RET_OK);
  EXPECT_STREQ(a->name, "ok");  // the widget outlives its wrapper
  // Wrapping NULL gives no object at all.
  EXPECT_EQ(object_widget_create(NULL), nullptr);
}

TEST_F(ObjectWidget, TheWrappedWidgetCannotBeReplaced) {
  ve_object_t* obj = object_widget_create(a);
  value_t v;
  // Both another widget and an arbitrary pointer value are refused; the read that follows shows
  // the wrapper still holds a.
  EXPECT_NE(ve_object_set_prop(obj, "$widget", value_set_pointer(&v, b)), RET_OK);
  EXPECT_NE(ve_object_set_prop(obj, "$widget", value_set_pointer(&v, (void*)0x1234)), RET_OK);
  EXPECT_EQ(ve_object_get_prop_pointer(obj, "$widget"), a);
  EXPECT_EQ(widget_get_prop(a, "$widget", &v), RET_NOT_FOUND);  // nor stored on the widget
  ve_object_unref(obj);
}

TEST_F(ObjectWidget, ComparesByWrappedWidget) {
  ve_object_t* oa = object_widget_create(a);
  ve_object_t* oa2 = object_widget_create(a);
  ve_object_t* ob = object_widget_create(b);
  ve_object_t* plain = object_default_create();
  // Two distinct wrappers of one widget compare equal.
  EXPECT_EQ(ve_object_compare(oa, oa2), 0);
  // Different widgets compare as plus or minus 2 by address order: if a lies above b, compare(oa,
  // ob) is 2 and compare(ob, oa) is -2.
  int expected = (uintptr_t)a > (uintptr_t)b ? 2 : -2;
  EXPECT_EQ(ve_object_compare(oa, ob), expected);
  EXPECT_EQ(ve_object_compare(ob, oa), -expected);
  // Against an object that wraps no widget the answer is 1.
  EXPECT_EQ(ve_object_compare(oa, plain), 1);
  // The cast gives NULL for an object of another kind and the same pointer for a wrapper.
  EXPECT_EQ(object_widget_cast(plain), nullptr);
  EXPECT_EQ(object_widget_cast(oa), (object_widget_t*)oa);
  for (ve_object_t* o : {oa, oa2, ob, plain}) ve_object_unref(o);
}
