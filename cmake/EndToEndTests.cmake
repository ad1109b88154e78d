# End-to-end tests of the player binary on the demo game: a headless run that
# must repeat byte for byte, a scripted walk by land and boat compared with
# golden pictures, a talk with a townsperson and a chest checked by picture
# and state dump, damaged databases that must fail cleanly, and the
# windowed player under a private X server. Each script gets its own work
# folder under the build folder.

set(vandrel_e2e_demo ${CMAKE_BINARY_DIR}/demo)
set(vandrel_e2e_work ${CMAKE_BINARY_DIR}/e2e)

function(vandrel_e2e_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LAUNCHER" ${ARGN})
  add_test(NAME e2e_${name}
    COMMAND ${ARG_LAUNCHER} bash ${CMAKE_SOURCE_DIR}/tests/e2e/${name}.sh
            $<TARGET_FILE:vandrel> ${vandrel_e2e_demo} ${vandrel_e2e_work}/${name})
  set_tests_properties(e2e_${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The player reads keys and zoom from the user's own settings file; the
  # runs must not depend on whoever runs them. A script that wants settings
  # sets the folder itself.
  set_property(TEST e2e_${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION
               "XDG_CONFIG_HOME=set:${vandrel_e2e_work}/no-user-settings")
endfunction()

vandrel_e2e_test(HeadlessDemoRun TIMEOUT 180)
vandrel_e2e_test(DemoWalk TIMEOUT 240)
vandrel_e2e_test(DemoTalk TIMEOUT 240)
vandrel_e2e_test(DemoDoor TIMEOUT 300)
vandrel_e2e_test(HostileScripts TIMEOUT 300)
vandrel_e2e_test(DemoScenes TIMEOUT 240)
vandrel_e2e_test(DemoSaveLoad TIMEOUT 240)
vandrel_e2e_test(DemoArchive TIMEOUT 300)
vandrel_e2e_test(DemoShopNameDebug TIMEOUT 240)
vandrel_e2e_test(CorruptDatabase TIMEOUT 180)
vandrel_e2e_test(DemoBattleTest TIMEOUT 300)
vandrel_e2e_test(DemoAudio TIMEOUT 180)
vandrel_e2e_test(DemoEncounter TIMEOUT 240)
vandrel_e2e_test(DemoBoss TIMEOUT 300)
vandrel_e2e_test(DemoMenu TIMEOUT 240)
vandrel_e2e_test(DemoEnding TIMEOUT 600)
vandrel_e2e_test(PlayerSettings TIMEOUT 240)
vandrel_e2e_test(SettingsScreen TIMEOUT 300)
# The demo unpacked into a source tree and packed again is the same folder.
add_test(NAME e2e_SourceTreeRoundTrip
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/SourceTreeRoundTrip.sh
          $<TARGET_FILE:vandrel-kit> ${vandrel_e2e_demo} ${vandrel_e2e_work}/SourceTreeRoundTrip)
set_tests_properties(e2e_SourceTreeRoundTrip PROPERTIES TIMEOUT 180)
vandrel_e2e_test(TranslatedDemo TIMEOUT 240)
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  vandrel_e2e_test(WindowResetClose TIMEOUT 120 LAUNCHER ${XVFB_RUN} -a -s "-screen 0 1280x1024x24")
  # As for the window test: the X and GL drivers leave blocks that
  # LeakSanitizer cannot attribute.
  set_tests_properties(e2e_WindowResetClose PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  vandrel_e2e_test(SettingsWindow TIMEOUT 240 LAUNCHER ${XVFB_RUN} -a -s "-screen 0 1280x1024x24")
  set_tests_properties(e2e_SettingsWindow PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
endif()
vandrel_e2e_test(Playthrough TIMEOUT 900)
vandrel_e2e_test(GameLibrary TIMEOUT 300)
