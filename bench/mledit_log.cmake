# A small style kind shared with the framework tests stands in for the theme's styles.
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/framework/support/test_style.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
