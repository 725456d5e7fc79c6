/*
 * Keeps the vor3737 settings in one static record, filled from the store named "vor3737_config" by
 * vor3737_config_load and written back by vor3737_config_save. Each of channels 1 to 8 has five
 * keys built from the patterns below and the channel number, and a missing key reads as 0.
 * vor3737_config_get hands out the record itself, so changes made through it are exactly what save
 * writes.
 */
#include "module_link/vor3737_config.h"

static vor3737_config_t s_config;
static config_data_t* s_store;
// Each pattern takes the channel number, so "test_temp_3" holds channel 3's range.
static const char* ENABLE_KEY = "enable_channel_%d";
static const char* RANGE_KEY = "test_temp_%d";
static const char* TYPE_KEY = "thermocouple_%d";
static const char* NUM_KEY = "cold_end_num_%d";
static const char* COLD_MODEL_KEY = "cold_end_model_%d";

ret_t vor3737_config_load(void) {
  config_data_t* s = model_config_reload_store(&s_store, "vor3737_config");
  return_value_if_fail(s != NULL, RET_OOM);
  vor3737_config_t* c = &s_config;
  model_config_init(&c->head);
  char key[64];
  for (int32_t n = 1; n <= 8; n++) {
    // Index n is the channel number; index 0 is not filled here.
    c->head.enable[n] = config_get_key_val_u8(s, model_config_key(key, sizeof(key), ENABLE_KEY, n), 0);
    c->test_temp[n] = config_get_key_val_int(s, model_config_key(key, sizeof(key), RANGE_KEY, n), 0);
    c->thermocouple[n] = config_get_key_val_int(s, model_config_key(key, sizeof(key), TYPE_KEY, n), 0);
    c->cold_end_num[n] = config_get_key_val_int(s, model_config_key(key, sizeof(key), NUM_KEY, n), 0);
    c->cold_end_model[n] =
        config_get_key_val_int(s, model_config_key(key, sizeof(key), COLD_MODEL_KEY, n), 0);
  }
  // Set after the loop, so the record always describes eight channels.
  model_config_set_channel_count(&c->head, 8);
  return RET_OK;
}

vor3737_config_t* vor3737_config_get(void) {
  return &s_config;
}

ret_t vor3737_config_save(void) {
  // Before any load there is no store: nothing is written, yet success is reported.
  if (s_store == NULL) return RET_OK;
  vor3737_config_t* c = &s_config;
  char key[64];
  for (int32_t n = 1; n <= 8; n++) {
    config_set_key_val_u8(s_store, model_config_key(key, sizeof(key), ENABLE_KEY, n), c->head.enable[n]);
    config_set_key_val_int(s_store, model_config_key(key, sizeof(key), RANGE_KEY, n), c->test_temp[n]);
    config_set_key_val_int(s_store, model_config_key(key, sizeof(key), TYPE_KEY, n), c->thermocouple[n]);
    config_set_key_val_int(s_store, model_config_key(key, sizeof(key), NUM_KEY, n), c->cold_end_num[n]);
    config_set_key_val_int(s_store, model_config_key(key, sizeof(key), COLD_MODEL_KEY, n),
                           c->cold_end_model[n]);
  }
  return config_save(s_store);
}
