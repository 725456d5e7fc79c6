/*
 * Holds the vor3939 settings in one static record; loading and saving go through the shared
 * alarm-config code with the store name, eight channels and a default sample rate of 0.
 */
#include "module_link/vor3939_config.h"

static vor3939_config_t s_config;
static config_data_t* s_store;
static const alarm_config_desc_t s_desc = {
    .store_name = "vor3939_config", .channel_count = 8, .default_sample_rate = 0};

ret_t vor3939_config_load(void) {
  return alarm_config_load(&s_config, &s_store, &s_desc);
}

vor3939_config_t* vor3939_config_get(void) {
  return &s_config;
}

ret_t vor3939_config_save(void) {
  return alarm_config_save(&s_config, s_store, &s_desc);
}
