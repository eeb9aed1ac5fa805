# With VX_DEV_TOLERANT (for a developer's tree where work is in progress in parallel) a test
# or benchmark whose sources are not all there yet is left out instead of failing the
# configure step. CI never sets it.
option(VX_DEV_TOLERANT "Skip tests and benchmarks whose sources are missing" OFF)
macro(vx_sources_present)
  set(_vx_all_present TRUE)
  if(VX_DEV_TOLERANT)
    foreach(_src ${ARGN})
      get_filename_component(_abs "${_src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
      if(NOT EXISTS "${_abs}")
        set(_vx_all_present FALSE)
      endif()
    endforeach()
  endif()
endmacro()

# vx_add_test(NAME src... LIBS lib...): one GoogleTest program, run by CTest
# without a display (widgets use the offscreen platform).
function(vx_add_test name)
  if(NOT VX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  vx_sources_present(${T_SOURCES})
  if(NOT _vx_all_present)
    message(STATUS "Skipping ${name}: sources missing")
    return()
  endif()
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/test_env.cpp ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp)
  target_compile_definitions(${name} PRIVATE
    VX_BIN_DIR_DEFAULT="${VX_BIN_DIR}" VX_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vx_add_bench(NAME src... LIBS lib...): a Google Benchmark program in build/bench.
function(vx_add_bench name)
  if(NOT VX_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  vx_sources_present(${B_SOURCES})
  if(NOT _vx_all_present)
    message(STATUS "Skipping ${name}: sources missing")
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()

# vx_add_fuzz(fuzz_NAME src... LIBS lib...): a libFuzzer program in build/fuzzers, built only with
# VX_FUZZ. Its seed corpus is fuzz/corpus/NAME (scripts/fuzz.sh runs it on a copy).
function(vx_add_fuzz name)
  if(NOT VX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/platform/testing/fuzz_support.h
    ${CMAKE_SOURCE_DIR}/platform/testing/fuzz_support.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS} Qt6::Core zip)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(vx_fuzz_all ${name})
endfunction()
