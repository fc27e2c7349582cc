# controller/: MainWindow, the object the scene talks to, and its helpers:
# the serial port watcher, the demo bus, file dialogs.
brixel_sources(brixelscene
  childprocess.cpp childprocess.h demobus.cpp demobus.h filedialogs.cpp filedialogs.h
  mainwindow.cpp mainwindow.h scanport.cpp scanport.h)
