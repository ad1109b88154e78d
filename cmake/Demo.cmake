# The bundled demo game. demo/ is a source tree as vandrel-kit unpack writes
# one (docs/source-trees.md): the data files as the JSON documents of
# vandrel-kit dump (NAME.json becomes NAME), pictures as PNG images named
# NAME.xyz.png or NAME.bmp.png, and the settings file and everything else
# copied as it is. The build packs it into the game folder
# ${CMAKE_BINARY_DIR}/demo with the vandrel-kit just built, draws the demo's
# pictures into it, then checks it, so a broken demo fails the build.

set(vandrel_demo_source ${CMAKE_SOURCE_DIR}/demo)
set(vandrel_demo_folder ${CMAKE_BINARY_DIR}/demo)
file(GLOB_RECURSE vandrel_demo_files CONFIGURE_DEPENDS RELATIVE ${vandrel_demo_source} ${vandrel_demo_source}/*)
# Hidden names are passed over by pack itself; the notes for authors and the
# drawing commands below are kept out of the game with --exclude.
list(FILTER vandrel_demo_files EXCLUDE REGEX "(^|/)\\.")

set(vandrel_demo_outputs "")
set(vandrel_demo_packed "")
set(vandrel_demo_pack_sources "")
foreach(relative IN LISTS vandrel_demo_files)
  set(source ${vandrel_demo_source}/${relative})
  get_filename_component(name ${relative} NAME)
  string(TOLOWER "${name}" lower)
  if(lower MATCHES "^readme")
    continue()
  elseif(lower MATCHES "\\.logo$")
    # Pictures described as drawing commands (the title and game-over
    # pictures) are drawn into XYZ images by tools/LogoArt.cpp.
    string(REGEX REPLACE "\\.logo$" ".xyz" target "${relative}")
    get_filename_component(targetDir ${vandrel_demo_folder}/${target} DIRECTORY)
    add_custom_command(
      OUTPUT ${vandrel_demo_folder}/${target}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${targetDir}
      COMMAND vandrel_logoart ${source} ${vandrel_demo_folder}/${target}
      DEPENDS vandrel_logoart ${source}
      COMMENT "Drawing the demo's ${target}"
      VERBATIM)
    list(APPEND vandrel_demo_outputs ${vandrel_demo_folder}/${target})
    continue()
  endif()
  # The name pack gives the file: a data file's source loses ".json", a
  # picture's source ".png".
  set(target ${relative})
  string(LENGTH "${relative}" length)
  if(lower MATCHES "[^/]\\.(ldb|lmt|lmu|lsd)\\.json$")
    math(EXPR length "${length} - 5")
    string(SUBSTRING "${relative}" 0 ${length} target)
  elseif(lower MATCHES "[^/]\\.(xyz|bmp)\\.png$")
    math(EXPR length "${length} - 4")
    string(SUBSTRING "${relative}" 0 ${length} target)
  endif()
  list(APPEND vandrel_demo_pack_sources ${source})
  list(APPEND vandrel_demo_packed ${vandrel_demo_folder}/${target})
endforeach()
add_custom_command(
  OUTPUT ${vandrel_demo_packed}
  COMMAND vandrel-kit pack ${vandrel_demo_source} ${vandrel_demo_folder} --force
          --exclude README* --exclude *.logo
  DEPENDS vandrel-kit ${vandrel_demo_pack_sources}
  COMMENT "Packing the demo's source tree"
  VERBATIM)
list(APPEND vandrel_demo_outputs ${vandrel_demo_packed})

# The demo's tileset, character sheets, panorama, battle backdrops and
# monsters are drawn by tools/DemoArt.cpp straight into the game folder.
add_executable(vandrel_demoart ${CMAKE_SOURCE_DIR}/tools/DemoArt.cpp)
set(vandrel_demo_art
  ${vandrel_demo_folder}/ChipSet/Town.bmp
  ${vandrel_demo_folder}/CharSet/People.bmp
  ${vandrel_demo_folder}/CharSet/Vehicles.bmp
  ${vandrel_demo_folder}/Panorama/Sky.bmp
  ${vandrel_demo_folder}/FaceSet/Faces.bmp
  ${vandrel_demo_folder}/CharSet/Objects.bmp
  ${vandrel_demo_folder}/Backdrop/Meadow.bmp
  ${vandrel_demo_folder}/Backdrop/Hollow.bmp
  ${vandrel_demo_folder}/Monster/Wisp.bmp
  ${vandrel_demo_folder}/Monster/Toad.bmp
  ${vandrel_demo_folder}/Monster/Warden.bmp)
add_custom_command(
  OUTPUT ${vandrel_demo_art}
  COMMAND vandrel_demoart ${vandrel_demo_folder}
  DEPENDS vandrel_demoart
  COMMENT "Drawing the demo's tileset, character sheets and panorama"
  VERBATIM)
list(APPEND vandrel_demo_outputs ${vandrel_demo_art})
# The graphics tests draw the demo's pictures; they need only these, not the
# whole game folder.
add_custom_target(vandrel_demo_art DEPENDS ${vandrel_demo_art})
if(TARGET tests_resources)
  add_dependencies(tests_resources vandrel_demo_art)
endif()

# The demo's movie is written by tools/DemoMovie.cpp with FFmpeg's encoders.
add_executable(vandrel_demomovie ${CMAKE_SOURCE_DIR}/tools/DemoMovie.cpp)
target_link_libraries(vandrel_demomovie PRIVATE PkgConfig::FFMPEG)
set(vandrel_demo_movie ${vandrel_demo_folder}/Movie/Sunrise.avi)
add_custom_command(
  OUTPUT ${vandrel_demo_movie}
  COMMAND vandrel_demomovie ${vandrel_demo_folder}
  DEPENDS vandrel_demomovie
  COMMENT "Writing the demo's movie"
  VERBATIM)
list(APPEND vandrel_demo_outputs ${vandrel_demo_movie})

# The demo's music and sounds are written by tools/DemoAudio.cpp.
# The Ogg and MP3 music and the ADPCM sound go through FFmpeg's encoders.
add_executable(vandrel_demoaudio ${CMAKE_SOURCE_DIR}/tools/DemoAudio.cpp)
target_link_libraries(vandrel_demoaudio PRIVATE PkgConfig::FFMPEG)
set(vandrel_demo_audio
  ${vandrel_demo_folder}/Music/Beacon.mid
  ${vandrel_demo_folder}/Music/Skirmish.mp3
  ${vandrel_demo_folder}/Music/Fanfare.ogg
  ${vandrel_demo_folder}/Sound/Thunder.wav)
add_custom_command(
  OUTPUT ${vandrel_demo_audio}
  COMMAND vandrel_demoaudio ${vandrel_demo_folder}
  DEPENDS vandrel_demoaudio
  COMMENT "Writing the demo's music and sounds"
  VERBATIM)
list(APPEND vandrel_demo_outputs ${vandrel_demo_audio})

set(vandrel_demo_stamp ${CMAKE_BINARY_DIR}/demo.checked)
add_custom_command(
  OUTPUT ${vandrel_demo_stamp}
  COMMAND vandrel-kit check ${vandrel_demo_folder}
  COMMAND ${CMAKE_COMMAND} -E touch ${vandrel_demo_stamp}
  DEPENDS vandrel-kit ${vandrel_demo_outputs}
  COMMENT "Checking the demo game"
  VERBATIM)
add_custom_target(vandrel_demo ALL DEPENDS ${vandrel_demo_stamp})
add_dependencies(vandrel_demo vandrel_demo_art)
# The player's tests run the demo game folder.
if(TARGET tests_app_player)
  add_dependencies(tests_app_player vandrel_demo)
endif()
# The scene tests show the demo's game-over picture.
if(TARGET tests_scenes)
  add_dependencies(tests_scenes vandrel_demo)
endif()
# The kit's tests draw the demo's maps.
if(TARGET tests_app_kit)
  add_dependencies(tests_app_kit vandrel_demo)
endif()
