# GameScenario.Acceptance: the game's debug data played from its title by scripted touches
# (Data/Tests/Acceptance/full-run.txt) through the menu, level 1's loading, choice and seating,
# start and countdown into play, the won level's results and back to the menu, on each GL device
# against the goldens beside the input, and twice for the repeat check
# (Tests/GameScenarios/AcceptanceScenarioTests.cpp).

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-debug-data)
  return()
endif()

add_executable(test_GameScenarioAcceptance ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/AcceptanceScenarioTests.cpp)
target_link_libraries(test_GameScenarioAcceptance PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioAcceptance
                           PRIVATE VEMTA_ACCEPTANCE_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/Acceptance")
set_target_properties(test_GameScenarioAcceptance PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioAcceptance vemta-game-debug-data vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.Acceptance.Gles${api}
           COMMAND test_GameScenarioAcceptance --gtest_filter=AcceptanceScenario.PlaysOnDevice${api}*
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.Acceptance.Gles${api} PROPERTIES TIMEOUT 420)
endforeach()
add_test(NAME GameScenario.Acceptance.Repeat COMMAND test_GameScenarioAcceptance
         --gtest_filter=AcceptanceScenario.RepeatsByteForByte WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Acceptance.Repeat PROPERTIES TIMEOUT 420)
