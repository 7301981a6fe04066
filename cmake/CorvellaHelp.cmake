# Compiled HTML help files, built from a help project (a folder with NAME.hhp, its pages and its
# table of contents) with chmcmd.
#
#   corvella_compile_help(PROJECT <folder> NAME <name> OUTPUT <file.chm> [WORK <folder>])
#
# adds the custom command that writes OUTPUT (NAME.hhp must name NAME.chm as its compiled file);
# a target that needs the file lists OUTPUT among its DEPENDS. chmcmd writes beside its project,
# so it works on a copy of the project in WORK (by default a folder of the current build
# folder). chmcmd is needed only by builds that compile help.
function(corvella_compile_help)
  find_program(CHMCMD chmcmd REQUIRED)
  cmake_parse_arguments(ARG "" "PROJECT;NAME;OUTPUT;WORK" "" ${ARGN})
  foreach(argument PROJECT NAME OUTPUT)
    if(NOT ARG_${argument})
      message(FATAL_ERROR "corvella_compile_help: ${argument} is missing")
    endif()
  endforeach()
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${ARG_PROJECT}/*)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/help-projects/${ARG_NAME})
  if(ARG_WORK)
    set(work ${ARG_WORK})
  endif()
  get_filename_component(destination ${ARG_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${work}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ARG_PROJECT} ${work}
    COMMAND ${CMAKE_COMMAND} -E chdir ${work} ${CHMCMD} --no-html-scan --verbosity 0 ${ARG_NAME}.hhp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${destination}
    COMMAND ${CMAKE_COMMAND} -E copy ${work}/${ARG_NAME}.chm ${ARG_OUTPUT}
    DEPENDS ${inputs}
    COMMENT "Compiling the help file ${ARG_NAME}.chm")
endfunction()
