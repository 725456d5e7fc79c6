# The pixel operations are measured against pixman, linked by this benchmark only.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_${name} PRIVATE PkgConfig::PIXMAN)
