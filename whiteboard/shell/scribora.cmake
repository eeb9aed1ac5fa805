# The whiteboard program.
add_executable(Scribora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(Scribora PRIVATE vx_wb_board)
add_dependencies(Scribora vx_assets)
