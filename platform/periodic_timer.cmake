# The periodic timer thread that stands in for the multimedia timers.
add_library(vx_periodic_timer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/periodic_timer.h ${CMAKE_CURRENT_LIST_DIR}/periodic_timer.cpp)
target_include_directories(vx_periodic_timer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_periodic_timer PUBLIC Threads::Threads)

vx_add_test(test_periodic_timer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_periodic_timer.cpp
  LIBS vx_periodic_timer)
