# What `cmake --install` puts under the prefix, and the Debian package that
# CPack makes of the same: the two programs, their manual pages, the menu
# entry with its icon, and the demo game as read-only data (saves of a
# read-only game go to the player's data folder, so it plays from there).

include(GNUInstallDirs)

install(TARGETS vandrel vandrel-kit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The demo: exactly the files the build writes into its game folder, so that
# saves and other leftovers of test runs in that folder never get installed.
set(vandrel_demo_install_dir ${CMAKE_INSTALL_DATADIR}/vandrel/demo)
foreach(output IN LISTS vandrel_demo_outputs)
  file(RELATIVE_PATH relative ${vandrel_demo_folder} ${output})
  get_filename_component(subfolder "${relative}" DIRECTORY)
  install(FILES ${output} DESTINATION ${vandrel_demo_install_dir}/${subfolder})
endforeach()

# Manual pages are written by hand in roff under docs/ and installed
# compressed, as man-db expects of a Debian system.
set(vandrel_man_pages "")
foreach(page vandrel vandrel-kit)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.1
    COMMENT "Compressing the manual page ${page}(1)"
    VERBATIM)
  list(APPEND vandrel_man_pages ${compressed})
endforeach()
add_custom_target(vandrel_man ALL DEPENDS ${vandrel_man_pages})
install(FILES ${vandrel_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/vandrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The menu entry names the installed player and demo by absolute path, and
# the prefix is only known when installing (CPack installs with its own), so
# the entry is written then. DESTDIR is honoured for staged installs.
install(CODE "
  get_filename_component(vandrel_prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(vandrel_arguments \"\${vandrel_prefix}/${CMAKE_INSTALL_BINDIR}/vandrel\" \"\${vandrel_prefix}/${vandrel_demo_install_dir}\")
  set(vandrel_quoted \"\")
  foreach(argument IN LISTS vandrel_arguments)
    # A quoted argument of Exec escapes these four with a backslash, and the
    # entry's string value then escapes each backslash once more.
    string(REGEX REPLACE \"([\\\"`$\\\\\\\\])\" \"\\\\\\\\\\\\1\" argument \"\${argument}\")
    string(REPLACE \"\\\\\" \"\\\\\\\\\" argument \"\${argument}\")
    list(APPEND vandrel_quoted \"\\\"\${argument}\\\"\")
  endforeach()
  list(GET vandrel_quoted 0 VANDREL_PROGRAM)
  list(GET vandrel_quoted 1 VANDREL_DEMO)
  set(vandrel_entry \"\$ENV{DESTDIR}\${vandrel_prefix}/${CMAKE_INSTALL_DATADIR}/applications/vandrel.desktop\")
  message(STATUS \"Installing: \${vandrel_entry}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/vandrel.desktop.in\" \"\${vandrel_entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${vandrel_entry}\")
")

# `cpack -G DEB` in the build folder. The shared libraries the programs link
# become dependencies through dpkg-shlibdeps; the fonts and the General MIDI
# sound font are only opened at run time, so they are named here.
set(CPACK_PACKAGE_NAME vandrel)
set(CPACK_PACKAGE_VENDOR "The vandrel developers")
set(CPACK_PACKAGE_CONTACT "The vandrel developers <vandrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for role-playing games made with Vandrel Studio")
set(CPACK_PACKAGE_DESCRIPTION
  "vandrel plays role-playing games made with the Vandrel Studio game editor natively on Linux: maps, events, menus, shops, saves and battles. It comes with a short demo adventure and with vandrel-kit, a tool that turns game files into JSON and back.")
set(CPACK_GENERATOR DEB)
# CMAKE_INSTALL_PREFIX inside the install step is then the packaged prefix
# (not CPack's staging folder), which the menu entry needs.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "timgm6mb-soundfont | fluid-soundfont-gm, xfonts-shinonome, xfonts-efont-unicode, fonts-ipafont-gothic, fonts-ipafont-mincho")
include(CPack)

# The package test builds the package from this very tree, so it adds no
# second build of the project.
if(VANDREL_TESTS)
  add_test(NAME e2e_InstallPackage
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/InstallPackage.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/e2e/InstallPackage)
  set_tests_properties(e2e_InstallPackage PROPERTIES TIMEOUT 600)
endif()
