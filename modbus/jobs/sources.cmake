# modbus/jobs/: the job runner and one class per job of the worker.
brixel_sources(brixelbus
  editjob.cpp editjob.h exportjob.cpp exportjob.h job.cpp job.h jobrunner.cpp jobrunner.h
  readinfojob.cpp readinfojob.h readjob.cpp readjob.h scanjob.cpp scanjob.h scanreply.cpp
  scanreply.h screenjobs.cpp screenjobs.h slaveidscan.cpp slaveidscan.h writejob.cpp writejob.h)
