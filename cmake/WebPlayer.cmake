# The player as a web page: vandrel.js and vandrel.wasm, started by the page
# in web/ (copied into site/ beside them). The games and fonts come as data
# packages the page loads first, so a new game needs no relink.

add_executable(vandrel src/app/VandrelMain.cpp)
target_link_libraries(vandrel PRIVATE vandrel_player)
set_target_properties(vandrel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)

# SDL's audio calls two library functions that its own build would add to
# the link; Ninja would eat their "$", so they come from a response file.
set(vandrel_web_library_functions ${CMAKE_BINARY_DIR}/web-library-functions.rsp)
file(WRITE ${vandrel_web_library_functions}
     "'-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]'\n")

# ASYNCIFY lets the scenes, scripts and battles keep their own blocking
# loops: every sleep unwinds to the browser and comes back. Their deepest
# nesting (a battle inside an event inside the map) needs a deep stack.
# EXIT_RUNTIME tells the page when and how the player ended; the file system
# functions are the ones the data packages and the page use.
target_link_options(vandrel PRIVATE
  "SHELL:-sASYNCIFY=1"
  "SHELL:-sASYNCIFY_STACK_SIZE=1048576"
  "SHELL:-sEXIT_RUNTIME=1"
  "SHELL:-sFORCE_FILESYSTEM=1"
  "SHELL:-sINITIAL_MEMORY=67108864"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[FS,FS_createPath,FS_createDataFile,FS_createPreloadedFile,addRunDependency,removeRunDependency]"
  "SHELL:-lidbfs.js"
  "SHELL:@${vandrel_web_library_functions}")
