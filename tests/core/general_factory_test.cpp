#include <gtest/gtest.h>

#include "core/general_factory.h"

namespace {

void* f1() { return (void*)1; }
void* f2() { return (void*)2; }
void* f3() { return (void*)3; }

struct GeneralFactory : ::testing::Test {
  general_factory_t* f = general_factory_create();
  void TearDown() override { general_factory_destroy(f); }
};

TEST_F(GeneralFactory, LaterRegistrationReplaces) {
  EXPECT_EQ(general_factory_find(f, "label"), nullptr);
  EXPECT_EQ(general_factory_register(f, "label", f1), RET_OK);
  EXPECT_EQ(general_factory_register(f, "label", f2), RET_OK);
  EXPECT_EQ(f->sorted.size, 1u);
  EXPECT_EQ(f->items.size, 1u);
  EXPECT_EQ(general_factory_find(f, "label"), f2);
  EXPECT_EQ(general_factory_find(f, "button"), nullptr);
  EXPECT_EQ(general_factory_register(f, "x", nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(general_factory_register(nullptr, "x", f1), RET_BAD_PARAMS);
}

TEST_F(GeneralFactory, CopiedNameSurvivesTheCallersBuffer) {
  char name[8] = "edit";
  ASSERT_EQ(general_factory_register_ex(f, name, f3, false), RET_OK);
  strcpy(name, "zzz");
  EXPECT_EQ(general_factory_find(f, "edit"), f3);
  EXPECT_EQ(general_factory_find(f, "zzz"), nullptr);
}

TEST_F(GeneralFactory, TablesAndSingleEntriesSortTogether) {
  static const general_factory_table_item_t table[] = {{"c", f3}, {"a", f1}, {NULL, NULL}};
  EXPECT_EQ(general_factory_register_table(f, table), RET_OK);
  EXPECT_EQ(general_factory_register(f, "b", f2), RET_OK);
  EXPECT_EQ(general_factory_find(f, "a"), f1);
  EXPECT_EQ(general_factory_find(f, "b"), f2);
  EXPECT_EQ(general_factory_find(f, "c"), f3);
  const char* order[] = {"a", "b", "c"};
  for (uint32_t i = 0; i < 3; i++) {
    EXPECT_STREQ(((general_factory_item_t*)f->sorted.elms[i])->name, order[i]);
  }

  EXPECT_EQ(general_factory_unregister(f, "b"), RET_OK);
  EXPECT_EQ(general_factory_find(f, "b"), nullptr);
  EXPECT_EQ(f->items.size, 0u);  // the owned item was freed

  EXPECT_EQ(general_factory_register(f, "a", f2), RET_OK);  // an owned item replaces a row
  EXPECT_EQ(general_factory_find(f, "a"), f2);
  EXPECT_EQ(general_factory_find(f, "c"), f3);
}

}  // namespace
