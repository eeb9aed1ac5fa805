# The board's settings file Config.ini (ReadConfig, WriteConfig).
set(VX_WB_SETTINGS_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(vx_wb_settings STATIC
  ${VX_WB_SETTINGS_DIR}/settings_file.h ${VX_WB_SETTINGS_DIR}/settings_file.cpp)
target_include_directories(vx_wb_settings PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_settings PUBLIC vx_wb_base vx_ini Qt6::Gui)

vx_add_test(test_wb_settings SOURCES ${VX_WB_SETTINGS_DIR}/tests/test_settings_file.cpp
  LIBS vx_wb_settings)
if(TARGET test_wb_settings)
  target_compile_definitions(test_wb_settings PRIVATE VX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
vx_add_bench(bench_settings SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_settings.cpp
  LIBS vx_wb_settings vx_wb_lang)
