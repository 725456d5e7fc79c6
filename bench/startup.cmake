# The start-up bench opens the test window of this build's resource tree.
add_dependencies(bench_startup res_assets)
target_compile_definitions(bench_startup PRIVATE VE_RES_ROOT="${VE_RES_OUT}")
