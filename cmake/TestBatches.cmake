# Most of a test object's compile time goes into parsing the engine's headers and GoogleTest again
# for every file. Each test executable (test_*) compiles its files in batches, one translation unit
# per batch, which parses them once per batch. Files that cannot share a unit with the others of
# their executable (names of their own that clash with another file's, which the batch's compile
# reports as a redefinition or an ambiguity) are listed below and compiled alone: a new test file
# whose batch fails to compile goes on the list, or renames its helpers.
option(VEMTA_BATCH_TESTS "Compile each test executable's files in batches" ON)
set(VEMTA_TEST_BATCH_SIZE 8)
set(VEMTA_TEST_FILES_ALONE
    Runtime/Animation/Tests/AnimationBlendingTests.cpp
    Runtime/Animation/Tests/AnimationCurveTests.cpp
    Runtime/Animation/Tests/AnimationStateTests.cpp
    Runtime/Camera/Tests/MeshDrawingTests.cpp
    Runtime/Camera/Tests/SceneVisibilityTests.cpp
    Runtime/Export/Generated/Tests/InputAudioBindingTests.cpp
    Runtime/Export/Generated/Tests/ScriptApiTests.cpp
    Runtime/GfxDevice/Tests/ClearedDepthTests.cpp
    Runtime/GUI/Tests/GUIPixelTests.cpp
    Runtime/GUI/Tests/TextMeshGeneratorTests.cpp
    Runtime/Graphics/Tests/TextureTests.cpp
    Runtime/Math/Tests/TransformVerticesTests.cpp
    Runtime/Misc/Tests/RecordingClasses.cpp
    Runtime/Network/Kit/Tests/HandshakeTests.cpp
    Runtime/Network/Kit/Tests/KitTrafficTests.cpp
    Runtime/Network/Kit/Tests/MalformedDatagramTests.cpp
    Runtime/Network/Kit/Tests/PluginTests.cpp
    Runtime/Network/Kit/Tests/ReliabilityLayerTests.cpp
    Runtime/Serialize/Tests/BlockCacheTests.cpp
    Runtime/Serialize/Tests/CacheBlockReaderWriterTests.cpp
    Runtime/Serialize/Tests/ThreadLoadedObjectsTests.cpp
    Tools/GameContent/Tests/SoundSynthesiserTests.cpp)

function(vemta_batch_test_sources)
  if(NOT VEMTA_BATCH_TESTS)
    return()
  endif()
  foreach(file IN LISTS VEMTA_TEST_FILES_ALONE)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^test_" AND type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VEMTA_TEST_BATCH_SIZE})
      # A fixture in a file's anonymous namespace is fine; GCC only warns because the batch's unit
      # includes that file.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  endforeach()
endfunction()
