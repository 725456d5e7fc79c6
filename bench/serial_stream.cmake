# The pty module simulator of the module-link tests plays the module.
target_sources(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/module_link/support/module_sim.cpp)
