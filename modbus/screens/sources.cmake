# modbus/screens/: the device screens and their histories.
brixel_sources(brixelbus
  screenbook.cpp screenbook.h)
