# The board's text catalogue, language files and language-identifier tables.
set(VX_WB_LANG_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(vx_wb_lang STATIC
  ${VX_WB_LANG_DIR}/lang_catalogue.h ${VX_WB_LANG_DIR}/lang_catalogue.cpp
  ${VX_WB_LANG_DIR}/lang_tables.h ${VX_WB_LANG_DIR}/lang_tables.cpp
  ${VX_WB_LANG_DIR}/language.h ${VX_WB_LANG_DIR}/language.cpp)
target_include_directories(vx_wb_lang PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_lang PUBLIC vx_ini vx_progfolder Qt6::Widgets)

# Writes the English language file (the translators' template, assets/Language/ENU.lng).
add_executable(vx_make_enu_lng ${VX_WB_LANG_DIR}/tools/make_enu_lng.cpp)
set_target_properties(vx_make_enu_lng PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(vx_make_enu_lng PRIVATE vx_wb_lang)

vx_add_test(test_wb_lang SOURCES ${VX_WB_LANG_DIR}/tests/test_language.cpp LIBS vx_wb_lang)
if(TARGET test_wb_lang)
  target_compile_definitions(test_wb_lang PRIVATE VX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
