#include "module_link/csv_logger.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "core/date_time.h"
#include "core/platform.h"
#include "module_link/model_csv_logger.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"
#include "support/file_size_limit.h"
#include "support/refused_truncate.h"
#include "support/temp_dir.h"

namespace {

const std::string BOM = "\xEF\xBB\xBF";

ret_t FixedNow(date_time_t* dt) {
  *dt = {.second = 12, .minute = 30, .hour = 9, .day = 5, .wday = 5, .month = 1, .year = 2024};
  return RET_OK;
}

class CsvLoggerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    memset(&logger_, 0, sizeof(logger_));
  }
  void TearDown() override {
    csv_logger_close(&logger_);
    if (logger_.lock != nullptr) ve_mutex_destroy(logger_.lock);
    TempDirTest::TearDown();
  }
  // Opens a fresh logger for model with the header writer and answers the whole file.
  std::string Header(const char* model, csv_logger_open_with_header_t writer) {
    csv_logger_t* logger = &logger_;
    csv_logger_close(logger);
    csv_logger_set_model_name(logger, model);
    csv_logger_set_base_name(logger, "b");
    EXPECT_EQ(writer(logger), RET_OK);
    csv_logger_close(logger);
    // Removed, so that the next header of the model takes the same name.
    std::string path = std::string("log/") + model + "_b_0.csv";
    std::string text = ReadFile(path);
    unlink(path.c_str());
    return text;
  }

  csv_logger_t logger_;
};

TEST_F(CsvLoggerTest, FirstOpenNamesTheFileAfterTheTime) {
  date_time_global_init(FixedNow);
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  csv_logger_t* logger = qel5ka_csv_logger_get();
  csv_logger_set_model_name(logger, "qel5ka");
  EXPECT_EQ(qel5ka_csv_logger_open_with_header(logger), RET_OK);
  date_time_global_init(platform_date_time_get_now);
  csv_logger_close(logger);
  EXPECT_EQ(ReadFile("log/qel5ka_20240105_093012_0.csv"),
            BOM +
                "配置\n输出频率：,40Hz\n报警模式：,中断模式\n报警极性：,正\n触发次数：,4,\n"
                "报警温度上限：,38.000000\n报警温度下限：,37.000000\n\n"
                "时间（s）,通道1(℃)-开启,通道2(℃)-开启,\n");
}

TEST_F(CsvLoggerTest, AlarmModelHeadersFollowTheSettings) {
  ASSERT_EQ(vor3535_config_load(), RET_OK);
  alarm_config_t* c = vor3535_config_get();
  c->sample_rate = 10;
  c->alert_mode = 2;  // neither mode: no text and no line end
  c->alert_polar = 0;
  c->trigger_times = 6;
  c->alert_temperature_up = 38.5f;
  c->head.enable[2] = 0;
  EXPECT_EQ(Header("vor3535", vor3535_csv_logger_open_with_header),
            BOM +
                "配置\n输出频率：,10Hz\n报警模式：,报警极性：,负\n触发次数：,6,\n"
                "报警温度上限：,38.500000\n报警温度下限：,37.000000\n\n"
                "时间（s）,通道1(℃)-开启,通道2(℃)-关闭,\n");
  c->alert_mode = 1;
  EXPECT_NE(Header("vor3535", vor3535_csv_logger_open_with_header).find("报警模式：,比较模式\n"),
            std::string::npos);
}

TEST_F(CsvLoggerTest, ChannelModelHeaders) {
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  qel7mb_config_t* q = qel7mb_config_get();
  q->head.enable[1] = q->head.enable[4] = 1;
  q->channel_vol_or_cur_mode[2] = 0;
  EXPECT_EQ(Header("qel7mb", qel7mb_csv_logger_open_with_header),
            BOM +
                "时间（s）,通道1(V)-开启,通道2(V)-关闭,通道3(mA)-关闭,通道4(mA)-开启,"
                "通道5(V)-关闭,通道6(V)-关闭,通道7(V)-关闭,通道8(V)-关闭,\n");

  ASSERT_EQ(vor1313_config_load(), RET_OK);
  vor1313_config_t* v = vor1313_config_get();
  v->head.enable[2] = 1;
  v->channel_is_vol_mode[2] = 0;  // channels 1 to 4 measure voltage whatever their flag
  v->channel_is_vol_mode[6] = 0;  // a channel's own flag, not its pair's
  v->channel_is_vol_mode[8] = 0;
  EXPECT_EQ(Header("vor1313", vor1313_csv_logger_open_with_header),
            BOM +
                "时间（s）,通道1(V)-关闭,通道2(V)-开启,通道3(V)-关闭,通道4(V)-关闭,"
                "通道5(V)-关闭,通道6(mA)-关闭,通道7(V)-关闭,通道8(mA)-关闭,温度,\n");

  ASSERT_EQ(vor3939_config_load(), RET_OK);
  vor3939_config_get()->sample_rate = 2;
  vor3939_config_get()->head.enable[8] = 0;
  EXPECT_EQ(Header("vor3939", vor3939_csv_logger_open_with_header),
            BOM +
                "配置\n采样速率：,12次/秒\n时间（s）,通道1(℃)-开启,通道2(℃)-开启,通道3(℃)-开启,"
                "通道4(℃)-开启,通道5(℃)-开启,通道6(℃)-开启,通道7(℃)-开启,通道8(℃)-关闭,\n");
  // Each setting by what it stands for; one that stands for none leaves the field empty.
  const char* const rates[] = {"", "5次/秒", "12次/秒", "保留配置1", "保留配置2", ""};
  for (int32_t setting = 0; setting <= 5; setting++) {
    vor3939_config_get()->sample_rate = setting;
    std::string text = Header("vor3939", vor3939_csv_logger_open_with_header);
    EXPECT_EQ(text.substr(0, text.find("时间")),
              BOM + "配置\n采样速率：," + rates[setting] + "\n")
        << setting;
  }
}

TEST_F(CsvLoggerTest, Vor2323HeaderByWorkModel) {
  ASSERT_EQ(vor2323_config_load(), RET_OK);
  vor2323_config_t* c = vor2323_config_get();
  c->head.enable[7] = 0;
  str_set(&c->work_model, "voltage_model");
  str_set(&c->sampling_frequency, "sampling_frequency_1800");
  EXPECT_EQ(Header("vor2323", vor2323_csv_logger_open_with_header),
            BOM +
                "配置\n工作模式：,电压模式\n采样频率：,1800\n时间（s）,通道1(mA)开启,通道2(mA)开启,"
                "通道3(mA)开启,通道4(V)开启,通道5(V)开启,通道6(V)开启,通道7(V)关闭,\n");
  str_set(&c->work_model, "electric_model");
  EXPECT_NE(Header("vor2323", vor2323_csv_logger_open_with_header).find("电流模式\n采样频率"),
            std::string::npos);
  // Neither model, and a frequency text too short to carry the prefix.
  str_set(&c->work_model, "other");
  str_set(&c->sampling_frequency, "7200");
  EXPECT_NE(Header("vor2323", vor2323_csv_logger_open_with_header)
                .find("工作模式：,采样频率：,\n时间（s）,通道1(mA)开启,通道2(mA)开启,通道3(mA)开启,"
                      "通道4开启,"),
            std::string::npos);
}

TEST_F(CsvLoggerTest, Vor3737HeaderPerChannelSettings) {
  ASSERT_EQ(vor3737_config_load(), RET_OK);
  vor3737_config_t* c = vor3737_config_get();
  c->head.enable[1] = 1;
  c->thermocouple[3] = 1;
  c->test_temp[2] = 1;
  c->test_temp[4] = 7;  // neither range: no text and no line end
  std::string expected = BOM + "配置\n";
  for (int n = 1; n <= 8; n++) {
    expected += "测温范围：,";
    expected += n == 2 ? "270 ~ 1300℃\n" : n == 4 ? "" : "-100 ~ 300℃\n";
    expected += "热电偶型号,";
    expected += n == 3 ? "K型号\n" : "T型\n";
  }
  expected += ",转换温度,,,,,,,,电动势,,,,,,,,冷端温度,,,,,,,,\n时间（s）,";
  for (int n = 1; n <= 8; n++) expected += "通道" + std::to_string(n) + (n == 1 ? "(℃)-开启," : "(℃)-关闭,");
  for (int n = 1; n <= 8; n++) {
    expected += "通道" + std::to_string(n) + (n == 1 ? "(mV)-开启-电压," : "(mV)-关闭-电压,");
  }
  for (int n = 1; n <= 8; n++) {
    expected += "通道" + std::to_string(n) + (n == 1 ? "(℃)-开启-冷端温度," : "(℃)-关闭-冷端温度,");
  }
  expected += "\n";
  EXPECT_EQ(Header("vor3737", vor3737_csv_logger_open_with_header), expected);
}

TEST_F(CsvLoggerTest, WritesOnlyWhileOpenAndNeverTruncatesAFile) {
  csv_logger_t* l = &logger_;
  csv_logger_write_str(l, "lost");  // never opened: nothing, and no lock to block on
  csv_logger_close(l);
  csv_logger_set_model_name(l, "m");
  csv_logger_set_base_name(l, "20240105_093012");
  csv_logger_set_part_index(l, 3);
  ASSERT_EQ(csv_logger_open(l), RET_OK);
  csv_logger_write_str(l, "20240105 09:30:12");
  csv_logger_write_comma(l);
  csv_logger_write_float(l, 1.5f);
  csv_logger_write_comma(l);
  csv_logger_write_comma(l);  // a disabled channel leaves an empty field
  csv_logger_write_int(l, 42);
  csv_logger_write_comma(l);
  csv_logger_write_newline(l);
  csv_logger_close(l);
  csv_logger_write_str(l, "after close");
  const std::string path = "log/m_20240105_093012_3.csv";
  EXPECT_EQ(ReadFile(path), BOM + "20240105 09:30:12,1.500000,,42,\n");

  // The same name again is never truncated: the next free name takes the new recording.
  ASSERT_EQ(csv_logger_open(l), RET_OK);
  EXPECT_STREQ(l->base_name, "20240105_093012-2");
  ASSERT_EQ(csv_logger_open(l), RET_OK);  // an open file is closed first
  csv_logger_write_str(l, "x");
  csv_logger_close(l);
  EXPECT_EQ(ReadFile(path), BOM + "20240105 09:30:12,1.500000,,42,\n");
  EXPECT_EQ(ReadFile("log/m_20240105_093012-2_3.csv"), BOM);
  EXPECT_EQ(ReadFile("log/m_20240105_093012-2-2_3.csv"), BOM + "x");

  // A part that cannot be opened leaves the logger without the file it had open.
  ASSERT_EQ(csv_logger_open(l), RET_OK);
  csv_logger_set_model_name(l, "no_such_folder/m");
  EXPECT_EQ(csv_logger_open(l), RET_FAIL);
  EXPECT_EQ(l->file, nullptr);
  csv_logger_write_str(l, "y");
  EXPECT_EQ(ReadFile("log/m_20240105_093012-2-2-2_3.csv"), BOM);

  // Null loggers are ignored.
  csv_logger_set_model_name(nullptr, "x");
  csv_logger_write_str(nullptr, "x");
  csv_logger_close(nullptr);
  EXPECT_EQ(csv_logger_open(nullptr), RET_BAD_PARAMS);
}

// Stands in for the sync of a file system that tells write errors only at the close.
ret_t DeferredSync(fs_file_t*) { return RET_OK; }

// /dev/full stands in for a full disk: it takes the open and refuses every byte written. It
// cannot be cut back either, so each refusal closes it and moves the logger to the next part.
TEST_F(CsvLoggerTest, WritesFlushesAndClosesRefusedByTheFileAreReported) {
  csv_logger_t* l = &logger_;
  EXPECT_EQ(csv_logger_write_str(l, "x"), RET_OK);  // never opened: nothing to refuse it
  csv_logger_set_model_name(l, "m");
  csv_logger_set_base_name(l, "b");
  ASSERT_EQ(csv_logger_open(l), RET_OK);
  EXPECT_EQ(csv_logger_write_str(l, "row,\n"), RET_OK);
  EXPECT_EQ(csv_logger_flush(l), RET_OK);
  fs_file_close(l->file);
  l->file = nullptr;

  FILE* probe = fopen("/dev/full", "w");
  if (probe == NULL) GTEST_SKIP() << "no /dev/full";
  fclose(probe);
  static fs_file_vtable_t deferred;
  // The logger's file becomes /dev/full; text some other writer left in its stream, if any.
  auto full = [&](const char* left_over = nullptr, bool defer_sync = false) {
    FILE* f = fopen("/dev/full", "w");
    if (left_over != nullptr) fputs(left_over, f);
    l->file = fs_file_create(f);
    if (defer_sync) {
      deferred = *l->file->vt;
      deferred.sync = DeferredSync;
      l->file->vt = &deferred;
    }
  };
  struct refusal_t {
    const char* what;
    std::function<ret_t()> act;
    const char* left_over;
    bool defer_sync;
    bool next_part;  // a write or flush refused goes on in the next part; a close ends the part
  };
  const std::string batch(1 << 16, 'r');
  const refusal_t refusals[] = {
      // A short row is refused by its own write, as it goes to the system at once.
      {"a row", [&] { return csv_logger_write_str(l, "row,\n"); }, nullptr, false, true},
      {"a batch larger than the stream's buffer",
       [&] { return csv_logger_write_str(l, batch.c_str()); }, nullptr, false, true},
      {"a flush", [&] { return csv_logger_flush(l); }, "left over", false, true},
      {"the last flush", [&] { return csv_logger_close(l); }, "left over", false, false},
      {"the close itself", [&] { return csv_logger_close(l); }, nullptr, true, false},
  };
  int32_t part = l->part_index;
  for (const refusal_t& r : refusals) {
    full(r.left_over, r.defer_sync);
    if (r.defer_sync) EXPECT_EQ(csv_logger_write_str(l, "row,\n"), RET_OK) << r.what;
    errno = 0;
    EXPECT_EQ(r.act(), RET_FAIL) << r.what;
    EXPECT_EQ(l->error, ENOSPC) << r.what;
    EXPECT_EQ(l->file, nullptr) << r.what;
    if (r.next_part) part++;
    EXPECT_EQ(l->part_index, part) << r.what;
  }
  EXPECT_EQ(csv_logger_write_str(l, "after close"), RET_OK);
  EXPECT_EQ(csv_logger_flush(l), RET_OK);
  EXPECT_EQ(csv_logger_close(l), RET_OK);
  EXPECT_EQ(ReadFile("log/m_b_0.csv"), BOM + "row,\n");
}

// A file system that takes writes but no truncate: the rows the part saved stay where they are
// (the refused truncate has moved the position to the start), the part is closed with its cut
// row last, and the recording goes on in the next part under its own name.
TEST_F(CsvLoggerTest, APartThatCannotBeCutBackKeepsItsRowsAndTheNextPartTakesTheRest) {
  csv_logger_t* l = &logger_;
  csv_logger_set_model_name(l, "m");
  csv_logger_set_base_name(l, "b");
  RefusedTruncate no_cut;
  ASSERT_EQ(csv_logger_open_with_text(l, "head,\n"), RET_OK);
  const std::string row = "20240105 09:30:12,1.500000,,\n";
  ASSERT_EQ(csv_logger_write_str(l, row.c_str()), RET_OK);
  const std::string saved = BOM + "head,\n" + row;
  ret_t cut;
  {
    FileSizeLimit disk(saved.size() + 10);
    cut = csv_logger_write_str(l, (row + row).c_str());
  }
  EXPECT_EQ(cut, RET_FAIL);
  EXPECT_EQ(l->error, EFBIG);
  EXPECT_EQ(l->file, nullptr);
  EXPECT_EQ(l->part_index, 1);
  EXPECT_EQ(csv_logger_write_str(l, "lost,\n"), RET_OK);  // no part open: nothing written

  ASSERT_EQ(csv_logger_open_with_text(l, "head,\n"), RET_OK);
  EXPECT_EQ(csv_logger_write_str(l, row.c_str()), RET_OK);
  EXPECT_EQ(csv_logger_close(l), RET_OK);
  EXPECT_EQ(ReadFile("log/m_b_0.csv"), saved + row.substr(0, 10));
  EXPECT_EQ(ReadFile("log/m_b_1.csv"), BOM + "head,\n" + row);
  EXPECT_STREQ(l->base_name, "b");
}

// The same file system with room for a part's opening and a few bytes only: a part that saved no
// row goes with its cut row and the next open takes its name again, so refusals that go on leave
// no file, and once there is room the one part holds whole rows.
TEST_F(CsvLoggerTest, APartThatSavedNoRowAndCannotBeCutBackIsRemovedAndItsNameTakenAgain) {
  csv_logger_t* l = &logger_;
  csv_logger_set_model_name(l, "m");
  csv_logger_set_base_name(l, "b");
  RefusedTruncate no_cut;
  const std::string opening = BOM + "head,\n";
  const std::string row = "20240105 09:30:12,1.500000,,\n";
  std::vector<ret_t> opens, writes;
  std::vector<std::string> files;
  {
    FileSizeLimit disk(opening.size() + 6);
    for (int i = 0; i < 3; i++) {
      opens.push_back(csv_logger_open_with_text(l, "head,\n"));
      writes.push_back(csv_logger_write_str(l, row.c_str()));
      files.push_back(ReadFile("log/m_b_0.csv"));
    }
  }
  EXPECT_EQ(opens, std::vector<ret_t>(3, RET_OK));
  EXPECT_EQ(writes, std::vector<ret_t>(3, RET_FAIL));
  EXPECT_EQ(files, std::vector<std::string>(3, "<missing>"));
  EXPECT_EQ(l->error, EFBIG);
  EXPECT_EQ(l->file, nullptr);
  EXPECT_EQ(l->part_index, 0);

  ASSERT_EQ(csv_logger_open_with_text(l, "head,\n"), RET_OK);
  EXPECT_EQ(csv_logger_write_str(l, row.c_str()), RET_OK);
  EXPECT_EQ(csv_logger_close(l), RET_OK);
  EXPECT_STREQ(l->base_name, "b");
  EXPECT_EQ(ReadFile("log/m_b_0.csv"), opening + row);
  EXPECT_EQ(ReadFile("log/m_b_1.csv"), "<missing>");
}

// The disk fills up in the middle of a recording: a refused write leaves the file ending in the
// last whole row, the start of a row written field by field included, and the rows go on once
// there is room again.
TEST_F(CsvLoggerTest, ARefusedWriteLeavesTheFileEndingInAWholeRow) {
  csv_logger_t* l = &logger_;
  csv_logger_set_model_name(l, "m");
  csv_logger_set_base_name(l, "b");
  ASSERT_EQ(csv_logger_open(l), RET_OK);
  const std::string row1 = "20240105 09:30:12,1.500000,,\n";
  const std::string row2 = "20240105 09:30:12,2.500000,,\n";
  const std::string kept = BOM + row1 + row2;
  ret_t first, second, cut, batch, field, fits, refused;
  int32_t error;
  {
    FileSizeLimit disk(kept.size() + 17);
    first = csv_logger_write_str(l, row1.c_str());
    second = csv_logger_write_str(l, row2.c_str());
    cut = csv_logger_write_str(l, "20240105 09:30:13,3.500000,,\n");  // 17 bytes of it fit
    batch = csv_logger_write_str(l, "a,\nb,\n");  // fits whole after the cut
    field = csv_logger_write_str(l, "20240105");  // a row written field by field
    fits = csv_logger_write_comma(l);
    refused = csv_logger_write_float(l, 4.5f);
    error = l->error;
  }
  EXPECT_EQ(first, RET_OK);
  EXPECT_EQ(second, RET_OK);
  EXPECT_EQ(cut, RET_FAIL);
  EXPECT_EQ(batch, RET_OK);
  EXPECT_EQ(field, RET_OK);
  EXPECT_EQ(fits, RET_OK);
  EXPECT_EQ(refused, RET_FAIL);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadFile("log/m_b_0.csv"), kept + "a,\nb,\n");

  // Room again: the next row follows the last whole one.
  EXPECT_EQ(csv_logger_write_str(l, "c,\n"), RET_OK);
  EXPECT_EQ(l->error, 0);
  EXPECT_EQ(csv_logger_close(l), RET_OK);
  EXPECT_EQ(ReadFile("log/m_b_0.csv"), kept + "a,\nb,\nc,\n");
}

// A part the disk refuses its header is not left behind: no file holds rows without their
// header, and the next try takes the same name.
TEST_F(CsvLoggerTest, APartWhoseHeaderIsRefusedIsRemoved) {
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  csv_logger_t* l = &logger_;
  csv_logger_set_model_name(l, "qel7mb");
  csv_logger_set_base_name(l, "b");
  ret_t refused;
  {
    FileSizeLimit disk(40);
    refused = qel7mb_csv_logger_open_with_header(l);
  }
  EXPECT_EQ(refused, RET_FAIL);
  EXPECT_EQ(l->error, EFBIG);
  EXPECT_EQ(l->file, nullptr);
  EXPECT_EQ(ReadFile("log/qel7mb_b_0.csv"), "<missing>");
  csv_logger_write_str(l, "lost,\n");

  ASSERT_EQ(qel7mb_csv_logger_open_with_header(l), RET_OK);
  EXPECT_STREQ(l->base_name, "b");
  EXPECT_EQ(csv_logger_write_str(l, "row,\n"), RET_OK);
  EXPECT_EQ(csv_logger_close(l), RET_OK);
  std::string text = ReadFile("log/qel7mb_b_0.csv");
  EXPECT_EQ(text.substr(0, BOM.size() + 6), BOM + "时间");
  EXPECT_EQ(text.substr(text.size() - 6), "\nrow,\n");
}

TEST_F(CsvLoggerTest, FolderThatCannotBeCreatedFailsTheOpen) {
  WriteFile("log", "a file where the folder belongs");
  csv_logger_set_model_name(&logger_, "qel5ka");
  EXPECT_EQ(csv_logger_open(&logger_), RET_FAIL);
  EXPECT_EQ(qel5ka_csv_logger_open_with_header(&logger_), RET_FAIL);
  EXPECT_EQ(logger_.file, nullptr);
  EXPECT_EQ(logger_.is_open, 0);
  EXPECT_NE(logger_.error, 0);
  csv_logger_write_str(&logger_, "x");
}

}  // namespace
