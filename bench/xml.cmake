# The XML parser is measured against expat, linked by this benchmark only.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
target_link_libraries(bench_${name} PRIVATE PkgConfig::EXPAT)
