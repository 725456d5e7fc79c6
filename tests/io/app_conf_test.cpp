/*
 * Tests the global application-settings wrapper that every app_conf_* call goes through. The
 * fixture writes a JSON file in the scratch folder, loads it with conf_json_load and passes the
 * object to app_conf_init. The settings still work after the fixture drops its own reference, so
 * the instance holds the object itself. Each test then uses only the free functions on that shared
 * instance. TearDown clears it again, and without an instance the calls return their defaults or
 * RET_BAD_PARAMS.
 */
#include "io/app_conf.h"

#include <gtest/gtest.h>

#include "io/conf_json.h"
#include "support/data_url_fixture.h"

namespace {

class AppConf : public DataUrlFixture {
 protected:
  void TearDown() override {
    // Deinit runs first so that no instance carries into the next test, which starts by expecting
    // none.
    app_conf_deinit();
    DataUrlFixture::TearDown();
  }
  void Init(const char* rel, const char* text) {
    Write(rel, text);
    ve_object_t* obj = conf_json_load(P(rel).c_str(), true);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(app_conf_init(obj), RET_OK);
    // The fixture's reference is released here; the instance keeps the loaded object alive.
    ve_object_unref(obj);
  }
};

TEST_F(AppConf, WithoutAnInstanceNothingHappens) {
  EXPECT_EQ(app_conf_get_instance(), nullptr);
  // With no instance, subscribing gives 0 as the id, and both ways of unsubscribing report
  // RET_BAD_PARAMS.
  EXPECT_EQ(app_conf_on_changed([](void*, event_t*) { return RET_OK; }, NULL), 0u);
  EXPECT_EQ(app_conf_off_changed(1), RET_BAD_PARAMS);
  EXPECT_EQ(app_conf_off_changed_by_ctx(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(app_conf_get_int("a", 7), 7);
  EXPECT_EQ(app_conf_init(NULL), RET_BAD_PARAMS);
}

TEST_F(AppConf, TypedSettersAndGettersGoThroughTheProxy) {
  Init("app.json", "{\"a\":{\"n\":1}}");
  // The instance is a locking proxy wrapped around the loaded object, not the object itself.
  EXPECT_STREQ(ve_object_get_type(app_conf_get_instance()), "object_locker");
  EXPECT_EQ(app_conf_get_int("a.n", 0), 1);
  EXPECT_EQ(app_conf_get_int("a.missing", 42), 42);
  // 5000000000 does not fit in 32 bits, so this checks the 64-bit path through set, get and the
  // saved file.
  EXPECT_EQ(app_conf_set_int64("big", 5000000000LL), RET_OK);
  EXPECT_EQ(app_conf_get_int64("big", 0), 5000000000LL);
  EXPECT_EQ(app_conf_set_bool("flag", true), RET_OK);
  EXPECT_TRUE(app_conf_get_bool("flag", false));
  EXPECT_EQ(app_conf_set_double("d", 0.5), RET_OK);
  EXPECT_EQ(app_conf_get_double("d", 0), 0.5);
  EXPECT_TRUE(app_conf_exist("flag"));
  EXPECT_EQ(app_conf_remove("flag"), RET_OK);
  EXPECT_FALSE(app_conf_exist("flag"));
  // a.n holds an int, so the string getter gives NULL; the default is only for keys that are
  // missing.
  EXPECT_EQ(app_conf_get_str("a.n", "def"), nullptr);

  EXPECT_EQ(app_conf_set_wstr("name", u"中文 ok"), RET_OK);
  EXPECT_STREQ(app_conf_get_str("name", NULL), "中文 ok");
  wchar16_t buf[16];
  // "中文 ok" needs five UTF-16 units plus a terminator, so a capacity of 1 is refused.
  EXPECT_EQ(app_conf_get_wstr("name", buf, 1), RET_BAD_PARAMS);
  ASSERT_EQ(app_conf_get_wstr("name", buf, 16), RET_OK);
  EXPECT_EQ(std::u16string(buf), u"中文 ok");
  // A key that is not a string gives RET_NOT_FOUND but still leaves buf as an empty string.
  EXPECT_EQ(app_conf_get_wstr("a.n", buf, 16), RET_NOT_FOUND);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(app_conf_set_wstr(NULL, u"x"), RET_BAD_PARAMS);

  EXPECT_EQ(app_conf_save(), RET_OK);
  EXPECT_NE(Read("app.json").find("\"big\" : 5000000000"), std::string::npos);
  // The file is rewritten behind the instance's back, so reload must read it from disk to see 3.
  Write("app.json", "{\"a\":{\"n\":3}}");
  EXPECT_EQ(app_conf_reload(), RET_OK);
  EXPECT_EQ(app_conf_get_int("a.n", 0), 3);
}

TEST_F(AppConf, AfterDeinitEveryCallAnswersAsWithoutAnInstance) {
  Init("d.json", "{\"n\":1}");
  int calls = 0;
  event_handler_t handler = [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  };
  uint32_t id = app_conf_on_changed(handler, &calls);
  ASSERT_NE(id, 0u);
  // A holder of its own keeps the settings object past the deinit.
  ve_object_t* held = ve_object_ref(app_conf_get_instance());
  app_conf_deinit();
  EXPECT_EQ(app_conf_get_instance(), nullptr);
  EXPECT_EQ(app_conf_get_int("n", 7), 7);
  // After deinit every setter, save and reload fails instead of acting on the released settings.
  EXPECT_NE(app_conf_set_int("n", 2), RET_OK);
  EXPECT_FALSE(app_conf_exist("n"));
  EXPECT_NE(app_conf_save(), RET_OK);
  EXPECT_NE(app_conf_reload(), RET_OK);
  EXPECT_EQ(app_conf_off_changed(id), RET_BAD_PARAMS);
  EXPECT_EQ(app_conf_off_changed_by_ctx(&calls), RET_BAD_PARAMS);
  EXPECT_EQ(ve_object_get_prop_int(held, "n", 0), 1);
  // Deinit did not remove the handler from the object, so this change through the held reference
  // still reaches it, once.
  EXPECT_EQ(ve_object_set_prop_int(held, "n", 3), RET_OK);
  EXPECT_EQ(calls, 1);
  ve_object_unref(held);
}

TEST_F(AppConf, ChangeHandlersSubscribeAndUnsubscribe) {
  Init("h.json", "{}");
  int calls = 0;
  event_handler_t handler = [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  };
  uint32_t id = app_conf_on_changed(handler, &calls);
  ASSERT_NE(id, 0u);
  // Each successful set fires the change handler once.
  app_conf_set_int("x", 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(app_conf_off_changed(id), RET_OK);
  app_conf_set_int("x", 2);
  EXPECT_EQ(calls, 1);
  app_conf_on_changed(handler, &calls);
  // Unsubscribing by context removes the handler added just above without needing its id.
  EXPECT_EQ(app_conf_off_changed_by_ctx(&calls), RET_OK);
  app_conf_set_int("x", 3);
  EXPECT_EQ(calls, 1);
}

}  // namespace
