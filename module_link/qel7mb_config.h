#pragma once
// qel7mb settings (config/qel7mb_config): eight channel enables and one voltage/current mode per
// channel pair.
#include "module_link/config_data.h"
#include "module_link/model_config.h"

typedef struct _qel7mb_config_t {
  model_config_t head;
  uint8_t channel_vol_or_cur_mode[5];  // pair k (channels 2k - 1, 2k) at index k: 1 voltage, 0 current
} qel7mb_config_t;

ret_t qel7mb_config_load(void);
qel7mb_config_t* qel7mb_config_get(void);
ret_t qel7mb_config_save(void);
