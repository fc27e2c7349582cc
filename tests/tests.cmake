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

# libFuzzer targets (label "fuzz", 60 s each). They need clang's fuzzer
# runtime, so each is compiled with clang++ directly from the few Qt-only
# sources it needs (no moc), apart from the g++ build.
#   fuzz_scanreply: the probe reply parser and the CRC check.
#   fuzz_replycheck: the check of an answer against its request.
#   fuzz_catalogueconfig: the catalogue and configuration parsers and checks,
#     started from a few seed files (new inputs go to the build tree).
find_program(BRIXEL_CLANGXX NAMES clang++ clang++-14)
function(brixel_add_fuzzer name)
  cmake_parse_arguments(F "" "SEEDS;LEAK_SUPPRESSIONS" "SOURCES;HEADERS;QT;ARGS" ${ARGN})
  set(_includes ${Qt5Core_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR})
  set(_libs $<TARGET_FILE:Qt5::Core>)
  foreach(module ${F_QT})
    list(APPEND _includes ${Qt5${module}_INCLUDE_DIRS})
    list(PREPEND _libs $<TARGET_FILE:Qt5::${module}>)
  endforeach()
  list(TRANSFORM _includes PREPEND "-I")
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(_binary ${_dir}/${name})
  add_custom_command(OUTPUT ${_binary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}/corpus
    COMMAND ${BRIXEL_CLANGXX} -std=c++17 -g -O1 -fPIC
            -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
            ${_includes} ${F_SOURCES} ${_libs} -o ${_binary}
    DEPENDS ${F_SOURCES} ${F_HEADERS}
    COMMENT "Building ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${_binary})
  set(_corpus)
  if(F_SEEDS)
    set(_corpus ${_dir}/corpus ${F_SEEDS})
  endif()
  add_test(NAME ${name} COMMAND ${_binary} -max_total_time=60 -print_final_stats=1 ${F_ARGS} ${_corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  if(F_LEAK_SUPPRESSIONS)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${F_LEAK_SUPPRESSIONS}")
  endif()
endfunction()

if(BRIXEL_CLANGXX)
  brixel_add_fuzzer(fuzz_scanreply
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_scanreply.cpp
            ${CMAKE_SOURCE_DIR}/modbus/jobs/scanreply.cpp ${CMAKE_SOURCE_DIR}/modbus/consoletext.cpp
    HEADERS ${CMAKE_SOURCE_DIR}/modbus/jobs/scanreply.h ${CMAKE_SOURCE_DIR}/modbus/consoletext.h
    QT SerialBus)
  # The link's meta-object, so that its type information is there for the
  # sanitizer's checks of its calls.
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replycheck_moc_link.cpp
    COMMAND Qt5::moc ${CMAKE_SOURCE_DIR}/modbus/bus/link.h -o ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replycheck_moc_link.cpp
    DEPENDS ${CMAKE_SOURCE_DIR}/modbus/bus/link.h
    VERBATIM)
  brixel_add_fuzzer(fuzz_replycheck
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_replycheck.cpp
            ${CMAKE_SOURCE_DIR}/modbus/bus/replycheck.cpp ${CMAKE_SOURCE_DIR}/modbus/bus/link.cpp
            ${CMAKE_CURRENT_BINARY_DIR}/fuzz_replycheck_moc_link.cpp
    HEADERS ${CMAKE_SOURCE_DIR}/modbus/bus/replycheck.h ${CMAKE_SOURCE_DIR}/modbus/bus/link.h
    QT SerialBus)
  brixel_add_fuzzer(fuzz_catalogueconfig
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_catalogueconfig.cpp
            ${CMAKE_SOURCE_DIR}/modbus/catalogue.cpp ${CMAKE_SOURCE_DIR}/settings/configfile.cpp
            ${CMAKE_SOURCE_DIR}/settings/settingrules.cpp ${CMAKE_SOURCE_DIR}/settings/settingtable.cpp
            ${CMAKE_SOURCE_DIR}/app/datapaths.cpp ${CMAKE_SOURCE_DIR}/app/platform.cpp
            ${CMAKE_SOURCE_DIR}/modbus/registerformat.cpp
    HEADERS ${CMAKE_SOURCE_DIR}/modbus/catalogue.h ${CMAKE_SOURCE_DIR}/settings/configfile.h
            ${CMAKE_SOURCE_DIR}/settings/settingrules.h ${CMAKE_SOURCE_DIR}/settings/settingtable.h
            ${CMAKE_SOURCE_DIR}/app/datapaths.h ${CMAKE_SOURCE_DIR}/app/platform.h
            ${CMAKE_SOURCE_DIR}/modbus/registerformat.h
    QT Network
    SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/catalogueconfig_seeds
    LEAK_SUPPRESSIONS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/lsan.supp
    ARGS -dict=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/json.dict -max_len=4096)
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

# tst_replycheck: answers that do not fit their request, against brixel-sim.
if(TARGET tst_replycheck)
  set_tests_properties(tst_replycheck PROPERTIES LABELS "worker")
  brixel_add_sanitized_rerun(tst_replycheck worker)
endif()

# tst_modbusworker: the worker on its real lines, against brixel-sim.
if(TARGET tst_modbusworker)
  set_tests_properties(tst_modbusworker PROPERTIES LABELS "worker")
  brixel_add_sanitized_rerun(tst_modbusworker worker)
endif()

# tst_workerjobs: the worker's jobs on a scripted line in the test's own
# process (tests/scriptedlink.*, which takes brixel-sim's fault syntax).
if(TARGET tst_workerjobs)
  add_library(brixelscriptedlink STATIC scriptedlink.cpp scriptedlink.h ${CMAKE_SOURCE_DIR}/tools/brixel-sim/faults.cpp)
  target_link_libraries(brixelscriptedlink PUBLIC brixelbus)
  target_link_libraries(tst_workerjobs PRIVATE brixelscriptedlink)
  set_tests_properties(tst_workerjobs PROPERTIES LABELS "worker")
  brixel_add_sanitized_rerun(tst_workerjobs worker)
endif()

# tst_mainwindowbus: MainWindow end to end against brixel-sim.
if(TARGET tst_mainwindowbus)
  set_tests_properties(tst_mainwindowbus PROPERTIES LABELS "controller")
  brixel_add_sanitized_rerun(tst_mainwindowbus controller)
endif()

# tst_sessionlog: kills a child that reads with the session log on.
if(TARGET tst_sessionlog)
  add_executable(sessionlog_child sessionlog_child.cpp)
  target_link_libraries(sessionlog_child PRIVATE brixelbus)
  add_dependencies(tst_sessionlog sessionlog_child)
  # The log is written on the worker's thread and synced on one of its own.
  brixel_add_sanitized_rerun(tst_sessionlog worker)
  target_compile_definitions(tst_sessionlog PRIVATE BRIXEL_SESSIONLOG_CHILD="$<TARGET_FILE:sessionlog_child>")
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
target_link_libraries(scene_runner PRIVATE brixelscene Qt5::QuickTest Qt5::Test)
target_compile_definitions(scene_runner PRIVATE BRIXEL_SCENE_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/qml")
set_target_properties(scene_runner PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/scene)
add_custom_command(TARGET scene_runner POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/dataSensor.json $<TARGET_FILE_DIR:scene_runner>/dataSensor.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/factory.ini $<TARGET_FILE_DIR:scene_runner>/factory.ini
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/contact.json $<TARGET_FILE_DIR:scene_runner>/contact.json)
if(TARGET brixel-sim)
  add_dependencies(scene_runner brixel-sim)
endif()
# Those whose name ends in "drawn" look at pixels: they run on an X display
# with the program's own renderer, where a window grab is what the user sees.
foreach(src ${BRIXEL_SCENE_TESTS})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "^tst_" "" name ${name})
  if(name MATCHES "drawn$")
    add_test(NAME scene_${name}
             COMMAND xvfb-run -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:scene_runner> -input ${src})
    set_tests_properties(scene_${name} PROPERTIES LABELS scene TIMEOUT 300 RESOURCE_LOCK xvfb
      ENVIRONMENT "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/scene/data_${name}")
  else()
    add_test(NAME scene_${name} COMMAND scene_runner -input ${src})
    set_tests_properties(scene_${name} PROPERTIES LABELS scene TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;BRIXEL_SIMULATOR=$<TARGET_FILE:brixel-sim>;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/scene/data_${name}")
  endif()
endforeach()

# qmllint over every QML file of the scene and of the scene tests.
find_program(BRIXEL_QMLLINT NAMES qmllint PATHS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin)
if(BRIXEL_QMLLINT)
  file(GLOB BRIXEL_LINTED_QML CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/qml/*.qml ${CMAKE_SOURCE_DIR}/qml/*/*.qml ${CMAKE_CURRENT_SOURCE_DIR}/qml/*.qml)
  add_test(NAME qmllint COMMAND ${BRIXEL_QMLLINT} ${BRIXEL_LINTED_QML})
  set_tests_properties(qmllint PROPERTIES LABELS scene)
endif()

# The real program once on a virtual X display: its main window appears and
# no QML warning reaches standard error.
add_test(NAME program_under_xvfb
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/program_under_xvfb.sh $<TARGET_FILE:brixel-sensor>)
# The tests on a virtual X display run one at a time: xvfb-run -a can pick
# the same free display for two runs started together.
set_tests_properties(program_under_xvfb PROPERTIES LABELS scene TIMEOUT 180 RESOURCE_LOCK xvfb
  ENVIRONMENT "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/program_under_xvfb_data")

# tst_sceneconnect: the real scene against brixel-sim.
if(TARGET tst_sceneconnect)
  set_tests_properties(tst_sceneconnect PROPERTIES LABELS "scene")
endif()

# tst_scenereadings: the scene's data screens end to end against brixel-sim.
if(TARGET tst_scenereadings)
  set_tests_properties(tst_scenereadings PROPERTIES LABELS "scene")
endif()

# tst_scenechart: the scene's chart with the mouse, and against brixel-sim.
if(TARGET tst_scenechart)
  set_tests_properties(tst_scenechart PROPERTIES LABELS "scene")
endif()

# tst_scenemodbuswindow: the Modbus window's register tool against brixel-sim.
if(TARGET tst_scenemodbuswindow)
  set_tests_properties(tst_scenemodbuswindow PROPERTIES LABELS "scene")
endif()

# tst_scenetraffic: the traffic monitor against brixel-sim.
if(TARGET tst_scenetraffic)
  set_tests_properties(tst_scenetraffic PROPERTIES LABELS "scene")
endif()
