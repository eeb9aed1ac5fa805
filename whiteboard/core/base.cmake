# Settings record, shared enumerations and tables, and the system helpers of the board.
set(VX_WB_BASE_DIR ${CMAKE_CURRENT_LIST_DIR})

pkg_check_modules(VX_WB_BASE_AV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)

add_library(vx_wb_base STATIC
  ${VX_WB_BASE_DIR}/settings_record.h ${VX_WB_BASE_DIR}/settings_record.cpp
  ${VX_WB_BASE_DIR}/auto_pen_color.h ${VX_WB_BASE_DIR}/auto_pen_color.cpp
  ${VX_WB_BASE_DIR}/work_folders.h ${VX_WB_BASE_DIR}/work_folders.cpp
  ${VX_WB_BASE_DIR}/image_files.h ${VX_WB_BASE_DIR}/image_files.cpp
  ${VX_WB_BASE_DIR}/process_helpers.h ${VX_WB_BASE_DIR}/process_helpers.cpp
  ${VX_WB_BASE_DIR}/window_messages.h
  ${VX_WB_BASE_DIR}/conversion_runner.h ${VX_WB_BASE_DIR}/conversion_runner.cpp
  ${VX_WB_BASE_DIR}/media_helpers.h ${VX_WB_BASE_DIR}/media_helpers.cpp
  ${VX_WB_BASE_DIR}/volume.h ${VX_WB_BASE_DIR}/volume.cpp
  ${VX_WB_BASE_DIR}/file_version.h
  ${VX_WB_BASE_DIR}/system_info.h ${VX_WB_BASE_DIR}/system_info.cpp
  ${VX_WB_BASE_DIR}/value_makers.h ${VX_WB_BASE_DIR}/value_makers.cpp
  ${VX_WB_BASE_DIR}/resources.h ${VX_WB_BASE_DIR}/resources.cpp
  ${VX_WB_BASE_DIR}/trace.h ${VX_WB_BASE_DIR}/trace.cpp
)
target_include_directories(vx_wb_base PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_base
  PUBLIC vx_platform vx_mixer vx_progfolder Qt6::Core Qt6::Gui Qt6::Widgets
  PRIVATE PkgConfig::VX_WB_BASE_AV)

if(VX_BUILD_TESTS)
  # A stand-in console converter that prints what it is told in chunks of a given size.
  add_executable(vx_fake_converter ${VX_WB_BASE_DIR}/tests/fake_converter.cpp)
  set_target_properties(vx_fake_converter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

vx_add_test(test_wb_base
  SOURCES
    ${VX_WB_BASE_DIR}/tests/test_settings_record.cpp
    ${VX_WB_BASE_DIR}/tests/test_auto_pen_color.cpp
    ${VX_WB_BASE_DIR}/tests/test_work_folders.cpp
    ${VX_WB_BASE_DIR}/tests/test_processes.cpp
    ${VX_WB_BASE_DIR}/tests/test_conversion_runner.cpp
    ${VX_WB_BASE_DIR}/tests/test_media_helpers.cpp
    ${VX_WB_BASE_DIR}/tests/test_system_info.cpp
    ${VX_WB_BASE_DIR}/tests/test_value_makers.cpp
    ${VX_WB_BASE_DIR}/tests/test_resources.cpp
    ${VX_WB_BASE_DIR}/tests/test_resources.qrc
  LIBS vx_wb_base
  TIMEOUT 120)
if(TARGET test_wb_base)
  add_dependencies(test_wb_base vx_fake_converter)
  target_compile_definitions(test_wb_base PRIVATE VX_FAKE_CONVERTER="$<TARGET_FILE:vx_fake_converter>")
endif()
