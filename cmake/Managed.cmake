# Managed assemblies: every .cs file of a folder compiled with mcs into ${CMAKE_BINARY_DIR}/Managed/,
# with debug symbols (.mdb) so that script exceptions carry file and line.

find_program(VEMTA_MCS mcs)
set(VEMTA_MANAGED_OUTPUT_DIR ${CMAKE_BINARY_DIR}/Managed)
add_custom_target(vemta_managed ALL)

# vemta_add_managed_assembly(<Name.dll> <folder below the source root>
#                            [REFERENCES <Other.dll> ...] [NOWARN <code> ...] [EXCLUDE <sub-folder> ...]
#                            [OUTPUT_DIRECTORY <dir>] [TARGET <target name>]
#                            [FOLDERS <more folders> ...] [SOURCES <generated .cs> ...] [DEPENDS <target> ...])
# References name assemblies made by this function in the common folder (or system ones such as
# System.Core.dll). An assembly whose file name another one already uses (a game's own
# "Assembly-CSharp.dll") goes to a folder and a target of its own.
function(vemta_add_managed_assembly name folder)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY;TARGET" "REFERENCES;NOWARN;EXCLUDE;FOLDERS;SOURCES;DEPENDS" ${ARGN})
  if(NOT VEMTA_MCS)
    return()
  endif()
  set(sources "")
  foreach(source_folder ${folder} ${ARG_FOLDERS})
    file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source_folder}/*.cs)
    foreach(excluded ${ARG_EXCLUDE})
      list(FILTER folder_sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${source_folder}/${excluded}/")
    endforeach()
    list(APPEND sources ${folder_sources})
  endforeach()
  list(APPEND sources ${ARG_SOURCES})
  if(NOT sources)
    return()
  endif()
  string(REPLACE "." "_" target "managed_${name}")
  if(ARG_TARGET)
    set(target ${ARG_TARGET})
  endif()
  set(output_dir ${VEMTA_MANAGED_OUTPUT_DIR})
  if(ARG_OUTPUT_DIRECTORY)
    set(output_dir ${ARG_OUTPUT_DIRECTORY})
  endif()
  set(output ${output_dir}/${name})
  set(flags -debug -target:library -unsafe -nologo "-out:${output}")
  set(depends ${sources})
  foreach(ref ${ARG_REFERENCES})
    if(NOT ref MATCHES "^System|^mscorlib")
      list(APPEND flags "-r:${VEMTA_MANAGED_OUTPUT_DIR}/${ref}")
      list(APPEND depends ${VEMTA_MANAGED_OUTPUT_DIR}/${ref})
    else()
      list(APPEND flags "-r:${ref}")
    endif()
  endforeach()
  if(ARG_NOWARN)
    string(REPLACE ";" "," nowarn "${ARG_NOWARN}")
    list(APPEND flags "-nowarn:${nowarn}")
  endif()
  add_custom_command(OUTPUT ${output} ${output}.mdb
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
                     COMMAND ${VEMTA_MCS} ${flags} ${sources}
                     DEPENDS ${depends}
                     COMMENT "Compiling managed assembly ${name}"
                     VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  if(ARG_DEPENDS)
    add_dependencies(${target} ${ARG_DEPENDS})
  endif()
  add_dependencies(vemta_managed ${target})
endfunction()

# The engine API, then the scripts the tests run (entry 2 of the assembly list).
vemta_add_managed_assembly(VemtaEngine.dll Managed/VemtaEngine NOWARN 0169 0414 0649)
vemta_add_managed_assembly(Assembly-CSharp.dll Managed/TestScripts REFERENCES VemtaEngine.dll NOWARN 0169 0414 0649)
# The demo data's own script assembly (copied into the demo's "Managed" folder by Player/).
vemta_add_managed_assembly(Assembly-CSharp.dll Managed/Demo REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll
                           OUTPUT_DIRECTORY ${VEMTA_MANAGED_OUTPUT_DIR}/Demo TARGET managed_Demo)
# The script assembly of the data folder that the player tests run (Platform/Shell/Tests).
vemta_add_managed_assembly(Assembly-CSharp.dll Managed/PlayerTests REFERENCES VemtaEngine.dll
                           OUTPUT_DIRECTORY ${VEMTA_MANAGED_OUTPUT_DIR}/PlayerTests TARGET managed_PlayerTests)
# An engine assembly whose wrapper layout is wrong on purpose, for the layout check's test.
vemta_add_managed_assembly(BrokenLayout.dll Managed/TestFixtures/BrokenLayout NOWARN 0169 0414 0649)

# The game's main script assembly (the tweening library so far), the managed test runner and the
# libraries' tests, which the runner finds by their [Test] methods.
# The first-pass assembly: the pathfinding library and the plug-in scripts (bar the test screen and
# the network examples, which use the game's names and go into the main game assembly).
vemta_add_managed_assembly(VemtaGameFirstPass.dll Scripts REFERENCES VemtaEngine.dll
                           EXCLUDE tweening game pathfinding/Tests plugins/Tests plugins/second_language)
# The main game assembly: the tweening library and the game, with the class generated from the
# game's names table (Data/Game/names.json), so that every literal the game uses is written once.
set(VEMTA_GAME_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated/game)
add_custom_command(OUTPUT ${VEMTA_GAME_GENERATED_DIR}/GameNames.cs
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${VEMTA_GAME_GENERATED_DIR}
                   COMMAND $<TARGET_FILE:vemta-gamecontent> names Data/Game/names.json
                           ${VEMTA_GAME_GENERATED_DIR}/GameNames.cs
                   WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                   DEPENDS ${CMAKE_SOURCE_DIR}/Data/Game/names.json vemta-gamecontent
                   COMMENT "Writing the game's names class"
                   VERBATIM)
# The ranges of the values scenes and prefabs hand the scripts, which the data build checks too.
add_custom_command(OUTPUT ${VEMTA_GAME_GENERATED_DIR}/SceneRules.cs
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${VEMTA_GAME_GENERATED_DIR}
                   COMMAND $<TARGET_FILE:vemta-gamecontent> rules Data/Game/scene-rules.json
                           ${VEMTA_GAME_GENERATED_DIR}/SceneRules.cs
                   WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                   DEPENDS ${CMAKE_SOURCE_DIR}/Data/Game/scene-rules.json vemta-gamecontent
                   COMMENT "Writing the game's scene rules class"
                   VERBATIM)
# The frame tables' atlas rectangles come from the atlas descriptions (Data/Game/atlases), which
# the data build checks against the rest of the game's content first.
# Every file under Data/Game is content, whatever its folder. A file deleted or added changes no
# remaining input's time, so the list itself is an input too: it is rewritten (only when it
# changes) whenever the glob check re-runs CMake, and everything made from the content follows.
file(GLOB_RECURSE VEMTA_GAME_CONTENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Game/*)
list(SORT VEMTA_GAME_CONTENT_SOURCES)
string(REPLACE ";" "\n" content_listing "${VEMTA_GAME_CONTENT_SOURCES}")
file(CONFIGURE OUTPUT ${VEMTA_GAME_GENERATED_DIR}/content-files.txt CONTENT "${content_listing}\n" @ONLY)
list(APPEND VEMTA_GAME_CONTENT_SOURCES ${VEMTA_GAME_GENERATED_DIR}/content-files.txt)
add_custom_command(OUTPUT ${VEMTA_GAME_GENERATED_DIR}/AtlasFrames.cs
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${VEMTA_GAME_GENERATED_DIR}
                   COMMAND $<TARGET_FILE:vemta-gamecontent> frames Data/Game ${VEMTA_GAME_GENERATED_DIR}/AtlasFrames.cs
                   WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                   DEPENDS ${VEMTA_GAME_CONTENT_SOURCES} vemta-gamecontent
                   COMMENT "Writing the game's atlas frames class"
                   VERBATIM)
vemta_add_managed_assembly(VemtaGame.dll Scripts/tweening FOLDERS Scripts/game Scripts/plugins/second_language
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll
                           EXCLUDE Tests core/Tests behaviours/Tests behaviours/enemies/Tests flow/Tests flow/seats/Tests
                                   flow/match/Tests content/Tests
                           SOURCES ${VEMTA_GAME_GENERATED_DIR}/GameNames.cs
                                   ${VEMTA_GAME_GENERATED_DIR}/SceneRules.cs
                                   ${VEMTA_GAME_GENERATED_DIR}/AtlasFrames.cs)
vemta_add_managed_assembly(VemtaTestRunner.dll Managed/TestRunner REFERENCES VemtaEngine.dll EXCLUDE Tests)
# Tests the runner must find or refuse by name, played by its own check (ManagedLibraries.TestRunner).
# They reference the first-pass assembly, which their data folder leaves out on purpose.
vemta_add_managed_assembly(TestRunnerCases.dll Managed/TestRunner/Tests
                           REFERENCES VemtaEngine.dll VemtaTestRunner.dll VemtaGameFirstPass.dll NOWARN 0169)
vemta_add_managed_assembly(TweeningTests.dll Scripts/tweening/Tests
                           REFERENCES VemtaEngine.dll VemtaGame.dll VemtaTestRunner.dll)
vemta_add_managed_assembly(PathfindingCoreTests.dll Scripts/pathfinding/Tests/Core
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll)
vemta_add_managed_assembly(PathfindingGraphsTests.dll Scripts/pathfinding/Tests/Graphs
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll)
vemta_add_managed_assembly(PathfindingDrawingFixtures.dll Scripts/pathfinding/Tests/DebugDrawing
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll)

# The managed GUI's tests (they reach the engine assembly's internal layout and ID-list classes).
vemta_add_managed_assembly(GUITests.dll Managed/EngineTests/GUI REFERENCES VemtaEngine.dll VemtaTestRunner.dll)
# The plug-ins' tests (the cell grid, the peer-to-peer and analytics bindings).
vemta_add_managed_assembly(PluginsTests.dll Scripts/plugins/Tests
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                           EXCLUDE Scenario Platform0 NetworkExampleScenario)
# The two players of the network example scenario (GameScenario.NetworkExample) run this script.
vemta_add_managed_assembly(NetworkExampleScenario.dll Scripts/plugins/Tests/NetworkExampleScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)
# The binding's tests played with the player reporting platform 0 (ManagedLibraries.PluginsPlatform0).
vemta_add_managed_assembly(PluginsPlatform0Tests.dll Scripts/plugins/Tests/Platform0
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll)
# The two players of the peer sessions scenario (GameScenario.PeerSessions) run these scripts.
vemta_add_managed_assembly(PeerSessionsScenario.dll Scripts/plugins/Tests/Scenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll)
# The game's tests, one assembly per share of the game, each played in its fixture scene. Those that
# read what a match controller was asked take the traced controller (flow/match/Tests/Trace).
vemta_add_managed_assembly(GameCoreTests.dll Scripts/game/core/Tests EXCLUDE RootScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
vemta_add_managed_assembly(GamePlayersTests.dll Scripts/game/behaviours/Tests EXCLUDE ReviveScenario WavesScenario
                           FOLDERS Scripts/game/flow/match/Tests/Trace
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
# The script of the revive scenario's scene (GameScenario.Revive*): it drives the players' sticks
# and triggers and logs what the level does.
vemta_add_managed_assembly(GameReviveScenario.dll Scripts/game/behaviours/Tests/ReviveScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)
# The script of the waves scenario's scene (GameScenario.Waves*): it runs a wave sequence with two
# players, shoots the enemies and logs what the run does.
vemta_add_managed_assembly(GameWavesScenario.dll Scripts/game/behaviours/Tests/WavesScenario
                           FOLDERS Scripts/game/flow/match/Tests/Trace
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)
vemta_add_managed_assembly(GameEnemiesTests.dll Scripts/game/behaviours/enemies/Tests
                           FOLDERS Scripts/game/flow/match/Tests/Trace
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
vemta_add_managed_assembly(GameFrontTests.dll Scripts/game/flow/Tests EXCLUDE FrontScenario
                           FOLDERS Scripts/game/flow/match/Tests/Trace
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
# The front-end scenario's watcher (GameScenario.Front).
vemta_add_managed_assembly(GameFrontScenario.dll Scripts/game/flow/Tests/FrontScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)
vemta_add_managed_assembly(GameMatchTests.dll Scripts/game/flow/seats/Tests EXCLUDE CyclesWatcher KeyboardScenario Screens SeatsScenario
                           FOLDERS Scripts/game/flow/match/Tests/Trace
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
# Seat controls placed by the layout tables, played on a large and a small landscape screen
# (ManagedLibraries.GameMatchLargeScreen, GameMatchSmallScreen).
vemta_add_managed_assembly(GameMatchScreensTests.dll Scripts/game/flow/seats/Tests/Screens
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
# The keyboard scenario's scene script (GameScenario.MatchKeyboard): a seat's keyboard control on a
# recording control, logging what it hears frame by frame.
vemta_add_managed_assembly(GameMatchKeyboardScenario.dll Scripts/game/flow/seats/Tests/KeyboardScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)
# The seats scenario's scene script (GameScenario.MatchSeats): the match screen with four players
# seated in the corners, held still for the screenshot.
vemta_add_managed_assembly(GameMatchSeatsScenario.dll Scripts/game/flow/seats/Tests/SeatsScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
vemta_add_managed_assembly(GameFlowTests.dll Scripts/game/flow/match/Tests EXCLUDE AcceptanceTrace
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
# The completeness test of the game's content, played on the game data (ManagedLibraries.GameContent).
vemta_add_managed_assembly(GameContentTests.dll Scripts/game/content/Tests EXCLUDE LevelsScenario DebugAtlasScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
# The scripts of the root scenario's scene (GameScenario.Root*): recording screens driven through
# the game's root behaviour.
vemta_add_managed_assembly(GameRootScenario.dll Scripts/game/core/Tests/RootScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
