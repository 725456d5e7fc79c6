ve_add_fuzz(ui_scripts framework widgets ext_widgets chart script)
add_dependencies(fuzz_ui_scripts res_assets)
target_compile_definitions(fuzz_ui_scripts PRIVATE VE_RES_ROOT="${VE_RES_OUT}")
