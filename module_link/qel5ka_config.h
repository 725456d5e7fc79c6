#pragma once
// qel5ka settings (config/qel5ka_config): loaded at start-up, saved when a configuration is applied.
#include "module_link/alarm_config.h"

typedef alarm_config_t qel5ka_config_t;

ret_t qel5ka_config_load(void);
qel5ka_config_t* qel5ka_config_get(void);
ret_t qel5ka_config_save(void);
