# What both ways of embedding files share: rgk_embed_resources for toolkit resource modules
# (EmbedResources.cmake and its script) and rgk_embed_files for programs without the toolkit
# (EmbedFiles.cmake and its script). Included by all four.
include_guard(GLOBAL)

# rgk_embed_inputs(<inputs-var> <joined-var> <file>...)
# Sets <inputs-var> to the files as absolute paths and <joined-var> to the same joined by "|",
# for the script's command line: a list's ";" would end the command in the shell.
function(rgk_embed_inputs inputsVar joinedVar)
  set(inputs)
  foreach(file ${ARGN})
    get_filename_component(abs ${file} ABSOLUTE)
    list(APPEND inputs ${abs})
  endforeach()
  string(REPLACE ";" "|" joined "${inputs}")
  set(${inputsVar} "${inputs}" PARENT_SCOPE)
  set(${joinedVar} "${joined}" PARENT_SCOPE)
endfunction()

# rgk_embed_byte_arrays(<arrays-var> <entries-var> TYPE <char|unsigned char> INPUTS <file>...)
# Sets <arrays-var> to one definition a file, constexpr <type> data<i>[], and <entries-var> to
# one initializer a file, {"<file name>", {data<i>, <size>}}, each on a line of its own. Each
# array ends in a zero byte that the size leaves out, so an empty file still makes an array.
function(rgk_embed_byte_arrays arraysVar entriesVar)
  cmake_parse_arguments(ARG "" "TYPE" "INPUTS" ${ARGN})
  # A char is signed here: its bytes are written as character escapes, an unsigned char's as
  # numbers, so that no byte above 0x7f is a narrowing conversion.
  if(ARG_TYPE STREQUAL "char")
    set(byte "'\\\\x\\1',")
    set(end "'\\0'")
  elseif(ARG_TYPE STREQUAL "unsigned char")
    set(byte "0x\\1,")
    set(end "0x00")
  else()
    message(FATAL_ERROR "rgk_embed_byte_arrays: TYPE is char or unsigned char, not '${ARG_TYPE}'")
  endif()
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(input ${ARG_INPUTS})
    get_filename_component(name ${input} NAME)
    file(READ ${input} hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "${byte}" bytes "${hex}")
    string(APPEND arrays "constexpr ${ARG_TYPE} data${index}[] = {${bytes}${end}};\n")
    string(APPEND entries "        {\"${name}\", {data${index}, ${size}}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  set(${arraysVar} "${arrays}" PARENT_SCOPE)
  set(${entriesVar} "${entries}" PARENT_SCOPE)
endfunction()
