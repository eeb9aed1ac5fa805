# The board's tools: tool state, the two tool bars and their pop-out menus, the tool positions,
# the extra-user panels, zoom and the navigator.
if(TARGET vx_wb_board)
  target_sources(vx_wb_board PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/board_operations.h
    ${CMAKE_CURRENT_LIST_DIR}/tool_faces.h ${CMAKE_CURRENT_LIST_DIR}/tool_faces.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_tool_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_toolbars.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_tool_position.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_user_panels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/canvas_zoom.cpp
    ${CMAKE_SOURCE_DIR}/whiteboard/shell/popout_menu.h ${CMAKE_SOURCE_DIR}/whiteboard/shell/popout_menu.cpp
    ${CMAKE_SOURCE_DIR}/whiteboard/shell/navi.h ${CMAKE_SOURCE_DIR}/whiteboard/shell/navi.cpp
    ${CMAKE_SOURCE_DIR}/whiteboard/shell/tool_windows.h ${CMAKE_SOURCE_DIR}/whiteboard/shell/tool_windows.cpp)

  vx_add_test(test_wb_tools
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/tests/tool_fixture.h
      ${CMAKE_CURRENT_LIST_DIR}/tests/test_tool_state.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/test_toolbars.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/test_user_panels.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/test_zoom.cpp
    LIBS vx_wb_board
    TIMEOUT 300)

  vx_add_bench(bench_zoom SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_zoom.cpp LIBS vx_wb_board)
else()
  message(WARNING "board_tools.cmake: vx_wb_board is not defined yet")
endif()
