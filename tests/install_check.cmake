# Installs the build into a fresh temporary prefix and starts the installed
# program with --version; the files it reads, the simulator, the desktop
# entry and the icon must be in their places.
# cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(f bin/brixel-sensor bin/brixel-sim share/brixel-sensor/dataSensor.json share/brixel-sensor/factory.ini share/brixel-sensor/contact.json
          share/applications/brixel-sensor.desktop share/icons/hicolor/64x64/apps/brixel-sensor.png)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/brixel-sensor --version
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT out STREQUAL "brixel-sensor ${VERSION}\n")
  message(FATAL_ERROR "installed brixel-sensor --version: exit ${result}, output '${out}' '${err}'")
endif()
execute_process(COMMAND ${PREFIX}/bin/brixel-sensor --help
                RESULT_VARIABLE result OUTPUT_VARIABLE out TIMEOUT 60)
if(NOT result EQUAL 0 OR NOT out MATCHES "--demo")
  message(FATAL_ERROR "installed brixel-sensor --help: exit ${result}, output '${out}'")
endif()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed program answers: brixel-sensor ${VERSION}")
