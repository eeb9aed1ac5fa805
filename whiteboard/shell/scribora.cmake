# The whiteboard program and its start (single instance, hand-over of a second start).
add_library(vx_wb_start STATIC
  ${CMAKE_CURRENT_LIST_DIR}/program_start.h ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp)
target_include_directories(vx_wb_start PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_start PUBLIC vx_wb_board vx_wb_faces vx_winmsg)

add_executable(Scribora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(Scribora PRIVATE vx_wb_start)
add_dependencies(Scribora vx_assets vx_paper)
