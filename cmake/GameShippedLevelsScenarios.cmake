# GameScenario.Shipped.{Campaign,Idle}.LevelN: the shipped game (build/data/game, its own scenes,
# prefabs and enemies) played from its title by the scripted touches of
# Data/Tests/ShippedLevels/*.txt, headless at 512x384 on the fixed clock, each run with preferences
# unlocking the levels before it: one player wins a level, and a player who stands still is hunted
# down on every level and gets the match's results (Tests/GameScenarios/ShippedLevelsScenarioTests.cpp).
# One ctest per level and kind, so that they run side by side; the log is the proof, so each is one
# run on one device with a frame budget of its own.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

add_executable(test_GameScenarioShippedLevels ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedLevelsScenarioTests.cpp)
target_link_libraries(test_GameScenarioShippedLevels PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioShippedLevels
                           PRIVATE VEMTA_SHIPPED_LEVELS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedLevels")
set_target_properties(test_GameScenarioShippedLevels PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioShippedLevels vemta-game-data vemta-player)
# The campaign's inputs win levels 1, 2, 3, 4 and 6 (the boss beaten) and play the survival level 5
# to its end.
set(campaign_levels 1 2 3 4 5 6)
set(idle_levels 1 2 3 4 5 6)
foreach(kind Campaign Idle)
  string(TOLOWER ${kind} lower)
  foreach(level ${${lower}_levels})
    add_test(NAME GameScenario.Shipped.${kind}.Level${level}
             COMMAND test_GameScenarioShippedLevels --gtest_filter=ShippedLevels${kind}.Level${level}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(GameScenario.Shipped.${kind}.Level${level} PROPERTIES TIMEOUT 900)
  endforeach()
endforeach()
