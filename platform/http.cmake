# One HTTP(S) request on libcurl (the update checks' descriptor downloads).
find_package(CURL REQUIRED)
add_library(vx_http STATIC ${CMAKE_CURRENT_LIST_DIR}/httpfetch.h ${CMAKE_CURRENT_LIST_DIR}/httpfetch.cpp)
target_include_directories(vx_http PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_http PUBLIC Qt6::Core PRIVATE CURL::libcurl)
