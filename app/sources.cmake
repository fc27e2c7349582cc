# app/: the program's entry (main.cpp, built by the top-level CMakeLists.txt),
# the shared records and enumerations, the one seam to the operating system;
# start-up and the QML registration belong to the scene.
brixel_sources(brixelbus
  appenum.h datapaths.cpp datapaths.h metatypes.cpp metatypes.h platform.cpp platform.h records.h textcut.h
  writeall.h)
brixel_sources(brixelscene
  registration.cpp registration.h startup.cpp startup.h)
