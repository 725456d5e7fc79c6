#pragma once
// The start-up hooks for app tests that run the toolkit without the script engine: only the base
// widget kinds are registered.
#include "framework/startup/toolkit.h"
#include "widgets/base_widgets.h"

inline const ve_init_hooks_t BASE_WIDGET_HOOKS = {
    .script_init = NULL,
    .script_ext_init = NULL,
    .script_widget_register = NULL,
    .script_deinit = NULL,
    .base_widgets_register = base_widgets_register,
};
