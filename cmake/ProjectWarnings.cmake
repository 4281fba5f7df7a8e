# One interface target carries the project's warning flags; every target links it.
add_library(rgk_warnings INTERFACE)
target_compile_options(rgk_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(RGK_WARNINGS_AS_ERRORS)
  target_compile_options(rgk_warnings INTERFACE -Werror)
endif()
