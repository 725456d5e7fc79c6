/*
 * Keeps the qel5ka settings in one static record and its store; the shared alarm config routines
 * load and save them as two channels with a default sample rate of 40.
 */
#include "module_link/qel5ka_config.h"

static qel5ka_config_t s_config;
static config_data_t* s_store;
static const alarm_config_desc_t s_desc = {
    .store_name = "qel5ka_config", .channel_count = 2, .default_sample_rate = 40};

ret_t qel5ka_config_load(void) {
  return alarm_config_load(&s_config, &s_store, &s_desc);
}

qel5ka_config_t* qel5ka_config_get(void) {
  return &s_config;
}

ret_t qel5ka_config_save(void) {
  return alarm_config_save(&s_config, s_store, &s_desc);
}
