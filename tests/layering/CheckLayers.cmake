# Compiles each probe of the layering test with its library's include path and checks the
# verdict: ALLOWED builds; FORBIDDEN fails because its header is not found (any other error
# would prove nothing). Run by ctest with -DCXX_COMPILER, -DPROBE_DIR and -DCASES (a list of
# "<target>|<header>|<verdict>").
set(failures "")
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 target)
  list(GET fields 1 header)
  list(GET fields 2 verdict)
  file(READ ${PROBE_DIR}/${target}_${verdict}.includes includes)
  # The compiler searches its own system folders itself; -I on one of them breaks include_next.
  list(REMOVE_ITEM includes /usr/include /usr/local/include)
  list(TRANSFORM includes PREPEND "-I")
  execute_process(
    COMMAND ${CXX_COMPILER} -std=c++20 -fsyntax-only ${includes}
      ${PROBE_DIR}/${target}_${verdict}.cpp
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
  if(verdict STREQUAL "ALLOWED" AND NOT status EQUAL 0)
    string(APPEND failures "${target} cannot include ${header}:\n${errors}\n")
  elseif(verdict STREQUAL "FORBIDDEN")
    if(status EQUAL 0)
      string(APPEND failures "${target} can include ${header}, a layer it does not link\n")
    elseif(NOT errors MATCHES "${header}: No such file or directory")
      string(APPEND failures "${target} including ${header} failed otherwise:\n${errors}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH CASES count)
message(STATUS "${count} layering cases hold")
