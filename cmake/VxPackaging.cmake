# Installation and the Debian packages.
#
# Installed, the suite keeps the layout of build/bin: every program, libFramecast.so and the asset
# folders in one folder, ${VX_INSTALL_DIR} (/usr/lib/vantorix), so that each program finds its
# assets beside it. Two packages: "vantorix-scribora" (the board, the player, the virtual printer
# with its CUPS backend, the installation menu and libFramecast.so) and "vantorix-lucetra" (the
# pointer programs). Build them with scripts/package.sh.

# The programs of the pointer package; every other program goes into the board's package.
set(VX_LUCETRA_PROGRAMS Lucetra2 Lucetra Orbelle)

# Every executable target of the build, in every folder.
function(vx_collect_executables dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vx_collect_executables(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The programs: executables that the build puts beside the assets in build/bin. Tests and
# benchmarks have folders of their own; names starting with "vx" are the build's own tools and
# support tools; a target marked VX_OWN_INSTALL installs itself (the CUPS backend).
vx_collect_executables(${CMAKE_SOURCE_DIR} VX_ALL_EXECUTABLES)
set(VX_PROGRAMS "")
foreach(t IN LISTS VX_ALL_EXECUTABLES)
  get_target_property(outdir ${t} RUNTIME_OUTPUT_DIRECTORY)
  get_target_property(own ${t} VX_OWN_INSTALL)
  if(outdir AND NOT outdir STREQUAL "${VX_BIN_DIR}")
    continue()
  endif()
  if(t MATCHES "^vx" OR own)
    continue()
  endif()
  list(APPEND VX_PROGRAMS ${t})
  if(t IN_LIST VX_LUCETRA_PROGRAMS)
    install(TARGETS ${t} RUNTIME DESTINATION ${VX_INSTALL_DIR} COMPONENT lucetra)
  else()
    install(TARGETS ${t} RUNTIME DESTINATION ${VX_INSTALL_DIR} COMPONENT scribora)
  endif()
endforeach()
message(STATUS "Programs installed: ${VX_PROGRAMS}")

if(TARGET Framecast)
  install(TARGETS Framecast LIBRARY DESTINATION ${VX_INSTALL_DIR} COMPONENT scribora)
endif()

# The asset folders and files as the build laid them out in build/bin (every file with an
# extension; programs have none). The pointer programs' language folders go with them.
install(DIRECTORY ${VX_BIN_DIR}/ DESTINATION ${VX_INSTALL_DIR} COMPONENT scribora
  FILES_MATCHING REGEX "/[^/]+\\.[^/]+$"
  REGEX "\\.so(\\.[0-9]+)*$" EXCLUDE
  REGEX "/Language/(Lucetra|Lucetra2|Orbelle)($|/)" EXCLUDE)
foreach(lang Lucetra Lucetra2 Orbelle)
  install(DIRECTORY ${VX_BIN_DIR}/Language/${lang} DESTINATION ${VX_INSTALL_DIR}/Language COMPONENT lucetra
    OPTIONAL)
endforeach()

# Desktop entries for the programs with a window, their icons and the two file types.
set(VX_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VX_INSTALLED_PROGRAMS ${CMAKE_INSTALL_PREFIX}/${VX_INSTALL_DIR})
foreach(entry
    "Scribora|scribora|Scribora|Interactive whiteboard|application/x-scribora-project|Education"
    "ScriboraPlayer|scribora-player|Scribora Player|Plays recorded lessons|application/x-scribora-lesson|Education"
    "Morvesk|scribora-printer-removal|Uninstall Scribora Virtual Printer|Removes the Scribora virtual printer||System"
    "setup|setup|Vantorix Setup|Installs the Vantorix programs and opens their manuals||System"
    "Lucetra2|lucetra2|Lucetra 2|Camera pen for the interactive whiteboard||Education"
    "Lucetra|lucetra|Lucetra|Camera pen for the interactive whiteboard||Education"
    "Orbelle|orbelle|Orbelle|Camera pen for the interactive whiteboard||Education")
  string(REPLACE "|" ";" f "${entry}")
  list(GET f 0 program)
  list(GET f 1 id)
  list(GET f 2 name)
  list(GET f 3 comment)
  list(GET f 4 mime)
  list(GET f 5 categories)
  if(NOT TARGET ${program})
    continue() # a program not built yet gets no entry
  endif()
  string(REPLACE "," ";" categories "${categories}")
  set(exec_args "")
  set(mime_line "")
  if(mime)
    # The program opens the file it is given; a double click on such a file starts it.
    set(exec_args " %f")
    set(mime_line "MimeType=${mime};")
  endif()
  set(component scribora)
  if(program IN_LIST VX_LUCETRA_PROGRAMS)
    set(component lucetra)
  endif()
  configure_file(${VX_PKG_DIR}/program.desktop.in ${CMAKE_BINARY_DIR}/packaging/vantorix-${id}.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/vantorix-${id}.desktop
    DESTINATION share/applications COMPONENT ${component})
  install(FILES ${VX_PKG_DIR}/icons/vantorix-${id}.svg
    DESTINATION share/icons/hicolor/scalable/apps COMPONENT ${component})
endforeach()
install(FILES ${VX_PKG_DIR}/vantorix-scribora.xml DESTINATION share/mime/packages COMPONENT scribora)

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorix)
set(CPACK_PACKAGE_VENDOR "Vantorix")
set(CPACK_PACKAGE_CONTACT "Vantorix <dev@vantorix.local>")
set(CPACK_PACKAGE_VERSION "4.0.0")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL scribora lucetra)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# The packages ship stripped programs and libraries; the debug information goes into a
# -dbgsym package (.ddeb) beside each, as Debian's own packages have it.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_SCRIBORA_PACKAGE_NAME vantorix-scribora)
set(CPACK_DEBIAN_LUCETRA_PACKAGE_NAME vantorix-lucetra)
set(CPACK_COMPONENT_SCRIBORA_DESCRIPTION
  "Scribora interactive whiteboard, lesson player and virtual printer\n The whiteboard program, the lesson player, the screen recording library and the\n virtual printer (the CUPS queue Scribora_Virtual_Printer) that brings printed\n documents into the whiteboard.")
set(CPACK_COMPONENT_LUCETRA_DESCRIPTION
  "Camera pen programs for the Scribora whiteboard\n Lucetra 2, Lucetra and Orbelle turn an IR camera's pen spots into pointer input.")

# The programs the packages start, from the one list of dependencies.
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/deps.sh VX_DEPS_LINES)
foreach(list SCRIBORA LUCETRA)
  set(in FALSE)
  set(names "")
  foreach(line IN LISTS VX_DEPS_LINES)
    if(line MATCHES "^RUNTIME_${list}=\\(")
      set(in TRUE)
    elseif(in AND line MATCHES "^\\)")
      set(in FALSE)
    elseif(in AND line MATCHES "^ +([a-z0-9.+-]+)$")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(JOIN names ", " VX_RUNTIME_${list})
endforeach()
set(CPACK_DEBIAN_SCRIBORA_PACKAGE_DEPENDS "${VX_RUNTIME_SCRIBORA}")
set(CPACK_DEBIAN_LUCETRA_PACKAGE_DEPENDS "${VX_RUNTIME_LUCETRA}")
# The on-screen keyboard that the programs start by default (a setting can name another).
set(CPACK_DEBIAN_SCRIBORA_PACKAGE_RECOMMENDS onboard)
set(CPACK_DEBIAN_LUCETRA_PACKAGE_RECOMMENDS onboard)
# The queue of the virtual printer comes and goes with the package.
set(CPACK_DEBIAN_SCRIBORA_PACKAGE_CONTROL_EXTRA ${VX_PKG_DIR}/scribora/postinst ${VX_PKG_DIR}/scribora/prerm)
set(CPACK_DEBIAN_SCRIBORA_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(VX_BUILD_TESTS)
  add_test(NAME PackageInstallLayout
    COMMAND bash ${VX_PKG_DIR}/tests/check_install.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(PackageInstallLayout PROPERTIES TIMEOUT 120)
endif()
