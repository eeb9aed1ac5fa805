# The board's full redraw: the replay of a note's events, side by side on worker threads where
# their boxes do not overlap, and the decoded picture files kept between redraws.
set(VX_WB_REDRAW_DIR ${CMAKE_CURRENT_LIST_DIR})

target_sources(vx_wb_board PRIVATE
  ${VX_WB_REDRAW_DIR}/canvas_replay.cpp
  ${VX_WB_REDRAW_DIR}/erase_steps.h
  ${VX_WB_REDRAW_DIR}/picture_cache.h ${VX_WB_REDRAW_DIR}/picture_cache.cpp
  ${VX_WB_REDRAW_DIR}/replay_graph.h ${VX_WB_REDRAW_DIR}/replay_graph.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(vx_wb_board PUBLIC Threads::Threads)

vx_add_test(test_wb_redraw
  SOURCES ${VX_WB_REDRAW_DIR}/tests/test_canvas_redraw.cpp ${VX_WB_REDRAW_DIR}/tests/redraw_fixture.h
  LIBS vx_wb_board
  TIMEOUT 300)

vx_add_bench(bench_redraw SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_redraw.cpp LIBS vx_wb_board)
