# The vector renderer is measured against cairo, linked by this benchmark only.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_${name} PRIVATE PkgConfig::CAIRO)
