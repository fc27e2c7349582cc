# modbus/bus/: the line: the link interface, the serial link on Qt SerialBus, the TCP link, the serial line's guard, the check of each answer against its request.
brixel_sources(brixelbus
  lineguard.cpp lineguard.h link.cpp link.h linkfactory.cpp linkfactory.h qtlink.cpp qtlink.h replycheck.cpp
  replycheck.h tcplink.cpp tcplink.h)
