# ZIP archives on libzip: folder to archive (replacing the destination only when complete),
# single entries and extraction with plain entry names only.
pkg_check_modules(VX_LIBZIP REQUIRED IMPORTED_TARGET libzip)
# Whole entries inflated in one call when a project is opened on several threads.
pkg_check_modules(VX_LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_package(ZLIB REQUIRED)
add_library(vx_zip STATIC ${CMAKE_CURRENT_LIST_DIR}/zipfile.h ${CMAKE_CURRENT_LIST_DIR}/zipfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parallel_deflate.h ${CMAKE_CURRENT_LIST_DIR}/parallel_deflate.cpp)
target_include_directories(vx_zip PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_zip PUBLIC vx_platform Qt6::Core PRIVATE PkgConfig::VX_LIBZIP PkgConfig::VX_LIBDEFLATE ZLIB::ZLIB)

vx_add_test(test_zipfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_zipfile.cpp
  LIBS vx_zip PkgConfig::VX_LIBZIP)
