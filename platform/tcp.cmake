# A blocking TCP client socket on POSIX sockets (the contents server's client).
add_library(vx_tcp STATIC ${CMAKE_CURRENT_LIST_DIR}/tcpsocket.h ${CMAKE_CURRENT_LIST_DIR}/tcpsocket.cpp)
target_include_directories(vx_tcp PUBLIC ${CMAKE_SOURCE_DIR})
