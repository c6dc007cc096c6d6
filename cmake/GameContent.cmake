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

# vemta_add_game_data_with_tests(<target> <root> [DEBUG] <Name.dll> ...): the game's data folder
# written again at root with a first scene that plays the managed test runner, and those assemblies
# (made by vemta_add_managed_assembly, the engine's first) in its "Managed" folder. Tests on it see
# the game's own resources and settings, while the game data itself carries no test scripts. DEBUG
# writes the debug atlases, whose flat rectangles make frames easy to compare.
function(vemta_add_game_data_with_tests target root)
  cmake_parse_arguments(ARG "DEBUG" "" "" ${ARGN})
  set(assemblies ${ARG_UNPARSED_ARGUMENTS})
  set(flag "")
  if(ARG_DEBUG)
    set(flag --debug)
  endif()
  set(stamp ${root}/Data/.written)
  set(copies "")
  set(files "")
  foreach(assembly ${assemblies})
    list(APPEND files ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly}
                               ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly}.mdb ${root}/Data/Managed)
  endforeach()
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${root}
                     COMMAND $<TARGET_FILE:vemta-gamecontent> data ${CMAKE_SOURCE_DIR}/Data/Game ${root} ${flag} --tests ${assemblies}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/Data/Managed
                     ${copies}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${VEMTA_GAME_CONTENT_SOURCES} vemta-gamecontent ${files}
                     COMMENT "Writing the game data folder with tests ${root}"
                     VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
  foreach(assembly ${assemblies})
    string(REPLACE "." "_" assembly_target "managed_${assembly}")
    if(TARGET ${assembly_target})
      add_dependencies(${target} ${assembly_target})
    endif()
  endforeach()
endfunction()

# Completeness: every resource, tag and axis the names table gives loads or exists in the game data.
if(TARGET managed_GameContentTests_dll)
  vemta_add_managed_library_test(GameContent Data/Game GAME_DATA
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameContentTests.dll)
endif()
