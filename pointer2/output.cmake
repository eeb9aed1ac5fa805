# Pointer output of the second-generation pointer program: smoothing, the per-contact state
# machines and touch frames, delivered to an input sink.
add_library(vx_p2_output STATIC
  ${CMAKE_CURRENT_LIST_DIR}/output/smoothing_filter.h
  ${CMAKE_CURRENT_LIST_DIR}/output/smoothing_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output/mouse_point_window_check.h
  ${CMAKE_CURRENT_LIST_DIR}/output/mouse_point_window_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output/pointer_output.h
  ${CMAKE_CURRENT_LIST_DIR}/output/pointer_output.cpp)
target_include_directories(vx_p2_output PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_output PUBLIC vx_inject)

vx_add_test(test_p2_output SOURCES ${CMAKE_CURRENT_LIST_DIR}/output/tests/test_pointer_output.cpp
  LIBS vx_p2_output TIMEOUT 60)
