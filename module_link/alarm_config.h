#pragma once
// Settings record of the temperature modules with an alarm output (qel5ka, vor3535, vor3939):
// they keep the same fields under the same keys.
#include "core/str.h"
#include "module_link/config_data.h"
#include "module_link/model_config.h"

typedef struct _alarm_config_t {
  model_config_t head;
  str_t module_addr;   // kept as text ("0x48"), never parsed
  int32_t sample_rate; // Hz (qel5ka, vor3535) or setting number 1 to 4 (vor3939)
  uint8_t alert_mode;  // 0 interrupt, 1 comparison
  uint8_t alert_polar; // 1 positive, 0 negative
  uint8_t trigger_times;
  float alert_temperature_up;
  float alert_temperature_down;
} alarm_config_t;

// What differs between the three models' files.
typedef struct _alarm_config_desc_t {
  const char* store_name;
  uint8_t channel_count;
  int32_t default_sample_rate;
} alarm_config_desc_t;

// Creates the store (replacing a previous one) and fills the record from it.
ret_t alarm_config_load(alarm_config_t* config, config_data_t** store,
                        const alarm_config_desc_t* desc);
// Writes the record into the store and saves it; nothing when the store was never loaded.
ret_t alarm_config_save(alarm_config_t* config, config_data_t* store,
                        const alarm_config_desc_t* desc);
