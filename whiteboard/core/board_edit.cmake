# Selecting and editing on the board window: hit tests, selection frame and trackers, move,
# resize and rotate, the object menu's commands, erase all, undo and redo.
set(VX_WB_EDIT_DIR ${CMAKE_CURRENT_LIST_DIR})

target_sources(vx_wb_board PRIVATE
  ${VX_WB_EDIT_DIR}/edit_geometry.h ${VX_WB_EDIT_DIR}/edit_geometry.cpp
  ${VX_WB_EDIT_DIR}/edit_index.h
  ${VX_WB_EDIT_DIR}/canvas_hittest.cpp
  ${VX_WB_EDIT_DIR}/canvas_select.cpp
  ${VX_WB_EDIT_DIR}/canvas_transform.cpp
  ${VX_WB_EDIT_DIR}/canvas_clipboard.cpp
  ${VX_WB_EDIT_DIR}/canvas_undo.cpp
  ${VX_WB_EDIT_DIR}/canvas_edit_wiring.cpp
)

vx_add_test(test_wb_edit
  SOURCES
    ${VX_WB_EDIT_DIR}/tests/test_edit_geometry.cpp
    ${VX_WB_EDIT_DIR}/tests/test_canvas_select.cpp
    ${VX_WB_EDIT_DIR}/tests/test_canvas_transform.cpp
    ${VX_WB_EDIT_DIR}/tests/test_canvas_clipboard.cpp
    ${VX_WB_EDIT_DIR}/tests/test_canvas_undo.cpp
  LIBS vx_wb_board
  TIMEOUT 300)

vx_add_bench(bench_edit SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_edit.cpp LIBS vx_wb_board)
