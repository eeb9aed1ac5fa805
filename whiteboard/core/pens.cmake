# Pen renderers shared by the board and the lesson player: the spline smoother, the smoothing
# pen and the tablet pressure reader.
set(VX_WB_PENS_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(vx_wb_pens STATIC
  ${VX_WB_PENS_DIR}/wincolor.h
  ${VX_WB_PENS_DIR}/spline_eval.h ${VX_WB_PENS_DIR}/spline_eval.cpp
  ${VX_WB_PENS_DIR}/spline.h ${VX_WB_PENS_DIR}/spline.cpp
  ${VX_WB_PENS_DIR}/smooth_pen.h ${VX_WB_PENS_DIR}/smooth_pen.cpp
  ${VX_WB_PENS_DIR}/tablet_pen.h ${VX_WB_PENS_DIR}/tablet_pen.cpp
)
target_include_directories(vx_wb_pens PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_pens PUBLIC vx_platform Qt6::Gui)

vx_add_test(test_wb_pens
  SOURCES
    ${VX_WB_PENS_DIR}/tests/test_spline.cpp
    ${VX_WB_PENS_DIR}/tests/test_smooth_pen.cpp
    ${VX_WB_PENS_DIR}/tests/test_tablet_pen.cpp
  LIBS vx_wb_pens)

vx_add_bench(bench_pens SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_pens.cpp LIBS vx_wb_pens)
