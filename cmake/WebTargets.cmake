# What the web build makes of the layers: for now the unit tests of the text
# code and the data layer, run under Node with the host's files in reach.
if(VANDREL_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  vandrel_tests(data vandrel_data)
  # The platform's Shift-JIS tests. Its other tests need sound, movies and
  # archives; the code page tests need an iconv that knows the other code
  # pages as glibc does, which the web's does not (see docs/web.md).
  add_executable(tests_platform_text tests/platform/TextCodecTest.cpp tests/platform/Cp932Test.cpp)
  target_link_libraries(tests_platform_text PRIVATE vandrel_platform GTest::gtest GTest::gtest_main)
  gtest_discover_tests(tests_platform_text DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  foreach(program tests_platform_text tests_data)
    target_link_options(${program} PRIVATE -sNODERAWFS=1)
  endforeach()
endif()

# The asset drawing tools run at build time under Node and read the source
# tree, so they see the host's files as the tests do.
foreach(tool vandrel_pixelart vandrel_logoart)
  if(TARGET ${tool})
    target_link_options(${tool} PRIVATE -sNODERAWFS=1)
  endif()
endforeach()
