# The in-memory native window shared with the framework tests stands in for the screen.
target_sources(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/framework/support/mem_native_window.cpp)
target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
