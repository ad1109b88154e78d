# The web build: the same sources under Emscripten, against the libraries
# scripts/build-web builds for wasm into its prefix. Movies, MIDI music,
# Ogg Vorbis and zip games need libraries not built for the web yet: their
# files stay out, and what uses them says so when asked.
set(VANDREL_WEB ON)
message(STATUS "Building for the web: no movies, MIDI, Ogg Vorbis or zip games yet")

pkg_check_modules(INIH REQUIRED IMPORTED_TARGET inih)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_path(VANDREL_JSON_INCLUDE nlohmann/json.hpp REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${VANDREL_JSON_INCLUDE})

# Throwing must unwind: the toolchain's default turns every throw into an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

set(vandrel_platform_folders src/platform src/platform/web)
# src/platform/web has the web's own versions of the files named here that
# the player needs: the sleep that yields to the browser, the message box in
# the page, the folder sync into the browser's storage, and stand-ins for
# what has no library yet.
set(vandrel_platform_native_only
    Parallel.cpp MidiSynth.cpp FfmpegMovie.cpp FfmpegHandles.cpp AudioFileDecoder.cpp VorbisFileDecoder.cpp
    ZipArchive.cpp SteadySleep.cpp SdlMessageBox.cpp FolderSync.cpp)
list(TRANSFORM vandrel_platform_native_only PREPEND src/platform/)
set(vandrel_platform_deps PkgConfig::SDL2 PkgConfig::FREETYPE PkgConfig::INIH ZLIB::ZLIB)
