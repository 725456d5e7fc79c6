/*
 * Tests locale_info, which loads the string table for a language and country pair from an assets
 * manager, falls back to the table for the language alone, and translates through that table and
 * then an optional custom hook. The fixture points the resource root at /nonexistent and supplies
 * every table in memory through AddTable. Further tests check change events and reloads, damaged
 * tables that are reported and not kept, locales for applets that are shared and fall back to the
 * global one, and the language and country properties that system_info takes from the global
 * locale.
 */
#include "io/resources/locale_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/system_info.h"
#include "io/resources/assets_manager.h"
#include "tests/io/support/string_table.h"

namespace {

class LocaleInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    am_ = assets_manager_create(5);
    assets_manager_set_res_root(am_, "/nonexistent");
  }
  void TearDown() override { assets_manager_destroy(am_); }
  // Registers table as a strings asset under name; a failed add fails the test.
  void AddTable(const char* name, const std::string& table) {
    ASSERT_EQ(assets_manager_add_data(am_, name, ASSET_TYPE_STRINGS, ASSET_TYPE_STRINGS,
                                      (const uint8_t*)table.data(), (uint32_t)table.size()),
              RET_OK);
  }
  // Counts locale change events in the int passed as ctx, and checks that each event has that
  // type.
  static ret_t Count(void* ctx, event_t* e) {
    EXPECT_EQ(e->type, EVT_LOCALE_CHANGED);
    (*(int*)ctx)++;
    return RET_OK;
  }
  // The hook answers only for "d"; for any other text it returns NULL, and then the text itself is
  // used.
  static const char* Hook(const char* text) { return strcmp(text, "d") == 0 ? "hooked" : NULL; }

  assets_manager_t* am_ = NULL;
};

TEST_F(LocaleInfoTest, TranslatesThroughTheTableThenTheHook) {
  AddTable("zh_CN", make_string_table({{"a", "甲"}, {"b", "乙"}, {"c", "丙"}}));
  locale_info_t* info = locale_info_create_internal("en", "US", am_);
  ASSERT_NE(info, nullptr);
  locale_info_set_custom_tr(info, Hook);
  EXPECT_STREQ(locale_info_tr(info, "b"), "b");  // no table for en_US: the hook is not asked
  // The hook answers "d", yet it is not used while there is no table.
  EXPECT_STREQ(locale_info_tr(info, "d"), "d");

  int changes = 0;
  locale_info_on(info, EVT_LOCALE_CHANGED, Count, &changes);
  // Changing to zh_CN loads that table and sends exactly one event.
  ASSERT_EQ(locale_info_change(info, "zh", "CN"), RET_OK);
  EXPECT_EQ(changes, 1);
  EXPECT_STREQ(locale_info_tr(info, "a"), "甲");
  EXPECT_STREQ(locale_info_tr(info, "b"), "乙");
  EXPECT_STREQ(locale_info_tr(info, "c"), "丙");
  // "d" is not in the table, so the hook answers; "e" gets no answer from either and comes back
  // unchanged.
  EXPECT_STREQ(locale_info_tr(info, "d"), "hooked");
  EXPECT_STREQ(locale_info_tr(info, "e"), "e");
  // Changing to the locale already set sends no event, so the count stays 1.
  ASSERT_EQ(locale_info_change(info, "zh", "CN"), RET_OK);
  EXPECT_EQ(changes, 1);
  locale_info_destroy(info);
}

TEST_F(LocaleInfoTest, FallsBackToTheLanguageTable) {
  AddTable("zh", make_string_table({{"ok", "好"}}));
  locale_info_t* info = locale_info_create_internal("zh", "TW", am_);
  // There is no zh_TW table, so the zh table is used, while country stays TW.
  EXPECT_STREQ(locale_info_tr(info, "ok"), "好");
  EXPECT_STREQ(info->language, "zh");
  EXPECT_STREQ(info->country, "TW");
  locale_info_destroy(info);
}

// A damaged table is found on load, reported with its name and not kept: it translates
// nothing, reads nothing outside itself, and the language's own table is tried instead.
TEST_F(LocaleInfoTest, DamagedTablesAreReportedOnLoadAndNotKept) {
  // Each damaged variant below is this good table with one byte changed or its last byte cut off;
  // the last one is just two zero bytes.
  std::string good = make_string_table({{"a", "x"}});
  std::string too_many = good;
  too_many[2] = 100;
  std::string bad_id_offset = good;
  bad_id_offset[4] = (char)0xff;
  std::string bad_text_offset = good;
  bad_text_offset[8] = (char)0xff;
  std::string unterminated = good.substr(0, good.size() - 1);
  const std::string tables[] = {too_many, bad_id_offset, bad_text_offset, unterminated,
                                std::string(2, '\0')};
  // The level is set to WARN so the damage report is printed, and the old level is put back at the
  // end.
  int32_t level = log_get_level();
  log_set_level(LOG_LEVEL_WARN);
  for (const std::string& t : tables) {
    // Only the variant under test is present when the locale is created.
    assets_manager_clear_type(am_, ASSET_TYPE_STRINGS);
    AddTable("en_US", t);
    testing::internal::CaptureStdout();
    locale_info_t* info = locale_info_create_internal("en", "US", am_);
    std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("string table en_US is damaged"), std::string::npos) << logged;
    EXPECT_EQ(info->strings, nullptr);
    EXPECT_STREQ(locale_info_tr(info, "a"), "a");
    // While the en_US table is refused, a reload returns RET_BAD_PARAMS.
    EXPECT_EQ(locale_info_reload(info), RET_BAD_PARAMS);

    AddTable("en", make_string_table({{"a", "from en"}}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(locale_info_reload(info), RET_BAD_PARAMS);  // en_US is still refused
    testing::internal::GetCapturedStdout();
    // Although the reload returned RET_BAD_PARAMS, the en table added just before is now used.
    EXPECT_STREQ(locale_info_tr(info, "a"), "from en");
    locale_info_destroy(info);
  }

  // A sound table is taken without a word.
  assets_manager_clear_type(am_, ASSET_TYPE_STRINGS);
  AddTable("en_US", good);
  testing::internal::CaptureStdout();
  locale_info_t* info = locale_info_create_internal("en", "US", am_);
  // A table with no damage is loaded without printing anything.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_STREQ(locale_info_tr(info, "a"), "x");
  EXPECT_EQ(locale_info_reload(info), RET_OK);
  locale_info_destroy(info);
  log_set_level(level);
}

TEST_F(LocaleInfoTest, AppletLocalesAreSharedAndFallBackToTheGlobalOne) {
  AddTable("zh_CN", make_string_table({{"ok", "好"}}));
  // The global assets manager is set, and applet managers are found under /nonexistent, so the
  // applet's table is also added in memory.
  assets_manager_set(am_);
  assets_managers_set_applets_root("/nonexistent");
  assets_manager_t* applet = assets_managers_ref("app");
  std::string table = make_string_table({{"title", "标题"}});
  assets_manager_add_data(applet, "zh_CN", ASSET_TYPE_STRINGS, ASSET_TYPE_STRINGS,
                          (const uint8_t*)table.data(), (uint32_t)table.size());
  // Without a global locale, no locale can be made for an applet.
  EXPECT_EQ(locale_infos_ref("app"), nullptr);  // no global locale yet
  locale_info_t* global = locale_info_create_internal("zh", "CN", am_);
  locale_info_set(global);
  locale_info_set_custom_tr(global, Hook);
  locale_info_t* first = locale_infos_ref("app");
  ASSERT_NE(first, nullptr);
  // A second ref for the same applet returns the same object.
  EXPECT_EQ(locale_infos_ref("app"), first);
  EXPECT_STREQ(first->language, "zh");
  EXPECT_EQ(first->assets_manager, applet);
  EXPECT_STREQ(locale_info_tr(first, "title"), "标题");
  // A key missing from the applet's table is looked up in the global locale, and then in its hook.
  EXPECT_STREQ(locale_info_tr(first, "ok"), "好");     // through the global locale
  EXPECT_STREQ(locale_info_tr(first, "d"), "hooked");  // and its hook
  // A change through locale_infos_change reaches both the applet locale and the global one.
  EXPECT_EQ(locale_infos_change("en", "US"), RET_OK);
  EXPECT_STREQ(first->language, "en");
  EXPECT_STREQ(global->language, "en");
  EXPECT_EQ(locale_infos_unref(first), RET_OK);  // the second window's reference stays
  EXPECT_STREQ(first->name, "app");
  // Two refs need two unrefs; a third unref finds no list and returns RET_BAD_PARAMS.
  EXPECT_EQ(locale_infos_unref(first), RET_OK);
  EXPECT_EQ(locale_infos_unref(first), RET_BAD_PARAMS);  // the list is gone
  assets_managers_unref(applet);
  locale_info_destroy(global);
  assets_manager_set(NULL);
}

}  // namespace

// system_info reports language and country from whatever locale is set as global, and follows
// changes to it.
TEST(LocaleInfoSystemInfo, LanguageAndCountryFollowTheGlobalLocale) {
  ASSERT_EQ(system_info_init(0, "app", nullptr), RET_OK);
  ve_object_t* obj = &system_info_get_global()->object;
  locale_info_t* info = locale_info_create("zh", "CN");
  ASSERT_NE(info, nullptr);
  locale_info_set(info);
  EXPECT_STREQ(ve_object_get_prop_str(obj, "language"), "zh");
  EXPECT_STREQ(ve_object_get_prop_str(obj, "country"), "CN");
  locale_info_change(info, "en", "US");
  EXPECT_STREQ(ve_object_get_prop_str(obj, "language"), "en");
  EXPECT_STREQ(ve_object_get_prop_str(obj, "country"), "US");
  locale_info_set(NULL);
  // With no global locale, the language property is NULL.
  EXPECT_EQ(ve_object_get_prop_str(obj, "language"), nullptr);
  locale_info_destroy(info);
  system_info_deinit();
}
