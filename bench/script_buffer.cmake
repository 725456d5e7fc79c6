# The buffer functions are measured against Lua 5.4's string.pack and string.unpack.
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua54)
target_link_libraries(bench_${name} PRIVATE PkgConfig::LUA54)
