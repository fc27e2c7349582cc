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

# fuzz_scanreply: libFuzzer over the probe reply parser and the CRC check. It
# needs clang's fuzzer runtime, so it is compiled with clang++ directly from
# the few Qt-only sources it needs (no moc), apart from the g++ build.
find_program(BRIXEL_CLANGXX NAMES clang++ clang++-14)
if(BRIXEL_CLANGXX)
  set(_fuzz_sources
    ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_scanreply.cpp
    ${CMAKE_SOURCE_DIR}/modbus/scanreply.cpp
    ${CMAKE_SOURCE_DIR}/modbus/consoletext.cpp)
  set(_fuzz_includes ${Qt5Core_INCLUDE_DIRS} ${Qt5SerialBus_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/modbus)
  list(TRANSFORM _fuzz_includes PREPEND "-I")
  set(_fuzz_binary ${CMAKE_CURRENT_BINARY_DIR}/fuzz_scanreply/fuzz_scanreply)
  add_custom_command(OUTPUT ${_fuzz_binary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fuzz_scanreply
    COMMAND ${BRIXEL_CLANGXX} -std=c++17 -g -O1 -fPIC
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            ${_fuzz_includes} ${_fuzz_sources}
            $<TARGET_FILE:Qt5::SerialBus> $<TARGET_FILE:Qt5::Core>
            -o ${_fuzz_binary}
    DEPENDS ${_fuzz_sources} ${CMAKE_SOURCE_DIR}/modbus/scanreply.h ${CMAKE_SOURCE_DIR}/modbus/consoletext.h
    COMMENT "Building fuzz_scanreply with clang"
    VERBATIM)
  add_custom_target(fuzz_scanreply ALL DEPENDS ${_fuzz_binary})
  add_test(NAME fuzz_scanreply COMMAND ${_fuzz_binary} -max_total_time=60 -print_final_stats=1)
  set_tests_properties(fuzz_scanreply PROPERTIES LABELS fuzz TIMEOUT 300)
endif()

# Runs a test program once more in a sanitized build tree (AddressSanitizer +
# UndefinedBehaviorSanitizer), label "sanitize". Every sanitized run builds in
# the same tree, so they take turns.
function(brixel_add_sanitized_rerun test label)
  if(BRIXEL_SANITIZE)
    return()
  endif()
  add_test(NAME ${test}_sanitize
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}/sanitize
                   -DTEST=${test} -P ${CMAKE_CURRENT_SOURCE_DIR}/sanitize.cmake)
  set_tests_properties(${test}_sanitize PROPERTIES LABELS "sanitize;${label}" TIMEOUT 1800
                       RESOURCE_LOCK brixel_sanitize_tree)
endfunction()

# tst_modbusworker: the worker against brixel-sim.
if(TARGET tst_modbusworker)
  set_tests_properties(tst_modbusworker PROPERTIES LABELS "worker")
  brixel_add_sanitized_rerun(tst_modbusworker worker)
endif()

# tst_mainwindowbus: MainWindow end to end against brixel-sim.
if(TARGET tst_mainwindowbus)
  set_tests_properties(tst_mainwindowbus PROPERTIES LABELS "controller")
  brixel_add_sanitized_rerun(tst_mainwindowbus controller)
endif()

# install_layout: cmake --install into a temporary prefix, then the installed
# program's --version.
add_test(NAME install_layout
         COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_layout/prefix
                 -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/install_check.cmake)
set_tests_properties(install_layout PROPERTIES LABELS "install" TIMEOUT 300)

# tst_demobus starts the real program with --demo.
if(TARGET tst_demobus)
  add_dependencies(tst_demobus brixel-sensor)
endif()

# Scene tests: every tests/qml/tst_<name>.qml is the CTest test scene_<name>,
# run by one Qt Quick Test runner that sets the scene up as the program does.
find_package(Qt5 5.15 REQUIRED COMPONENTS QuickTest)
file(GLOB BRIXEL_SCENE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/qml/tst_*.qml)
add_executable(scene_runner ${CMAKE_CURRENT_SOURCE_DIR}/qml/scenerunner.cpp)
target_link_libraries(scene_runner PRIVATE brixelcore Qt5::QuickTest Qt5::Test)
target_compile_definitions(scene_runner PRIVATE BRIXEL_SCENE_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/qml")
set_target_properties(scene_runner PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scene)
add_custom_command(TARGET scene_runner POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/dataSensor.json $<TARGET_FILE_DIR:scene_runner>/dataSensor.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/factory.ini $<TARGET_FILE_DIR:scene_runner>/factory.ini
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/contact.json $<TARGET_FILE_DIR:scene_runner>/contact.json)
if(TARGET brixel-sim)
  add_dependencies(scene_runner brixel-sim)
endif()
foreach(src ${BRIXEL_SCENE_TESTS})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "^tst_" "" name ${name})
  add_test(NAME scene_${name} COMMAND scene_runner -input ${src})
  set_tests_properties(scene_${name} PROPERTIES LABELS scene TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;BRIXEL_SIMULATOR=$<TARGET_FILE:brixel-sim>")
endforeach()

# The real program once on a virtual X display: its main window appears and
# no QML warning reaches standard error.
add_test(NAME program_under_xvfb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/program_under_xvfb.sh $<TARGET_FILE:brixel-sensor>)
set_tests_properties(program_under_xvfb PROPERTIES LABELS scene TIMEOUT 180)
