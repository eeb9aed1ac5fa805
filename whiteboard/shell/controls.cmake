# Picture buttons shared by the board, its palettes and menus, and the player.
add_library(vx_wb_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pngimagebutton.h ${CMAKE_CURRENT_LIST_DIR}/pngimagebutton.cpp)
target_include_directories(vx_wb_controls PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_controls PUBLIC Qt6::Widgets)

vx_add_test(test_wb_controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_pngimagebutton.cpp
  LIBS vx_wb_controls)
