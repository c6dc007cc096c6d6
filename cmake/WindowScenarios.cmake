# WindowScenario.*: the player on the game's data in a real window on a virtual X server, driven by
# real X events (Tests/WindowScenarios/WindowScenarioTests.cpp): a held frame's capture against the
# headless frame on each GL device, the game played by mouse and keyboard from its title, and a
# window lost mid-game (destroyed from outside, or its X server ended). They skip only where Xvfb
# is not installed.

if(NOT TARGET vemta-player OR NOT TARGET vemta-game-data)
  return()
endif()

find_library(VEMTA_X11_LIBRARY X11)
if(NOT VEMTA_X11_LIBRARY)
  return()
endif()

add_executable(test_WindowScenarios ${CMAKE_SOURCE_DIR}/Tests/WindowScenarios/WindowScenarioTests.cpp
                                    ${CMAKE_SOURCE_DIR}/Tests/WindowScenarios/WindowManagerClose.cpp
                                    ${CMAKE_SOURCE_DIR}/Tests/WindowScenarios/SeatsInPlayWindowScenario.cpp)
target_link_libraries(test_WindowScenarios PRIVATE vemta_engine GTest::gtest GTest::gtest_main ${VEMTA_X11_LIBRARY})
target_compile_definitions(test_WindowScenarios PRIVATE
                           VEMTA_SHIPPED_LEVELS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedLevels")
set_target_properties(test_WindowScenarios PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_WindowScenarios vemta-game-data vemta-player)
foreach(api 1 2)
  add_test(NAME WindowScenario.Capture.Gles${api}
           COMMAND test_WindowScenarios --gtest_filter=Devices/WindowCaptureScenario.*/Gles${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endforeach()
add_test(NAME WindowScenario.Play COMMAND test_WindowScenarios --gtest_filter=WindowPlayScenario.*
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME WindowScenario.WindowLost COMMAND test_WindowScenarios --gtest_filter=Ends/WindowLostScenario.*
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
# make play's window: the title and the four seats inside the frame (headless, both devices), and
# two players' keys each walking the avatar of their own side (Tests/WindowScenarios/SeatsInPlayWindowScenario.cpp).
add_test(NAME WindowScenario.PlayWindowFrames COMMAND test_WindowScenarios --gtest_filter=PlayWindowFramesScenario.*
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME WindowScenario.KeyboardSeats COMMAND test_WindowScenarios --gtest_filter=KeyboardSeatsScenario.*
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(WindowScenario.Capture.Gles1 WindowScenario.Capture.Gles2 WindowScenario.Play
                     WindowScenario.WindowLost WindowScenario.PlayWindowFrames WindowScenario.KeyboardSeats
                     PROPERTIES TIMEOUT 600 SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
# Two plays of level 1 in a window, about two minutes each on two cores shared with other tests.
set_tests_properties(WindowScenario.WindowLost PROPERTIES TIMEOUT 1200)
