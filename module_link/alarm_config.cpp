/*
 * Loads and saves the alarm modules' settings record through a config_data store. Load recreates
 * the store and reads every field, falling back to a default for each; save writes each field back
 * and then writes the store out. The per-channel enable flags use keys numbered from 1 up to
 * desc->channel_count.
 */
#include "module_link/alarm_config.h"

#include <cstdio>

static const char* ENABLE_KEY = "enable_channel%d";

ret_t alarm_config_load(alarm_config_t* config, config_data_t** store,
                        const alarm_config_desc_t* desc) {
  config_data_t* s = model_config_reload_store(store, desc->store_name);
  return_value_if_fail(s != NULL, RET_OOM);
  model_config_init(&config->head);
  char key[64];
  for (int32_t n = 1; n <= desc->channel_count; n++) {
    // enable[0] is never read or written here; the loop's slots run from 1 to channel_count.
    config->head.enable[n] =
        config_get_key_val_u8(s, model_config_key(key, sizeof(key), ENABLE_KEY, n), 1);
  }
  ret_t ret = str_set(&config->module_addr, config_get_key_val_str(s, "module_addr", "0x48"));
  config->sample_rate = config_get_key_val_int(s, "sample_rate", desc->default_sample_rate);
  config->alert_mode = config_get_key_val_int(s, "alert_mode", 0);
  config->alert_polar = config_get_key_val_u8(s, "alert_polar", 1);
  config->trigger_times = config_get_key_val_int(s, "trigger_times", 4);
  config->alert_temperature_up = config_get_key_val_float(s, "alert_temperature_up", 38.0f);
  config->alert_temperature_down = config_get_key_val_float(s, "alert_temperature_down", 37.0f);
  model_config_set_channel_count(&config->head, desc->channel_count);
  // Only str_set's result is returned; the numeric fields are filled either way.
  return ret;
}

static ret_t alarm_config_set_temperature(config_data_t* store, const char* key, float value) {
  char text[64];
  // Four decimals, so 38.0 is stored as "38.0000", unlike the "%lf" of config_set_key_val_float.
  snprintf(text, sizeof(text), "%.4f", (double)value);
  return config_set_key_val_str(store, key, text);
}

ret_t alarm_config_save(alarm_config_t* config, config_data_t* store,
                        const alarm_config_desc_t* desc) {
  if (store == NULL) return RET_OK;
  char key[64];
  for (int32_t n = 1; n <= desc->channel_count; n++) {
    config_set_key_val_u8(store, model_config_key(key, sizeof(key), ENABLE_KEY, n),
                          config->head.enable[n]);
  }
  config_set_key_val_str(store, "module_addr",
                         config->module_addr.str != NULL ? config->module_addr.str : "");
  config_set_key_val_int(store, "sample_rate", config->sample_rate);
  config_set_key_val_int(store, "alert_mode", config->alert_mode);
  config_set_key_val_u8(store, "alert_polar", config->alert_polar);
  config_set_key_val_u8(store, "trigger_times", config->trigger_times);
  alarm_config_set_temperature(store, "alert_temperature_up", config->alert_temperature_up);
  alarm_config_set_temperature(store, "alert_temperature_down", config->alert_temperature_down);
  return config_save(store);
}
