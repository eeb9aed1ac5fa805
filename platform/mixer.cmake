# The ALSA mixer behind the master volume of the default sound output and input.
pkg_check_modules(VX_MIXER_ALSA REQUIRED IMPORTED_TARGET alsa)
add_library(vx_mixer STATIC ${CMAKE_CURRENT_LIST_DIR}/mixer.h ${CMAKE_CURRENT_LIST_DIR}/mixer.cpp)
target_include_directories(vx_mixer PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_mixer PUBLIC Qt6::Core PRIVATE PkgConfig::VX_MIXER_ALSA)

vx_add_test(test_mixer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_mixer.cpp LIBS vx_mixer)
