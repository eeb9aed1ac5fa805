# The language tables of the second-generation pointer program.
add_library(vx_p2_lang STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lang/language_tables.h
  ${CMAKE_CURRENT_LIST_DIR}/lang/language_tables.cpp)
target_include_directories(vx_p2_lang PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_p2_lang PUBLIC vx_ini vx_progfolder Qt6::Core)

vx_add_test(test_p2_lang SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_p2_lang.cpp LIBS vx_p2_lang TIMEOUT 60)
