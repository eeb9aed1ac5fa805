# The camera unit link of the second-generation pointer program: command packets, the
# device link over the bridge port, the EEPROM user area and the sensor programming.
# The command packet framing and the link's clock alone, for every pointer program.
add_library(vx_p2_packet STATIC
  ${CMAKE_CURRENT_LIST_DIR}/link/command_packet.h
  ${CMAKE_CURRENT_LIST_DIR}/link/command_packet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link/link_clock.h
  ${CMAKE_CURRENT_LIST_DIR}/link/link_clock.cpp)
target_include_directories(vx_p2_packet PUBLIC ${CMAKE_SOURCE_DIR})

add_library(vx_p2_link STATIC
  ${CMAKE_CURRENT_LIST_DIR}/link/device_link.h
  ${CMAKE_CURRENT_LIST_DIR}/link/device_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link/device_link_eeprom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link/sensor_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link/user_area.h
  ${CMAKE_CURRENT_LIST_DIR}/link/user_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link/gain_table.h
  ${CMAKE_CURRENT_LIST_DIR}/link/gain_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link/alignment_view.h
  ${CMAKE_CURRENT_LIST_DIR}/link/alignment_view.cpp)
target_include_directories(vx_p2_link PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_link PUBLIC vx_p2_packet vx_p2_config vx_ftdi PRIVATE vx_msgbox)


vx_add_test(test_p2_link SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_p2_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_p2_user_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/test_p2_modes.cpp
  LIBS vx_p2_link vx_p2_simunit vx_msgbox TIMEOUT 60)

vx_add_bench(bench_p2_link SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_p2_link.cpp
  LIBS vx_p2_link vx_p2_simunit vx_msgbox)
