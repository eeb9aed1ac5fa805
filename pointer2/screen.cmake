# Screen rectangles and calibration target sizes of the second-generation pointer program.
add_library(vx_p2_screen STATIC
  ${CMAKE_CURRENT_LIST_DIR}/screen/screen_geometry.h
  ${CMAKE_CURRENT_LIST_DIR}/screen/screen_geometry.cpp)
target_include_directories(vx_p2_screen PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_screen PUBLIC vx_platform Qt6::Gui)

vx_add_test(test_p2_screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_p2_screen.cpp LIBS vx_p2_screen Qt6::Widgets TIMEOUT 60)
