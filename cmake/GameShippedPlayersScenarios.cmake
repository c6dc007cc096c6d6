# GameScenario.Shipped.{Lose,Revive,Guns,Survival,LevelMissing}: the shipped game (build/data/game,
# its own scenes and prefabs) played from its title by the scripted touches of
# Data/Tests/ShippedPlayers/*.txt, headless at 512x384 on the fixed clock with fresh preferences
# (level 2 unlocked for Revive): a lost match with its results, retry and leave; a knocked-out
# player revived by a team-mate on level 2; each avatar's gun killing enemies; the survival level's
# first three waves stored as the best at each end and the best shown on its card; and a level
# whose file is missing or cut short showing the match's notice at once
# (Tests/GameScenarios/ShippedPlayersScenarioTests.cpp). The log is the proof, so each scenario is
# small runs on one device (Survival also on the second, for its card's golden); Lose runs twice
# for the repeat check.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

add_executable(test_GameScenarioShippedPlayers ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedPlayersScenarioTests.cpp)
target_link_libraries(test_GameScenarioShippedPlayers PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioShippedPlayers
                           PRIVATE VEMTA_SHIPPED_PLAYERS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedPlayers")
set_target_properties(test_GameScenarioShippedPlayers PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioShippedPlayers vemta-game-data vemta-player)
foreach(scenario Lose Revive Guns Survival LevelMissing InjectedError)
  add_test(NAME GameScenario.Shipped.${scenario}
           COMMAND test_GameScenarioShippedPlayers --gtest_filter=ShippedPlayersScenario.${scenario}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.Shipped.${scenario} PROPERTIES TIMEOUT 1200)
endforeach()
# Four runs one after the other: about seven minutes on two cores shared with other tests.
set_tests_properties(GameScenario.Shipped.Guns PROPERTIES TIMEOUT 1800)
