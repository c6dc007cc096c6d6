# GameScenario.Shipped.Drops: the shipped game (build/data/game, its own scenes, prefabs and enemies)
# played from its title by the solo scenarios' plain play of Data/Tests/ShippedSoloDuo (written by
# make-inputs.py beside them), headless at 512x384 on the fixed clock: one player wins levels 3, 4
# and 6, every uncommon and rare drop of each level's plan falls before the level is complete, and
# the hurt player sees assist drops (Tests/GameScenarios/ShippedDropsScenarioTests.cpp).

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

add_executable(test_GameScenarioShippedDrops ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedDropsScenarioTests.cpp)
target_link_libraries(test_GameScenarioShippedDrops PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioShippedDrops
                           PRIVATE VEMTA_SHIPPED_DROPS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedSoloDuo")
set_target_properties(test_GameScenarioShippedDrops PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioShippedDrops vemta-game-data vemta-player)
add_test(NAME GameScenario.Shipped.Drops
         COMMAND test_GameScenarioShippedDrops --gtest_filter=ShippedDropsScenario.Drops
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Shipped.Drops PROPERTIES TIMEOUT 900)
