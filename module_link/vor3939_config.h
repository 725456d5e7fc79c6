#pragma once
// vor3939 settings (config/vor3939_config): loaded at start-up, saved when a configuration is applied.
#include "module_link/alarm_config.h"

typedef alarm_config_t vor3939_config_t;

ret_t vor3939_config_load(void);
vor3939_config_t* vor3939_config_get(void);
ret_t vor3939_config_save(void);
