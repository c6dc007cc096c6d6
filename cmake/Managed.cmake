# Managed assemblies: every .cs file of a folder compiled with mcs into ${CMAKE_BINARY_DIR}/Managed/,
# with debug symbols (.mdb) so that script exceptions carry file and line.

find_program(VEMTA_MCS mcs)
set(VEMTA_MANAGED_OUTPUT_DIR ${CMAKE_BINARY_DIR}/Managed)
add_custom_target(vemta_managed ALL)

# vemta_add_managed_assembly(<Name.dll> <folder below the source root>
#                            [REFERENCES <Other.dll> ...] [NOWARN <code> ...])
# References name assemblies made by this function (or system ones such as System.Core.dll).
function(vemta_add_managed_assembly name folder)
  cmake_parse_arguments(ARG "" "" "REFERENCES;NOWARN" ${ARGN})
  if(NOT VEMTA_MCS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cs)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "." "_" target "managed_${name}")
  set(output ${VEMTA_MANAGED_OUTPUT_DIR}/${name})
  set(flags -debug -target:library -unsafe -nologo "-out:${output}")
  set(depends ${sources})
  foreach(ref ${ARG_REFERENCES})
    if(NOT ref MATCHES "^System|^mscorlib")
      list(APPEND flags "-r:${VEMTA_MANAGED_OUTPUT_DIR}/${ref}")
      list(APPEND depends ${VEMTA_MANAGED_OUTPUT_DIR}/${ref})
    else()
      list(APPEND flags "-r:${ref}")
    endif()
  endforeach()
  if(ARG_NOWARN)
    string(REPLACE ";" "," nowarn "${ARG_NOWARN}")
    list(APPEND flags "-nowarn:${nowarn}")
  endif()
  add_custom_command(OUTPUT ${output} ${output}.mdb
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VEMTA_MANAGED_OUTPUT_DIR}
                     COMMAND ${VEMTA_MCS} ${flags} ${sources}
                     DEPENDS ${depends}
                     COMMENT "Compiling managed assembly ${name}"
                     VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  add_dependencies(vemta_managed ${target})
endfunction()

# The engine API, then the scripts the tests run (entry 2 of the assembly list).
vemta_add_managed_assembly(VemtaEngine.dll Managed/VemtaEngine NOWARN 0169 0414 0649)
vemta_add_managed_assembly(Assembly-CSharp.dll Managed/TestScripts REFERENCES VemtaEngine.dll NOWARN 0169 0414 0649)
# An engine assembly whose wrapper layout is wrong on purpose, for the layout check's test.
vemta_add_managed_assembly(BrokenLayout.dll Managed/TestFixtures/BrokenLayout NOWARN 0169 0414 0649)
