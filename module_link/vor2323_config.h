#pragma once
// vor2323 settings (config/vor2323_config): the work model and the sampling frequency, both as
// the texts the module's commands take. Channels 1 to 7 are always enabled.
#include "core/str.h"
#include "module_link/config_data.h"
#include "module_link/model_config.h"

typedef struct _vor2323_config_t {
  model_config_t head;
  str_t work_model;          // "electric_model" or "voltage_model"
  str_t sampling_frequency;  // "sampling_frequency_" and 450, 720, 900, 1800, 3600 or 7200
} vor2323_config_t;

ret_t vor2323_config_load(void);
vor2323_config_t* vor2323_config_get(void);
ret_t vor2323_config_save(void);
