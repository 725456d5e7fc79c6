#pragma once
// vor3535 settings (config/vor3535_config): loaded at start-up, saved when a configuration is applied.
#include "module_link/alarm_config.h"

typedef alarm_config_t vor3535_config_t;

ret_t vor3535_config_load(void);
vor3535_config_t* vor3535_config_get(void);
ret_t vor3535_config_save(void);
