# GameScenario.Levels: the game data with a first scene that plays the level check
# (Scripts/game/content/Tests/LevelsScenario): each level the content holds is loaded by its name
# and must come up with its named objects, post that it is ready and log no error (level 3's nest
# wave brings its nest, which releases minions; a player walks through level 4's vault: key, gate
# and plate; level 5's endless runner, on the level's own templates, brings its next, larger wave
# once the first is cleared; level 6's boss comes, then its reinforcements); the game data's
# own first scene must start without an error; every level's path graph is built and a path request
# made as each walking enemy kind makes it succeeds (out of level 4's vault round its walls). Played on each GL device; frame 120 must not be black.
# The repeat check builds the game data twice (byte for byte the same) and plays the first device's
# run once more beside the one the device tests share (the same log).

if(NOT TARGET vemta-player OR NOT VEMTA_MCS)
  return()
endif()

vemta_add_managed_assembly(GameLevelsScenario.dll Scripts/game/content/Tests/LevelsScenario
                           SOURCES ${CMAKE_SOURCE_DIR}/Scripts/game/content/Tests/LevelObjectNames.cs
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
set(levels_data ${CMAKE_BINARY_DIR}/data/game-levels)
vemta_add_game_data_with_tests(vemta-fixture-game-levels ${levels_data} VemtaEngine.dll VemtaGameFirstPass.dll
                               VemtaGame.dll VemtaTestRunner.dll GameLevelsScenario.dll)

add_executable(test_GameScenarioLevels ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/LevelsScenarioTests.cpp)
target_link_libraries(test_GameScenarioLevels PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioLevels PRIVATE VEMTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
set_target_properties(test_GameScenarioLevels PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioLevels vemta-fixture-game-levels vemta-game-data vemta-gamecontent vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.Levels.Gles${api}
           COMMAND test_GameScenarioLevels --gtest_filter=LevelsScenario.PlaysOnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
# A run of the level check takes about a minute on two cores shared with other tests, a data build
# ten seconds or more: each test gets room for its runs and builds several times over.
set_tests_properties(GameScenario.Levels.Gles1 PROPERTIES TIMEOUT 600)
set_tests_properties(GameScenario.Levels.Gles2 PROPERTIES TIMEOUT 900)
# Bad scene sources (an unknown or mistyped field, a resource of the wrong kind, a wave count above its
# cap) stop the data build naming the file and line, and no data folder is written.
add_test(NAME GameScenario.Levels.BadSources
         COMMAND test_GameScenarioLevels --gtest_filter=LevelsScenario.BadSceneSourcesStopTheDataBuildAtTheirFileAndLine
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Levels.BadSources PROPERTIES TIMEOUT 900)
add_test(NAME GameScenario.Levels.Repeat COMMAND test_GameScenarioLevels --gtest_filter=LevelsScenario.RepeatsByteForByte
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Levels.Repeat PROPERTIES TIMEOUT 900)

# GameScenario.DebugAtlas: the game's data with the debug atlases and a first scene that draws
# every frame-table rectangle from each atlas material through the game's sprite batches
# (Scripts/game/content/Tests/DebugAtlasScenario); on each GL device the frame read back shows
# each rectangle's index colour at its sprite's centre, and the devices agree.
vemta_add_managed_assembly(GameDebugAtlasScenario.dll Scripts/game/content/Tests/DebugAtlasScenario
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
vemta_add_game_data_with_tests(vemta-fixture-game-debug-atlas ${CMAKE_BINARY_DIR}/data/game-debug-atlas DEBUG
                               VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                               GameDebugAtlasScenario.dll)
add_executable(test_GameScenarioDebugAtlas ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/DebugAtlasScenarioTests.cpp)
target_link_libraries(test_GameScenarioDebugAtlas PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioDebugAtlas PRIVATE VEMTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
set_target_properties(test_GameScenarioDebugAtlas PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioDebugAtlas vemta-fixture-game-debug-atlas vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.DebugAtlas.Gles${api}
           COMMAND test_GameScenarioDebugAtlas --gtest_filter=DebugAtlasScenario.*OnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.DebugAtlas.Gles${api} PROPERTIES TIMEOUT 600)
endforeach()
