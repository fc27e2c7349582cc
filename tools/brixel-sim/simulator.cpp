/*
 * Runs the simulated bus: requests arrive either as raw bytes from the pseudo-terminal or as whole
 * frames from the TCP line, are logged as "RX" lines, and are routed to the matching SimDevice.
 * RTU bytes are collected, cut into frames by the length the function code implies, or else by a
 * silence timer. Each frame goes only to devices whose framing the master's matches. answer()
 * applies faults, refreshes values and lets ModbusEngine build the reply, which is sent after a
 * wire-time delay. m_plugGeneration is bumped by plug and unplug and checked before every delayed
 * send, so replies for a line that has since closed are dropped. Commands from stdin change
 * faults, the line and register values.
 */
#include "tools/brixel-sim/simulator.h"

#include "modbus/catalogue.h"
#include "modbus/consoletext.h"
#include "tools/brixel-sim/modbusengine.h"
#include "tools/brixel-sim/ptyline.h"
#include "tools/brixel-sim/tcpline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>

#include <cstdio>

namespace {

// The Modbus TCP header length; the unit identifier is its last byte.
const int kMbapLength = 7;
const int kProbeAll = 255;
const int kBroadcast = 0;

// Re-addresses a probe to the device's own ID before libmodbus checks it;
// libmodbus does every other CRC check and computation.
QByteArray readdressed(const QByteArray &frame, int slave)
{
    // Drops the old CRC, sets the address byte and appends a new CRC; the caller has already
    // checked the original CRC.
    QByteArray copy = frame.left(frame.size() - 2);
    copy[0] = char(slave);
    ConsoleText::appendCrc(copy);
    return copy;
}

// Length of an RTU request as the function code defines it; -1 while unknown,
// in which case the silence after the frame ends it.
int expectedRtuLength(const QByteArray &frame)
{
    // Needs at least the address and function code.
    if (frame.size() < 2)
        return -1;
    switch (quint8(frame.at(1))) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06:
        // Address, function, two address bytes, two quantity bytes and the CRC.
        return 8;
    case 0x07: case 0x0B: case 0x0C: case 0x11:
        // Address, function and the CRC only.
        return 4;
    case 0x0F: case 0x10:
        // Seven header bytes, the data and the CRC: writing two registers has byte count 4, giving
        // 13.
        return frame.size() >= 7 ? 9 + quint8(frame.at(6)) : -1;
    case 0x16:
        // Address, function, reference address, AND mask, OR mask and the CRC, two bytes each
        // after the function.
        return 10;
    case 0x17:
        // The byte count sits after the read and write address and quantity fields.
        return frame.size() >= 11 ? 13 + quint8(frame.at(10)) : -1;
    default:
        return -1;
    }
}

QString hexText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// A bare address means holding registers; "3:0x10" is input register 16, since base 0 accepts hex
// and octal prefixes.
bool parseTableAddress(const QString &text, Table *table, int *addr)
{
    bool ok = false;
    int tableNumber = int(Table::HoldingRegisters);
    QString addrText = text;
    if (text.contains(QLatin1Char(':'))) {
        tableNumber = text.section(QLatin1Char(':'), 0, 0).toInt(&ok);
        // The table number must be one of the four Table values.
        if (!ok || tableNumber < 1 || tableNumber > 4)
            return false;
        addrText = text.section(QLatin1Char(':'), 1);
    }
    *addr = addrText.toInt(&ok, 0);
    *table = Table(tableNumber);
    return ok;
}

} // namespace

Simulator::Simulator(QObject *parent)
    : QObject(parent)
{
    // Single-shot and precise, because its interval, often the 10 ms floor, is what ends a frame.
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    connect(&m_silence, &QTimer::timeout, this, &Simulator::endRtuFrameBySilence);
}

Simulator::~Simulator() = default;

// The order matters: devices and faults are checked before anything is opened, the clock starts
// before the first refresh, and "READY" is printed only after the line has been announced.
bool Simulator::start(const SimulatorOptions &options, QString *error)
{
    m_options = options;
    if (!loadDevices(options, error))
        return false;
    for (const QString &text : options.faults) {
        Fault fault;
        if (!Fault::parse(text, &fault, error))
            return false;
        m_faults.add(fault);
    }
    if (!options.logPath.isEmpty()) {
        m_log.setFileName(options.logPath);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            *error = QStringLiteral("cannot write the log %1").arg(options.logPath);
            return false;
        }
    }
    // The engine's framing follows the line type, so libmodbus expects an MBAP header over TCP and
    // a CRC over RTU.
    m_engine = std::make_unique<ModbusEngine>(options.tcp ? ModbusEngine::Framing::Tcp
                                                          : ModbusEngine::Framing::Rtu);
    if (!m_engine->isValid()) {
        *error = QStringLiteral("cannot set up libmodbus");
        return false;
    }
    if (options.tcp) {
        m_tcp = new TcpLine(this);
        connect(m_tcp, &TcpLine::frameReceived, this, &Simulator::serveTcpFrame);
    } else {
        m_pty = new PtyLine(options.linkPath, this);
        connect(m_pty, &PtyLine::bytesReceived, this, &Simulator::takeRtuBytes);
    }
    m_clock.start();
    if (!plug(error))
        return false;
    say(QStringLiteral("READY"));
    return true;
}

// Each --device spec adds one SimDevice per ID, each with its own copy of the model's rows and
// baud map.
bool Simulator::loadDevices(const SimulatorOptions &options, QString *error)
{
    QFile file(options.cataloguePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot open the catalogue %1").arg(options.cataloguePath);
        return false;
    }
    const QJsonArray catalogue = QJsonDocument::fromJson(file.readAll()).array();
    QSet<int> ids;
    for (const QString &spec : options.devices) {
        // The last '@' separates model from IDs; no '@' (-1) or an empty model (0) fails below.
        const int at = spec.lastIndexOf(QLatin1Char('@'));
        const QString model = spec.left(at);
        bool found = false;
        const QJsonObject entry = Catalogue::findEntry(catalogue, model, &found);
        if (at <= 0 || !found) {
            *error = QStringLiteral("no model '%1' in the catalogue").arg(at <= 0 ? spec : model);
            return false;
        }
        for (const QString &idText : spec.mid(at + 1).split(QLatin1Char(','))) {
            bool ok = false;
            const int id = idText.toInt(&ok);
            // IDs must be 1 to 247 and unique across all specs, so "A@1" and "B@1" fail.
            if (!ok || id < 1 || id > 247 || ids.contains(id)) {
                *error = QStringLiteral("bad or repeated slave ID '%1'").arg(idText);
                return false;
            }
            ids.insert(id);
            m_devices.push_back(std::make_unique<SimDevice>(model, id, options.line,
                                                            Catalogue::loadRegisterRows(entry),
                                                            Catalogue::loadBaudrateMap(entry)));
        }
    }
    if (m_devices.empty()) {
        *error = QStringLiteral("no device given (--device \"MODEL\"@ID)");
        return false;
    }
    return true;
}

bool Simulator::plug(QString *error)
{
    // A new generation drops replies still scheduled for the previous line.
    ++m_plugGeneration;
    m_rtuPending.clear();
    // When reopened, the TCP line asks for the port it already had, so clients can reconnect to
    // the same address; the first open uses the option, where 0 asks for a free port.
    const bool opened = m_tcp ? m_tcp->open(m_tcp->port() ? m_tcp->port() : m_options.tcpPort, error)
                              : m_pty->open(m_options.line, error);
    if (opened)
        announceLine();
    return opened;
}

void Simulator::unplug()
{
    // Replies still waiting on a timer are dropped, and an incomplete frame does not carry over to
    // the next plug.
    ++m_plugGeneration;
    m_silence.stop();
    m_rtuPending.clear();
    if (m_tcp)
        m_tcp->close();
    else
        m_pty->close();
    say(QStringLiteral("UNPLUGGED"));
}

void Simulator::announceLine()
{
    if (m_tcp) {
        say(QStringLiteral("TCP 127.0.0.1:%1").arg(m_tcp->port()));
        return;
    }
    say(QStringLiteral("PTY %1").arg(m_pty->devicePath()));
    if (!m_pty->linkPath().isEmpty())
        say(QStringLiteral("LINK %1").arg(m_pty->linkPath()));
}

// Loops because one chunk can hold several complete frames; a remainder waits for more bytes or
// for the silence timer.
void Simulator::takeRtuBytes(const QByteArray &bytes)
{
    m_rtuPending.append(bytes);
    for (;;) {
        const int length = expectedRtuLength(m_rtuPending);
        if (length < 0 || m_rtuPending.size() < length)
            break;
        const QByteArray frame = m_rtuPending.left(length);
        m_rtuPending.remove(0, length);
        serveRtuFrame(frame);
    }
    // Nothing pending means no frame to end, so the timer must not fire.
    if (m_rtuPending.isEmpty()) {
        m_silence.stop();
        return;
    }
    // 3.5 characters of silence end a frame; a pseudo-terminal delivers a
    // frame in one piece, so a floor of a few milliseconds is safe.
    const qint64 silenceUs = m_pty->masterSettings().wireTimeUs(4);
    m_silence.start(int(qMax<qint64>(10, silenceUs / 1000 + 1)));
}

void Simulator::endRtuFrameBySilence()
{
    // A frame of unknown length, or one shorter than its function code implies, is served as it
    // stands; libmodbus rejects it if it is malformed.
    const QByteArray frame = m_rtuPending;
    m_rtuPending.clear();
    if (!frame.isEmpty())
        serveRtuFrame(frame);
}

void Simulator::serveRtuFrame(const QByteArray &frame)
{
    logRequest(frame);
    // Read once, so the delay and any messages use the framing the master had when the frame
    // arrived.
    const LineSettings heard = m_pty->masterSettings();
    const int addressee = quint8(frame.at(0));
    // answer() can unplug the line through a fault, which bumps the generation.
    const quint64 generation = m_plugGeneration;
    // When --answer-probe-only-to is not given, probeOnlyTo is expected to be negative here so
    // that both 255 and 0 are answered.
    if (m_options.answerProbe && (addressee == kProbeAll || addressee == kBroadcast)
        && (m_options.probeOnlyTo < 0 || addressee == m_options.probeOnlyTo)) {
        // A single-device sensor takes 255 and 0 as its own address; on a
        // shared line the first device that hears the request answers.
        for (const auto &device : m_devices) {
            // Only the first device whose framing matches answers, so several devices never
            // collide on a probe.
            if (m_pty->deviceHearsMaster(device->settings())) {
                serveRtuDevice(device.get(), frame, true, heard);
                return;
            }
        }
        return;
    }
    for (const auto &device : m_devices) {
        if (generation != m_plugGeneration)
            return; // an unplug fault ended the line
        // A broadcast reaches every device; libmodbus sends no reply for it.
        if (addressee != kBroadcast && device->slaveId() != addressee)
            continue;
        // A device set to other framing hears only garbage.
        if (m_pty->deviceHearsMaster(device->settings()))
            serveRtuDevice(device.get(), frame, false, heard);
        else
            std::fprintf(stderr, "brixel-sim: slave %d (%s) hears garbage from a master at %s\n",
                         device->slaveId(), qPrintable(device->settings().toString()),
                         qPrintable(heard.toString()));
    }
}

void Simulator::serveRtuDevice(SimDevice *device, const QByteArray &frame, bool probe,
                               const LineSettings &heard)
{
    QByteArray request = frame;
    if (probe) {
        // A probe with a bad CRC is dropped here, because re-addressing would give it a valid one.
        if (!ConsoleText::checkCrc(frame))
            return;
        request = readdressed(frame, device->slaveId());
    }
    // The PDU excludes the address byte and the two CRC bytes.
    const Request info = describe(request.mid(1, request.size() - 3));
    QByteArray reply;
    const Fault *fault = nullptr;
    bool settingsChange = false;
    if (!answer(device, request, device->slaveId(), info, &reply, &fault, &settingsChange))
        return;
    // The reply starts after the request and its own wire time: an 8-byte request and a 9-byte
    // reply at 9600 8N1 take 17708 us, sent after 18 ms.
    qint64 delayUs = m_options.wireDelay ? heard.wireTimeUs(frame.size() + reply.size()) : 0;
    if (fault && fault->kind == Fault::Kind::Late)
        delayUs += qint64(fault->delayMs) * 1000;
    sendRtuLater(reply, delayUs, device, settingsChange);
}

bool Simulator::answer(SimDevice *device, const QByteArray &request, int slave, const Request &info,
                       QByteArray *reply, const Fault **fault, bool *settingsChange)
{
    // The counter advances for every request that reaches a device, before matching, so "every=N"
    // counts these requests.
    ++m_requestCount;
    *fault = m_faults.match(m_requestCount, info.addr, info.count);
    if (*fault && (*fault)->kind == Fault::Kind::Unplug) {
        // The line is closed and no reply is sent; the caller sees false.
        unplug();
        return false;
    }
    if (*fault && (*fault)->kind == Fault::Kind::NoReply)
        return false;
    const int exceptionCode = *fault && (*fault)->kind == Fault::Kind::Exception ? (*fault)->code : 0;
    // Values are brought up to date before libmodbus reads the mapping.
    device->refresh(m_clock.elapsed() / 1000.0);
    bool accepted = false;
    *reply = m_engine->answer(request, slave, device->mapping(), exceptionCode, &accepted);
    if (!accepted)
        return false; // bad CRC or malformed: a real device stays silent
    *settingsChange = info.write && exceptionCode == 0 && device->noteWrite(info.table, info.addr, info.count);
    if (*fault)
        *reply = (*fault)->damage(*reply, m_tcp != nullptr);
    return true;
}

void Simulator::sendRtuLater(const QByteArray &reply, qint64 delayUs, SimDevice *device, bool settingsChange)
{
    const quint64 generation = m_plugGeneration;
    // Captures the generation so a reply scheduled before an unplug or replug is not written to
    // the new line.
    auto send = [this, reply, device, settingsChange, generation] {
        if (generation != m_plugGeneration)
            return;
        m_pty->write(reply);
        // The reply leaves with the old settings; the new ID or baud rate holds from now on.
        if (settingsChange)
            device->applyPendingSettings();
    };
    if (delayUs <= 0)
        send();
    else
        QTimer::singleShot(int((delayUs + 999) / 1000), Qt::PreciseTimer, this, send);
}

void Simulator::serveTcpFrame(const QByteArray &frame, QTcpSocket *peer)
{
    logRequest(frame);
    // Byte 6 is the unit identifier in the MBAP header.
    const int unit = quint8(frame.at(6));
    SimDevice *device = deviceById(unit);
    if (!device && m_devices.size() == 1)
        device = m_devices.front().get(); // a lone TCP device ignores the unit identifier
    if (!device)
        return;
    // The PDU starts right after the MBAP header.
    const Request info = describe(frame.mid(kMbapLength));
    QByteArray reply;
    const Fault *fault = nullptr;
    bool settingsChange = false;
    if (!answer(device, frame, unit, info, &reply, &fault, &settingsChange))
        return;
    const quint64 generation = m_plugGeneration;
    // The client may disconnect before a late reply; QPointer turns that into a dropped reply
    // instead of a write to a deleted socket.
    QPointer<QTcpSocket> target(peer);
    auto send = [this, target, reply, device, settingsChange, generation] {
        if (generation != m_plugGeneration || !target)
            return;
        target->write(reply);
        if (settingsChange)
            device->applyPendingSettings();
    };
    if (fault && fault->kind == Fault::Kind::Late)
        QTimer::singleShot(fault->delayMs, Qt::PreciseTimer, this, send);
    else
        send();
}

// Extracts function, address and quantity for fault matching and write tracking; a PDU shorter
// than five bytes gives the default Request.
Simulator::Request Simulator::describe(const QByteArray &pdu)
{
    Request request;
    if (pdu.size() < 5)
        return request;
    const auto *b = reinterpret_cast<const uchar *>(pdu.constData());
    request.function = b[0];
    // Big-endian, as on the wire.
    request.addr = (b[1] << 8) | b[2];
    const int quantity = (b[3] << 8) | b[4];
    switch (request.function) {
    case 0x01: request.table = Table::Coils; request.count = quantity; break;
    case 0x02: request.table = Table::DiscreteInputs; request.count = quantity; break;
    case 0x03: request.table = Table::HoldingRegisters; request.count = quantity; break;
    case 0x04: request.table = Table::InputRegisters; request.count = quantity; break;
    case 0x05: request.table = Table::Coils; request.count = 1; request.write = true; break;
    case 0x06: request.table = Table::HoldingRegisters; request.count = 1; request.write = true; break;
    case 0x0F: request.table = Table::Coils; request.count = quantity; request.write = true; break;
    case 0x10: request.table = Table::HoldingRegisters; request.count = quantity; request.write = true; break;
    case 0x16: request.table = Table::HoldingRegisters; request.count = 1; request.write = true; break;
    case 0x17:
        if (pdu.size() >= 9) {
            // For read/write multiple registers, the write part is tracked, since only that
            // changes the device.
            request.addr = (b[5] << 8) | b[6];
            request.count = (b[7] << 8) | b[8];
            request.write = true;
        }
        break;
    default:
        // An unknown function carries no address.
        request.addr = -1;
        break;
    }
    return request;
}

SimDevice *Simulator::deviceById(int id) const
{
    for (const auto &device : m_devices) {
        if (device->slaveId() == id)
            return device.get();
    }
    return nullptr;
}

// Every frame is logged, including ones no device answers.
void Simulator::logRequest(const QByteArray &frame)
{
    const QString text = hexText(frame);
    say(QStringLiteral("RX ") + text);
    if (m_log.isOpen()) {
        m_log.write(text.toLatin1() + '\n');
        m_log.flush();
    }
}

// Flushed per line, since a controlling program reads stdout through a pipe and waits for each
// line.
void Simulator::say(const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Each command answers "OK" or "ERROR ..."; "get" prints its "VALUE" line before the "OK".
void Simulator::command(const QString &line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    QString error;
    if (!runCommand(words, &error)) {
        say(QStringLiteral("ERROR ") + error);
        return;
    }
    say(QStringLiteral("OK"));
    if (words.first() == QLatin1String("quit"))
        emit quitRequested();
}

bool Simulator::runCommand(const QStringList &words, QString *error)
{
    const QString verb = words.first();
    const int arguments = words.size() - 1;
    if (verb == QLatin1String("quit") && arguments == 0)
        return true;
    if (verb == QLatin1String("unplug") && arguments == 0) {
        // Unplugging a closed line still succeeds, without printing "UNPLUGGED" again.
        if (lineIsOpen())
            unplug();
        return true;
    }
    if (verb == QLatin1String("plug") && arguments == 0)
        return lineIsOpen() || plug(error);
    if (verb == QLatin1String("fault") && arguments == 1) {
        if (words.at(1) == QLatin1String("clear")) {
            m_faults.clear();
            return true;
        }
        Fault fault;
        if (!Fault::parse(words.at(1), &fault, error))
            return false;
        m_faults.add(fault);
        return true;
    }
    if (verb == QLatin1String("wiredelay") && arguments == 1
        && (words.at(1) == QLatin1String("on") || words.at(1) == QLatin1String("off"))) {
        m_options.wireDelay = words.at(1) == QLatin1String("on");
        return true;
    }
    if ((verb == QLatin1String("set") && arguments == 3) || (verb == QLatin1String("get") && arguments == 2))
        return accessValue(words, error);
    *error = QStringLiteral("unknown command '%1'").arg(words.join(QLatin1Char(' ')));
    return false;
}

bool Simulator::accessValue(const QStringList &words, QString *error)
{
    // A non-numeric ID becomes 0, which no device has, so it fails as an unknown device.
    SimDevice *device = deviceById(words.at(1).toInt());
    Table table;
    int addr = 0;
    if (!device || !parseTableAddress(words.at(2), &table, &addr)) {
        *error = QStringLiteral("no such device or register");
        return false;
    }
    if (words.first() == QLatin1String("get")) {
        // Refreshed first so "get" shows the value a request would read now.
        device->refresh(m_clock.elapsed() / 1000.0);
        int value = 0;
        if (!device->value(table, addr, &value)) {
            *error = QStringLiteral("no such register");
            return false;
        }
        say(QStringLiteral("VALUE %1").arg(value));
        return true;
    }
    bool ok = false;
    // Base 0 accepts hex values such as 0x1F.
    const int value = words.at(3).toInt(&ok, 0);
    if (!ok || !device->setValue(table, addr, value)) {
        *error = QStringLiteral("no such register or bad value");
        return false;
    }
    return true;
}

bool Simulator::lineIsOpen() const
{
    // Exactly one of the two line objects exists after start(), chosen by options.tcp.
    return m_tcp ? m_tcp->isOpen() : m_pty->isOpen();
}
