# The series painters are measured against cairo stroking the same polylines.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bench_${name} PRIVATE PkgConfig::CAIRO)
