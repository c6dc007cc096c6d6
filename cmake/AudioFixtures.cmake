# Audio written at build time into ${VEMTA_AUDIO_FIXTURE_DIR}: tones synthesised by vemta-tone,
# and MPEG encodings of some of them made by lame. The audio tests and the demo data read them.

set(VEMTA_AUDIO_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures/audio)
find_program(VEMTA_LAME lame)
set(vemta_audio_fixture_files "")

# vemta_audio_tone(<name> <hz> <seconds> <rate> <channels>): <name>.wav
function(vemta_audio_tone name hz seconds rate channels)
  set(output ${VEMTA_AUDIO_FIXTURE_DIR}/${name}.wav)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VEMTA_AUDIO_FIXTURE_DIR}
                     COMMAND vemta-tone ${output} ${hz} ${seconds} ${rate} ${channels}
                     DEPENDS vemta-tone
                     COMMENT "Synthesising ${name}.wav"
                     VERBATIM)
  set(vemta_audio_fixture_files ${vemta_audio_fixture_files} ${output} PARENT_SCOPE)
endfunction()

# vemta_audio_mpeg(<name>): <name>.mp3 from <name>.wav
function(vemta_audio_mpeg name)
  if(NOT VEMTA_LAME)
    message(WARNING "lame is missing (Tools/install-deps.sh installs it); the MPEG audio fixtures are not made")
    return()
  endif()
  set(input ${VEMTA_AUDIO_FIXTURE_DIR}/${name}.wav)
  set(output ${VEMTA_AUDIO_FIXTURE_DIR}/${name}.mp3)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${VEMTA_LAME} --quiet -V 2 ${input} ${output}
                     DEPENDS ${input}
                     COMMENT "Encoding ${name}.mp3"
                     VERBATIM)
  set(vemta_audio_fixture_files ${vemta_audio_fixture_files} ${output} PARENT_SCOPE)
endfunction()

vemta_audio_tone(tone-440-mono 440 1 44100 1)
vemta_audio_mpeg(tone-440-mono)
vemta_audio_tone(tone-330-stereo 330 0.5 22050 2)
vemta_audio_mpeg(tone-330-stereo)
vemta_audio_tone(demo-hum 220 2 22050 1)
vemta_audio_tone(tween-tone-3s 440 3 22050 1)
vemta_audio_tone(blip-600 600 0.05 44100 1)
vemta_audio_tone(blip-800 800 0.05 44100 1)
vemta_audio_mpeg(blip-800)
vemta_audio_tone(stream-300 300 0.5 44100 1)
vemta_audio_tone(tone-2500ms 500 2.5 22050 1)

add_custom_target(vemta-audio-fixtures ALL DEPENDS ${vemta_audio_fixture_files})
foreach(test_target test_Platform_AudioKit test_Runtime_Audio)
  if(TARGET ${test_target})
    add_dependencies(${test_target} vemta-audio-fixtures)
  endif()
endforeach()

# The audio level that tests play with the player, written twice: with a 512-frame DSP buffer and
# with the kit's default buffer.
set(vemta_audio_level_source ${CMAKE_SOURCE_DIR}/Runtime/Audio/Tests/Fixtures/AudioLevel)
set(vemta_audio_level_assemblies "")
if(TARGET managed_VemtaEngine_dll AND TARGET managed_Assembly-CSharp_dll)
  set(vemta_audio_level_assemblies ${VEMTA_MANAGED_OUTPUT_DIR}/VemtaEngine.dll ${VEMTA_MANAGED_OUTPUT_DIR}/Assembly-CSharp.dll)
endif()
foreach(VEMTA_AUDIO_LEVEL_DSP_BUFFER 512 0)
  set(descriptions ${CMAKE_BINARY_DIR}/fixtures/audio-level-${VEMTA_AUDIO_LEVEL_DSP_BUFFER})
  configure_file(${vemta_audio_level_source}/mainData.json.in ${descriptions}/mainData.json @ONLY)
  configure_file(${vemta_audio_level_source}/sharedassets0.assets.json ${descriptions}/sharedassets0.assets.json COPYONLY)
  configure_file("${vemta_audio_level_source}/vemta default resources.json"
                 "${descriptions}/vemta default resources.json" COPYONLY)
  vemta_add_data_folder(vemta-fixture-audio-level-${VEMTA_AUDIO_LEVEL_DSP_BUFFER} ${descriptions}
                        ${CMAKE_BINARY_DIR}/data/audio-level-${VEMTA_AUDIO_LEVEL_DSP_BUFFER}
                        ASSEMBLIES ${vemta_audio_level_assemblies}
                        ASSEMBLY_TARGETS managed_VemtaEngine_dll managed_Assembly-CSharp_dll)
  if(TARGET test_Runtime_Audio)
    add_dependencies(test_Runtime_Audio vemta-fixture-audio-level-${VEMTA_AUDIO_LEVEL_DSP_BUFFER} vemta-player)
  endif()
endforeach()
