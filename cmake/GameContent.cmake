# The game's data folders, written by vemta-gamecontent from the readable sources in Data/Game:
# build/data/game with the painted atlases and build/data/game-debug with the debug atlases (each
# rectangle one flat colour, its index printed). A folder is replaced only once completely written.
# The scenes and prefabs place the game's scripts, so the writer loads the game's assemblies and
# copies them into the folder.
set(VEMTA_GAME_ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)
set(VEMTA_GAME_ASSEMBLY_FILES "")
foreach(assembly ${VEMTA_GAME_ASSEMBLIES})
  list(APPEND VEMTA_GAME_ASSEMBLY_FILES ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly})
endforeach()
# With the scripts, the writer also writes the engine's built-in resources (GUI skin, default font)
# from the demo data's description of them.
file(GLOB VEMTA_ENGINE_RESOURCE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Demo/Builtin/*)
list(APPEND VEMTA_ENGINE_RESOURCE_SOURCES "${CMAKE_SOURCE_DIR}/Data/Demo/vemta default resources.json")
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
                     COMMAND ${VEMTA_DATA_WRITER_ENV} $<TARGET_FILE:vemta-gamecontent> data ${CMAKE_SOURCE_DIR}/Data/Game
                             ${root} ${flag} --scripts ${VEMTA_MANAGED_OUTPUT_DIR} ${VEMTA_GAME_ASSEMBLIES}
                     COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/data/${variant}.written
                     DEPENDS ${VEMTA_GAME_CONTENT_SOURCES} ${VEMTA_ENGINE_RESOURCE_SOURCES} vemta-gamecontent ${VEMTA_GAME_ASSEMBLY_FILES}
                     COMMENT "Writing the game data folder ${root}"
                     VERBATIM)
  add_custom_target(vemta-${variant}-data ALL DEPENDS ${CMAKE_BINARY_DIR}/data/${variant}.written)
  add_dependencies(vemta-${variant}-data managed_VemtaEngine_dll managed_VemtaGameFirstPass_dll managed_VemtaGame_dll)
endforeach()

# vemta_add_game_data_with_tests(<target> <root> [DEBUG] <Name.dll> ...): the game's data folder
# written again at root with a first scene that plays the managed test runner, then the game's other
# scenes, and those assemblies (made by vemta_add_managed_assembly, the engine's first) in its
# "Managed" folder. Tests on it see the game's own resources, settings and scenes, while the game
# data itself carries no test scripts. DEBUG writes the debug atlases, whose flat rectangles make
# frames easy to compare.
function(vemta_add_game_data_with_tests target root)
  cmake_parse_arguments(ARG "DEBUG" "" "" ${ARGN})
  set(assemblies ${ARG_UNPARSED_ARGUMENTS})
  set(flag "")
  if(ARG_DEBUG)
    set(flag --debug)
  endif()
  set(stamp ${root}/Data/.written)
  set(files "")
  foreach(assembly ${assemblies})
    list(APPEND files ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly})
  endforeach()
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${root}
                     COMMAND ${VEMTA_DATA_WRITER_ENV} $<TARGET_FILE:vemta-gamecontent> data
                             ${CMAKE_SOURCE_DIR}/Data/Game ${root} ${flag} --scripts ${VEMTA_MANAGED_OUTPUT_DIR}
                             --tests ${assemblies}
                     COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                     DEPENDS ${VEMTA_GAME_CONTENT_SOURCES} ${VEMTA_ENGINE_RESOURCE_SOURCES} vemta-gamecontent ${files}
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
