# vandrel_library(name folders DEPS ...): a static library of every .cpp in the
# folders. A folder with no sources yet becomes an interface library, so the
# dependency chain holds while the layers are being built.
function(vandrel_library name folders)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(sources "")
  foreach(folder IN LISTS folders)
    file(GLOB folderSources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folderSources})
  endforeach()
  set(target vandrel_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vandrel_tests(folder): tests/<folder>/*Test.cpp become one GoogleTest
# program per folder, tests_<folder>, registered with CTest.
function(vandrel_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  # Each folder's tests link only the library that holds that folder (and
  # what it depends on), so a leaf can be built and tested while the game
  # layers are still being written.
  if(folder STREQUAL "app")
    set(library vandrel_kit)
  elseif(folder MATCHES "^(platform|orvale|data)$")
    set(library vandrel_${folder})
  else()
    set(library vandrel_game)
  endif()
  target_link_libraries(${target} PRIVATE ${library} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VANDREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VANDREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT 300)
endfunction()
