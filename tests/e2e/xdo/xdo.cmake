# The program driven from outside on a virtual display: xdotool for the user, the module
# simulator on a pseudo-terminal, screenshots kept under e2e-shots/ of the build folder.
find_program(VE_XVFB_RUN xvfb-run)
find_program(VE_XDOTOOL xdotool)
find_program(VE_IMPORT import)
find_package(X11)
find_package(Python3 COMPONENTS Interpreter)
if(TARGET corvana AND TARGET module_simulator AND VE_XVFB_RUN AND VE_XDOTOOL AND VE_IMPORT
   AND X11_FOUND AND Python3_FOUND)
  add_executable(window_close ${CMAKE_CURRENT_LIST_DIR}/window_close.cpp)
  target_include_directories(window_close PRIVATE ${X11_INCLUDE_DIR})
  target_link_libraries(window_close PRIVATE ${X11_LIBRARIES})
  add_library(keep_loaded MODULE ${CMAKE_CURRENT_LIST_DIR}/keep_loaded.cpp)
  add_test(NAME E2EXdo.UserWalk
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/walk.sh $<TARGET_FILE:corvana> $<TARGET_FILE:module_simulator>
      $<TARGET_FILE:window_close> $<TARGET_FILE:keep_loaded> ${CMAKE_BINARY_DIR}/e2e-xdo
      ${CMAKE_BINARY_DIR}/e2e-shots)
  # The walk's own deadline comes half a minute before the test's limit: time to say what it
  # was waiting for, take its last screenshot and end the program, the module and the display.
  set(walk_limit 240)
  math(EXPR walk_seconds "${walk_limit} - 30")
  set_tests_properties(E2EXdo.UserWalk PROPERTIES TIMEOUT ${walk_limit} RUN_SERIAL TRUE
    ENVIRONMENT E2E_WALK_SECONDS=${walk_seconds})
endif()
