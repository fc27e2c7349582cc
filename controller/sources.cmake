# controller/: MainWindow, the object the scene talks to, and its helpers:
# the serial port watcher and the ports' identities, the reconnect watch, the
# demo bus and its control, the configuration actions, file dialogs.
brixel_sources(brixelscene
  childprocess.cpp childprocess.h configactions.cpp configactions.h demobus.cpp demobus.h
  demobuscontrol.cpp demobuscontrol.h filedialogs.cpp filedialogs.h mainwindow.cpp mainwindow.h
  mainwindowsensor.cpp mainwindowsettings.cpp mainwindowtraffic.cpp portidentity.cpp portidentity.h
  reconnectwatch.cpp reconnectwatch.h scanport.cpp scanport.h)
