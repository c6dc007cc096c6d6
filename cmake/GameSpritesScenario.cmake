# GameScenario.Sprites: the player runs a fixture scene whose behaviour (SpritesScenario in the
# game-core test assembly) draws sprites and a text through the game's sprite batches, once on
# each GL device; the test reads the frames back and checks the colours at the sprites' centres.

if(NOT TARGET vemta-player OR NOT TARGET managed_GameCoreTests_dll)
  return()
endif()

# The atlas: four flat 8 × 8 quadrants of a 16 × 16 RGBA texture, written as the texture's bytes,
# bottom row first: red top-left, green top-right, blue bottom-left, white bottom-right. Channels
# are full or empty, so that their products with full or empty vertex colours survive the
# player's 16-bit surface exactly.
set(atlas_bytes "")
foreach(row RANGE 15)
  foreach(column RANGE 15)
    if(row GREATER_EQUAL 8 AND column LESS 8)
      list(APPEND atlas_bytes 255 0 0 255)
    elseif(row GREATER_EQUAL 8)
      list(APPEND atlas_bytes 0 255 0 255)
    elseif(column LESS 8)
      list(APPEND atlas_bytes 0 0 255 255)
    else()
      list(APPEND atlas_bytes 255 255 255 255)
    endif()
  endforeach()
endforeach()
string(JOIN ", " SCENARIO_ATLAS_BYTES ${atlas_bytes})

set(descriptions ${CMAKE_BINARY_DIR}/fixtures/game-sprites)
configure_file(${CMAKE_SOURCE_DIR}/Data/Tests/GameSprites/mainData.json.in ${descriptions}/mainData.json @ONLY)
foreach(file ${CMAKE_SOURCE_DIR}/Data/Tests/GameCore/sharedassets0.assets.json
             "${CMAKE_SOURCE_DIR}/Data/Tests/GameCore/vemta default resources.json"
             ${CMAKE_SOURCE_DIR}/Data/Tests/GameCore/Sprites.shader)
  get_filename_component(file_name "${file}" NAME)
  configure_file("${file}" "${descriptions}/${file_name}" COPYONLY)
endforeach()

vemta_add_data_folder_with_assemblies(vemta-fixture-game-sprites ${descriptions} ${CMAKE_BINARY_DIR}/data/game-sprites
                                      VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll VemtaTestRunner.dll
                                      GameCoreTests.dll)

add_executable(test_GameScenarioSprites ${CMAKE_SOURCE_DIR}/Tests/GameScenarios/SpritesScenarioTests.cpp)
target_link_libraries(test_GameScenarioSprites PRIVATE vemta_engine GTest::gtest GTest::gtest_main)
set_target_properties(test_GameScenarioSprites PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_GameScenarioSprites vemta-fixture-game-sprites vemta-player)
foreach(api 1 2)
  add_test(NAME GameScenario.Sprites.Gles${api}
           COMMAND test_GameScenarioSprites --gtest_filter=SpritesScenario.DrawsOnDevice${api}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(GameScenario.Sprites.Gles${api} PROPERTIES TIMEOUT 120)
endforeach()
