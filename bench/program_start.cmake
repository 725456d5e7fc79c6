# The program and the bare SDL window are started as processes with the first-frame exit
# preloaded.
add_library(program_start_first_frame_exit MODULE ${CMAKE_CURRENT_SOURCE_DIR}/support/first_frame_exit.cpp)
target_link_libraries(program_start_first_frame_exit PRIVATE PkgConfig::SDL2)
add_executable(program_start_bare_window ${CMAKE_CURRENT_SOURCE_DIR}/support/bare_sdl_window.cpp)
target_link_libraries(program_start_bare_window PRIVATE PkgConfig::SDL2)
add_dependencies(bench_program_start corvana program_start_first_frame_exit program_start_bare_window res_assets)
target_compile_definitions(bench_program_start PRIVATE
  PROGRAM_PATH="$<TARGET_FILE:corvana>"
  BARE_WINDOW_PATH="$<TARGET_FILE:program_start_bare_window>"
  FIRST_FRAME_EXIT_PATH="$<TARGET_FILE:program_start_first_frame_exit>")
