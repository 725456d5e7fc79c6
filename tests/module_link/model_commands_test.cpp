/*
 * Checks the command each model's communicator queues for a call. The recorded frame, id,
 * scheduling mode, reply timeout, period and streamed flag are compared with a table, and frames
 * are rebuilt by CmdRecorder::Frame from type, code and params. Some frames are also spelled out
 * byte for byte to pin down the header, length and checksum. Further cases cover texts refused
 * before anything is queued, read periods and vor3737 config bytes taken from stored settings
 * loaded in a temporary directory, and the int_to_bits helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "module_link/qel5ka_communicator.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor3535_communicator.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_communicator.h"
#include "module_link/vor3939_config.h"
#include "support/cmd_recorder.h"
#include "support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One expected command: the call that queues it and the fields it must carry, with type, code and
// params rebuilding the frame.
struct CmdCase {
  const char* name;
  std::function<ret_t()> send;
  int32_t id;
  int32_t mode;
  uint64_t reply_timeout;
  uint32_t period;
  uint8_t streamed;
  uint8_t type;
  uint8_t code;
  Bytes params;
};

// Channel flags are indexed 1 to 8 and index 0 is unused. Frames list the set channels counting
// from 0, so kCh125 becomes 0, 1, 4 and kCh13 becomes 0, 2.
const uint8_t kCh125[9] = {0, 1, 1, 0, 0, 1, 0, 0, 0};
const uint8_t kNone[9] = {0};
const uint8_t kAll[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t kCh13[9] = {0, 1, 0, 1, 0, 0, 0, 0, 0};
const int W = SERIAL_CMD_MODE_WAIT_ALL, P = SERIAL_CMD_MODE_PERIODIC, O = SERIAL_CMD_MODE_ONCE;

// Settings given as text or numbers become codes. An unknown slave address sends 0, the vor1313
// rate 100 gives 7, and vor3939's 40Hz gives 0. qel7mb's enable keeps only the low byte of 0x113,
// and vor3737 range 5 and thermocouple types 1 and 2 all give 0. In this table only the two
// multi-data commands are streamed.
std::vector<CmdCase> Cases() {
  // For alert modes, 中断模式 is 1 while 比较模式 or other text is 0, and 负 is 1 while any other polarity
  // is 0. Trigger counts 6, 4 and 0x102 give 3, 2 and 1, while 1 and 3 give 0. Thresholds follow
  // the channel byte as floats: big-endian for the alert models (38.0 is 42 18 00 00) and
  // little-endian in vor1313 calibration (1.5 is 00 00 C0 3F).
  return {
      {"qel5ka slave 0x49", [] { return qel5ka_communicator_set_slave_addr("0x49"); }, 2, W, 10000, 0, 0, 0, 0x24, {0x49}},
      {"qel5ka slave unknown", [] { return qel5ka_communicator_set_slave_addr("0x50"); }, 2, W, 10000, 0, 0, 0, 0x24, {0x00}},
      {"qel5ka rate 40Hz", [] { return qel5ka_communicator_set_sample_rate(u"40Hz"); }, 1, W, 10000, 0, 0, 0, 0x20, {1}},
      {"qel5ka alert mode", [] { return qel5ka_communicator_set_alert_mode(u"中断模式", u"负", 6); }, 3, W, 10000, 0, 0, 0, 0x21, {1, 1, 3}},
      {"qel5ka alert mode 2", [] { return qel5ka_communicator_set_alert_mode(u"比较模式", u"正", 0x102); }, 3, W, 10000, 0, 0, 0, 0x21, {0, 0, 1}},
      {"qel5ka trigger 3", [] { return qel5ka_communicator_set_alert_mode(u"x", u"y", 3); }, 3, W, 10000, 0, 0, 0, 0x21, {0, 0, 0}},
      {"qel5ka thresholds", [] { return qel5ka_communicator_set_alert_temperature(1, 38.0f, 37.0f); }, 5, W, 10000, 0, 0, 0, 0x22, {0x01, 0x42, 0x18, 0, 0, 0x42, 0x14, 0, 0}},
      {"vor3535 slave", [] { return vor3535_communicator_set_slave_addr("0x48"); }, 8, W, 10000, 0, 0, 3, 0x24, {0x48}},
      {"vor3535 rate", [] { return vor3535_communicator_set_sample_rate(u"10Hz"); }, 7, W, 10000, 0, 0, 3, 0x20, {0}},
      {"vor3535 alert", [] { return vor3535_communicator_set_alert_mode(u"中断模式", u"正", 4); }, 9, W, 10000, 0, 0, 3, 0x21, {1, 0, 2}},
      {"vor3535 thresholds", [] { return vor3535_communicator_set_alert_temperature(0, 0.0f, -1.0f); }, 11, W, 10000, 0, 0, 3, 0x22, {0, 0, 0, 0, 0, 0xBF, 0x80, 0, 0}},
      {"qel7mb read none", [] { return qel7mb_communicator_read_channel_data(kNone); }, 25, P, 25, 80, 0, 1, 0x10, {}},
      {"qel7mb read 1 2 5", [] { return qel7mb_communicator_read_channel_data(kCh125); }, 25, P, 25, 80, 0, 1, 0x10, {0, 1, 4}},
      {"qel7mb enable", [] { return qel7mb_communicator_set_channel_enable(0x113); }, 20, W, 10000, 0, 0, 1, 0x30, {0x13}},
      {"qel7mb mode", [] { return qel7mb_communicator_set_channel_mode(0x0A); }, 21, W, 10000, 0, 0, 1, 0x31, {0x0A}},
      {"qel7mb id", [] { return qel7mb_communicator_read_module_id(); }, 22, P, 0, 1000, 0, 1, 0x32, {}},
      {"qel7mb status", [] { return qel7mb_communicator_read_module_status(); }, 23, P, 0, 1000, 0, 1, 0x33, {}},
      {"qel7mb reset", [] { return qel7mb_communicator_system_reset(); }, 24, O, 200, 0, 0, 1, 0x34, {}},
      {"vor1313 multi", [] { return vor1313_communicator_get_channel_multi_data(kCh13, 1); }, 50, P, 62, 0, 1, 2, 0x35, {0, 0, 0, 0xFA, 0, 2, 8}},
      {"vor1313 multi no temp", [] { return vor1313_communicator_get_channel_multi_data(kAll, 0); }, 50, P, 62, 0, 1, 2, 0x35, {0, 0, 0, 0xFA, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"vor1313 read", [] { return vor1313_communicator_read_channel_data(kCh13); }, 49, P, 25, 0, 0, 2, 0x10, {0, 2}},
      {"vor1313 enable", [] { return vor1313_communicator_set_channel_enable(0xF0); }, 38, W, 1000, 0, 0, 2, 0x30, {0xF0}},
      {"vor1313 mode", [] { return vor1313_communicator_set_channel_mode(0x30); }, 39, W, 1000, 0, 0, 2, 0x31, {0x30}},
      {"vor1313 rate 28800", [] { return vor1313_communicator_set_sample_rate("28800"); }, 41, W, 1000, 0, 0, 2, 0x36, {6}},
      {"vor1313 rate 450", [] { return vor1313_communicator_set_sample_rate("450"); }, 41, W, 1000, 0, 0, 2, 0x36, {0}},
      {"vor1313 rate other", [] { return vor1313_communicator_set_sample_rate("100"); }, 41, W, 1000, 0, 0, 2, 0x36, {7}},
      {"vor1313 gain", [] { return vor1313_communicator_set_gain_calibration(2, 1.5f); }, 42, W, 1000, 0, 0, 2, 0x38, {0x02, 0x00, 0x00, 0xC0, 0x3F}},
      {"vor1313 offset", [] { return vor1313_communicator_set_detuning_vol_calibration(7, -2.0f); }, 43, W, 1000, 0, 0, 2, 0x39, {0x07, 0x00, 0x00, 0x00, 0xC0}},
      {"vor1313 temperature", [] { return vor1313_communicator_set_temperature_enable(1); }, 44, W, 1000, 0, 0, 2, 0x37, {1}},
      {"vor1313 restore", [] { return vor1313_communicator_restore_config(); }, 45, W, 1000, 0, 0, 2, 0x3B, {}},
      {"vor1313 calibration", [] { return vor1313_communicator_read_calibration_data(); }, 46, W, 1000, 0, 0, 2, 0x3A, {}},
      {"vor1313 reset", [] { return vor1313_communicator_system_reset(); }, 53, W, 1000, 0, 0, 2, 0x34, {}},
      {"vor1313 id", [] { return vor1313_communicator_read_module_id(); }, 51, P, 0, 1000, 0, 2, 0x32, {}},
      {"vor1313 status", [] { return vor1313_communicator_read_module_status(); }, 52, P, 0, 1000, 0, 2, 0x33, {}},
      {"vor2323 multi", [] { return vor2323_communicator_get_channel_multi_data(kAll); }, 34, P, 62, 80, 1, 2, 0x11, {0, 0, 0, 0xFA, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"vor2323 read", [] { return vor2323_communicator_read_channel_data(kCh125); }, 33, P, 25, 0, 0, 2, 0x10, {0, 1, 4}},
      {"vor2323 voltage", [] { return vor2323_communicator_set_work_model("voltage_model"); }, 35, W, 1000, 0, 0, 2, 0x23, {0, 0, 0, 0x0F}},
      {"vor2323 electric", [] { return vor2323_communicator_set_work_model("electric_model"); }, 35, W, 1000, 0, 0, 2, 0x23, {0, 0, 0, 0x00}},
      {"vor2323 720", [] { return vor2323_communicator_set_sampling_frequency("sampling_frequency_720"); }, 36, W, 1000, 0, 0, 2, 0x21, {1}},
      {"vor2323 7200", [] { return vor2323_communicator_set_sampling_frequency("sampling_frequency_7200"); }, 36, W, 1000, 0, 0, 2, 0x21, {5}},
      {"vor2323 stop", [] { return vor2323_communicator_stop_multi_data(); }, 37, O, 1000, 0, 0, 2, 0x40, {}},
      {"vor3737 read", [] { return vor3737_communicator_read_channel_data(kCh13); }, 26, P, 0, 0, 0, 4, 0x10, {0, 2}},
      {"vor3737 emf", [] { return vor3737_communicator_read_emf(kCh125); }, 30, P, 0, 0, 0, 4, 0x43, {0, 1, 4}},
      {"vor3737 cold end", [] { return vor3737_communicator_read_cold_end_temp(kAll); }, 31, P, 0, 0, 0, 4, 0x44, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"vor3737 enable", [] { return vor3737_communicator_set_channel_enable(0x81); }, 27, W, 1000, 0, 0, 4, 0x20, {0, 0, 0, 0x81}},
      {"vor3737 range 1", [] { return vor3737_communicator_set_test_temp(1); }, 29, W, 1000, 0, 0, 4, 0x42, {1}},
      {"vor3737 range 5", [] { return vor3737_communicator_set_test_temp(5); }, 29, W, 1000, 0, 0, 4, 0x42, {0}},
      {"vor3737 type 0", [] { return vor3737_communicator_set_thermocouple(0); }, 28, W, 1000, 0, 0, 4, 0x41, {1}},
      {"vor3737 type 1", [] { return vor3737_communicator_set_thermocouple(1); }, 28, W, 1000, 0, 0, 4, 0x41, {0}},
      {"vor3737 type 2", [] { return vor3737_communicator_set_thermocouple(2); }, 28, W, 1000, 0, 0, 4, 0x41, {0}},
      {"vor3939 read all", [] { return vor3939_communicator_read_channel_data(kAll); }, 19, P, 25, 80, 0, 5, 0x10, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"vor3939 rate", [] { return vor3939_communicator_set_sample_rate(u"保留配置2"); }, 13, W, 10000, 0, 0, 5, 0x20, {3}},
      {"vor3939 rate 12", [] { return vor3939_communicator_set_sample_rate(u"12次/秒"); }, 13, W, 10000, 0, 0, 5, 0x20, {1}},
      {"vor3939 rate other", [] { return vor3939_communicator_set_sample_rate(u"40Hz"); }, 13, W, 10000, 0, 0, 5, 0x20, {0}},
      {"vor3939 enable", [] { return vor3939_communicator_set_channel_enable(0xFF); }, 14, W, 1000, 0, 0, 5, 0x25, {0, 0, 0, 0xFF}},
      {"vor3939 slave", [] { return vor3939_communicator_set_slave_addr("0x49"); }, 15, W, 10000, 0, 0, 5, 0x24, {0x49}},
      {"vor3939 alert", [] { return vor3939_communicator_set_alert_mode(u"比较模式", u"负", 1); }, 16, W, 10000, 0, 0, 5, 0x21, {0, 1, 0}},
      {"vor3939 thresholds", [] { return vor3939_communicator_set_alert_temperature(7, 1.0f, 0.5f); }, 18, W, 10000, 0, 0, 5, 0x22, {7, 0x3F, 0x80, 0, 0, 0x3F, 0, 0, 0}},
  };
}

// Take hands back the command just queued, so each case is checked on its own; frame_len must
// equal the recorded byte count.
TEST(ModelCommands, FramesIdsAndScheduling) {
  CmdRecorder rec;
  for (const CmdCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.send(), RET_OK);
    RecordedCmd r = rec.Take();
    EXPECT_EQ(r.frame, CmdRecorder::Frame(c.type, c.code, c.params));
    EXPECT_EQ(r.cmd.frame_len, r.frame.size());
    EXPECT_EQ(r.cmd.id, c.id);
    EXPECT_EQ(r.cmd.mode, c.mode);
    EXPECT_EQ(r.cmd.reply_timeout, c.reply_timeout);
    EXPECT_EQ(r.cmd.period, c.period);
    EXPECT_EQ(r.cmd.streamed, c.streamed);
  }
}

// Each frame is AA 55, then a big-endian length equal to the whole frame less two, the type in two
// bytes, the code, the params, and a two-byte big-endian sum running from the length through the
// last param. For the vor1313 frame that sum is 0E + 02 + 35 + FA + 02 + 08 = 0x0149.
TEST(ModelCommands, ExactFramesOfKnownCommands) {
  CmdRecorder rec;
  struct Exact {
    std::function<ret_t()> send;
    Bytes frame;
  };
  const Exact cases[] = {
      {[] { return qel5ka_communicator_set_slave_addr("0x49"); },
       {0xAA, 0x55, 0x00, 0x08, 0x00, 0x00, 0x24, 0x49, 0x00, 0x75}},
      {[] { return qel7mb_communicator_read_channel_data(kCh125); },
       {0xAA, 0x55, 0x00, 0x0A, 0x00, 0x01, 0x10, 0x00, 0x01, 0x04, 0x00, 0x20}},
      {[] { return qel7mb_communicator_read_channel_data(kNone); },
       {0xAA, 0x55, 0x00, 0x07, 0x00, 0x01, 0x10, 0x00, 0x18}},
      {[] { return vor1313_communicator_get_channel_multi_data(kCh13, 1); },
       {0xAA, 0x55, 0x00, 0x0E, 0x00, 0x02, 0x35, 0x00, 0x00, 0x00, 0xFA, 0x00, 0x02, 0x08, 0x01,
        0x49}},
  };
  for (const Exact& c : cases) {
    // The return value is ignored here; only the frame is compared.
    c.send();
    EXPECT_EQ(rec.Take().frame, c.frame);
  }
}

// current_model is neither accepted work model and 100 is no known sampling frequency; both, like
// null text, answer RET_BAD_PARAMS.
TEST(ModelCommands, RefusedTextsQueueNothing) {
  CmdRecorder rec;
  EXPECT_EQ(vor2323_communicator_set_work_model("current_model"), RET_BAD_PARAMS);
  EXPECT_EQ(vor2323_communicator_set_work_model(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(vor2323_communicator_set_sampling_frequency("sampling_frequency_100"), RET_BAD_PARAMS);
  EXPECT_EQ(vor2323_communicator_set_sampling_frequency(nullptr), RET_BAD_PARAMS);
  // An empty record list shows that none of the refused calls queued a command.
  EXPECT_TRUE(CmdRecorder::cmds().empty());
}

using ModelSettingsCommands = TempDirTest;

// qel5ka's stored rate sets the read period: 40 gives 25 ms, 10 gives 100 ms, and 20 or an unknown
// 0 gives 80 ms. The frame, id and 25 ms timeout stay the same.
TEST_F(ModelSettingsCommands, ReadPeriodFollowsStoredSampleRate) {
  CmdRecorder rec;
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  const std::pair<int32_t, uint32_t> rates[] = {{40, 25}, {10, 100}, {20, 80}, {0, 80}};
  for (auto [rate, period] : rates) {
    qel5ka_config_get()->sample_rate = rate;
    qel5ka_communicator_read_channel_data();
    RecordedCmd r = rec.Take();
    EXPECT_EQ(r.cmd.period, period) << rate;
    // The params ask for channels 00 and 01, and the checksum is 0x1A, the same as in the frame
    // checks.
    EXPECT_EQ(r.frame, (Bytes{0xAA, 0x55, 0x00, 0x09, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x1A}));
    EXPECT_EQ(r.cmd.id, 6);
    EXPECT_EQ(r.cmd.reply_timeout, 25u);
  }
  vor3535_communicator_read_channel_data();
  EXPECT_EQ(rec.Take().cmd.id, 12);

  // vor3939 stores a setting number (1 to 4): always the 80 ms period.
  ASSERT_EQ(vor3939_config_load(), RET_OK);
  vor3939_config_get()->sample_rate = 4;
  vor3939_communicator_read_channel_data(kCh13);
  EXPECT_EQ(rec.Take().cmd.period, 80u);
}

TEST_F(ModelSettingsCommands, Vor3737ChannelConfigBytes) {
  CmdRecorder rec;
  ASSERT_EQ(vor3737_config_load(), RET_OK);
  vor3737_config_t* c = vor3737_config_get();
  c->head.enable[1] = 1;  // type K, 270 to 1300 C, cold-end 5, model 0
  c->thermocouple[1] = 1;
  c->test_temp[1] = 1;
  c->cold_end_num[1] = 5;
  c->cold_end_model[2] = 3;  // only the model flag
  c->cold_end_num[3] = 0x7FFFFFFF;  // four digits kept
  c->cold_end_num[4] = -1;
  // 0xE5 is 1110 0101: the low four bits carry cold_end_num 5, and bits 7 to 5 come from the set
  // enable, thermocouple and range flags.
  EXPECT_EQ(vor3737_channel_config_byte(1), 0xE5);
  // A nonzero cold_end_model sets bit 4 alone, giving 0x10.
  EXPECT_EQ(vor3737_channel_config_byte(2), 0x10);
  // Only the low four bits of the number are kept, so 0x7FFFFFFF and -1 both give 0x0F.
  EXPECT_EQ(vor3737_channel_config_byte(3), 0x0F);
  EXPECT_EQ(vor3737_channel_config_byte(4), 0x0F);
  // Channel 8, left untouched, gives 0.
  EXPECT_EQ(vor3737_channel_config_byte(8), 0x00);
  vor3737_communicator_set_channel_config();
  RecordedCmd r = rec.Take();
  // Eight config bytes plus the nine bytes of header, length, type, code and checksum make 17.
  EXPECT_EQ(r.frame, CmdRecorder::Frame(4, 0x46, {0xE5, 0x10, 0x0F, 0x0F, 0, 0, 0, 0}));
  EXPECT_EQ(r.frame.size(), 17u);
  EXPECT_EQ(r.cmd.id, 32);
  EXPECT_EQ(r.cmd.mode, SERIAL_CMD_MODE_WAIT_ALL);
}

// int_to_bits answers the number of digits written, one per byte and lowest first. 6 writes 0, 1,
// 1 and leaves bits[3] at 9, 0 writes none, and 0x1FF stops at the array's 8.
TEST(IntToBits, DigitsLeastSignificantFirst) {
  uint8_t bits[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(int_to_bits(6, bits, 8), 3u);
  EXPECT_EQ(Bytes(bits, bits + 4), (Bytes{0, 1, 1, 9}));
  EXPECT_EQ(int_to_bits(0, bits, 8), 0u);
  EXPECT_EQ(int_to_bits(0x1FF, bits, 8), 8u);  // digits beyond the array are dropped
  uint8_t all[32];
  EXPECT_EQ(int_to_bits(5, all), 3u);
  EXPECT_EQ(Bytes(all, all + 3), (Bytes{1, 0, 1}));
  EXPECT_EQ(int_to_bits(-1, all), 32u);  // a negative value ends after its 32 digits
}

}  // namespace
