# The simulated camera unit: a bridge, a sensor that sees the projected screen and the pens
# from its own ground-truth pose, and the unit's two stream formats. For tests, benchmarks and
# demonstrations of every pointer program; it shares no code with the programs' own tracking
# and calibration, so it can judge them.
add_library(vx_p2_simunit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_unit.h
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_unit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_camera.h
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_scene.h
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_unit1.h
  ${CMAKE_CURRENT_LIST_DIR}/simunit/sim_unit1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simunit/pen_script_file.h
  ${CMAKE_CURRENT_LIST_DIR}/simunit/pen_script_file.cpp)
target_include_directories(vx_p2_simunit PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_simunit PUBLIC opencv_core)

vx_add_test(test_p2_simunit SOURCES ${CMAKE_CURRENT_LIST_DIR}/simunit/tests/test_sim_scene.cpp
  LIBS vx_p2_simunit TIMEOUT 60)

vx_add_fuzz(fuzz_pen_script SOURCES ${CMAKE_CURRENT_LIST_DIR}/simunit/tests/fuzz_pen_script.cpp LIBS vx_p2_simunit)
