# Managed library tests: the build writes a fixture data folder whose scene holds the test
# runner's behaviour (Managed/TestRunner) and whose assembly list names the library and its test
# assembly; CTest plays it with the player and passes only on a normal exit with "N passed,
# 0 failed", N above 0.

# vemta_add_data_folder_with_assemblies(<target> <descriptions folder> <data folder> <Name.dll> ...)
# A data folder whose "Managed" folder holds those assemblies, made by vemta_add_managed_assembly.
function(vemta_add_data_folder_with_assemblies target descriptions root)
  set(files "")
  set(targets "")
  foreach(assembly ${ARGN})
    list(APPEND files ${VEMTA_MANAGED_OUTPUT_DIR}/${assembly})
    string(REPLACE "." "_" assembly_target "managed_${assembly}")
    list(APPEND targets ${assembly_target})
  endforeach()
  vemta_add_data_folder(${target} ${descriptions} ${root} ASSEMBLIES ${files} ASSEMBLY_TARGETS ${targets})
endfunction()

# vemta_add_managed_library_test(<Library> <fixture descriptions folder>
#                                ASSEMBLIES <Name.dll> ... [FRAMES <frame cap>] [TIMEOUT <seconds>] [SCREEN <WxH>]
#                                [FILES <file> ...] [EXPECT <summary> <FAIL line> ...]
#                                [OPTIONS <player option> ...] [PREFERENCES <folder> [KEEP_PREFERENCES]]
#                                [GAME_DATA] [WORKING_DIRECTORY <folder>] [SEED_PREFERENCES <line> ...])
# The assemblies are names made by vemta_add_managed_assembly, in the order of the fixture's list.
# GAME_DATA plays the game's own data (the fixture argument is then its sources, Data/Game) with a
# first scene holding the test runner (vemta_add_game_data_with_tests, cmake/GameContent.cmake).
# FILES (such as built-in shaders) are copied beside the descriptions, where they can name them.
# EXPECT replaces the usual check: the run must print exactly that summary and those FAIL lines.
# PREFERENCES keeps the run's preferences in that folder, emptied before the run unless
# KEEP_PREFERENCES (a second run that reads what the first one stored).
# SEED_PREFERENCES (with PREFERENCES) starts the run from a store of those lines with CR LF line
# ends, which must all be kept when the run writes the store.
# The player starts in an empty folder of its own, so that every assembly the run needs must come
# from the data folder; WORKING_DIRECTORY starts it in that folder instead, left as it is.
function(vemta_add_managed_library_test library fixture)
  cmake_parse_arguments(ARG "KEEP_PREFERENCES;GAME_DATA" "FRAMES;TIMEOUT;SCREEN;PREFERENCES;WORKING_DIRECTORY"
                        "ASSEMBLIES;FILES;EXPECT;OPTIONS;SEED_PREFERENCES" ${ARGN})
  if(NOT TARGET vemta-player OR NOT VEMTA_MCS)
    return()
  endif()
  if(NOT ARG_FRAMES)
    set(ARG_FRAMES 30000)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  math(EXPR player_limit "${ARG_TIMEOUT} * ${VEMTA_SLOW_BUILD_FACTOR}")
  string(TOLOWER ${library} folder)
  set(root ${CMAKE_BINARY_DIR}/data/managed-${folder})
  set(keep_working_directory TRUE)
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/managed-runs/${folder})
    set(keep_working_directory FALSE)
  endif()
  set(descriptions ${CMAKE_SOURCE_DIR}/${fixture})
  if(ARG_FILES)
    set(descriptions ${CMAKE_BINARY_DIR}/fixtures/managed-${folder})
    file(GLOB fixture_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${fixture}/*)
    foreach(file ${fixture_files} ${ARG_FILES})
      get_filename_component(file_name ${file} NAME)
      configure_file(${file} "${descriptions}/${file_name}" COPYONLY)
    endforeach()
  endif()
  if(ARG_GAME_DATA)
    vemta_add_game_data_with_tests(vemta-fixture-managed-${folder} ${root} ${ARG_ASSEMBLIES})
  else()
    vemta_add_data_folder_with_assemblies(vemta-fixture-managed-${folder} ${descriptions} ${root} ${ARG_ASSEMBLIES})
  endif()
  # The expected lines travel as one argument, joined by '|'.
  string(JOIN "|" expect ${ARG_EXPECT})
  string(JOIN "|" options ${ARG_OPTIONS})
  string(JOIN "|" seed_preferences ${ARG_SEED_PREFERENCES})
  add_test(NAME ManagedLibraries.${library}
           COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:vemta-player> -DDATA=${root} -DFRAMES=${ARG_FRAMES}
                   -DTIMEOUT=${player_limit} -DSCREEN=${ARG_SCREEN} "-DEXPECT=${expect}" "-DOPTIONS=${options}"
                   -DPREFERENCES=${ARG_PREFERENCES} -DKEEP_PREFERENCES=${ARG_KEEP_PREFERENCES}
                   -DWORKING_DIRECTORY=${ARG_WORKING_DIRECTORY} -DKEEP_WORKING_DIRECTORY=${keep_working_directory}
                   "-DSEED_PREFERENCES=${seed_preferences}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/RunManagedLibraryTests.cmake)
  set_tests_properties(ManagedLibraries.${library} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

vemta_add_managed_library_test(Tweening Data/Tests/Tweening
                               ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                          TweeningTests.dll)
vemta_add_managed_library_test(PathfindingCore Data/Tests/PathfindingCore
                               ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll PathfindingCoreTests.dll)
vemta_add_managed_library_test(GUI Data/Tests/GUI
                               ASSEMBLIES VemtaEngine.dll VemtaTestRunner.dll GUITests.dll
                               FILES ${CMAKE_SOURCE_DIR}/Data/Demo/Builtin/Internal-GUITexture.shader
                                     ${CMAKE_SOURCE_DIR}/Data/Demo/Builtin/Internal-GUITextureClip.shader
                                     ${CMAKE_SOURCE_DIR}/Data/Demo/Builtin/Internal-GUITextureClipText.shader
                                     ${CMAKE_SOURCE_DIR}/Data/Demo/Builtin/Font.shader)
vemta_add_managed_library_test(PathfindingGraphs Data/Tests/PathfindingGraphs
                               ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll PathfindingGraphsTests.dll)

# Started in the build folder, whose Managed folder holds the assembly that the data folder leaves
# out: the class that needs it fails all the same. The run starts from a preferences file with
# CR LF line ends, which it must keep.
vemta_add_managed_library_test(TestRunner Data/Tests/TestRunner WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                               PREFERENCES ${CMAKE_BINARY_DIR}/preferences/testrunner
                               SEED_PREFERENCES "i 1 Foundry" "i 5000 Score.Quarry.Red" "f 0.625 Completion.Foundry"
                               ASSEMBLIES VemtaEngine.dll VemtaTestRunner.dll TestRunnerCases.dll
                               EXPECT "8 passed, 4 failed"
                                      "FAIL CasesOfAClassThatCannotLoad: cannot be run: its class cannot be loaded: Could not load type of field 'CasesOfAClassThatCannotLoad:cell' (0) due to: Could not load file or assembly 'VemtaGameFirstPass, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null' or one of its dependencies."
                                      "FAIL OuterCases.ReturnsANumber: cannot be run: a test returns void or an enumerator"
                                      "FAIL OuterCases.TakesAValue: cannot be run: a test takes no parameters"
                                      "FAIL OuterCases+Nested.NestedClassFailsOnPurpose: the nested class ran")

# The pathfinding manager's debug drawing: a native program hosts the runtime, records the gizmo
# bindings' calls and sends managers set up by managed fixtures their gizmo message.
if(TARGET vemta_managed AND VEMTA_MCS)
  add_executable(test_PathfindingDebugDrawing ${CMAKE_SOURCE_DIR}/Scripts/pathfinding/Tests/DebugDrawing/DebugDrawingTests.cpp)
  target_link_libraries(test_PathfindingDebugDrawing PRIVATE vemta_engine GTest::gtest)
  set_target_properties(test_PathfindingDebugDrawing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_PathfindingDebugDrawing vemta_managed)
  add_test(NAME ManagedLibraries.PathfindingDebugDrawing COMMAND test_PathfindingDebugDrawing WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(ManagedLibraries.PathfindingDebugDrawing PROPERTIES TIMEOUT 120)
endif()
if(TARGET managed_GameCoreTests_dll)
  vemta_add_managed_library_test(GameCore Data/Tests/GameCore
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameCoreTests.dll)
  # Under a comma-decimal locale, so that the culture test proves scripts do not follow it.
  set_tests_properties(ManagedLibraries.GameCore PROPERTIES ENVIRONMENT "LC_ALL=de_DE.UTF-8")
endif()
if(TARGET managed_GamePlayersTests_dll)
  # Played on a large screen and on a small one, where the camera starts lower.
  vemta_add_managed_library_test(GamePlayers Data/Tests/GamePlayers SCREEN 960x640
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GamePlayersTests.dll)
  vemta_add_managed_library_test(GamePlayersSmallScreen Data/Tests/GamePlayers SCREEN 480x320
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GamePlayersTests.dll)
endif()
if(TARGET managed_GameEnemiesTests_dll)
  vemta_add_managed_library_test(GameEnemies Data/Tests/GameEnemies SCREEN 960x640
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameEnemiesTests.dll)
endif()
if(TARGET managed_GameFrontTests_dll)
  # Played at 1024 x 768 on fresh preferences, then on a small older phone (480 x 320, generation
  # 3) that starts from what the first run stored.
  set(front_preferences ${CMAKE_BINARY_DIR}/preferences/gamefront)
  vemta_add_managed_library_test(GameFront Data/Tests/GameFront SCREEN 1024x768 PREFERENCES ${front_preferences}
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameFrontTests.dll)
  vemta_add_managed_library_test(GameFrontSmallScreen Data/Tests/GameFront SCREEN 480x320 OPTIONS --generation 3
                                 PREFERENCES ${front_preferences} KEEP_PREFERENCES
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameFrontTests.dll)
  set_tests_properties(ManagedLibraries.GameFront PROPERTIES FIXTURES_SETUP GameFrontPreferences)
  set_tests_properties(ManagedLibraries.GameFrontSmallScreen PROPERTIES FIXTURES_REQUIRED GameFrontPreferences)
  if(VEMTA_SANITIZE STREQUAL "thread")
    # Under the thread checker this run hangs: the script collector's stop, run while the loading
    # thread waits for the unused-asset step, never reaches that thread, which is left waiting with
    # every signal blocked and the stop signal pending (the checker defers signals itself).
    set_tests_properties(ManagedLibraries.GameFront ManagedLibraries.GameFrontSmallScreen PROPERTIES DISABLED TRUE)
  endif()
endif()
if(TARGET managed_GameMatchTests_dll)
  vemta_add_managed_library_test(GameMatch Data/Tests/GameMatch SCREEN 1024x768
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameMatchTests.dll)
endif()
if(TARGET managed_GameMatchScreensTests_dll)
  # The same tests on a 1024 x 768 and a 480 x 320 landscape screen; each picks its screen's cases.
  foreach(screen LargeScreen:1024x768 SmallScreen:480x320)
    string(REPLACE ":" ";" screen ${screen})
    list(GET screen 0 name)
    list(GET screen 1 size)
    vemta_add_managed_library_test(GameMatch${name} Data/Tests/GameMatchScreens SCREEN ${size}
                                   FILES ${CMAKE_SOURCE_DIR}/Data/Tests/GameMatch/Sprites.shader
                                   ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                              GameMatchScreensTests.dll)
  endforeach()
endif()
if(TARGET managed_GameFlowTests_dll)
  vemta_add_managed_library_test(GameFlow Data/Tests/GameFlow SCREEN 1024x768
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameFlowTests.dll)
  # Again as the first phone model, a small device that shows fewer choices.
  vemta_add_managed_library_test(GameFlowSmallDevice Data/Tests/GameFlow SCREEN 1024x768 OPTIONS --generation 1
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            GameFlowTests.dll)
endif()
if(TARGET managed_PluginsTests_dll)
  vemta_add_managed_library_test(Plugins Data/Tests/Plugins
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                            PluginsTests.dll)
endif()
if(TARGET managed_PluginsPlatform0Tests_dll)
  vemta_add_managed_library_test(PluginsPlatform0 Data/Tests/PluginsPlatform0 OPTIONS --platform 0
                                 ASSEMBLIES VemtaEngine.dll VemtaGameFirstPass.dll VemtaTestRunner.dll
                                            PluginsPlatform0Tests.dll)
endif()
# The peer sessions scenario's data folder, played by two players at once (Platform/GameKit/Tests).
if(TARGET managed_PeerSessionsScenario_dll AND TARGET vemta-player)
  vemta_add_data_folder(vemta-fixture-peer-sessions ${CMAKE_SOURCE_DIR}/Data/Tests/PeerSessions
                        ${CMAKE_BINARY_DIR}/data/peer-sessions
                        ASSEMBLIES ${VEMTA_MANAGED_OUTPUT_DIR}/VemtaEngine.dll ${VEMTA_MANAGED_OUTPUT_DIR}/VemtaGameFirstPass.dll
                                   ${VEMTA_MANAGED_OUTPUT_DIR}/PeerSessionsScenario.dll
                        ASSEMBLY_TARGETS managed_VemtaEngine_dll managed_VemtaGameFirstPass_dll
                                         managed_PeerSessionsScenario_dll)
  if(TARGET test_Platform_GameKit)
    add_dependencies(test_Platform_GameKit vemta-fixture-peer-sessions vemta-player)
  endif()
endif()
