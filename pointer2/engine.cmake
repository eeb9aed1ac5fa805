# The engine of the second-generation pointer program: reader thread, mode commands, spot
# tracking and the calibration flows.
find_package(OpenCV REQUIRED COMPONENTS core imgproc imgcodecs)

add_library(vx_p2_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/engine/calib_window.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/spot_finder.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/spot_finder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/spot_tracking.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/spot_tracking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/lucetra2maincontrol.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/maincontrol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/mode_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/reader_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/calibration_flows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/pointer_messages.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/pointer_messages.cpp)
target_include_directories(vx_p2_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_engine PUBLIC vx_p2_link vx_p2_calib vx_p2_stream vx_p2_output vx_p2_lang
  vx_msgbox vx_inject vx_winmsg Qt6::Gui opencv_imgcodecs)

vx_add_test(test_p2_engine SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/engine_rig.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/engine_rig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/test_engine_tracking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/test_engine_calibration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/test_pointer_messages.cpp
  LIBS vx_p2_engine vx_p2_simunit Qt6::Widgets TIMEOUT 120)

vx_add_bench(bench_p2_tracking SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_p2_tracking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/engine_rig.h
  ${CMAKE_CURRENT_LIST_DIR}/engine/tests/engine_rig.cpp
  LIBS vx_p2_engine vx_p2_simunit Qt6::Widgets)

vx_add_fuzz(fuzz_p2_packets SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/tests/fuzz_p2_packets.cpp LIBS vx_p2_engine)
