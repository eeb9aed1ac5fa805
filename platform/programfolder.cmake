# The folder beside the program and the lookup of its files without regard to case.
add_library(vx_progfolder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/programfolder.h ${CMAKE_CURRENT_LIST_DIR}/programfolder.cpp)
target_include_directories(vx_progfolder PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_progfolder PUBLIC Qt6::Core)

vx_add_test(test_progfolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_programfolder.cpp
  LIBS vx_progfolder)
