# The shader language's scanner and parser, generated from their flex and bison sources at build
# time into the build folder and compiled into the shader-language library.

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

target_sources(External_shaderform_Library PRIVATE ${BISON_ShaderGrammar_OUTPUTS} ${FLEX_ShaderLexer_OUTPUTS})
target_include_directories(External_shaderform_Library PRIVATE ${VEMTA_SHADERFORM_GENERATED})
# Generated code: keep the project's warnings for our own sources only.
set_source_files_properties(${BISON_ShaderGrammar_OUTPUTS} ${FLEX_ShaderLexer_OUTPUTS}
                            PROPERTIES COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function;-Wno-unused-parameter")
