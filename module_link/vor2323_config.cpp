/*
 * Keeps the vor2323 work-model and sampling-frequency texts, which are loaded from and saved to
 * the store named vor2323_config; channel enables are not stored, and each load turns channels 1
 * to 7 on.
 */
#include "module_link/vor2323_config.h"

static vor2323_config_t s_config;
static config_data_t* s_store;

ret_t vor2323_config_load(void) {
  config_data_t* s = model_config_reload_store(&s_store, "vor2323_config");
  return_value_if_fail(s != NULL, RET_OOM);
  vor2323_config_t* c = &s_config;
  model_config_init(&c->head);
  // Both str_set calls run even when the first fails, and the first failure is the one returned.
  ret_t ret = str_set(&c->work_model, config_get_key_val_str(s, "work_model", "electric_model"));
  ret_t ret2 = str_set(&c->sampling_frequency,
                       config_get_key_val_str(s, "sampling_frequency", "sampling_frequency_7200"));
  model_config_set_channel_count(&c->head, 7);
  for (int32_t n = 1; n <= 7; n++) c->head.enable[n] = 1;
  return ret != RET_OK ? ret : ret2;
}

vor2323_config_t* vor2323_config_get(void) {
  return &s_config;
}

ret_t vor2323_config_save(void) {
  if (s_store == NULL) return RET_OK;
  vor2323_config_t* c = &s_config;
  // A NULL string is saved as empty text.
  config_set_key_val_str(s_store, "work_model", c->work_model.str != NULL ? c->work_model.str : "");
  config_set_key_val_str(s_store, "sampling_frequency",
                         c->sampling_frequency.str != NULL ? c->sampling_frequency.str : "");
  return config_save(s_store);
}
