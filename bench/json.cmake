# The JSON reader and writer are measured against cJSON, linked by this benchmark only.
pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
target_link_libraries(bench_${name} PRIVATE PkgConfig::CJSON)
