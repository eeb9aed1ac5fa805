# Notes, documents and archives of the board: a plain library of the archive files (headers,
# record files and twins, text lists, version table, fitting, old-project conversion) and the
# board window's notes, note list, save and open.
set(VX_DOC_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(vx_wb_docfiles STATIC
  ${VX_DOC_DIR}/doc_headers.h ${VX_DOC_DIR}/doc_headers.cpp
  ${VX_DOC_DIR}/doc_version.h ${VX_DOC_DIR}/doc_version.cpp
  ${VX_DOC_DIR}/text_lists.h ${VX_DOC_DIR}/text_lists.cpp
  ${VX_DOC_DIR}/record_twins.h ${VX_DOC_DIR}/record_twins.cpp
  ${VX_DOC_DIR}/slot_files.h ${VX_DOC_DIR}/slot_files.cpp
  ${VX_DOC_DIR}/fit_details.h ${VX_DOC_DIR}/fit_details.cpp
  ${VX_DOC_DIR}/old_project.h ${VX_DOC_DIR}/old_project.cpp
  ${VX_DOC_DIR}/note_papers.h ${VX_DOC_DIR}/note_papers.cpp
  ${VX_DOC_DIR}/lesson_state.h ${VX_DOC_DIR}/lesson_state.cpp
)
target_include_directories(vx_wb_docfiles PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_docfiles PUBLIC vx_wb_records vx_wb_base vx_zip vx_platform Qt6::Core Qt6::Gui)

vx_add_test(test_wb_docfiles SOURCES
  ${VX_DOC_DIR}/tests/test_doc_files.cpp
  ${VX_DOC_DIR}/tests/test_slot_files.cpp
  ${VX_DOC_DIR}/tests/test_old_project.cpp
  LIBS vx_wb_docfiles)

# The board window's notes, note list window, progress window, save and open.
target_sources(vx_wb_board PRIVATE
  ${VX_DOC_DIR}/board_services.h
  ${VX_DOC_DIR}/note_canvas_helpers.h ${VX_DOC_DIR}/note_canvas_helpers.cpp
  ${VX_DOC_DIR}/progress_window.h ${VX_DOC_DIR}/progress_window.cpp
  ${VX_DOC_DIR}/note_list_window.h ${VX_DOC_DIR}/note_list_window.cpp
  ${VX_DOC_DIR}/canvas_notes.cpp
  ${VX_DOC_DIR}/canvas_note_cache.cpp
  ${VX_DOC_DIR}/canvas_pictures.cpp
  ${VX_DOC_DIR}/canvas_archive_save.cpp
  ${VX_DOC_DIR}/canvas_archive_load.cpp
  ${VX_DOC_DIR}/canvas_pending_html5.cpp
)
target_link_libraries(vx_wb_board PUBLIC vx_wb_docfiles)

pkg_check_modules(VX_DOC_LIBZIP REQUIRED IMPORTED_TARGET libzip)
vx_add_test(test_wb_notes SOURCES
  ${VX_DOC_DIR}/tests/test_canvas_notes.cpp
  ${VX_DOC_DIR}/tests/test_note_list_window.cpp
  ${VX_DOC_DIR}/tests/test_archive_save.cpp
  ${VX_DOC_DIR}/tests/test_archive_load.cpp
  LIBS vx_wb_board PkgConfig::VX_DOC_LIBZIP
  TIMEOUT 600)

vx_add_bench(bench_archive SOURCES ${CMAKE_SOURCE_DIR}/bench/bench_archive.cpp LIBS vx_wb_board)
