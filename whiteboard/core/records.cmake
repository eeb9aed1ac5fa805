# Event model, record layouts and record streams of the board (shared with the player).
add_library(vx_wb_records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/event_types.h
  ${CMAKE_CURRENT_LIST_DIR}/event_geometry.h ${CMAKE_CURRENT_LIST_DIR}/event_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_layouts.h ${CMAKE_CURRENT_LIST_DIR}/record_layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_streams.h ${CMAKE_CURRENT_LIST_DIR}/record_streams.cpp)
target_include_directories(vx_wb_records PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_records PUBLIC vx_platform Qt6::Core)

vx_add_test(test_wb_records SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_record_layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_record_streams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_records_fuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_event_geometry.cpp
  LIBS vx_wb_records)

vx_add_bench(bench_records SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_records.cpp LIBS vx_wb_records)
