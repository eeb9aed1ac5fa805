# The program's drawn pictures: button faces, menu and palette backgrounds, cursors, logos and
# splash (registered as resources at start), and the paper files and pen cursor file beside the
# program (written by the build).
set(VX_WB_FACES_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(vx_wb_faces STATIC
  ${VX_WB_FACES_DIR}/drawn_faces.h ${VX_WB_FACES_DIR}/drawn_list.cpp
  ${VX_WB_FACES_DIR}/faces_internal.h ${VX_WB_FACES_DIR}/face_compose.cpp
  ${VX_WB_FACES_DIR}/face_glyphs.h ${VX_WB_FACES_DIR}/face_glyphs.cpp
  ${VX_WB_FACES_DIR}/window_pictures.cpp
  ${VX_WB_FACES_DIR}/gif_writer.h ${VX_WB_FACES_DIR}/gif_writer.cpp
  ${VX_WB_FACES_DIR}/paper_pictures.h ${VX_WB_FACES_DIR}/paper_pictures.cpp)
target_include_directories(vx_wb_faces PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vx_wb_faces PUBLIC vx_wb_base Qt6::Gui)

# Writes the paper pictures into bin/Paper and the pen cursor into bin at build time.
add_executable(vx_make_paper ${VX_WB_FACES_DIR}/tools/make_paper.cpp)
set_target_properties(vx_make_paper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(vx_make_paper PRIVATE vx_wb_faces)
set(VX_PAPER_OUTPUTS
  ${VX_BIN_DIR}/Paper/BlackBoard.gif ${VX_BIN_DIR}/Paper/MusicNote.gif ${VX_BIN_DIR}/Paper/EnglishNote.gif
  ${VX_BIN_DIR}/Paper/ManuScript_j.gif ${VX_BIN_DIR}/Paper/ManuScript_k.gif ${VX_BIN_DIR}/Paper/GraphNote.gif
  ${VX_BIN_DIR}/Pen.Cur)
add_custom_command(OUTPUT ${VX_PAPER_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:vx_make_paper> ${VX_BIN_DIR}
  DEPENDS vx_make_paper
  COMMENT "Drawing the paper pictures and the pen cursor"
  VERBATIM)
add_custom_target(vx_paper ALL DEPENDS ${VX_PAPER_OUTPUTS})

# A contact sheet of all faces, for looking at them.
add_executable(vx_faces_sheet ${VX_WB_FACES_DIR}/tools/make_faces_sheet.cpp)
set_target_properties(vx_faces_sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(vx_faces_sheet PRIVATE vx_wb_faces)

vx_add_test(test_wb_faces
  SOURCES ${VX_WB_FACES_DIR}/tests/test_drawn_faces.cpp ${VX_WB_FACES_DIR}/tests/test_paper_pictures.cpp
  LIBS vx_wb_faces Qt6::Widgets)
if(TARGET test_wb_faces)
  add_dependencies(test_wb_faces vx_paper)
endif()
