# Builds the worker test and the simulator in a second tree with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the test there.
# Called by CTest: cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DTEST=... -P sanitize.cmake
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE_DIR};-B;${BUILD_DIR};-DBRIXEL_SANITIZE=ON;-DCMAKE_BUILD_TYPE=Debug"
    "${CMAKE_COMMAND};--build;${BUILD_DIR};-j2;--target;brixel-sim;${TEST}"
    "${CMAKE_CTEST_COMMAND};--test-dir;${BUILD_DIR};--output-on-failure;-R;^${TEST}$")
  execute_process(COMMAND ${step} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "sanitized run failed at: ${step}")
  endif()
endforeach()
