# What the web build makes of the layers: the unit tests of the text code
# and of the layers that need no window, run under Node with the host's
# files in reach.
if(VANDREL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  foreach(layer data orvale resources state script)
    vandrel_tests(${layer} vandrel_${layer})
  endforeach()
  # The platform's Shift-JIS tests. Its other tests need sound, movies and
  # archives; the code page tests need an iconv that knows the other code
  # pages as glibc does, which the web's does not (see docs/web.md).
  add_executable(tests_platform_text tests/platform/TextCodecTest.cpp tests/platform/Cp932Test.cpp)
  target_link_libraries(tests_platform_text PRIVATE vandrel_platform GTest::gtest GTest::gtest_main)
  gtest_discover_tests(tests_platform_text DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  set(vandrel_web_tests tests_platform_text tests_data tests_orvale tests_resources tests_state tests_script)
  foreach(program ${vandrel_web_tests})
    target_link_options(${program} PRIVATE -sNODERAWFS=1)
  endforeach()
  # The graphics tests draw the demo's tileset and sheets, which the native
  # build makes with the same drawing tool.
  add_executable(vandrel_demoart ${CMAKE_SOURCE_DIR}/tools/DemoArt.cpp)
  target_link_options(vandrel_demoart PRIVATE -sNODERAWFS=1)
  set(vandrel_demo_art ${CMAKE_BINARY_DIR}/demo/ChipSet/Town.bmp ${CMAKE_BINARY_DIR}/demo/CharSet/People.bmp)
  add_custom_command(
    OUTPUT ${vandrel_demo_art}
    COMMAND vandrel_demoart ${CMAKE_BINARY_DIR}/demo
    DEPENDS vandrel_demoart
    COMMENT "Drawing the demo's tileset and character sheets"
    VERBATIM)
  add_custom_target(vandrel_demo_art DEPENDS ${vandrel_demo_art})
  add_dependencies(tests_resources vandrel_demo_art)
  add_custom_target(vandrel_web_tests DEPENDS ${vandrel_web_tests})
endif()

# The asset drawing tools run at build time under Node and read the source
# tree, so they see the host's files as the tests do.
foreach(tool vandrel_pixelart vandrel_logoart)
  if(TARGET ${tool})
    target_link_options(${tool} PRIVATE -sNODERAWFS=1)
  endif()
endforeach()
