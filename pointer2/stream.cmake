# The camera unit's stream in the second-generation pointer program: run records and the
# framing of camera images.
add_library(vx_p2_stream STATIC
  ${CMAKE_CURRENT_LIST_DIR}/stream/run_record.h
  ${CMAKE_CURRENT_LIST_DIR}/stream/run_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream/frame_buffer.h
  ${CMAKE_CURRENT_LIST_DIR}/stream/frame_buffer.cpp)
target_include_directories(vx_p2_stream PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_stream PUBLIC opencv_core opencv_imgproc)

vx_add_test(test_p2_stream SOURCES ${CMAKE_CURRENT_LIST_DIR}/stream/tests/test_frame_stream.cpp
  LIBS vx_p2_stream TIMEOUT 60)
