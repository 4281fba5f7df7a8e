# The package test: installs this build into a fresh prefix, then configures, builds and runs
# the consumer project beside this file against it, as another project would.
# Run by ctest with -DBUILD_DIR, -DWORK_DIR, -DGENERATOR, -DCXX_COMPILER, -DBUILD_TYPE,
# -DLAUNCHER and -DSANITIZE (a ","-joined list, may be empty).
set(prefix ${WORK_DIR}/prefix)
set(consumer_build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The package test failed to ${what} (${status}).")
  endif()
endfunction()

run_step("install the package" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=${SANITIZE} -fno-omit-frame-pointer")
endif()
run_step("configure the consumer" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}
  -B ${consumer_build} -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} "-DCMAKE_CXX_FLAGS=${flags}"
  "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
run_step("build the consumer" ${CMAKE_COMMAND} --build ${consumer_build})
run_step("run the consumer" ${consumer_build}/parcel_grid)
if(EXISTS ${consumer_build}/qt_platform_start)
  run_step("start the Qt platform" ${consumer_build}/qt_platform_start)
endif()
