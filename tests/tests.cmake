# Per-test settings beyond the defaults of CMakeLists.txt (labels, extra
# environment, dependencies on tools). Keep one block per test program.

# The administrator's password command is an option of the program itself.
if(TARGET tst_factorypassword)
  add_dependencies(tst_factorypassword brixel-sensor)
endif()
