#pragma once

#include <QByteArray>

#include <modbus/modbus.h>

// libmodbus as the device's Modbus stack. Each request frame is fed through one
// end of a socket pair into a libmodbus server context on the other end, so
// libmodbus checks it (CRC, slave filter, lengths) and builds the reply, which
// is caught on the way out and handed back as bytes: the simulator can then
// delay, corrupt or drop it before it reaches the line.
class ModbusEngine
{
public:
    enum class Framing { Rtu, Tcp };

    explicit ModbusEngine(Framing framing);
    ~ModbusEngine();
    ModbusEngine(const ModbusEngine &) = delete;
    ModbusEngine &operator=(const ModbusEngine &) = delete;

    bool isValid() const { return m_ctx != nullptr; }

    // Lets libmodbus receive the request as the server for `slave` (RTU) and
    // reply from `map`, or with the exception `exceptionCode` when it is not 0.
    // *accepted tells whether libmodbus took the request as a valid one for
    // this slave. The reply is empty when there is none (broadcast, bad frame).
    QByteArray answer(const QByteArray &request, int slave, modbus_mapping_t *map,
                      int exceptionCode, bool *accepted);

private:
    QByteArray drain(int fd);

    modbus_t *m_ctx = nullptr;
    int m_wireEnd = -1;   // where the simulator writes requests and reads replies
    int m_serverEnd = -1; // what libmodbus serves
};
