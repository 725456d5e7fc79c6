# The default theme is read from the source tree.
target_compile_definitions(bench_${name} PRIVATE VE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
