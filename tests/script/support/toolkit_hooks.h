#pragma once
// The start-up hooks of the whole toolkit as the program sets them: the script engine with its
// extension and widget functions, and the base widgets. For the tests, tools and benchmarks
// that start the toolkit outside the program.
#include "framework/startup/toolkit.h"
#include "script/ext/vscript_ext.h"
#include "script/vscript.h"
#include "script/widget/vscript_widget.h"
#include "widgets/base_widgets.h"

inline const ve_init_hooks_t VE_SCRIPT_TOOLKIT_HOOKS = {
    .script_init = vscript_global_init,
    .script_ext_init = vscript_ext_init,
    .script_widget_register = vscript_widget_register,
    .script_deinit = vscript_global_deinit,
    .base_widgets_register = base_widgets_register,
};
