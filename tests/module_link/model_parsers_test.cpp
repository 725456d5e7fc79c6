/*
 * Drives each model's reply parser through serial_communicator_parse_reply and checks three
 * things: which command ids it takes, the record it builds, and what it does with short, cut or
 * out-of-range payloads. Sample payloads are runs of 5-byte entries, each a channel index byte
 * followed by a big-endian float. Several parsers read as many entries as the answered command's
 * channel_count. For those, a test first sends a read through the communicator while a CmdRecorder
 * captures the command, and that command is handed to the parser. The last test runs the vor3737
 * parser on a second thread while CSV rows are built from the values it keeps.
 */
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/mem.h"
#include "core/str.h"
#include "core/time_now.h"
#include "module_link/qel5ka_communicator.h"
#include "module_link/qel7mb_communicator.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "module_link/vor3535_communicator.h"
#include "module_link/vor3737_communicator.h"
#include "module_link/vor3939_communicator.h"
#include "support/cmd_recorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a parser over a payload that answers a command (by default the one recorded last); the
// parsed record (or the untouched payload) comes back.
struct Parsed {
  ret_t ret;
  int32_t length;
  Bytes record;
  // True when the parser left data pointing at the caller's copy, meaning it built no record of
  // its own.
  bool untouched;
};

// The parser works on a copy, so the caller's bytes never change. When the parser swaps data for
// its own buffer, that buffer is copied into record and freed once here. The default answered is
// evaluated at each call, so it is whatever command the recorder saw last at that moment.
Parsed Parse(cmd_reply_parse_func_t parser, int32_t id, const Bytes& payload,
             const serial_cmd_t* answered = CmdRecorder::Last()) {
  Bytes copy = payload;
  void* data = copy.data();
  int32_t length = (int32_t)copy.size();
  ret_t ret = serial_communicator_parse_reply(answered, parser, id, &data, &length);
  Parsed p = {ret, length, {}, data == copy.data()};
  // A replaced pointer that is null leaves record empty.
  if (!p.untouched && data != nullptr) {
    p.record.assign((uint8_t*)data, (uint8_t*)data + length);
    ve_mem_free(data);
  }
  return p;
}

// Builds one payload entry. For example, Entry(1, 40.0f) gives {1, 0x42, 0x20, 0x00, 0x00}, the
// same bytes as the hand-written qel5ka payload below.
Bytes Entry(uint8_t index, float value) {
  Bytes e = {index, 0, 0, 0, 0};
  module_put_be_float(e.data() + 1, value);
  return e;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Copies the record only when its size is exactly sizeof(T). Otherwise it returns a zeroed T and
// also reports the size mismatch.
template <typename T>
T As(const Parsed& p) {
  T record = {};
  EXPECT_EQ(p.record.size(), sizeof(T));
  if (p.record.size() == sizeof(T)) memcpy(&record, p.record.data(), sizeof(T));
  return record;
}

// Sorts each parser's ids into three kinds. no_data ids are taken (RET_DONE) even with a 3-byte
// payload and give length 0. records ids are taken with an empty payload and still give a record
// of fixed length, for example qel5ka id 6 gives 16 bytes. foreign ids are refused and leave the
// 3-byte payload untouched.
TEST(ModelParsers, IdsEachParserAnswers) {
  struct IdCase {
    const char* name;
    cmd_reply_parse_func_t parser;
    std::vector<int32_t> no_data;
    std::vector<std::pair<int32_t, int32_t>> records;  // id, length
    std::vector<int32_t> foreign;
  };
  const IdCase cases[] = {
      {"qel5ka", qel5ka_communicator_cmd_reply_parse, {1, 3, 5}, {{4, 3}, {6, 16}}, {2, 7, 12, 0, -1}},
      {"vor3535", vor3535_communicator_cmd_reply_parse, {7, 9, 11}, {{10, 3}, {12, 16}}, {8, 6, 1}},
      {"qel7mb", qel7mb_communicator_cmd_reply_parse, {20, 21, 24}, {{22, 4}, {23, 8}, {25, 40}}, {19, 26, 33}},
      {"vor1313", vor1313_communicator_cmd_reply_parse, {38, 39, 45, 53}, {{46, 64}, {49, 48}, {51, 4}, {52, 8}},
       {41, 42, 43, 44, 33, 37, 54}},
      {"vor2323", vor2323_communicator_cmd_reply_parse, {35, 36}, {{33, 40}}, {37, 38, 49}},
      {"vor3737", vor3737_communicator_cmd_reply_parse, {27, 28, 29, 32}, {{26, 40}, {30, 40}, {31, 40}}, {25, 33}},
      {"vor3939", vor3939_communicator_cmd_reply_parse, {13, 14, 16, 18}, {{17, 3}, {19, 40}}, {15, 12, 20}},
  };
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t id : c.no_data) {
      Parsed p = Parse(c.parser, id, {1, 2, 3});
      EXPECT_EQ(p.ret, RET_DONE) << id;
      EXPECT_FALSE(p.untouched) << id;
      EXPECT_EQ(p.length, 0) << id;
    }
    for (auto [id, length] : c.records) {
      Parsed p = Parse(c.parser, id, {});
      EXPECT_EQ(p.ret, RET_DONE) << id;
      EXPECT_EQ(p.length, length) << id;
    }
    for (int32_t id : c.foreign) {
      Parsed p = Parse(c.parser, id, {1, 2, 3});
      EXPECT_NE(p.ret, RET_DONE) << id;
      EXPECT_TRUE(p.untouched) << id;
      EXPECT_EQ(p.length, 3) << id;
    }
  }
}

TEST(ModelParsers, AlarmFlags) {
  struct FlagCase {
    cmd_reply_parse_func_t parser;
    int32_t id;
    Bytes payload;
    alarm_flag_record_t expected;
  };
  // The expected records read the payload as (index, flag) pairs: {0x00, 0x01} sets flag[0] to 1,
  // and 255 marks a flag never set. In the vor3535 case, count is 2 although index 5 is out of
  // range, and the odd trailing byte is dropped.
  const FlagCase cases[] = {
      {qel5ka_communicator_cmd_reply_parse, 4, {0x00, 0x01}, {1, {1, 255}}},
      {qel5ka_communicator_cmd_reply_parse, 4, {}, {0, {255, 255}}},
      {vor3535_communicator_cmd_reply_parse, 10, {0x01, 0x07, 0x05, 0x01, 0x00}, {2, {255, 7}}},
      {vor3939_communicator_cmd_reply_parse, 17, {0x01, 0x01, 0x00, 0x00}, {2, {0, 1}}},
  };
  for (const FlagCase& c : cases) {
    alarm_flag_record_t r = As<alarm_flag_record_t>(Parse(c.parser, c.id, c.payload));
    EXPECT_EQ(r.count, c.expected.count);
    EXPECT_EQ(r.flag[0], c.expected.flag[0]);
    EXPECT_EQ(r.flag[1], c.expected.flag[1]);
  }
}

TEST(ModelParsers, TwoChannelSamplesByIndex) {
  uint64_t before = time_now_ms();
  // Entries land by index, not by order: index 1 carries 40.0 and index 0 carries 20.0. time_ms is
  // stamped during parsing, so it is at least before.
  two_channel_record_t r = As<two_channel_record_t>(
      Parse(qel5ka_communicator_cmd_reply_parse, 6,
            {0x01, 0x42, 0x20, 0x00, 0x00, 0x00, 0x41, 0xA0, 0x00, 0x00}));
  EXPECT_FLOAT_EQ(r.value[1], 40.0f);
  EXPECT_FLOAT_EQ(r.value[0], 20.0f);
  EXPECT_GE((uint64_t)r.time_ms, before);

  // Entries past the second, indexes outside the record and a cut entry are left alone.
  r = As<two_channel_record_t>(Parse(vor3535_communicator_cmd_reply_parse, 12,
                                     Cat({Entry(5, 1.0f), Entry(1, 2.0f), Entry(0, 3.0f)})));
  EXPECT_EQ(r.value[0], 0.0f);
  EXPECT_FLOAT_EQ(r.value[1], 2.0f);
  // Three bytes make a cut entry, so value[0] stays 0.
  r = As<two_channel_record_t>(Parse(qel5ka_communicator_cmd_reply_parse, 6, {0x00, 0x42, 0x20}));
  EXPECT_EQ(r.value[0], 0.0f);
}

TEST(ModelParsers, EightChannelSamplesTakeTheListedCount) {
  CmdRecorder rec;
  // ch125 enables channels 1, 2 and 5, with slot 0 unused, so the recorded read asks for three
  // entries.
  const uint8_t ch125[9] = {0, 1, 1, 0, 0, 1, 0, 0, 0};
  Bytes payload = Cat({Entry(0, 1.5f), Entry(4, -2.0f), Entry(9, 7.0f), Entry(1, 9.0f)});

  qel7mb_communicator_read_channel_data(ch125);  // three entries per reply
  qel7mb_sample_t q = As<qel7mb_sample_t>(Parse(qel7mb_communicator_cmd_reply_parse, 25, payload));
  EXPECT_FLOAT_EQ(q.value[0], 1.5f);
  EXPECT_FLOAT_EQ(q.value[4], -2.0f);
  EXPECT_EQ(q.value[1], 0.0f);  // fourth entry not read
  EXPECT_GT(q.time_ms, 0);

  const uint8_t all[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  // With all eight channels enabled, the fourth entry (index 1) is read.
  vor3939_communicator_read_channel_data(all);
  vor3939_sample_t v = As<vor3939_sample_t>(Parse(vor3939_communicator_cmd_reply_parse, 19, payload));
  EXPECT_FLOAT_EQ(v.value[1], 9.0f);
  EXPECT_GT(v.time_ms, 0);

  // vor1313's single read keeps index 9 and more entries than a payload holds are not read.
  vor1313_communicator_read_channel_data(all);
  vor1313_sample_t s = As<vor1313_sample_t>(Parse(vor1313_communicator_cmd_reply_parse, 49, payload));
  EXPECT_FLOAT_EQ(s.value[9], 7.0f);
  EXPECT_FLOAT_EQ(s.value[1], 9.0f);

  // vor2323 also stops after three entries, so index 1 stays 0.
  vor2323_communicator_read_channel_data(ch125);
  vor2323_sample_t w = As<vor2323_sample_t>(Parse(vor2323_communicator_cmd_reply_parse, 33, payload));
  EXPECT_FLOAT_EQ(w.value[4], -2.0f);
  EXPECT_EQ(w.value[1], 0.0f);

  qel7mb_communicator_read_channel_data(ch125);
  // An empty payload still yields a full-size record with every value 0.
  q = As<qel7mb_sample_t>(Parse(qel7mb_communicator_cmd_reply_parse, 25, {}));
  for (float value : q.value) EXPECT_EQ(value, 0.0f);
}

// A reply is read with the channel count of the command it answers, even when the same read
// was sent again with other channels meanwhile; without a command vor2323 reads its seven.
TEST(ModelParsers, ReplyTakesTheCountOfTheCommandItAnswers) {
  CmdRecorder rec;
  const uint8_t ch1[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  const uint8_t all[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  Bytes payload;
  // Entry c carries c + 1, so index 0 holds 1.0 and index 7 holds 8.0.
  for (uint8_t c = 0; c < 8; c++) payload = Cat({payload, Entry(c, c + 1.0f)});
  vor2323_communicator_read_channel_data(ch1);
  const serial_cmd_t first = *CmdRecorder::Last();
  EXPECT_EQ(first.channel_count, 1);
  vor2323_communicator_read_channel_data(all);
  EXPECT_EQ(CmdRecorder::Last()->channel_count, 8);

  // The first command asked for one channel, so only value[0] is filled even though a later read
  // asked for eight.
  vor2323_sample_t w =
      As<vor2323_sample_t>(Parse(vor2323_communicator_cmd_reply_parse, 33, payload, &first));
  EXPECT_FLOAT_EQ(w.value[0], 1.0f);
  EXPECT_EQ(w.value[1], 0.0f);
  w = As<vor2323_sample_t>(Parse(vor2323_communicator_cmd_reply_parse, 33, payload));
  EXPECT_FLOAT_EQ(w.value[7], 8.0f);
  // With no answered command, vor2323 reads seven entries: index 6 gets 7.0 and index 7 stays 0.
  w = As<vor2323_sample_t>(Parse(vor2323_communicator_cmd_reply_parse, 33, payload, nullptr));
  EXPECT_FLOAT_EQ(w.value[6], 7.0f);
  EXPECT_EQ(w.value[7], 0.0f);
}

TEST(ModelParsers, ModuleIdStatusAndCalibration) {
  // The ID is assembled big-endian. vor1313's single byte shows that missing bytes count as zero:
  // 0x12 becomes 0x12000000.
  uint32_t id = As<uint32_t>(Parse(qel7mb_communicator_cmd_reply_parse, 22, {0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(id, 0x12345678u);
  id = As<uint32_t>(Parse(vor1313_communicator_cmd_reply_parse, 51, {0x12}));
  EXPECT_EQ(id, 0x12000000u);
  Parsed status = Parse(qel7mb_communicator_cmd_reply_parse, 23, {0x81, 0xFF});
  // Status bits come out most significant first, one byte each: 0x40 sets record[1], 0x81 sets
  // record[0] and record[7], and the second byte 0xFF is not used.
  EXPECT_EQ(status.record, (Bytes{1, 0, 0, 0, 0, 0, 0, 1}));
  status = Parse(vor1313_communicator_cmd_reply_parse, 52, {0x40});
  EXPECT_EQ(status.record, (Bytes{0, 1, 0, 0, 0, 0, 0, 0}));

  // Gains at 5d, offsets at 40 + 5d, each only where its index matches its position.
  Bytes payload(80, 0);
  for (uint8_t d = 0; d < 8; d++) {
    Bytes g = Entry(d, 1.0f + d), o = Entry(d, -1.0f - d);
    std::copy(g.begin(), g.end(), payload.begin() + 5 * d);
    std::copy(o.begin(), o.end(), payload.begin() + 40 + 5 * d);
  }
  payload[5 * 3] = 4;  // gain of position 3 names channel 4
  payload.resize(75);  // offset 7 cut short
  vor1313_calibration_t c =
      As<vor1313_calibration_t>(Parse(vor1313_communicator_cmd_reply_parse, 46, payload));
  // gain[3] stays 0 because its entry names channel 4. detuning_vol[7] stays 0 because the payload
  // ends at 75, inside offset 7's bytes 75 to 79.
  EXPECT_FLOAT_EQ(c.gain[0], 1.0f);
  EXPECT_FLOAT_EQ(c.gain[7], 8.0f);
  EXPECT_EQ(c.gain[3], 0.0f);
  EXPECT_FLOAT_EQ(c.detuning_vol[6], -7.0f);
  EXPECT_EQ(c.detuning_vol[7], 0.0f);
}

// All eight emf (id 30) and cold end (id 31) slots are first seeded with 0.5 and 25.0. Later
// replies overwrite only the indexes they name, and the record returned for id 30 reflects the new
// value at index 0.
TEST(ModelParsers, Vor3737KeepsLatestEmfAndColdEndForRows) {
  CmdRecorder rec;
  const uint8_t all[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  vor3737_communicator_read_emf(all);
  for (int i = 0; i < 8; i++) {
    Parse(vor3737_communicator_cmd_reply_parse, 30, Entry((uint8_t)i, 0.5f));
    Parse(vor3737_communicator_cmd_reply_parse, 31, Entry((uint8_t)i, 25.0f));
  }
  vor3737_sample_t s = As<vor3737_sample_t>(Parse(vor3737_communicator_cmd_reply_parse, 30,
                                                  Cat({Entry(0, 1.25f), Entry(3, -0.5f)})));
  EXPECT_FLOAT_EQ(s.value[0], 1.25f);
  Parse(vor3737_communicator_cmd_reply_parse, 31, Entry(3, 30.0f));
  Parse(vor3737_communicator_cmd_reply_parse, 26, Entry(1, 99.0f));  // temperatures are not kept

  const uint8_t ch14[9] = {0, 1, 0, 0, 1, 0, 0, 0, 0};
  str_t row;
  str_init(&row, 0);
  str_set(&row, "x,");
  // For each of the 8 channels the row gets a value or nothing, then a comma: first emf, then cold
  // end. Channels 1 and 4 map to indexes 0 and 3, giving 1.25, -0.5, 25.0 and 30.0, and the 99.0
  // sent with id 26 appears nowhere.
  EXPECT_EQ(vor3737_csv_row_append_emf_cold_end(&row, ch14, 8), RET_OK);
  EXPECT_STREQ(row.str, "x,1.2500,,,-0.5000,,,,,25.0000,,,30.0000,,,,,");
  str_reset(&row);
}

// The reader thread keeps the latest values while the UI thread builds rows: each row shows
// one whole reply, never half of one (and ThreadSanitizer sees no race).
TEST(ModelParsers, Vor3737RowsBuiltWhileRepliesArriveShowWholeReplies) {
  CmdRecorder rec;
  const uint8_t all[9] = {0, 1, 1, 1, 1, 1, 1, 1, 1};
  vor3737_communicator_read_emf(all);
  const serial_cmd_t* answered = CmdRecorder::Last();
  auto reply = [](float v) {
    Bytes b;
    for (uint8_t i = 0; i < 8; i++) b = Cat({b, Entry(i, v)});
    return b;
  };
  const Bytes ones = reply(1.0f), twos = reply(2.0f);
  // Seeding both ids before the reader starts means the first row already finds whole replies.
  Parse(vor3737_communicator_cmd_reply_parse, 30, ones, answered);
  Parse(vor3737_communicator_cmd_reply_parse, 31, ones, answered);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    for (int i = 0; !stop; i++) {
      // Alternating between all-twos and all-ones makes any mix of two replies show up as mixed
      // values within one half.
      const Bytes& b = i % 2 == 0 ? twos : ones;
      Parse(vor3737_communicator_cmd_reply_parse, 30, b, answered);
      Parse(vor3737_communicator_cmd_reply_parse, 31, b, answered);
    }
  });
  std::string whole_ones, whole_twos;
  for (int i = 0; i < 8; i++) whole_ones += "1.0000,", whole_twos += "2.0000,";
  str_t row;
  str_init(&row, 0);
  for (int i = 0; i < 2000; i++) {
    str_set(&row, "");
    if (vor3737_csv_row_append_emf_cold_end(&row, all, 8) != RET_OK) {
      ADD_FAILURE() << "row " << i;
      break;  // the reader thread still has to be joined
    }
    // Emf and cold end are checked separately, since the reader sends them as two replies and one
    // row may take its halves from different rounds.
    std::string text = row.str, emf = text.substr(0, whole_ones.size()),
                cold_end = text.substr(whole_ones.size());
    EXPECT_TRUE(emf == whole_ones || emf == whole_twos) << text;
    EXPECT_TRUE(cold_end == whole_ones || cold_end == whole_twos) << text;
  }
  stop = true;
  reader.join();
  str_reset(&row);
}

}  // namespace
