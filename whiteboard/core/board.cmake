# The board window TfrmCanvas: its declaration, rendering, input and editing from this folder,
# its notes and files from documents/ and its shell services from shell/.
add_library(vx_wb_board STATIC
  ${CMAKE_CURRENT_LIST_DIR}/canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/canvas_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_pointer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas_strokes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arrow.h ${CMAKE_CURRENT_LIST_DIR}/arrow.cpp
  ${CMAKE_SOURCE_DIR}/whiteboard/documents/note_list.h ${CMAKE_SOURCE_DIR}/whiteboard/documents/note_list.cpp
  ${CMAKE_SOURCE_DIR}/whiteboard/documents/doc_state.h
  ${CMAKE_SOURCE_DIR}/whiteboard/shell/canvas_shell.cpp
  ${CMAKE_SOURCE_DIR}/whiteboard/shell/floating_windows.h ${CMAKE_SOURCE_DIR}/whiteboard/shell/floating_windows.cpp
)
target_include_directories(vx_wb_board PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_board PUBLIC vx_wb_records vx_wb_base vx_wb_pens vx_wb_controls vx_wb_settings vx_wb_lang vx_msgbox Qt6::Widgets)

vx_add_test(test_wb_render SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_canvas_render.cpp LIBS vx_wb_board)
vx_add_test(test_wb_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_canvas_input.cpp LIBS vx_wb_board)
vx_add_test(test_wb_canvas_shell SOURCES ${CMAKE_SOURCE_DIR}/whiteboard/shell/tests/test_canvas_shell.cpp LIBS vx_wb_board)
vx_add_bench(bench_render SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_render.cpp LIBS vx_wb_board)
vx_add_bench(bench_input SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_input.cpp LIBS vx_wb_board)
