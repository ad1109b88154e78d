# Program resources: every file under assets/ is compiled into the library
# vandrel_assets as a byte array, found at run time by its path inside
# assets/ or by its file name without extension (FindProgramResource in
# src/orvale/OrvaleResources.h).
#
# Included from the top-level CMakeLists.txt, this file sets up the build
# step; run as a script (cmake -P) it writes the generated source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: ASSET_DIR, OUTPUT and LIST_FILE (one relative path a line).
  file(STRINGS "${LIST_FILE}" ASSETS)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(relative IN LISTS ASSETS)
    # Images made at build time from pixel-art sources live in GENERATED_DIR.
    set(source "${ASSET_DIR}/${relative}")
    if(DEFINED GENERATED_DIR AND EXISTS "${GENERATED_DIR}/${relative}")
      set(source "${GENERATED_DIR}/${relative}")
    endif()
    file(READ "${source}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
    get_filename_component(stem "${relative}" NAME_WE)
    string(APPEND arrays "alignas(16) const std::uint8_t kAsset${index}[] = {\n${bytes}0};\n")
    string(APPEND entries "    {\"${relative}\", \"${stem}\", kAsset${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}.tmp" "// Generated from assets/ by cmake/EmbedAssets.cmake; do not edit.
#include <algorithm>
#include <cctype>

#include \"orvale/OrvaleResources.h\"

namespace vandrel {
namespace {

${arrays}
struct Asset {
    const char* path;
    const char* stem;
    const std::uint8_t* bytes;
    std::size_t size;
};

const Asset kAssets[] = {
${entries}    {nullptr, nullptr, nullptr, 0},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindProgramResource(std::string_view name) {
    for (const Asset& asset : kAssets) {
        if (asset.path != nullptr && name == asset.path) return std::span(asset.bytes, asset.size);
    }
    for (const Asset& asset : kAssets) {
        if (asset.path != nullptr && SameIgnoringCase(name, asset.stem)) return std::span(asset.bytes, asset.size);
    }
    return std::nullopt;
}

}  // namespace vandrel
")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

file(GLOB_RECURSE vandrel_asset_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER vandrel_asset_files EXCLUDE REGEX "(^|/)(\\.|README)")
set(vandrel_asset_paths "")
foreach(relative IN LISTS vandrel_asset_files)
  list(APPEND vandrel_asset_paths ${CMAKE_SOURCE_DIR}/assets/${relative})
endforeach()
# Pixel-art sources (*.pixels, see tools/PixelArt.cpp) become BMP images at
# build time; the image is embedded under the source's path with ".bmp".
set(vandrel_generated_assets ${CMAKE_BINARY_DIR}/generated/assets)
set(vandrel_pixel_sources ${vandrel_asset_files})
list(FILTER vandrel_pixel_sources INCLUDE REGEX "\\.pixels$")
list(FILTER vandrel_asset_files EXCLUDE REGEX "\\.pixels$")
list(FILTER vandrel_asset_paths EXCLUDE REGEX "\\.pixels$")
if(vandrel_pixel_sources)
  add_executable(vandrel_pixelart ${CMAKE_SOURCE_DIR}/tools/PixelArt.cpp)
endif()
foreach(relative IN LISTS vandrel_pixel_sources)
  string(REGEX REPLACE "\\.pixels$" ".bmp" image "${relative}")
  get_filename_component(imageDir ${vandrel_generated_assets}/${image} DIRECTORY)
  add_custom_command(
    OUTPUT ${vandrel_generated_assets}/${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${imageDir}
    COMMAND vandrel_pixelart ${CMAKE_SOURCE_DIR}/assets/${relative} ${vandrel_generated_assets}/${image}
    DEPENDS vandrel_pixelart ${CMAKE_SOURCE_DIR}/assets/${relative}
    COMMENT "Drawing ${image} from its pixel-art source"
    VERBATIM)
  list(APPEND vandrel_asset_files ${image})
  list(APPEND vandrel_asset_paths ${vandrel_generated_assets}/${image})
endforeach()
# Logo descriptions (*.logo, see tools/LogoArt.cpp) become XYZ images the
# same way, embedded under the source's path with ".xyz".
set(vandrel_logo_sources ${vandrel_asset_files})
list(FILTER vandrel_logo_sources INCLUDE REGEX "\\.logo$")
list(FILTER vandrel_asset_files EXCLUDE REGEX "\\.logo$")
list(FILTER vandrel_asset_paths EXCLUDE REGEX "\\.logo$")
if(vandrel_logo_sources)
  add_executable(vandrel_logoart ${CMAKE_SOURCE_DIR}/tools/LogoArt.cpp)
  target_link_libraries(vandrel_logoart PRIVATE ZLIB::ZLIB)
endif()
foreach(relative IN LISTS vandrel_logo_sources)
  string(REGEX REPLACE "\\.logo$" ".xyz" image "${relative}")
  get_filename_component(imageDir ${vandrel_generated_assets}/${image} DIRECTORY)
  add_custom_command(
    OUTPUT ${vandrel_generated_assets}/${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${imageDir}
    COMMAND vandrel_logoart ${CMAKE_SOURCE_DIR}/assets/${relative} ${vandrel_generated_assets}/${image}
    DEPENDS vandrel_logoart ${CMAKE_SOURCE_DIR}/assets/${relative}
    COMMENT "Drawing ${image} from its description"
    VERBATIM)
  list(APPEND vandrel_asset_files ${image})
  list(APPEND vandrel_asset_paths ${vandrel_generated_assets}/${image})
endforeach()
list(SORT vandrel_asset_files)
set(vandrel_assets_source ${CMAKE_BINARY_DIR}/generated/VandrelAssets.cpp)
set(vandrel_asset_list_file ${CMAKE_BINARY_DIR}/generated/VandrelAssets.list)
list(JOIN vandrel_asset_files "\n" vandrel_asset_lines)
file(CONFIGURE OUTPUT ${vandrel_asset_list_file} CONTENT "${vandrel_asset_lines}\n" @ONLY)
add_custom_command(
  OUTPUT ${vandrel_assets_source}
  COMMAND ${CMAKE_COMMAND} -DASSET_DIR=${CMAKE_SOURCE_DIR}/assets -DGENERATED_DIR=${vandrel_generated_assets}
          -DOUTPUT=${vandrel_assets_source}
          -DLIST_FILE=${vandrel_asset_list_file} -P ${CMAKE_CURRENT_LIST_DIR}/EmbedAssets.cmake
  DEPENDS ${vandrel_asset_paths} ${vandrel_asset_list_file} ${CMAKE_CURRENT_LIST_DIR}/EmbedAssets.cmake
  COMMENT "Embedding program resources from assets/"
  VERBATIM)
add_library(vandrel_assets STATIC ${vandrel_assets_source})
target_include_directories(vandrel_assets PUBLIC ${CMAKE_SOURCE_DIR}/src)
