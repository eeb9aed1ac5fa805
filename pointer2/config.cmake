# Settings and unit calibration records of the second-generation pointer program.
add_library(vx_p2_config STATIC
  ${CMAKE_CURRENT_LIST_DIR}/config/sensor_registers.h
  ${CMAKE_CURRENT_LIST_DIR}/config/sensor_registers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/pointer_config.h
  ${CMAKE_CURRENT_LIST_DIR}/config/pointer_config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/pointer_config_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config/data_folder.h
  ${CMAKE_CURRENT_LIST_DIR}/config/data_folder.cpp)
target_include_directories(vx_p2_config PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_config PUBLIC vx_ini vx_platform Qt6::Core)

vx_add_test(test_p2_config SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_p2_config.cpp
  LIBS vx_p2_config TIMEOUT 60)
