# Configures the kit at SOURCE_DIR with -DBUILD_TESTING=OFF into WORK_DIR, as a user who wants
# the demo without the tests would, and checks that CMake took the switch: no warning that it was
# unused, and no test, fuzz or benchmark folder in the build, while the demo's are there.
# Run by ctest with -DSOURCE_DIR, -DWORK_DIR, -DGENERATOR and -DCXX_COMPILER.
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DBUILD_TESTING=OFF
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(failures "")
if(NOT status EQUAL 0)
  string(APPEND failures "configuring failed (${status}):\n${output}\n")
endif()
if(output MATCHES "not used by the project:[^\n]*\n[ \t\n]*BUILD_TESTING")
  string(APPEND failures "CMake says BUILD_TESTING was not used\n")
endif()
foreach(folder tests fuzz bench)
  if(EXISTS ${WORK_DIR}/${folder})
    string(APPEND failures "the build without tests has ${folder}/\n")
  endif()
endforeach()
if(NOT EXISTS ${WORK_DIR}/app)
  string(APPEND failures "the build without tests lost the demo's app/\n")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
