# GameScenario.FrontFrames: the game's own data with the debug atlases (build/data/game-debug)
# played from its first scene: the title and, after a tap, the main menu at 1024 x 768, and the
# main menu on a small older phone at 480 x 320. Played on each GL device, the frames read back
# and compared with the goldens in Data/Tests/GameFrontFrames and the two devices with each other;
# the repeat check plays each screen twice for the same log and the same screenshot files. A test
# takes about a minute on two cores shared with other tests.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-debug-data)
  return()
endif()

add_executable(test_GameScenarioFrontFrames ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/FrontFramesScenarioTests.cpp)
target_link_libraries(test_GameScenarioFrontFrames PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioFrontFrames
                           PRIVATE VEMTA_FRONT_FRAMES_FIXTURE="${CMAKE_SOURCE_DIR}/Data/Tests/GameFrontFrames")
set_target_properties(test_GameScenarioFrontFrames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioFrontFrames vemta-game-debug-data vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.FrontFrames.Gles${api}
           COMMAND test_GameScenarioFrontFrames --gtest_filter=FrontFramesScenario.MatchesTheGoldensOnDevice${api}*
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.FrontFrames.Gles${api} PROPERTIES TIMEOUT 300)
endforeach()
add_test(NAME GameScenario.FrontFrames.Repeat
         COMMAND test_GameScenarioFrontFrames --gtest_filter=FrontFramesScenario.RepeatsByteForByte
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.FrontFrames.Repeat PROPERTIES TIMEOUT 300)
