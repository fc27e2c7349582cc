# Per-test settings beyond the defaults of CMakeLists.txt (labels, extra
# environment, dependencies on tools). Keep one block per test program.
