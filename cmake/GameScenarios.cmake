# Game scenarios: the player run on a small game scene with scripted input, its log checked.
# CTest names them GameScenario.<Name>[.Repeat].

# Two runs of a scenario are compared under one rule (Tests/GameScenarios/RepeatLog.h): by the
# scenario tests themselves, and through vemta-repeat-log by the player-run script.
add_executable(vemta-repeat-log ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/RepeatLogCompare.cpp)
target_link_libraries(vemta-repeat-log PRIVATE vemta_engine)
set_target_properties(vemta-repeat-log PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_executable(test_GameScenarioRepeatLog ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/RepeatLogTests.cpp)
target_link_libraries(test_GameScenarioRepeatLog PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
set_target_properties(test_GameScenarioRepeatLog PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioRepeatLog vemta-repeat-log)
add_test(NAME GameScenario.RepeatLog COMMAND test_GameScenarioRepeatLog)

# Player runs that several scenario tests need alike are played once (Tests/GameScenarios/SharedPlayerRun.h).
if(TARGET vemta-player)
  add_executable(test_GameScenarioSharedRun ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/SharedPlayerRunTests.cpp)
  target_link_libraries(test_GameScenarioSharedRun PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
  set_target_properties(test_GameScenarioSharedRun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_GameScenarioSharedRun vemta-player)
  add_test(NAME GameScenario.SharedRun COMMAND test_GameScenarioSharedRun)

  # The player-process harness the scenarios share (Platform/Shell/Tests/PlayerProcess.h).
  add_executable(test_GameScenarioHarness ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/PlayerHarnessTests.cpp)
  target_link_libraries(test_GameScenarioHarness PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
  set_target_properties(test_GameScenarioHarness PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_GameScenarioHarness vemta-player)
  add_test(NAME GameScenario.Harness COMMAND test_GameScenarioHarness)
endif()

# vemta_add_game_scenario(<Name> DATA <data folder> FRAMES <n> [OPTIONS <player option> ...]
#                         [EXPECT <text> ...] [REPEAT])
# With both EXPECT and REPEAT one test plays twice: the first play's log is checked for the texts and
# the second must repeat it (cheaper than a test for each, which plays three times).
function(vemta_add_game_scenario name)
  cmake_parse_arguments(ARG "REPEAT" "DATA;FRAMES" "OPTIONS;EXPECT" ${ARGN})
  string(JOIN "|" options ${ARG_OPTIONS})
  string(JOIN "|" expect ${ARG_EXPECT})
  set(test_name GameScenario.${name})
  math(EXPR player_limit "120 * ${VEMTA_SLOW_BUILD_FACTOR}")
  if(ARG_REPEAT)
    set(test_name ${test_name}.Repeat)
  endif()
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND} -DPLAYER=$<TARGET_FILE:vemta-player> -DDATA=${ARG_DATA} -DFRAMES=${ARG_FRAMES}
                   "-DOPTIONS=${options}" "-DEXPECT=${expect}" -DREPEAT=${ARG_REPEAT}
                   -DCOMPARE_LOGS=$<TARGET_FILE:vemta-repeat-log> -DNAME=${test_name}
                   -DPLAYER_LIMIT=${player_limit}
                   -P ${CMAKE_SOURCE_DIR}/cmake/RunGameScenario.cmake)
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 240)
endfunction()

if(TARGET vemta-player AND TARGET managed_GameRootScenario_dll)
  # The root behaviour on a scene of its own, with recording screens: each frame it polls the
  # touches, delivers the due events and updates the current screen.
  set(root_data ${CMAKE_BINARY_DIR}/data/game-root)
  set(root_fixture ${CMAKE_SOURCE_DIR}/Data/Tests/GameRoot)
  vemta_add_data_folder_with_assemblies(vemta-fixture-game-root ${root_fixture} ${root_data} VemtaEngine.dll
                                        VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll GameRootScenario.dll)

  # Frames count from 0, as in the input files. Screen A is entered from a script's update at
  # frame 2, after the root's: the next update only clears its entry, so it steps from frame 3 and
  # updates from frame 4; the post of frame 4 arrives in frame 5, before the screen's update; the
  # tap of frames 10, 11 reads began, ended; the switch of frame 19 steps and leaves A, releases
  # the unused assets, A's clip alone (the switch of frame 2 away from the menu screen that the
  # host entered at start-up released the others; the engine logs the count once the release has
  # run, before the next frame: one more than when B holds the clip too) and enters B, which
  # updates from frame 21.
  set(root_expect
      "platform 8, keyboard autorotation (portrait, upside down, left, right): False False False False"
      "A.Enter, holding HeldClip at frame 2"
      "A.Step at frame 3"
      "A.Update, touches: none at frame 4"
      "post with delay 0 at frame 4"
      "A.Step at frame 4"
      "event ping at frame 5"
      "A.Update, touches: none at frame 5"
      "A.Update, touches: none at frame 9"
      "A.Update, touches: 0 at frame 10"
      "A.Update, touches: 3 at frame 11"
      "A.Update, touches: none at frame 12"
      "A.Update, touches: none at frame 19"
      "A.Step at frame 19"
      "A.Leave at frame 19"
      "B.Enter, holding nothing at frame 19"
      "Unloading 1 unused Assets"
      "B.Step at frame 20"
      "B.Update, touches: none at frame 21")
  vemta_add_game_scenario(Root DATA ${root_data} FRAMES 24 OPTIONS --input ${root_fixture}/tap.txt EXPECT ${root_expect}
                          REPEAT)
  vemta_add_game_scenario(RootPlatform0 DATA ${root_data} FRAMES 24 OPTIONS --platform 0 --input ${root_fixture}/drag.txt
                          EXPECT "platform 0, keyboard autorotation (portrait, upside down, left, right): True True True True"
                                 "A.Update, touches: 0 at frame 10"
                                 "A.Update, touches: 2 at frame 11"
                                 "A.Update, touches: 1 at frame 12"
                                 "A.Update, touches: 3 at frame 13"
                                 "A.Update, touches: none at frame 14")
endif()

# The front end played from the game's root object, whose screen host enters the menu at start-up
# (Scripts/game/flow/host): the cold start, the title's caption and a tap through to the main menu,
# as a watcher in the scene (Scripts/game/flow/Tests/FrontScenario) logs them. Frames count from 0:
# the tap ends at frame 131, so the main menu is current from the first frame more than 0.5 s
# later, frame 162.
if(TARGET vemta-player AND TARGET managed_GameFrontScenario_dll AND EXISTS ${CMAKE_SOURCE_DIR}/Scripts/game/flow/host/ScreenHost.cs)
  set(front_data ${CMAKE_BINARY_DIR}/data/game-front-scenario)
  set(front_fixture ${CMAKE_SOURCE_DIR}/Data/Tests/GameFrontScenario)
  vemta_add_data_folder_with_assemblies(vemta-fixture-game-front-scenario ${front_fixture} ${front_data} VemtaEngine.dll
                                        VemtaGameFirstPass.dll VemtaGame.dll GameFrontScenario.dll)
  set(front_options --screen 1024x768 --input ${front_fixture}/tap.txt)
  set(front_expect
      "Screen host: pixel scale 1"
      "front: record keys none none none"
      "front: camera orthographic True size 384 at 0 0 -250"
      "front: current state TitleState"
      "front: banner at 0 320"
      "front: music MenuMusic playing True volume 0.6"
      "front: menu scene loaded True"
      "front: caption alpha 0 at frame 80"
      "front: caption alpha 1 at frame 110"
      "front: main menu current at frame 162"
      "front: cards at 0 500 1000 1500 2000 2500 3000"
      "front: locked levels 2 3 4 6 5"
      "front: selection sounds 1"
      "front: main menu requests 1")
  vemta_add_game_scenario(Front DATA ${front_data} FRAMES 250 OPTIONS ${front_options} EXPECT ${front_expect} REPEAT)
  # Two taps 0.2 s apart ask for the main menu twice; it is entered once, at the first's time.
  vemta_add_game_scenario(FrontTwoTaps DATA ${front_data} FRAMES 250
                          OPTIONS --screen 1024x768 --input ${front_fixture}/two-taps.txt
                          EXPECT "front: main menu current at frame 162" "front: main menu requests 1")
  # Each run starts from fresh preferences of its own: tests running side by side must not see
  # each other's unlocks.
  foreach(front_test Front.Repeat FrontTwoTaps)
    set_tests_properties(GameScenario.${front_test} PROPERTIES ENVIRONMENT
                         "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/preferences/game-scenario-${front_test}")
  endforeach()
endif()

# A seat's keyboard control where the game is not played by touch (platform 0), keys given as
# scripted input (Data/Tests/GameMatchKeyboard/keys.txt) and a scene script logging what the seat's
# control hears each frame (Scripts/game/flow/seats/Tests/KeyboardScenario).
if(TARGET vemta-player AND TARGET managed_GameMatchKeyboardScenario_dll)
  set(keyboard_data ${CMAKE_BINARY_DIR}/data/game-match-keyboard)
  set(keyboard_fixture ${CMAKE_SOURCE_DIR}/Data/Tests/GameMatchKeyboard)
  vemta_add_data_folder_with_assemblies(vemta-fixture-game-match-keyboard ${keyboard_fixture} ${keyboard_data}
                                        VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                        GameMatchKeyboardScenario.dll)
  set(keyboard_options --platform 0 --input ${keyboard_fixture}/keys.txt)
  # The log counts frames from 1 where the input file counts them from 0. With nothing held the
  # control hears EndAttack and StopMove each frame; Space held keeps EndAttack away; up and right
  # held add into one Move (1, 1) and their release stops; U twice turns markers, sprite camera
  # and match display off and on again; I, O and P set both seated players' levels once released.
  set(keyboard_expect
      "keyboard: frame 10 heard EndAttack StopMove"
      "Keyboard attack down"
      "keyboard: frame 11 heard BeginAttack"
      "keyboard: frame 12 heard StopMove"
      "Keyboard attack up"
      "keyboard: frame 13 heard EndAttack StopMove EndAttack"
      "keyboard: frame 15 heard EndAttack Move(1, 1)"
      "keyboard: frame 16 heard EndAttack StopMove Move(1, 1)"
      "keyboard: frame 17 heard EndAttack StopMove StopMove"
      "keyboard: frame 19 shown False markers False camera False display False"
      "keyboard: frame 21 shown True markers True camera True display True"
      "keyboard: frame 24 levels 0 0"
      "keyboard: frame 26 levels 1 1"
      "keyboard: frame 28 levels 2 2"
      "keyboard: frame 29 heard EndAttack StopMove")
  vemta_add_game_scenario(MatchKeyboard DATA ${keyboard_data} FRAMES 32 OPTIONS ${keyboard_options}
                          EXPECT ${keyboard_expect} REPEAT)
endif()

# GameScenario.Shipped.KeyboardSeats.{Three,Four}: the shipped game (build/data/game) played from its
# title by three and by four players at one keyboard (a desktop player, platform 2), headless at
# 512x384 on the fixed clock, with the scripted touches and keys of
# Data/Tests/ShippedKeyboardSeats/*.txt: each seat's keys walk its own avatar and no other, and the
# right arrow walks them all, as frames read back show (Tests/GameScenarios/ShippedKeyboardSeatsScenarioTests.cpp).
# One short run each. The game data's target comes from cmake/GameContent.cmake, included after this file.
if(TARGET vemta-player)
  add_executable(test_GameScenarioShippedKeyboardSeats
                 ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/ShippedKeyboardSeatsScenarioTests.cpp)
  target_link_libraries(test_GameScenarioShippedKeyboardSeats PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_GameScenarioShippedKeyboardSeats
                             PRIVATE VEMTA_SHIPPED_KEYBOARD_SEATS_FOLDER="${CMAKE_SOURCE_DIR}/Data/Tests/ShippedKeyboardSeats")
  set_target_properties(test_GameScenarioShippedKeyboardSeats PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                                         ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(test_GameScenarioShippedKeyboardSeats vemta-game-data vemta-player)
  foreach(players Three Four)
    add_test(NAME GameScenario.Shipped.KeyboardSeats.${players}
             COMMAND test_GameScenarioShippedKeyboardSeats --gtest_filter=ShippedKeyboardSeats.${players}Players
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(GameScenario.Shipped.KeyboardSeats.${players} PROPERTIES TIMEOUT 600)
  endforeach()
endif()
include(cmake/GameSoftwareRasterizerScenario.cmake)
