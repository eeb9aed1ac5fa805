# The windows of the second-generation pointer program: calibration target window, alignment
# view, laser-pointer check, tray, start wizard, engineer mode and about window, and the
# pictures they show.
add_library(vx_p2_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/windows/pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/unit_screen.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/unit_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/calibdlg.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/calibdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/alignmentdlg.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/alignmentdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/lpcheck.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/lpcheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/lucetra2tray.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/lucetra2tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/wizarddlg.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/wizarddlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/engineermode.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/engineermode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/aboutdlg.h
  ${CMAKE_CURRENT_LIST_DIR}/windows/aboutdlg.cpp)
target_include_directories(vx_p2_windows PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_windows PUBLIC vx_p2_engine vx_p2_screen vx_p2_lang vx_msgbox vx_progfolder Qt6::Widgets)

find_package(Qt6 REQUIRED COMPONENTS Test)
vx_add_test(test_p2_windows SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/windows/tests/test_calibdlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/tests/test_service_windows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows/tests/test_wizard.cpp
  LIBS vx_p2_windows Qt6::Test TIMEOUT 60)
