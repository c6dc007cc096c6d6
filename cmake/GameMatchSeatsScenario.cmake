# GameScenario.MatchSeats: the match screen entered through its host on the game's data with the
# debug atlases, four players seated in the corners, their controls armed
# (Scripts/game/flow/seats/Tests/SeatsScenario). Played once on each GL device, the frames read
# back and compared with the goldens in Data/Tests/GameMatchSeats; the repeat check plays the first
# device's run once more beside it.

if(NOT TARGET vemta-player OR NOT TARGET managed_GameMatchSeatsScenario_dll)
  return()
endif()

set(seats_data ${CMAKE_BINARY_DIR}/data/game-match-seats)
vemta_add_game_data_with_tests(vemta-fixture-game-match-seats ${seats_data} DEBUG VemtaEngine.dll VemtaGameFirstPass.dll
                               VemtaGame.dll VemtaTestRunner.dll GameMatchSeatsScenario.dll)

add_executable(test_GameScenarioMatchSeats ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/MatchSeatsScenarioTests.cpp)
target_link_libraries(test_GameScenarioMatchSeats PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioMatchSeats
                           PRIVATE VEMTA_MATCH_SEATS_GOLDENS="${CMAKE_SOURCE_DIR}/Data/Tests/GameMatchSeats")
set_target_properties(test_GameScenarioMatchSeats PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioMatchSeats vemta-fixture-game-match-seats vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.MatchSeats.Gles${api}
           COMMAND test_GameScenarioMatchSeats --gtest_filter=MatchSeatsScenario.MatchesTheGoldenOnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.MatchSeats.Gles${api} PROPERTIES TIMEOUT 120)
endforeach()
add_test(NAME GameScenario.MatchSeats.Repeat
         COMMAND test_GameScenarioMatchSeats --gtest_filter=MatchSeatsScenario.RepeatsByteForByte
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.MatchSeats.Repeat PROPERTIES TIMEOUT 120)
