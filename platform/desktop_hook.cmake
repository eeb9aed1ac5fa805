# The desktop hook on X11: raw pointer events of the input extension, a catching window and
# buttons injected through the test extension.
pkg_check_modules(XHOOK REQUIRED IMPORTED_TARGET x11 xext xi xtst xcursor)

add_library(vx_desktop_hook STATIC
  ${CMAKE_CURRENT_LIST_DIR}/desktop_hook/source_tags.h
  ${CMAKE_CURRENT_LIST_DIR}/desktop_hook/x11_desktop_hook.h
  ${CMAKE_CURRENT_LIST_DIR}/desktop_hook/x11_desktop_hook.cpp)
target_include_directories(vx_desktop_hook PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_desktop_hook PUBLIC Qt6::Core Qt6::Gui PRIVATE PkgConfig::XHOOK)

# Tests of desktop mode: a pointer device other than the server's test device, driven by them.
if(VX_BUILD_TESTS)
  add_library(vx_x_test_pointer STATIC
    ${CMAKE_SOURCE_DIR}/platform/testing/x_test_pointer.h
    ${CMAKE_SOURCE_DIR}/platform/testing/x_test_pointer.cpp)
  target_include_directories(vx_x_test_pointer PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(vx_x_test_pointer PRIVATE PkgConfig::XHOOK)
endif()
