# Injected input of the pointer programs: touch and mouse through uinput (libevdev), pen
# messages through the message layer, and a recording sink for tests.
pkg_check_modules(LIBEVDEV REQUIRED IMPORTED_TARGET libevdev)

add_library(vx_inject STATIC
  ${CMAKE_CURRENT_LIST_DIR}/inject/input_sink.h
  ${CMAKE_CURRENT_LIST_DIR}/inject/recording_sink.h
  ${CMAKE_CURRENT_LIST_DIR}/inject/recording_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inject/uinput_events.h
  ${CMAKE_CURRENT_LIST_DIR}/inject/uinput_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inject/desktop_sink.h
  ${CMAKE_CURRENT_LIST_DIR}/inject/desktop_sink.cpp)
target_include_directories(vx_inject PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_inject PUBLIC vx_winmsg Qt6::Core PRIVATE PkgConfig::LIBEVDEV)

vx_add_test(test_inject SOURCES ${CMAKE_CURRENT_LIST_DIR}/inject/tests/test_inject.cpp
  LIBS vx_inject PkgConfig::LIBEVDEV TIMEOUT 60)
