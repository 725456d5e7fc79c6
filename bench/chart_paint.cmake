# The chart is measured against cairo, linked by this benchmark only; a small style kind shared
# with the framework tests stands in for the theme's styles.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_${name} PRIVATE PkgConfig::CAIRO)
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/framework/support/test_style.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
