/*
 * Keeps one logger per model in static storage and opens each one with a header drawn from that
 * model's current settings. Each public opener passes a model builder to open_with_header, which
 * fills a string, hands it to csv_logger_open_with_text and releases it. The header is written at
 * open, so settings changed later appear only in the next part. Two models share the alarm layout.
 */
#include "module_link/model_csv_logger.h"

#include "core/str.h"
#include "core/utils.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "module_link/vor2323_config.h"
#include "module_link/vor3535_config.h"
#include "module_link/vor3737_config.h"
#include "module_link/vor3939_config.h"

// Static storage starts each logger zeroed: no file, no lock, empty model and base name, part
// index 0. The first open therefore creates the lock and, until a base name is set, names the part
// by the time of opening.
static csv_logger_t s_qel5ka, s_qel7mb, s_vor1313, s_vor2323, s_vor3737, s_vor3535, s_vor3939;

csv_logger_t* qel5ka_csv_logger_get(void) {
  return &s_qel5ka;
}
csv_logger_t* qel7mb_csv_logger_get(void) {
  return &s_qel7mb;
}
csv_logger_t* vor1313_csv_logger_get(void) {
  return &s_vor1313;
}
csv_logger_t* vor2323_csv_logger_get(void) {
  return &s_vor2323;
}
csv_logger_t* vor3737_csv_logger_get(void) {
  return &s_vor3737;
}
csv_logger_t* vor3535_csv_logger_get(void) {
  return &s_vor3535;
}
csv_logger_t* vor3939_csv_logger_get(void) {
  return &s_vor3939;
}

static const char* TIME_COLUMN = "时间（s）,";

// n indexes enable directly, channel n at index n, so n starts at 1.
static const char* on_off(const model_config_t* head, int32_t n) {
  return head->enable[n] != 0 ? "开启" : "关闭";
}

// "通道" n unit "-" on/off suffix ",".
static void append_channel(str_t* s, const model_config_t* head, int32_t n, const char* unit,
                           const char* suffix) {
  // With n 3, unit "(V)", the channel enabled and no suffix, the field is "通道3(V)-开启,".
  str_append_format(s, 64, "通道%d%s-%s%s,", n, unit, on_off(head, n), suffix);
}

static void append_channels(str_t* s, const model_config_t* head, int32_t count,
                            const char* unit, const char* suffix) {
  for (int32_t n = 1; n <= count; n++) append_channel(s, head, n, unit, suffix);
}

// Opens the logger with the header the builder makes from the settings of the moment.
static ret_t open_with_header(csv_logger_t* logger, void (*build)(str_t* s)) {
  str_t header;
  str_init(&header, 1024);
  build(&header);
  ret_t ret = csv_logger_open_with_text(logger, header.str);
  str_reset(&header);
  // Every failure, bad parameters included, reaches the caller as RET_FAIL.
  return ret == RET_OK ? RET_OK : RET_FAIL;
}

static void build_alarm_header(str_t* s, const alarm_config_t* c) {
  str_append(s, "配置\n");
  str_append_format(s, 64, "输出频率：,%dHz\n", c->sample_rate);
  str_append(s, "报警模式：,");
  // An alert mode other than 0 or 1 writes no mode text.
  if (c->alert_mode == 0) str_append(s, "中断模式\n");
  if (c->alert_mode == 1) str_append(s, "比较模式\n");
  str_append_more(s, "报警极性：,", c->alert_polar != 0 ? "正" : "负", "\n", NULL);
  str_append_format(s, 64, "触发次数：,%d,\n", c->trigger_times);
  str_append_format(s, 128, "报警温度上限：,%.6f\n", (double)c->alert_temperature_up);
  str_append_format(s, 128, "报警温度下限：,%.6f\n", (double)c->alert_temperature_down);
  // The settings lines already end in "\n", so this leaves an empty line before the column row.
  str_append_more(s, "\n", TIME_COLUMN, NULL);
  append_channels(s, &c->head, 2, "(℃)", "");
  str_append(s, "\n");
}

static void build_qel5ka_header(str_t* s) {
  build_alarm_header(s, qel5ka_config_get());
}

static void build_vor3535_header(str_t* s) {
  build_alarm_header(s, vor3535_config_get());
}

static const char* vol_or_cur(uint8_t is_voltage) {
  return is_voltage != 0 ? "(V)" : "(mA)";
}

// Channels are switched in pairs: channels 2k - 1 and 2k follow the mode of pair k.
static void build_qel7mb_header(str_t* s) {
  const qel7mb_config_t* c = qel7mb_config_get();
  str_append(s, TIME_COLUMN);
  for (int32_t n = 1; n <= 8; n++) {
    // (n + 1) / 2 picks the pair: channels 1 and 2 read mode 1 and channels 7 and 8 read mode 4,
    // so the mode array is indexed from 1.
    append_channel(s, &c->head, n, vol_or_cur(c->channel_vol_or_cur_mode[(n + 1) / 2]), "");
  }
  str_append(s, "\n");
}

// Channels 5 to 8 have a mode of their own; channels 1 to 4 measure voltage whatever their
// stored flag says, as the module's mode mask has no bits for them.
static void build_vor1313_header(str_t* s) {
  static const int32_t FIRST_CURRENT_CHANNEL = 5;
  const vor1313_config_t* c = vor1313_config_get();
  str_append(s, TIME_COLUMN);
  for (int32_t n = 1; n <= 8; n++) {
    // Channel 6, for instance, reads channel_is_vol_mode[6]; channel 3 is voltage without reading
    // its flag.
    bool voltage = n < FIRST_CURRENT_CHANNEL || c->channel_is_vol_mode[n] != 0;
    append_channel(s, &c->head, n, vol_or_cur(voltage ? 1 : 0), "");
  }
  // One more column follows the eight channels, with no on/off marker.
  str_append(s, "温度,\n");
}

static void build_vor2323_header(str_t* s) {
  static const uint32_t FREQUENCY_PREFIX_LEN = 19;  // "sampling_frequency_"
  const vor2323_config_t* c = vor2323_config_get();
  const model_config_t* head = &c->head;
  // work_model is compared as a str_t; when it matches neither name, the mode line gets no value
  // and channel 4 gets no unit.
  bool electric = str_eq((str_t*)&c->work_model, "electric_model");
  bool voltage = str_eq((str_t*)&c->work_model, "voltage_model");
  str_append(s, "配置\n工作模式：,");
  if (electric) str_append(s, "电流模式\n");
  if (voltage) str_append(s, "电压模式\n");
  const char* frequency = c->sampling_frequency.str != NULL ? c->sampling_frequency.str : "";
  // Only the length is checked: any text of 19 characters or more loses its first 19, so
  // "sampling_frequency_100" shows "100"; a shorter text leaves the field empty.
  bool has_prefix = ve_strlen(frequency) >= FREQUENCY_PREFIX_LEN;
  str_append_more(s, "采样频率：,", has_prefix ? frequency + FREQUENCY_PREFIX_LEN : "", "\n",
                  TIME_COLUMN, NULL);
  for (int32_t n = 1; n <= 7; n++) {
    // Channels 1 to 3 are in mA and 5 to 7 in V whatever the mode; only channel 4 follows it.
    // These fields have no "-" between unit and state, unlike append_channel.
    const char* unit = n <= 3 ? "(mA)" : n >= 5 ? "(V)" : electric ? "(mA)" : voltage ? "(V)" : "";
    str_append_format(s, 64, "通道%d%s%s,", n, unit, on_off(head, n));
  }
  str_append(s, "\n");
}

static void build_vor3737_header(str_t* s) {
  const vor3737_config_t* c = vor3737_config_get();
  str_append(s, "配置\n");
  for (int32_t n = 1; n <= 8; n++) {
    str_append(s, "测温范围：,");
    // Each of channels 1 to 8 gets a range line and a thermocouple line; a stored value other than
    // 0 or 1 leaves that line without a value.
    if (c->test_temp[n] == 0) str_append(s, "-100 ~ 300℃\n");
    if (c->test_temp[n] == 1) str_append(s, "270 ~ 1300℃\n");
    str_append(s, "热电偶型号,");
    if (c->thermocouple[n] == 0) str_append(s, "T型\n");
    if (c->thermocouple[n] == 1) str_append(s, "K型号\n");
  }
  // A group row above the column row labels the three blocks of eight columns that follow the time
  // column.
  str_append_more(s, ",转换温度,,,,,,,,电动势,,,,,,,,冷端温度,,,,,,,,\n", TIME_COLUMN, NULL);
  append_channels(s, &c->head, 8, "(℃)", "");
  append_channels(s, &c->head, 8, "(mV)", "-电压");
  append_channels(s, &c->head, 8, "(℃)", "-冷端温度");
  str_append(s, "\n");
}

// The stored rate is a setting number (1 to 4): the line names what it stands for, as the
// configuration page shows it; a setting none of the four leaves the field empty.
static void build_vor3939_header(str_t* s) {
  static const char* const RATES[] = {"5次/秒", "12次/秒", "保留配置1", "保留配置2"};
  const vor3939_config_t* c = vor3939_config_get();
  // A rate of 2 shows RATES[1]; 0 or 5 shows nothing.
  bool known = c->sample_rate >= 1 && c->sample_rate <= (int32_t)ARRAY_SIZE(RATES);
  str_append_more(s, "配置\n采样速率：,", known ? RATES[c->sample_rate - 1] : "", "\n", NULL);
  str_append(s, TIME_COLUMN);
  append_channels(s, &c->head, 8, "(℃)", "");
  str_append(s, "\n");
}

// Each opener fits csv_logger_open_with_header_t, so it can be stored in a logger's
// open_with_header field.
ret_t qel5ka_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_qel5ka_header);
}

ret_t qel7mb_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_qel7mb_header);
}

ret_t vor1313_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_vor1313_header);
}

ret_t vor2323_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_vor2323_header);
}

ret_t vor3737_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_vor3737_header);
}

ret_t vor3535_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_vor3535_header);
}

ret_t vor3939_csv_logger_open_with_header(csv_logger_t* logger) {
  return open_with_header(logger, build_vor3939_header);
}
