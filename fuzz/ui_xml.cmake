ve_add_fuzz(ui_xml framework widgets ext_widgets chart)
add_dependencies(fuzz_ui_xml res_assets)
target_compile_definitions(fuzz_ui_xml PRIVATE VE_RES_ROOT="${VE_RES_OUT}")
