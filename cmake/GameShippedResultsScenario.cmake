# GameScenario.Shipped.Results.{Won,Lost}: the shipped game (build/data/game) played from its title
# by the scripted touches of Data/Tests/ShippedResults/*.txt, headless at 512x384 on the fixed clock
# with fresh preferences, its sound written by the WAV sink and a frame read back every ten frames of
# play: level 1 won with the attack held to the end fires no shot behind the results, and the second
# after each result panel (won and lost) appears holds sound
# (Tests/GameScenarios/ShippedResultsScenarioTests.cpp). One ctest per scenario, so that they run
# side by side.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

add_executable(test_GameScenarioShippedResults ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedResultsScenarioTests.cpp)
target_link_libraries(test_GameScenarioShippedResults PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioShippedResults
                           PRIVATE VEMTA_SHIPPED_RESULTS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedResults")
set_target_properties(test_GameScenarioShippedResults PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioShippedResults vemta-game-data vemta-player)
foreach(scenario Won Lost)
  add_test(NAME GameScenario.Shipped.Results.${scenario}
           COMMAND test_GameScenarioShippedResults --gtest_filter=ShippedResultsScenario.${scenario}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.Shipped.Results.${scenario} PROPERTIES TIMEOUT 900)
endforeach()
