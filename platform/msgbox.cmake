# Message boxes with Windows button and icon codes, answerable by tests.
add_library(vx_msgbox STATIC ${CMAKE_CURRENT_LIST_DIR}/msgbox.h ${CMAKE_CURRENT_LIST_DIR}/msgbox.cpp)
target_include_directories(vx_msgbox PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_msgbox PUBLIC Qt6::Widgets)
