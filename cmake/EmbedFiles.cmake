# rgk_embed_files(<target> NAMESPACE <namespace> CLASS <class> FILES <file>...)
# Compiles files into <target> behind a class of its own, for programs that do not use the
# toolkit: #include "<folder>/<class>.h", where <folder> is the name of the current source
# folder, then <namespace>::<class>::Get("file-name") gives the bytes as a std::string_view.
include(${CMAKE_CURRENT_LIST_DIR}/EmbedShared.cmake)

function(rgk_embed_files target)
  cmake_parse_arguments(ARG "" "NAMESPACE;CLASS" "FILES" ${ARGN})
  if(NOT ARG_NAMESPACE OR NOT ARG_CLASS)
    message(FATAL_ERROR "rgk_embed_files: NAMESPACE and CLASS are required")
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded)
  set(header ${root}/${folder}/${ARG_CLASS}.h)
  set(source ${root}/${folder}/${ARG_CLASS}.cpp)
  rgk_embed_inputs(inputs joined ${ARG_FILES})
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -DSOURCE=${source}
            -DINCLUDE=${folder}/${ARG_CLASS}.h -DNAMESPACE=${ARG_NAMESPACE} -DCLASS=${ARG_CLASS}
            "-DINPUTS=${joined}" -P ${RGK_EMBED_FILES_SCRIPT}
    DEPENDS ${inputs} ${RGK_EMBED_FILES_SCRIPT} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedShared.cmake
    COMMENT "Embedding files into ${ARG_NAMESPACE}::${ARG_CLASS}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header} ${source})
  target_include_directories(${target} PRIVATE ${root})
endfunction()
set(RGK_EMBED_FILES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFilesScript.cmake CACHE INTERNAL "")
