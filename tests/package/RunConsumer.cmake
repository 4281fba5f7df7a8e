# A project that uses the installed package: configures, builds and tests the project at
# SOURCE_DIR against the package installed in PREFIX, as another project would.
# Run by ctest with -DSOURCE_DIR, -DPREFIX, -DWORK_DIR, -DGENERATOR, -DCXX_COMPILER,
# -DBUILD_TYPE, -DLAUNCHER and -DSANITIZE (a ","-joined list, may be empty).
file(REMOVE_RECURSE ${WORK_DIR})

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The consumer of the package failed to ${what} (${status}).")
  endif()
endfunction()

set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=${SANITIZE} -fno-omit-frame-pointer")
endif()
run_step("configure" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
  "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run_step("build" ${CMAKE_COMMAND} --build ${WORK_DIR})
# A project without tests fails here too: ctest's "No tests were found" is an error.
run_step("run its tests" ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR} --output-on-failure
  --no-tests=error)
