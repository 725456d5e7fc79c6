/*
 * Tests the widget factory, which maps a type name to a creation function. Two minimal vtables
 * differ only in their type string, so the tests can tell which creator ran. The fixture makes a
 * new factory and a fake window, and TearDown destroys the factory unless a test already did so
 * and set the pointer to NULL.
 */
#include <gtest/gtest.h>

#include "framework/widget/widget_factory.h"
#include "support/fake_widgets.h"

namespace {

const widget_vtable_t s_button_vtable = {.size = sizeof(widget_t), .type = "button"};
const widget_vtable_t s_label_vtable = {.size = sizeof(widget_t), .type = "label"};

// Makes a widget typed "button" under parent with the given geometry.
widget_t* button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_button_vtable, x, y, w, h);
}

// Makes a widget typed "label"; the tests register it under "button" to see whether a later
// registration replaces it.
widget_t* label_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_label_vtable, x, y, w, h);
}

class WidgetFactory : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    factory = widget_factory_create();
    win = fake_window_create(wm, 3);
  }
  void TearDown() override {
    if (factory != NULL) widget_factory_destroy(factory);
    WidgetTest::TearDown();
  }
  widget_factory_t* factory = NULL;
  widget_t* win = NULL;
};

}  // namespace

TEST_F(WidgetFactory, CreatesByTypeNameTheLastRegistrationWins) {
  ASSERT_EQ(widget_factory_register(factory, "button", label_create), RET_OK);
  // Registering "button" again replaces label_create, so the widget created next is typed
  // "button".
  ASSERT_EQ(widget_factory_register(factory, "button", button_create), RET_OK);
  widget_t* b = widget_factory_create_widget(factory, "button", win, 1, 2, 80, 30);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->vt->type, "button");
  EXPECT_EQ(b->parent, win);
  EXPECT_EQ(b->x, 1);
  EXPECT_EQ(b->y, 2);
  EXPECT_EQ(b->w, 80);
  EXPECT_EQ(b->h, 30);

  // An unregistered type, a null type or a null factory gives null; registration rejects each null
  // argument.
  EXPECT_EQ(widget_factory_create_widget(factory, "slider", win, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(widget_factory_create_widget(factory, NULL, win, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(widget_factory_create_widget(NULL, "button", win, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(widget_factory_register(factory, NULL, button_create), RET_BAD_PARAMS);
  EXPECT_EQ(widget_factory_register(factory, "x", NULL), RET_BAD_PARAMS);
  EXPECT_EQ(widget_factory_register(NULL, "x", button_create), RET_BAD_PARAMS);
}

TEST_F(WidgetFactory, RegistersTablesAndClearsTheGlobalWhenDestroyed) {
  static const widget_factory_table_item_t table[] = {
      {"label", label_create}, {"button", label_create}, {"button", button_create}, {NULL, NULL}};
  ASSERT_EQ(widget_factory_register_table(factory, table), RET_OK);
  widget_t* l = widget_factory_create_widget(factory, "label", win, 0, 0, 1, 1);
  widget_t* b = widget_factory_create_widget(factory, "button", win, 0, 0, 1, 1);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(l->vt->type, "label");
  EXPECT_STREQ(b->vt->type, "button");

  // Creating a factory does not install it as the global one; destroying the installed factory
  // clears the global again.
  EXPECT_EQ(widget_factory(), nullptr);
  widget_factory_set(factory);
  EXPECT_EQ(widget_factory(), factory);
  EXPECT_EQ(widget_factory_destroy(factory), RET_OK);
  // Set to NULL so TearDown does not destroy the factory a second time.
  factory = NULL;
  EXPECT_EQ(widget_factory(), nullptr);
  EXPECT_EQ(widget_factory_destroy(NULL), RET_BAD_PARAMS);
}
