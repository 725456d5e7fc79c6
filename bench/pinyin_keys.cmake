# The engine reads the pinyin dictionary from the build's resource tree.
add_dependencies(bench_${name} res_assets)
target_compile_definitions(bench_${name} PRIVATE VE_RES_ROOT="${VE_RES_OUT}")
# It runs the engine under the sanitizers too when built with them.
target_link_libraries(bench_${name} PRIVATE pinyin_sanitizer_options)
