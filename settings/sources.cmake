# settings/: the settings store, the rules of every setting, configuration
# files and the factory password.
brixel_sources(brixelbus
  configfile.cpp configfile.h configstore.cpp configstore.h factorypassword.cpp factorypassword.h
  settingrules.cpp settingrules.h settingtable.cpp settingtable.h)
