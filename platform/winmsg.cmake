# Window messages between the programs of one user (find, post, send, WM_COPYDATA) and the
# named mutexes of single-instance checks, over per-user Unix-domain sockets.
add_library(vx_winmsg STATIC
  winmsg/messages.h
  winmsg/copydata.h winmsg/copydata.cpp
  winmsg/frame.h winmsg/frame.cpp
  winmsg/msgfolder.h winmsg/msgfolder.cpp
  winmsg/openfiles.h winmsg/openfiles.cpp
  winmsg/windowregistry.h winmsg/windowregistry.cpp
  winmsg/transport.h winmsg/transport.cpp
  winmsg/messagehost.h winmsg/messagehost.cpp
  winmsg/namedmutex.h winmsg/namedmutex.cpp
  winmsg/winmsg.h winmsg/winmsg.cpp
)
target_include_directories(vx_winmsg PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_winmsg PUBLIC vx_platform Qt6::Core)

# Support tool: find a window and post, send or hand it a string.
add_executable(vxmsg winmsg/vxmsg.cpp)
target_link_libraries(vxmsg PRIVATE vx_winmsg)

# The second program of the tests and the benchmark; not installed beside the programs.
if(VX_BUILD_TESTS OR VX_BUILD_BENCH)
  add_executable(winmsg_peer winmsg/tests/winmsg_peer.cpp)
  target_link_libraries(winmsg_peer PRIVATE vx_winmsg)
  set_target_properties(winmsg_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

vx_add_test(test_winmsg
  SOURCES
    winmsg/tests/test_copydata_frame.cpp
    winmsg/tests/test_registry.cpp
    winmsg/tests/test_exchange.cpp
    winmsg/tests/test_connections.cpp
    winmsg/tests/winmsg_testutil.h winmsg/tests/winmsg_testutil.cpp
  LIBS vx_winmsg
  TIMEOUT 120)
if(TARGET test_winmsg)
  add_dependencies(test_winmsg winmsg_peer vxmsg)
  target_compile_definitions(test_winmsg PRIVATE
    VX_WINMSG_PEER="$<TARGET_FILE:winmsg_peer>" VX_VXMSG="$<TARGET_FILE:vxmsg>")
endif()

vx_add_bench(bench_winmsg SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_winmsg.cpp LIBS vx_winmsg)
if(TARGET bench_winmsg)
  add_dependencies(bench_winmsg winmsg_peer)
  target_compile_definitions(bench_winmsg PRIVATE VX_WINMSG_PEER="$<TARGET_FILE:winmsg_peer>")
endif()

vx_add_fuzz(fuzz_winmsg SOURCES ${CMAKE_CURRENT_LIST_DIR}/winmsg/tests/fuzz_winmsg.cpp LIBS vx_winmsg)
