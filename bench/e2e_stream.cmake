# The streaming benchmark runs the program (from the application library) against the module
# simulator of the tests, in this build's resource tree.
find_package(Threads REQUIRED)
add_dependencies(bench_e2e_stream res_assets)
target_sources(bench_e2e_stream PRIVATE ${PROJECT_SOURCE_DIR}/tests/sim/module_model.cpp
  ${PROJECT_SOURCE_DIR}/tests/module_link/support/module_sim.cpp)
target_include_directories(bench_e2e_stream PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(bench_e2e_stream PRIVATE VE_RES_ROOT="${VE_RES_OUT}")
target_link_libraries(bench_e2e_stream PRIVATE Threads::Threads)
