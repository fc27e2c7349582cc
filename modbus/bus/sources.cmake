# modbus/bus/: the line: the link interface, its Qt SerialBus implementation, the serial line's guard.
brixel_sources(brixelbus
  lineguard.cpp lineguard.h link.cpp link.h qtlink.cpp qtlink.h rtulink.cpp rtulink.h wirerecord.cpp wirerecord.h)
