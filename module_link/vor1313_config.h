#pragma once
// vor1313 settings (config/vor1313_config): channel enables and modes, gain and offset-voltage
// calibration per channel, sample rate text, temperature channel and reset request.
#include "module_link/config_data.h"
#include "module_link/model_config.h"

#define VOR1313_SAMPLE_RATE_LEN 7

typedef struct _vor1313_config_t {
  model_config_t head;
  uint8_t channel_is_vol_mode[9];  // channel n at index n: 1 voltage, 0 current
  float gain_calibration[9];
  float detuning_vol_calibration[9];
  uint8_t work_mode;
  char sample_rate[VOR1313_SAMPLE_RATE_LEN + 1];
  uint8_t t_enable;      // read the temperature channel (channel 9 of a sample row)
  uint8_t device_reset;  // reset the module when a configuration is applied
} vor1313_config_t;

ret_t vor1313_config_load(void);
vor1313_config_t* vor1313_config_get(void);
ret_t vor1313_config_save(void);
