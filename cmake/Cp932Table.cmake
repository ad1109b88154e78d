# The code page 932 table is made from the build machine's glibc iconv, also
# when cross-compiling for the web, whose own C library has no CP932.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(vandrel_cp932_table ${CMAKE_BINARY_DIR}/generated/platform/Cp932Table.inc)
add_custom_command(
  OUTPUT ${vandrel_cp932_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/platform
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/Cp932Table.py ${vandrel_cp932_table}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/Cp932Table.py
  COMMENT "Making the CP932 table from glibc iconv"
  VERBATIM)
target_sources(vandrel_platform PRIVATE ${vandrel_cp932_table})
target_include_directories(vandrel_platform PRIVATE ${CMAKE_BINARY_DIR}/generated)
