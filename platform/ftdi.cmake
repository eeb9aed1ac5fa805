# The USB-serial bridge port of the camera units and its libftdi1 implementation.
pkg_check_modules(LIBFTDI1 REQUIRED IMPORTED_TARGET libftdi1)

add_library(vx_ftdi STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ftdi_port.h
  ${CMAKE_CURRENT_LIST_DIR}/ftdi_libftdi.h
  ${CMAKE_CURRENT_LIST_DIR}/ftdi_libftdi.cpp)
target_include_directories(vx_ftdi PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_ftdi PRIVATE PkgConfig::LIBFTDI1)

vx_add_test(test_ftdi SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_ftdi.cpp LIBS vx_ftdi TIMEOUT 60)
