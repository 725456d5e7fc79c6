#pragma once
// The alarm commands that the temperature modules with an alarm output share (qel5ka, vor3535,
// vor3939): slave address, alarm mode and thresholds, and the alarm-flag and two-channel
// sample replies. Each model passes its module type and command ids.
#include "module_link/module_cmd.h"

// Alarm flags of channels 0 and 1 (255 where the payload names no such channel).
typedef struct _alarm_flag_record_t {
  uint8_t count;  // (channel, flag) pairs in the payload
  uint8_t flag[2];
} alarm_flag_record_t;
static_assert(sizeof(alarm_flag_record_t) == 3);

// Channel data of the two-channel models.
typedef struct _two_channel_record_t {
  float value[2];  // C, by channel index
  int64_t time_ms;
} two_channel_record_t;
static_assert(sizeof(two_channel_record_t) == 16);

typedef struct _alarm_module_t {
  uint8_t type;
  int32_t sample_rate_id;  // the two-channel models' commands
  int32_t slave_addr_id;
  int32_t alert_mode_id;
  int32_t alert_flags_id;
  int32_t alert_temperature_id;
  int32_t read_id;
} alarm_module_t;

// The two-channel models (qel5ka, vor3535): the periodic read of both channels after the
// stored sample rate, the "10Hz" / "40Hz" rate command and their reply parser.
ret_t alarm_module_read_two_channels(const alarm_module_t* m, int32_t sample_rate);
ret_t alarm_module_set_sample_rate_hz(const alarm_module_t* m, const wchar16_t* rate);
ret_t alarm_module_parse_two_channel_reply(const alarm_module_t* m, int32_t id, void** data,
                                           int32_t* length);

ret_t alarm_module_set_slave_addr(const alarm_module_t* m, const char* addr);
ret_t alarm_module_set_alert_mode(const alarm_module_t* m, const wchar16_t* mode,
                                  const wchar16_t* polarity, int32_t trigger_times);
ret_t alarm_module_set_alert_temperature(const alarm_module_t* m, int32_t channel, float up,
                                         float down);

// The read period for a stored sample rate: 40 Hz 25 ms, 10 Hz 100 ms, anything else 80 ms.
uint32_t alarm_module_read_period(int32_t sample_rate);

ret_t alarm_module_parse_flags(void** data, int32_t* length);
ret_t alarm_module_parse_two_channels(void** data, int32_t* length);

// The byte of the first text in texts that equals text (bytes[i] for texts[i]); 0 when none.
uint8_t module_text_param(const char* text, const char* const* texts, const uint8_t* bytes,
                          uint32_t n);
uint8_t module_wtext_param(const wchar16_t* text, const wchar16_t* const* texts,
                           const uint8_t* bytes, uint32_t n);
