# GameScenario.Waves: two players on a floor, a wave sequence of two small waves (chasers and
# chargers, then shooters and minion nests); the first knocks player 2 out, player 1's gun clears
# the waves and it revives player 2 on its pad between them, every enemy leaves a planned drop, and
# the run ends through the match client. Its script logs the story and where the enemies are
# drawn. Played once on each GL device (the test reads the frames back and checks each enemy's
# colour at the logged points); the repeat check plays the first device's run once more beside it.

if(NOT TARGET vemta-player OR NOT TARGET managed_GameWavesScenario_dll)
  return()
endif()

set(waves_data ${CMAKE_BINARY_DIR}/data/game-waves)
vemta_add_data_folder_with_assemblies(vemta-fixture-game-waves ${CMAKE_SOURCE_DIR}/Data/Tests/GameWaves ${waves_data}
                                      VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll GameWavesScenario.dll)

add_executable(test_GameScenarioWaves ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/WavesScenarioTests.cpp)
target_link_libraries(test_GameScenarioWaves PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
set_target_properties(test_GameScenarioWaves PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioWaves vemta-fixture-game-waves vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.Waves.Gles${api}
           COMMAND test_GameScenarioWaves --gtest_filter=WavesScenario.PlaysOnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.Waves.Gles${api} PROPERTIES TIMEOUT 240)
endforeach()
add_test(NAME GameScenario.Waves.Repeat COMMAND test_GameScenarioWaves --gtest_filter=WavesScenario.RepeatsByteForByte
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Waves.Repeat PROPERTIES TIMEOUT 240)
