# GameScenario.Shipped.{Solo,Duo}.LevelN: the shipped game (build/data/game) played from its title
# by one player and by two on each of its six levels, every run with the same plain input (sticks
# pushed all the way and turned round while the attack is held), headless at 512x384 on the fixed
# clock (Tests/GameScenarios/ShippedSoloDuoScenarioTests.cpp, inputs in Data/Tests/ShippedSoloDuo):
# levels 1 to 4 and 6 won, the survival level 5 ended by its rules. GameScenario.Shipped.Four.Level5:
# four players at a desk come to the survival level's end too. One ctest per run, so that they
# run side by side; each is one long run on one device.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

add_executable(test_GameScenarioShippedSoloDuo ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedSoloDuoScenarioTests.cpp)
target_link_libraries(test_GameScenarioShippedSoloDuo PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioShippedSoloDuo
                           PRIVATE VEMTA_SHIPPED_SOLO_DUO_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedSoloDuo")
set_target_properties(test_GameScenarioShippedSoloDuo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioShippedSoloDuo vemta-game-data vemta-player)
foreach(kind Solo Duo)
  foreach(level 1 2 3 4 5 6)
    add_test(NAME GameScenario.Shipped.${kind}.Level${level}
             COMMAND test_GameScenarioShippedSoloDuo --gtest_filter=Shipped${kind}.Level${level}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    # Long runs: started first, so that they do not finish last.
    set_tests_properties(GameScenario.Shipped.${kind}.Level${level} PROPERTIES TIMEOUT 1500 COST 300)
  endforeach()
endforeach()
add_test(NAME GameScenario.Shipped.Four.Level5 COMMAND test_GameScenarioShippedSoloDuo --gtest_filter=ShippedFour.Level5
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Shipped.Four.Level5 PROPERTIES TIMEOUT 1500 COST 300)
