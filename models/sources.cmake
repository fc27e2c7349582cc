# models/: the item models of the scene and the chart's feeder and store.
brixel_sources(brixelscene
  baudratemodel.cpp baudratemodel.h chartfeeder.cpp chartfeeder.h chartrange.cpp chartrange.h contactinfo.cpp contactinfo.h logfeed.cpp logfeed.h
  pointstore.cpp pointstore.h rawread.cpp rawread.h screenfeed.cpp screenfeed.h sensormodel.cpp sensormodel.h
  sensorsearchmodel.cpp sensorsearchmodel.h tabledata.cpp tabledata.h tablemodbus.cpp tablemodbus.h
  trafficfilter.cpp trafficfilter.h trafficlog.cpp trafficlog.h)
