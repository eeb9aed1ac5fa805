# The shell's part of the board window: its window messages.
target_sources(vx_wb_board PRIVATE ${CMAKE_CURRENT_LIST_DIR}/canvas_shell_messages.cpp)
target_link_libraries(vx_wb_board PUBLIC vx_winmsg)
vx_add_test(test_wb_shell_messages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_canvas_shell_messages.cpp
  LIBS vx_wb_board)
