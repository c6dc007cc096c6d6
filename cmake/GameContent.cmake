# The game's data folders, written by vemta-gamecontent from the readable sources in Data/Game:
# build/data/game with the painted atlases and build/data/game-debug with the debug atlases (each
# rectangle one flat colour, its index printed). A folder is replaced only once completely written.
set(VEMTA_GAME_DATA_ROOT ${CMAKE_BINARY_DIR}/data/game)
set(VEMTA_GAME_DEBUG_DATA_ROOT ${CMAKE_BINARY_DIR}/data/game-debug)
foreach(variant game game-debug)
  set(root ${CMAKE_BINARY_DIR}/data/${variant})
  set(flag "")
  if(variant STREQUAL "game-debug")
    set(flag --debug)
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data/${variant}.written
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${root}
                     COMMAND $<TARGET_FILE:vemta-gamecontent> data ${CMAKE_SOURCE_DIR}/Data/Game ${root} ${flag}
                     COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/data/${variant}.written
                     DEPENDS ${VEMTA_GAME_CONTENT_SOURCES} vemta-gamecontent
                     COMMENT "Writing the game data folder ${root}"
                     VERBATIM)
  add_custom_target(vemta-${variant}-data ALL DEPENDS ${CMAKE_BINARY_DIR}/data/${variant}.written)
endforeach()
