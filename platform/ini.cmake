# Profile (INI) files with the Windows profile semantics, shared by every program.
add_library(vx_ini STATIC
  ${CMAKE_CURRENT_LIST_DIR}/inifile.h ${CMAKE_CURRENT_LIST_DIR}/inifile.cpp)
target_include_directories(vx_ini PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_ini PUBLIC vx_platform Qt6::Core)

vx_add_test(test_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_inifile.cpp LIBS vx_ini)

vx_add_fuzz(fuzz_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_ini.cpp LIBS vx_ini)
