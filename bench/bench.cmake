# Per-benchmark settings beyond the defaults of CMakeLists.txt.

# bench_readinfo drives brixel-sim through the test fixture and runs mbpoll.
if(TARGET bench_readinfo AND TARGET brixel-sim)
  target_compile_definitions(bench_readinfo PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
  add_dependencies(bench_readinfo brixel-sim)
endif()

# bench_tcplink reads brixel-sim over TCP and runs mbpoll.
if(TARGET bench_tcplink AND TARGET brixel-sim)
  target_compile_definitions(bench_tcplink PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
  add_dependencies(bench_tcplink brixel-sim)
endif()

# bench_sessionlog reads brixel-sim through the test fixture.
if(TARGET bench_sessionlog AND TARGET brixel-sim)
  target_compile_definitions(bench_sessionlog PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
  add_dependencies(bench_sessionlog brixel-sim)
endif()

# bench_reconnect drives brixel-sim and MainWindow through the test helpers.
if(TARGET bench_reconnect AND TARGET brixel-sim)
  target_link_libraries(bench_reconnect PRIVATE Qt5::Test)
  target_compile_definitions(bench_reconnect PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
  add_dependencies(bench_reconnect brixel-sim)
endif()

# bench_startup starts the program's scene beside it: it needs the catalogue
# and the contact data there, as the program does.
if(TARGET bench_startup)
  add_custom_command(TARGET bench_startup POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/dataSensor.json $<TARGET_FILE_DIR:bench_startup>/dataSensor.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/contact.json $<TARGET_FILE_DIR:bench_startup>/contact.json)
endif()

# bench_idle starts the program's scene and the demo bus (brixel-sim) beside
# it, and bench_startup for the start-up ratios.
if(TARGET bench_idle)
  add_custom_command(TARGET bench_idle POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/dataSensor.json $<TARGET_FILE_DIR:bench_idle>/dataSensor.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/contact.json $<TARGET_FILE_DIR:bench_idle>/contact.json)
  if(TARGET bench_startup)
    add_dependencies(bench_idle bench_startup)
  endif()
  if(TARGET brixel-sim)
    target_compile_definitions(bench_idle PRIVATE BRIXEL_SIMULATOR="$<TARGET_FILE:brixel-sim>")
    add_dependencies(bench_idle brixel-sim)
  endif()
endif()
