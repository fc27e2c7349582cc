# modbus/: the sensor catalogue, console and frame texts, register formats,
# the Modbus sensor object and the front of its worker; the worker's rooms in
# the folders below.
brixel_sources(brixelbus
  catalogue.cpp catalogue.h consoletext.cpp consoletext.h modbusobj.cpp modbusobj.h modbusu.cpp
  modbusu.h registerformat.cpp registerformat.h)
include(${CMAKE_CURRENT_LIST_DIR}/bus/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/jobs/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/readings/sources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/screens/sources.cmake)
