# devices/: the sensor objects without a worker of their own (SensorU,
# HumiU); ModbusU lives with its worker in modbus/.
brixel_sources(brixelbus
  humiu.cpp humiu.h sensoru.cpp sensoru.h)
