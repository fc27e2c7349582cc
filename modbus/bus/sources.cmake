# modbus/bus/: the line: the link interface and its factory, the serial RTU link, the TCP link, the serial line's guard, the check of each answer against its request, the wire record of each transaction.
brixel_sources(brixelbus
  lineguard.cpp lineguard.h link.cpp link.h linkfactory.cpp linkfactory.h replycheck.cpp replycheck.h
  rtulink.cpp rtulink.h tcplink.cpp tcplink.h wirerecord.cpp wirerecord.h words.h)
