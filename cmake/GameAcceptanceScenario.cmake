# GameScenario.Acceptance: the game's debug data played from its title by scripted touches
# (Data/Tests/Acceptance/full-run.txt) through the menu, level 1's loading, choice and seating,
# start and countdown into play, the won level's results and back to the menu, then level 2 with
# two players on the side seats, the match menu opened and closed, its won results and back to
# the menu, on each GL device against the goldens beside the input, and twice for the repeat check
# (Tests/GameScenarios/AcceptanceScenarioTests.cpp). GameScenario.Acceptance.Trace plays the input
# on a copy of the data written with a trace in the start scene's place
# (Scripts/game/flow/match/Tests/AcceptanceTrace): it starts the game as that scene does and logs,
# with their frames, the events the host, the screens and their states hear and the match flow's
# state changes, which with the usage-event lines must equal Data/Tests/Acceptance/expected-trace.txt.
# The runs are shared (Tests/GameScenarios/SharedPlayerRun.h): each device's run is played once for
# the tests that need it, the repeat check plays one more, the trace its own, four plays in all.
# One run of the player takes about 3 minutes on a loaded machine, over 10 on two cores shared with
# other tests: the tests that play twice, or wait for a run another test is playing, get twice the
# time.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-debug-data OR NOT VEMTA_MCS)
  return()
endif()

vemta_add_managed_assembly(GameAcceptanceTrace.dll Scripts/game/flow/match/Tests/AcceptanceTrace
                           SOURCES ${CMAKE_SOURCE_DIR}/Scripts/game/flow/seats/Tests/CyclesWatcher/StartSceneObjects.cs
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
set(acceptance_data ${CMAKE_BINARY_DIR}/data/game-acceptance)
vemta_add_game_data_with_tests(vemta-fixture-game-acceptance ${acceptance_data} DEBUG VemtaEngine.dll
                               VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll GameAcceptanceTrace.dll)

add_executable(test_GameScenarioAcceptance ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/AcceptanceScenarioTests.cpp)
target_link_libraries(test_GameScenarioAcceptance PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioAcceptance
                           PRIVATE VEMTA_ACCEPTANCE_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/Acceptance"
                                   VEMTA_ACCEPTANCE_TRACE_DATA="${acceptance_data}")
set_target_properties(test_GameScenarioAcceptance PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioAcceptance vemta-game-debug-data vemta-fixture-game-acceptance vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.Acceptance.Gles${api}
           COMMAND test_GameScenarioAcceptance --gtest_filter=AcceptanceScenario.PlaysOnDevice${api}*
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
set_tests_properties(GameScenario.Acceptance.Gles1 PROPERTIES TIMEOUT 1800)
set_tests_properties(GameScenario.Acceptance.Gles2 PROPERTIES TIMEOUT 3300)
add_test(NAME GameScenario.Acceptance.Repeat COMMAND test_GameScenarioAcceptance
         --gtest_filter=AcceptanceScenario.RepeatsByteForByte WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Acceptance.Repeat PROPERTIES TIMEOUT 3300)
add_test(NAME GameScenario.Acceptance.Trace COMMAND test_GameScenarioAcceptance
         --gtest_filter=AcceptanceScenario.TracesTheRun WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.Acceptance.Trace PROPERTIES TIMEOUT 1800)
# The longest tests after the keyboard cycles: the device test and the repeat check play two runs.
set_tests_properties(GameScenario.Acceptance.Gles2 GameScenario.Acceptance.Repeat PROPERTIES COST 280)
set_tests_properties(GameScenario.Acceptance.Gles1 GameScenario.Acceptance.Trace PROPERTIES COST 200)
