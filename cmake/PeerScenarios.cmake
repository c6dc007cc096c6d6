# GameScenario.NetworkExample (two players over loopback through the example's direct connect,
# level loader, spawner and input sender) and GameScenario.PeerPanels: the peer demo scene (the demo panel's two button columns, its listener
# and the plug-in's manager) played once on each GL device; the test reads the frames back and
# finds the buttons in the built-in skin where the panel puts them (Tests/GameScenarios).

if(NOT TARGET vemta-player OR NOT TARGET managed_VemtaGame_dll)
  return()
endif()

# The scene's descriptions beside the demo's built-in resources, which hold the GUI skin.
set(descriptions ${CMAKE_BINARY_DIR}/fixtures/peer-panels)
file(GLOB panel_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Tests/PeerPanels/*.json)
foreach(file ${panel_files} "${CMAKE_SOURCE_DIR}/Data/Demo/vemta default resources.json")
  get_filename_component(file_name "${file}" NAME)
  configure_file("${file}" "${descriptions}/${file_name}" COPYONLY)
endforeach()
file(GLOB builtin_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Demo/Builtin/*)
foreach(file ${builtin_files})
  get_filename_component(file_name "${file}" NAME)
  configure_file("${file}" "${descriptions}/Builtin/${file_name}" COPYONLY)
endforeach()
vemta_add_data_folder_with_assemblies(vemta-fixture-peer-panels ${descriptions} ${CMAKE_BINARY_DIR}/data/peer-panels
                                      VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll)

add_executable(test_GameScenarioPeerPanels ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/PeerPanelsScenarioTests.cpp)
target_link_libraries(test_GameScenarioPeerPanels PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioPeerPanels PRIVATE VEMTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
set_target_properties(test_GameScenarioPeerPanels PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioPeerPanels vemta-fixture-peer-panels vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.PeerPanels.Gles${api}
           COMMAND test_GameScenarioPeerPanels --gtest_filter=PeerPanelsScenario.DrawsOnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.PeerPanels.Gles${api} PROPERTIES TIMEOUT 120)
endforeach()

# The example's screens draw with the built-in skin too.
set(example_descriptions ${CMAKE_BINARY_DIR}/fixtures/network-example)
file(GLOB example_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/Tests/NetworkExample/*.json)
foreach(file ${example_files} "${CMAKE_SOURCE_DIR}/Data/Demo/vemta default resources.json")
  get_filename_component(file_name "${file}" NAME)
  configure_file("${file}" "${example_descriptions}/${file_name}" COPYONLY)
endforeach()
foreach(file ${builtin_files})
  get_filename_component(file_name "${file}" NAME)
  configure_file("${file}" "${example_descriptions}/Builtin/${file_name}" COPYONLY)
endforeach()
vemta_add_data_folder_with_assemblies(vemta-fixture-network-example ${example_descriptions}
                                      ${CMAKE_BINARY_DIR}/data/network-example
                                      VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll NetworkExampleScenario.dll)
add_executable(test_GameScenarioNetworkExample ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/NetworkExampleScenarioTests.cpp)
target_link_libraries(test_GameScenarioNetworkExample PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
target_compile_definitions(test_GameScenarioNetworkExample PRIVATE VEMTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
set_target_properties(test_GameScenarioNetworkExample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioNetworkExample vemta-fixture-network-example vemta-player)
add_test(NAME GameScenario.NetworkExample COMMAND test_GameScenarioNetworkExample WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(GameScenario.NetworkExample PROPERTIES TIMEOUT 120)
