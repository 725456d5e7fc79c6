/*
 * Loads and saves the qel7mb settings as u8 keys in the "qel7mb_config" store. Channel n (1 to 8)
 * and pair k (1 to 4) sit at their own index, so index 0 of each array is unused. Load resets the
 * head, defaults enables to 0 and modes to 1 (voltage), and sets the channel count to 8.
 */
#include "module_link/qel7mb_config.h"

static qel7mb_config_t s_config;
static config_data_t* s_store;
static const char* ENABLE_KEY = "enable_channel%d";
static const char* MODE_KEY = "channel_vol_or_cur_mode%d";

ret_t qel7mb_config_load(void) {
  config_data_t* s = model_config_reload_store(&s_store, "qel7mb_config");
  // On failure the record keeps its previous values, since nothing in it has been touched yet.
  return_value_if_fail(s != NULL, RET_OOM);
  model_config_init(&s_config.head);
  char key[64];
  for (int32_t n = 1; n <= 8; n++) {
    s_config.head.enable[n] =
        config_get_key_val_u8(s, model_config_key(key, sizeof(key), ENABLE_KEY, n), 0);
  }
  for (int32_t k = 1; k <= 4; k++) {
    s_config.channel_vol_or_cur_mode[k] =
        config_get_key_val_u8(s, model_config_key(key, sizeof(key), MODE_KEY, k), 1);
  }
  model_config_set_channel_count(&s_config.head, 8);
  return RET_OK;
}

qel7mb_config_t* qel7mb_config_get(void) {
  return &s_config;
}

ret_t qel7mb_config_save(void) {
  // Before any successful load there is no store, so nothing is written and RET_OK is returned.
  if (s_store == NULL) return RET_OK;
  char key[64];
  for (int32_t n = 1; n <= 8; n++) {
    config_set_key_val_u8(s_store, model_config_key(key, sizeof(key), ENABLE_KEY, n),
                          s_config.head.enable[n]);
  }
  for (int32_t k = 1; k <= 4; k++) {
    config_set_key_val_u8(s_store, model_config_key(key, sizeof(key), MODE_KEY, k),
                          s_config.channel_vol_or_cur_mode[k]);
  }
  return config_save(s_store);
}
