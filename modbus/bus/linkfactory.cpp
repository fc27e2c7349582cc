/*
 * Picks the bus link for the connection type: Modbus RTU through Qt's serial client, or Modbus TCP
 * with address, port and time-out; otherwise none.
 */
#include "modbus/bus/linkfactory.h"

#include "devices/sensoru.h"
#include "modbus/bus/qtlink.h"
#include "modbus/bus/tcplink.h"

namespace LinkFactory {

Link *create(const MainWD_t &params, QObject *parent)
{
    if (params.connectType == SensorU::SERIAL)
        return QtLink::create(params, parent);
    if (params.connectType == SensorU::TCP)
        return new TcpLink(params.ipAddress, quint16(params.portSever.toUInt()), params.timeOuts, parent);
    return nullptr;
}

} // namespace LinkFactory
