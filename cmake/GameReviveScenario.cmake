# GameScenario.Revive: two players in a small level. Player 1 fires at a dummy enemy, a turret
# knocks player 2 out, player 1 walks over a score pickup onto player 2's revive pad and player 2
# comes back; its script logs what happens and where the players are drawn. Played once on each
# GL device (the test reads the frames back and checks the colours at the logged points); the
# repeat check plays the first device's run once more beside it (the same log under
# Tests/GameScenarios/RepeatLog.h, the same frames).

if(NOT TARGET vemta-player OR NOT TARGET managed_GameReviveScenario_dll)
  return()
endif()

set(revive_data ${CMAKE_BINARY_DIR}/data/game-revive)
vemta_add_data_folder_with_assemblies(vemta-fixture-game-revive ${CMAKE_SOURCE_DIR}/Data/Tests/GameRevive ${revive_data}
                                      VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll GameReviveScenario.dll)

add_executable(test_GameScenarioRevive ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ReviveScenarioTests.cpp)
target_link_libraries(test_GameScenarioRevive PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
set_target_properties(test_GameScenarioRevive PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioRevive vemta-fixture-game-revive vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.Revive.Gles${api}
           COMMAND test_GameScenarioRevive --gtest_filter=ReviveScenario.PlaysOnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.Revive.Gles${api} PROPERTIES TIMEOUT 240)
endforeach()
add_test(NAME GameScenario.Revive.Repeat COMMAND test_GameScenarioRevive --gtest_filter=ReviveScenario.RepeatsByteForByte
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Revive.Repeat PROPERTIES TIMEOUT 240)
