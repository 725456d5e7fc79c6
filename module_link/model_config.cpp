/*
 * Plain accessors for the settings head every model shares, a key builder that fills a caller's
 * template with a number, and a store reload.
 */
#include "module_link/model_config.h"

#include "core/utils.h"

ret_t model_config_init(model_config_t* config) {
  return_value_if_fail(config != NULL, RET_BAD_PARAMS);
  config->channel_count = 0;
  return RET_OK;
}

uint8_t* model_config_get_channel_enables(model_config_t* config) {
  return_value_if_fail(config != NULL, NULL);
  return config->enable;
}

ret_t model_config_set_channel_count(model_config_t* config, uint8_t count) {
  return_value_if_fail(config != NULL, RET_BAD_PARAMS);
  config->channel_count = count;
  return RET_OK;
}

uint8_t model_config_get_channel_count(model_config_t* config) {
  return_value_if_fail(config != NULL, 0);
  return config->channel_count;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
const char* model_config_key(char* buf, uint32_t size, const char* format, int32_t n) {
  // buf is returned so the key can go straight into a getter or setter.
  ve_snprintf(buf, size, format, n);
  return buf;
}
#pragma GCC diagnostic pop

config_data_t* model_config_reload_store(config_data_t** store, const char* name) {
  // The old store is released before the new one is read; when config_init_data fails, *store is
  // left NULL.
  if (*store != NULL) config_deinit_data(*store);
  *store = config_init_data(name);
  return *store;
}
