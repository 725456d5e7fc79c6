#pragma once
// vor3737 settings (config/vor3737_config): per channel the enable, measuring range,
// thermocouple type, cold-end number and cold-end model.
#include "module_link/config_data.h"
#include "module_link/model_config.h"

typedef struct _vor3737_config_t {
  model_config_t head;
  int32_t test_temp[9];       // channel n at index n: 0 is -100 to 300 C, 1 is 270 to 1300 C
  int32_t thermocouple[9];    // 0 type T, 1 type K
  int32_t cold_end_num[9];    // 4-bit value
  int32_t cold_end_model[9];  // flag
} vor3737_config_t;

ret_t vor3737_config_load(void);
vor3737_config_t* vor3737_config_get(void);
ret_t vor3737_config_save(void);
