# Per-benchmark settings beyond the defaults of CMakeLists.txt.

# bench_readinfo drives brixel-sim through the test fixture and runs mbpoll.
if(TARGET bench_readinfo AND TARGET brixel-sim)
  target_include_directories(bench_readinfo PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(bench_readinfo PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
  add_dependencies(bench_readinfo brixel-sim)
endif()

# bench_reconnect drives brixel-sim through the test fixture.
if(TARGET bench_reconnect AND TARGET brixel-sim)
  target_include_directories(bench_reconnect PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(bench_reconnect PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
  add_dependencies(bench_reconnect brixel-sim)
endif()
