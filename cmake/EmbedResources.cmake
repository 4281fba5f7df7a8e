# rgk_embed_resources(<target> MODULE <module> FILES <file>...)
# Turns each file into a byte array of the resource module <module>. The module's code
# declares it with RGK_RESOURCE_MODULE(<module>) (toolkit/EmbeddedResources.h) and
# passes it to lookups: tk::EmbeddedResources::Get(RGK_RESOURCE_MODULE(grid), "name").
include(${CMAKE_CURRENT_LIST_DIR}/EmbedShared.cmake)

function(rgk_embed_resources target)
  cmake_parse_arguments(ARG "" "MODULE" "FILES" ${ARGN})
  if(NOT ARG_MODULE)
    message(FATAL_ERROR "rgk_embed_resources: MODULE is required")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${ARG_MODULE}_resources.cpp)
  rgk_embed_inputs(inputs joined ${ARG_FILES})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DMODULE=${ARG_MODULE} "-DINPUTS=${joined}"
            -P ${RGK_EMBED_SCRIPT}
    DEPENDS ${inputs} ${RGK_EMBED_SCRIPT} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedShared.cmake
    COMMENT "Embedding resources of module ${ARG_MODULE}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
set(RGK_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake CACHE INTERNAL "")
