# modbus/readings/: where a reading goes: tables, chart, history, session log, console; decoding and export.
brixel_sources(brixelbus
  excelexport.cpp excelexport.h historystore.cpp historystore.h reading.h readingrouter.cpp
  readingrouter.h registerdecode.cpp registerdecode.h sessionlog.cpp sessionlog.h tablerows.cpp
  tablerows.h xlsxworkbook.cpp xlsxworkbook.h)
