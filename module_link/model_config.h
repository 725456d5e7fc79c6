#pragma once
// The head shared by every model's settings record: which channels are enabled and how many
// values one sample row of the model holds.
#include "module_link/config_data.h"

#define MODEL_CONFIG_MAX_CHANNELS 64

typedef struct _model_config_t {
  uint8_t enable[MODEL_CONFIG_MAX_CHANNELS];  // channel n at index n, from 1
  uint8_t channel_count;
} model_config_t;

ret_t model_config_init(model_config_t* config);
uint8_t* model_config_get_channel_enables(model_config_t* config);
ret_t model_config_set_channel_count(model_config_t* config, uint8_t count);
uint8_t model_config_get_channel_count(model_config_t* config);

// The settings key of channel (or pair) n: format holds one "%d".
const char* model_config_key(char* buf, uint32_t size, const char* format, int32_t n);

// Creates the model's store for a load, releasing the one a previous load made.
config_data_t* model_config_reload_store(config_data_t** store, const char* name);
