# Event model, record layouts and record streams of the board (shared with the player).
add_library(vx_wb_records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/event_types.h
  ${CMAKE_CURRENT_LIST_DIR}/event_geometry.h ${CMAKE_CURRENT_LIST_DIR}/event_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_layouts.h ${CMAKE_CURRENT_LIST_DIR}/record_layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_streams.h ${CMAKE_CURRENT_LIST_DIR}/record_streams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owned_list.h
  ${CMAKE_CURRENT_LIST_DIR}/event_model.h ${CMAKE_CURRENT_LIST_DIR}/event_model.cpp)
target_include_directories(vx_wb_records PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_records PUBLIC vx_wb_base vx_platform Qt6::Core)

vx_add_test(test_wb_records SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_record_layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_record_streams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_records_fuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_event_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_event_model.cpp
  LIBS vx_wb_records)

vx_add_bench(bench_records SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_records.cpp LIBS vx_wb_records)

# A coverage-guided fuzzer over every record stream (clang's libFuzzer only):
# configure with CXX=clang++ and -DVX_FUZZ_RECORDS=ON, then run build/tests/fuzz_records.
option(VX_FUZZ_RECORDS "Build the record-stream fuzzer (clang)" OFF)
if(VX_FUZZ_RECORDS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(vx_wb_records PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(fuzz_records ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_records.cpp)
  target_link_libraries(fuzz_records PRIVATE vx_wb_records)
  target_compile_options(fuzz_records PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_records PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_records PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
