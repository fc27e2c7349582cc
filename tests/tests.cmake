# Per-test settings beyond the defaults of CMakeLists.txt (labels, extra
# environment, dependencies on tools). Keep one block per test program.

# tst_simulator: libmodbus is the independent master that reads the simulator.
if(TARGET tst_simulator)
  target_link_libraries(tst_simulator PRIVATE PkgConfig::LIBMODBUS)
endif()

# The administrator's password command is an option of the program itself.
if(TARGET tst_factorypassword)
  add_dependencies(tst_factorypassword brixel-sensor)
endif()

# tst_modbusworker: the worker against brixel-sim; once more in a sanitized
# build tree (AddressSanitizer + UndefinedBehaviorSanitizer), label "sanitize".
if(TARGET tst_modbusworker)
  set_tests_properties(tst_modbusworker PROPERTIES LABELS "worker")
  if(NOT BRIXEL_SANITIZE)
    add_test(NAME tst_modbusworker_sanitize
             COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}/sanitize
                     -DTEST=tst_modbusworker -P ${CMAKE_CURRENT_SOURCE_DIR}/sanitize.cmake)
    set_tests_properties(tst_modbusworker_sanitize PROPERTIES LABELS "sanitize;worker" TIMEOUT 1800)
  endif()
endif()
