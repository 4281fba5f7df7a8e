# rgk_layer_include_root(<target> SOURCE_DIR <dir> PREFIX <path>)
# Gives <target> an include root of its own in the build tree that holds links to the headers of
# <dir> alone, as <path>/<name>.h. The sources stay where they are; a target sees the roots of the
# targets it links and no others, so an include against the layering finds no file and fails
# to build. The source root is on no library's include path.
function(rgk_layer_include_root target)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;PREFIX" "" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/*.h)
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${ARG_PREFIX})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${ARG_PREFIX}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${root}>)
endfunction()
