# The shader language's scanner and parser, generated from their flex and bison sources at build
# time into the build folder. With property names, keywords, tags, channel names and the error
# list they form the language library, which builds and is tested on its own: it includes nothing
# from Runtime and reaches the engine only through the host interface it declares
# (ShaderFormHost.h). The rest of the folder (sheets, passes, states) builds on it and reaches the
# engine through the same host; only the per-draw device calls and the serialization include the
# engine.

# Header-only types that the engine and the library share (maths types, device constants, the
# intrusive list, ASCII case helpers). The engine's old headers forward to them.
add_library(vemta_core_types INTERFACE)
target_include_directories(vemta_core_types INTERFACE ${CMAKE_SOURCE_DIR})

find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3.0 REQUIRED)

set(VEMTA_SHADERFORM_SOURCE ${CMAKE_SOURCE_DIR}/External/shaderform/Library)
set(VEMTA_SHADERFORM_GENERATED ${CMAKE_BINARY_DIR}/generated/shaderform)
file(MAKE_DIRECTORY ${VEMTA_SHADERFORM_GENERATED})

bison_target(ShaderGrammar ${VEMTA_SHADERFORM_SOURCE}/ShaderGrammar.y ${VEMTA_SHADERFORM_GENERATED}/ShaderGrammar.cpp
             DEFINES_FILE ${VEMTA_SHADERFORM_GENERATED}/ShaderGrammar.hpp
             COMPILE_FLAGS "-Wall -Wno-yacc")
flex_target(ShaderLexer ${VEMTA_SHADERFORM_SOURCE}/ShaderLexer.l ${VEMTA_SHADERFORM_GENERATED}/ShaderLexer.cpp)
add_flex_bison_dependency(ShaderLexer ShaderGrammar)

set(VEMTA_SHADER_LANGUAGE_SOURCES
    ChannelAssigns.cpp FastPropertyName.cpp ShaderErrors.cpp ShaderFormHost.cpp ShaderKeywords.cpp ShaderTags.cpp)
list(TRANSFORM VEMTA_SHADER_LANGUAGE_SOURCES PREPEND ${VEMTA_SHADERFORM_SOURCE}/)

add_library(shaderform_language STATIC ${VEMTA_SHADER_LANGUAGE_SOURCES}
            ${BISON_ShaderGrammar_OUTPUTS} ${FLEX_ShaderLexer_OUTPUTS})
target_include_directories(shaderform_language PUBLIC ${CMAKE_SOURCE_DIR} PRIVATE ${VEMTA_SHADERFORM_GENERATED})
# The engine's warnings and source-relative file names, without what the engine links.
get_target_property(vemta_common_options vemta_common INTERFACE_COMPILE_OPTIONS)
target_compile_options(shaderform_language PRIVATE ${vemta_common_options})
target_link_libraries(shaderform_language PUBLIC vemta_core_types Threads::Threads)
# Generated code: keep the project's warnings for our own sources only.
set_source_files_properties(${BISON_ShaderGrammar_OUTPUTS} ${FLEX_ShaderLexer_OUTPUTS}
                            PROPERTIES COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function;-Wno-unused-parameter")

# The library's core (sheets, texture environments, passes, states, subshaders, shaders, the
# back end) builds on the language and, like it, includes nothing from Runtime: programs, combiners,
# state objects, built-in values, textures and shader lookups reach the engine through the host.
set(VEMTA_SHADERFORM_CORE_SOURCES
    IntShader.cpp Pass.cpp ProgramVariants.cpp PropertySheet.cpp ShaderBackEnd.cpp ShaderFormModule.cpp
    ShaderState.cpp SubShader.cpp TexEnv.cpp)
list(TRANSFORM VEMTA_SHADERFORM_CORE_SOURCES PREPEND ${VEMTA_SHADERFORM_SOURCE}/)
add_library(shaderform_core STATIC ${VEMTA_SHADERFORM_CORE_SOURCES})
target_compile_options(shaderform_core PRIVATE ${vemta_common_options})
target_link_libraries(shaderform_core PUBLIC shaderform_language)

# The folder's own library is the runtime half: the per-draw device calls of passes (kept direct,
# they run for every draw) and the sheet's serialization and object references.
get_target_property(shaderform_sources External_shaderform_Library SOURCES)
list(REMOVE_ITEM shaderform_sources ${VEMTA_SHADER_LANGUAGE_SOURCES} ${VEMTA_SHADERFORM_CORE_SOURCES})
set_property(TARGET External_shaderform_Library PROPERTY SOURCES ${shaderform_sources})
target_link_libraries(External_shaderform_Library PUBLIC shaderform_core)

# The engine's side of the host installs itself while the program starts, so that everything
# linking the engine (player, tests, benchmarks) runs the library on the graphics device without a
# set-up call of its own; as an interface source its object file is always linked.
set(VEMTA_SHADER_ENGINE_HOST ${CMAKE_SOURCE_DIR}/Runtime/Shaders/ShaderLanguageHost.cpp)
get_target_property(shaders_sources Runtime_Shaders SOURCES)
list(REMOVE_ITEM shaders_sources ${VEMTA_SHADER_ENGINE_HOST})
set_property(TARGET Runtime_Shaders PROPERTY SOURCES ${shaders_sources})
add_library(shaderform_engine_host OBJECT ${VEMTA_SHADER_ENGINE_HOST})
target_link_libraries(shaderform_engine_host PRIVATE vemta_common shaderform_language)
target_sources(vemta_engine INTERFACE $<TARGET_OBJECTS:shaderform_engine_host>)

# The language's tests link the language alone (with a recording host), which proves it needs
# nothing else.
file(GLOB shader_language_tests CONFIGURE_DEPENDS ${VEMTA_SHADERFORM_SOURCE}/Tests/Language/*.cpp)
add_executable(test_shaderform_language ${shader_language_tests})
target_link_libraries(test_shaderform_language PRIVATE shaderform_language GTest::gtest GTest::gtest_main)
target_compile_definitions(test_shaderform_language PRIVATE VEMTA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
set_target_properties(test_shaderform_language PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(test_shaderform_language DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                     PROPERTIES ENVIRONMENT "VEMTA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT ${VEMTA_TEST_CASE_LIMIT})

# The core's tests link the core and the language alone, with hosts of their own.
file(GLOB shaderform_core_tests CONFIGURE_DEPENDS ${VEMTA_SHADERFORM_SOURCE}/Tests/Core/*.cpp)
add_executable(test_shaderform_core ${shaderform_core_tests})
target_link_libraries(test_shaderform_core PRIVATE shaderform_core GTest::gtest GTest::gtest_main)
set_target_properties(test_shaderform_core PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(test_shaderform_core DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES TIMEOUT ${VEMTA_TEST_CASE_LIMIT})
