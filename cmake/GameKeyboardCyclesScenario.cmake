# GameScenario.KeyboardCycles: the game's debug data played where the game is not played by touch
# (platform 0), scripted touches standing for the mouse and keys for the keyboard
# (Data/Tests/KeyboardCycles/cycles.txt): three times from the main menu into a four-player match,
# the paused menu opened and dismissed, and back to the main menu; on each GL device, and twice
# for the repeat check (Tests/GameScenarios/KeyboardCyclesScenarioTests.cpp). The data is written
# with a watcher in the start scene's place (Scripts/game/flow/seats/Tests/CyclesWatcher): it starts
# the game as that scene does and logs the counts a match could leak at every main menu.

if(NOT TARGET vemta-player OR NOT VEMTA_MCS)
  return()
endif()

vemta_add_managed_assembly(GameKeyboardCyclesWatcher.dll Scripts/game/flow/seats/Tests/CyclesWatcher
                           REFERENCES VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll)
set(cycles_data ${CMAKE_BINARY_DIR}/data/game-keyboard-cycles)
vemta_add_game_data_with_tests(vemta-fixture-game-keyboard-cycles ${cycles_data} DEBUG VemtaEngine.dll
                               VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll GameKeyboardCyclesWatcher.dll)

add_executable(test_GameScenarioKeyboardCycles ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/KeyboardCyclesScenarioTests.cpp)
target_link_libraries(test_GameScenarioKeyboardCycles PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioKeyboardCycles
                           PRIVATE VEMTA_KEYBOARD_CYCLES_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/KeyboardCycles"
                                   VEMTA_KEYBOARD_CYCLES_DATA="${cycles_data}")
set_target_properties(test_GameScenarioKeyboardCycles PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioKeyboardCycles vemta-fixture-game-keyboard-cycles vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.KeyboardCycles.Gles${api}
           COMMAND test_GameScenarioKeyboardCycles --gtest_filter=KeyboardCyclesScenario.CyclesOnDevice${api}*
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
add_test(NAME GameScenario.KeyboardCycles.Repeat COMMAND test_GameScenarioKeyboardCycles
         --gtest_filter=KeyboardCyclesScenario.RepeatsByteForByte WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
# A run takes over seven minutes on two cores shared with other tests; the device 2 test and the
# repeat check each wait for the run another test plays, then play a second.
set_tests_properties(GameScenario.KeyboardCycles.Gles1 PROPERTIES TIMEOUT 900)
set_tests_properties(GameScenario.KeyboardCycles.Gles2 GameScenario.KeyboardCycles.Repeat PROPERTIES TIMEOUT 1800)
# The longest tests start first on a fresh build folder (ctest has no times of its own yet), so
# that none of them is left to run alone at the end on a machine of few cores.
set_tests_properties(GameScenario.KeyboardCycles.Gles1 GameScenario.KeyboardCycles.Gles2
                     GameScenario.KeyboardCycles.Repeat PROPERTIES COST 300)
