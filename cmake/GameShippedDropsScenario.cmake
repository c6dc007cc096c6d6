# GameScenario.Shipped.Drops and .Drops.Four: the shipped game (build/data/game, its own scenes,
# prefabs and enemies) played from its title, headless at 512x384 on the fixed clock, by the inputs
# under Data/Tests: the solo scenarios' plain play of Data/Tests/ShippedSoloDuo wins levels 3, 4 and
# 6 and its hurt player sees assist drops; four players at a desk win level 6 by the inputs of
# Data/Tests/ShippedDrops, each after leaving the choice screen a number of times to play another
# drop plan. Every uncommon and rare drop of each plan falls before the level is complete
# (Tests/GameScenarios/ShippedDropsScenarioTests.cpp). Each input is written by the make-inputs.py
# beside it.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

add_executable(test_GameScenarioShippedDrops ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedDropsScenarioTests.cpp)
target_link_libraries(test_GameScenarioShippedDrops PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioShippedDrops
                           PRIVATE VEMTA_SHIPPED_INPUTS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests")
set_target_properties(test_GameScenarioShippedDrops PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioShippedDrops vemta-game-data vemta-player)
add_test(NAME GameScenario.Shipped.Drops
         COMMAND test_GameScenarioShippedDrops --gtest_filter=ShippedDropsScenario.Drops
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Shipped.Drops PROPERTIES TIMEOUT 900 COST 150)
add_test(NAME GameScenario.Shipped.Drops.Four
         COMMAND test_GameScenarioShippedDrops --gtest_filter=ShippedDropsScenario.FourPlayers
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Shipped.Drops.Four PROPERTIES TIMEOUT 1500 COST 300)
