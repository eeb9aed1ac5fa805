# The second-generation pointer program Lucetra2: its main dialog and wiring, start-up and
# single instance, the machine's notices, and the simulated unit it can run on.
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
find_package(Qt6 REQUIRED COMPONENTS DBus Test)

add_library(vx_p2_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app/message_filter.h
  ${CMAKE_CURRENT_LIST_DIR}/app/message_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/keyboard_hook.h
  ${CMAKE_CURRENT_LIST_DIR}/app/keyboard_hook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/singleapplication.h
  ${CMAKE_CURRENT_LIST_DIR}/app/singleapplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/system_notices.h
  ${CMAKE_CURRENT_LIST_DIR}/app/system_notices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/pen_script.h
  ${CMAKE_CURRENT_LIST_DIR}/app/pen_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/sim_environment.h
  ${CMAKE_CURRENT_LIST_DIR}/app/sim_environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/lucetra2.h
  ${CMAKE_CURRENT_LIST_DIR}/app/lucetra2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/lucetra2_slots.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/lucetra2_outside.cpp)
target_include_directories(vx_p2_app PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_app PUBLIC vx_p2_windows vx_p2_engine vx_p2_simunit vx_winmsg vx_ini vx_progfolder
  Qt6::Widgets Qt6::DBus PkgConfig::LIBUDEV)

add_executable(Lucetra2 ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
target_link_libraries(Lucetra2 PRIVATE vx_p2_app vx_ftdi vx_inject)

vx_add_test(test_p2_app SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app/tests/test_message_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/tests/test_pen_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/tests/test_lucetra2.cpp
  LIBS vx_p2_app vx_inject Qt6::Test TIMEOUT 120)
