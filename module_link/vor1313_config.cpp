/*
 * Keeps the single vor1313 settings record in memory and maps it onto the store named
 * vor1313_config. vor1313_config_load reopens the store and fills every field, using the default
 * passed to each getter; callers edit the record through vor1313_config_get and write it back with
 * vor1313_config_save, which writes nothing until a load has opened the store.
 */
#include "module_link/vor1313_config.h"

#include "core/utils.h"

static vor1313_config_t s_config;
static config_data_t* s_store;
// The key patterns take the channel number 1 to 8, so channel n lives at index n of the arrays and
// index 0 is left unused.
static const char* ENABLE_KEY = "enable_channel%d";
static const char* MODE_KEY = "channel_is_vol_mode%d";
static const char* GAIN_KEY = "channel%d_gain_calibration";
static const char* OFFSET_KEY = "channel%d_detuning_vol_calibration";

ret_t vor1313_config_load(void) {
  config_data_t* s = model_config_reload_store(&s_store, "vor1313_config");
  return_value_if_fail(s != NULL, RET_OOM);
  vor1313_config_t* c = &s_config;
  model_config_init(&c->head);
  char key[64];
  for (int32_t n = 1; n <= 8; n++) {
    c->head.enable[n] = config_get_key_val_u8(s, model_config_key(key, sizeof(key), ENABLE_KEY, n), 0);
  }
  for (int32_t n = 1; n <= 8; n++) {
    c->channel_is_vol_mode[n] =
        config_get_key_val_u8(s, model_config_key(key, sizeof(key), MODE_KEY, n), 1);
    c->gain_calibration[n] =
        config_get_key_val_float(s, model_config_key(key, sizeof(key), GAIN_KEY, n), 1.0f);
    c->detuning_vol_calibration[n] =
        config_get_key_val_float(s, model_config_key(key, sizeof(key), OFFSET_KEY, n), 1.0f);
  }
  c->work_mode = config_get_key_val_u8(s, "work_mode", 1);
  // The copy is limited to VOR1313_SAMPLE_RATE_LEN into a buffer one byte longer, room for the
  // longest rate text "28800".
  ve_strncpy(c->sample_rate, config_get_key_val_str(s, "sample_rate", "900"),
             VOR1313_SAMPLE_RATE_LEN);
  c->t_enable = config_get_key_val_u8(s, "t_enable", 0);
  c->device_reset = config_get_key_val_u8(s, "device_reset", 0);
  // Nine channels: the eight measured ones plus the temperature channel, which t_enable switches
  // instead of an enable entry.
  model_config_set_channel_count(&c->head, 9);
  return RET_OK;
}

vor1313_config_t* vor1313_config_get(void) {
  return &s_config;
}

ret_t vor1313_config_save(void) {
  // Without a store, meaning no load has succeeded, nothing is written and RET_OK is returned.
  if (s_store == NULL) return RET_OK;
  vor1313_config_t* c = &s_config;
  char key[64];
  for (int32_t n = 1; n <= 8; n++) {
    config_set_key_val_u8(s_store, model_config_key(key, sizeof(key), ENABLE_KEY, n),
                          c->head.enable[n]);
  }
  for (int32_t n = 1; n <= 8; n++) {
    config_set_key_val_u8(s_store, model_config_key(key, sizeof(key), MODE_KEY, n),
                          c->channel_is_vol_mode[n]);
    config_set_key_val_float(s_store, model_config_key(key, sizeof(key), GAIN_KEY, n),
                             c->gain_calibration[n]);
    config_set_key_val_float(s_store, model_config_key(key, sizeof(key), OFFSET_KEY, n),
                             c->detuning_vol_calibration[n]);
  }
  config_set_key_val_u8(s_store, "work_mode", c->work_mode);
  config_set_key_val_str(s_store, "sample_rate", c->sample_rate);
  config_set_key_val_u8(s_store, "t_enable", c->t_enable);
  config_set_key_val_u8(s_store, "device_reset", c->device_reset);
  // The same keys load reads are set, then config_save writes the store and its result is
  // returned.
  return config_save(s_store);
}
