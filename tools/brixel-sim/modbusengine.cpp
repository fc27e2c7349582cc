#include "tools/brixel-sim/modbusengine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

ModbusEngine::ModbusEngine(Framing framing)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return;
    m_wireEnd = ends[0];
    m_serverEnd = ends[1];
    for (int fd : ends) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // The device path of an RTU context is never opened: the context serves the socket.
    m_ctx = framing == Framing::Rtu ? modbus_new_rtu("/dev/null", 9600, 'N', 8, 1)
                                    : modbus_new_tcp("127.0.0.1", 502);
    if (!m_ctx)
        return;
    modbus_set_socket(m_ctx, m_serverEnd);
    // The whole request is already in the socket when libmodbus reads it; a
    // short frame must end its wait at once instead of blocking the simulator.
    modbus_set_indication_timeout(m_ctx, 0, 2000);
    modbus_set_byte_timeout(m_ctx, 0, 2000);
}

ModbusEngine::~ModbusEngine()
{
    if (m_ctx)
        modbus_free(m_ctx);
    if (m_wireEnd >= 0)
        close(m_wireEnd);
    if (m_serverEnd >= 0)
        close(m_serverEnd);
}

QByteArray ModbusEngine::answer(const QByteArray &request, int slave, modbus_mapping_t *map,
                                int exceptionCode, bool *accepted)
{
    *accepted = false;
    if (!m_ctx || request.isEmpty())
        return {};
    drain(m_serverEnd);
    drain(m_wireEnd);
    if (write(m_wireEnd, request.constData(), size_t(request.size())) != request.size())
        return {};

    modbus_set_slave(m_ctx, slave);
    uint8_t indication[MODBUS_MAX_ADU_LENGTH];
    const int length = modbus_receive(m_ctx, indication);
    drain(m_serverEnd); // whatever libmodbus did not take as part of the frame
    if (length <= 0)
        return {};
    *accepted = true;
    if (exceptionCode != 0)
        modbus_reply_exception(m_ctx, indication, unsigned(exceptionCode));
    else
        modbus_reply(m_ctx, indication, length, map);
    return drain(m_wireEnd);
}

QByteArray ModbusEngine::drain(int fd)
{
    QByteArray bytes;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return bytes;
    }
}
