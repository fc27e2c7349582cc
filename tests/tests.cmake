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
