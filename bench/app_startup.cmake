# The program's benchmarks open the main window of this build's resource tree.
add_dependencies(bench_app_startup res_assets)
target_compile_definitions(bench_app_startup PRIVATE VE_RES_ROOT="${VE_RES_OUT}")
target_link_libraries(bench_app_startup PRIVATE util)
