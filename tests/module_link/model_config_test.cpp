/*
 * Checks that each model's config record comes up with its defaults when no saved file is read,
 * that saving writes a flat text of "key value " pairs, and that loading again restores the saved
 * values over whatever the record held in memory. Each model has a load, get and save function.
 * The get function returns a pointer into a record that a later load overwrites in place, so the
 * tests keep one pointer across save and reload. The config files are read and written under the
 * relative path config/ in the fixture's working directory.
 */
#include "module_link/model_config.h"

#include <sys/stat.h>

#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"
#include "support/temp_dir.h"

namespace {

using ModelConfigTest = TempDirTest;

// Channel enables are indexed from 1, so qel5ka's two channels sit at enable[1] and enable[2]. The
// expected text puts keys in a fixed order, includes alert_mode even though the test never sets
// it, and writes floats with four decimals.
TEST_F(ModelConfigTest, AlarmModelsDefaultsAndSavedText) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  qel5ka_config_t* c = qel5ka_config_get();
  EXPECT_EQ(c->head.channel_count, 2);
  EXPECT_EQ(c->head.enable[1], 1);
  EXPECT_EQ(c->head.enable[2], 1);
  EXPECT_STREQ(c->module_addr.str, "0x48");
  EXPECT_EQ(c->sample_rate, 40);
  EXPECT_EQ(c->alert_polar, 1);
  EXPECT_EQ(c->trigger_times, 4);
  EXPECT_FLOAT_EQ(c->alert_temperature_up, 38.0f);
  EXPECT_FLOAT_EQ(c->alert_temperature_down, 37.0f);
  c->head.enable[2] = 0;
  c->sample_rate = 10;
  EXPECT_EQ(qel5ka_config_save(), RET_OK);
  EXPECT_EQ(ReadFile("config/qel5ka_config"),
            "enable_channel1 1 enable_channel2 0 module_addr 0x48 sample_rate 10 alert_mode 0 "
            "alert_polar 1 trigger_times 4 alert_temperature_up 38.0000 "
            "alert_temperature_down 37.0000 ");
  // Zeroing sample_rate before the reload shows that load takes the value from the file: 10 comes
  // back, not 0.
  c->sample_rate = 0;
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  EXPECT_EQ(c->sample_rate, 10);
  EXPECT_EQ(c->head.enable[2], 0);

  // vor3939's eight channels run from enable[1] to enable[8]. The rfind(..., 0) == 0 check looks
  // only at how the saved text starts.
  ASSERT_EQ(vor3939_config_load(), RET_OK);
  vor3939_config_t* v = vor3939_config_get();
  EXPECT_EQ(v->head.channel_count, 8);
  EXPECT_EQ(v->head.enable[8], 1);
  EXPECT_EQ(v->sample_rate, 0);
  EXPECT_EQ(vor3939_config_save(), RET_OK);
  EXPECT_EQ(ReadFile("config/vor3939_config").rfind("enable_channel1 1 enable_channel2 1 ", 0), 0u);

  ASSERT_EQ(vor3535_config_load(), RET_OK);
  EXPECT_EQ(vor3535_config_get()->head.channel_count, 2);
}

// The file holds only two keys. sample_rate is a string, and the nine-digit value comes back as
// its first seven characters. Channel 2's gain takes 1.25 while channel 1 keeps 1.0, and the test
// expects channel_count 9 with vol mode entries up to index 8.
TEST_F(ModelConfigTest, Vor1313CutsSampleRateAndWritesSixDecimals) {
  mkdir("config", 0755);
  WriteFile("config/vor1313_config", "sample_rate 123456789 channel2_gain_calibration 1.25 ");
  ASSERT_EQ(vor1313_config_load(), RET_OK);
  vor1313_config_t* c = vor1313_config_get();
  EXPECT_STREQ(c->sample_rate, "1234567");
  EXPECT_FLOAT_EQ(c->gain_calibration[2], 1.25f);
  EXPECT_FLOAT_EQ(c->gain_calibration[1], 1.0f);
  EXPECT_EQ(c->channel_is_vol_mode[8], 1);
  EXPECT_EQ(c->head.channel_count, 9);
  EXPECT_EQ(vor1313_config_save(), RET_OK);
  std::string text = ReadFile("config/vor1313_config");
  // Existing keys keep their place; new keys follow in the record's order.
  EXPECT_EQ(text.rfind("sample_rate 1234567 channel2_gain_calibration 1.250000 enable_channel1 0 ",
                       0),
            0u);
  // After the eight enables, each channel from 1 to 8 gets its own group of vol mode, gain and
  // detuning keys.
  EXPECT_NE(text.find("enable_channel8 0 channel_is_vol_mode1 1 channel1_gain_calibration "
                      "1.000000 channel1_detuning_vol_calibration 1.000000 channel_is_vol_mode2"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with(
      "channel8_detuning_vol_calibration 1.000000 work_mode 1 t_enable 0 device_reset 0 "));
}

// qel7mb defaults to channel 1 disabled and mode 1. Mode 2 is then set to 0 and must survive a
// save and a load.
TEST_F(ModelConfigTest, OtherModelsDefaultsAndRoundTrip) {
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  EXPECT_EQ(qel7mb_config_get()->head.enable[1], 0);
  EXPECT_EQ(qel7mb_config_get()->channel_vol_or_cur_mode[4], 1);
  qel7mb_config_get()->channel_vol_or_cur_mode[2] = 0;
  EXPECT_EQ(qel7mb_config_save(), RET_OK);
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  EXPECT_EQ(qel7mb_config_get()->channel_vol_or_cur_mode[2], 0);

  ASSERT_EQ(vor2323_config_load(), RET_OK);
  vor2323_config_t* v = vor2323_config_get();
  EXPECT_EQ(v->head.channel_count, 7);
  for (int n = 1; n <= 7; n++) EXPECT_EQ(v->head.enable[n], 1);
  EXPECT_STREQ(v->work_model.str, "electric_model");
  EXPECT_STREQ(v->sampling_frequency.str, "sampling_frequency_7200");
  EXPECT_EQ(vor2323_config_save(), RET_OK);
  // Although all seven channels are enabled, only the two string keys are saved, with no channel
  // enables.
  EXPECT_EQ(ReadFile("config/vor2323_config"),
            "work_model electric_model sampling_frequency sampling_frequency_7200 ");

  ASSERT_EQ(vor3737_config_load(), RET_OK);
  vor3737_config_t* t = vor3737_config_get();
  t->head.enable[8] = 1;
  t->cold_end_num[8] = 5;
  EXPECT_EQ(vor3737_config_save(), RET_OK);
  std::string text = ReadFile("config/vor3737_config");
  // vor3737 keys put an underscore before the channel number and group five keys per channel, so
  // channel 8's group shows the values set above.
  EXPECT_EQ(text.rfind("enable_channel_1 0 test_temp_1 0 thermocouple_1 0 cold_end_num_1 0 "
                       "cold_end_model_1 0 enable_channel_2 0 ",
                       0),
            0u);
  EXPECT_NE(text.find("enable_channel_8 1 test_temp_8 0 thermocouple_8 0 cold_end_num_8 5 "
                      "cold_end_model_8 0 "),
            std::string::npos);
  // Clearing the value before the reload shows that the 5 comes from the file.
  t->cold_end_num[8] = 0;
  ASSERT_EQ(vor3737_config_load(), RET_OK);
  EXPECT_EQ(t->cold_end_num[8], 5);
}

// The test expects init to reset channel_count (5 becomes 0) and the enables accessor to return
// the head's own enable array. A null head gives RET_BAD_PARAMS.
TEST(ModelConfigHead, Accessors) {
  model_config_t head = {};
  head.channel_count = 5;
  EXPECT_EQ(model_config_init(&head), RET_OK);
  EXPECT_EQ(model_config_get_channel_count(&head), 0);
  model_config_set_channel_count(&head, 8);
  EXPECT_EQ(model_config_get_channel_count(&head), 8);
  EXPECT_EQ(model_config_get_channel_enables(&head), head.enable);
  EXPECT_EQ(model_config_init(nullptr), RET_BAD_PARAMS);
}

}  // namespace
