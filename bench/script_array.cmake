# The script engine is measured against Lua 5.4, linked by this benchmark only.
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua54)
target_link_libraries(bench_${name} PRIVATE PkgConfig::LUA54)
