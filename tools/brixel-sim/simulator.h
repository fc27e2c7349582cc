#pragma once

#include "tools/brixel-sim/faults.h"
#include "tools/brixel-sim/linesettings.h"
#include "tools/brixel-sim/simdevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class ModbusEngine;
class PtyLine;
class QTcpSocket;
class TcpLine;

struct SimulatorOptions {
    QString cataloguePath;
    QStringList devices; // "MODEL@ID[,ID…]"
    LineSettings line;
    QString linkPath;
    bool wireDelay = true;
    bool answerProbe = false;
    int probeOnlyTo = -1; // with answerProbe: answer probes to this address only (255 or 0), -1 both
    bool tcp = false;
    quint16 tcpPort = 0;
    QString logPath;
    QStringList faults;
    int secondSlave = -1; // a second device that answers whatever a device answers, as this ID; -1 none
};

// The simulated bus: the devices, the line they hang on (a pseudo-terminal, or
// a Modbus TCP server), the faults to show and the request log. It speaks a
// line protocol on stdout ("PTY <path>", "TCP 127.0.0.1:<port>", "READY",
// "RX <hex>", "OK", "ERROR <text>") and takes commands line by line.
class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(QObject *parent = nullptr);
    ~Simulator() override;

    bool start(const SimulatorOptions &options, QString *error);
    // Runs one command; the answer lines end with "OK" or "ERROR <text>".
    void command(const QString &line);

signals:
    void quitRequested();

private:
    struct Request {
        int function = -1;
        Table table = Table::HoldingRegisters;
        int addr = -1;
        int count = 0;
        bool write = false;
    };

    bool loadDevices(const SimulatorOptions &options, QString *error);
    bool runCommand(const QStringList &words, QString *error);
    bool accessValue(const QStringList &words, QString *error);
    bool lineIsOpen() const;
    bool plug(QString *error);
    void unplug();

    void takeRtuBytes(const QByteArray &bytes);
    void endRtuFrameBySilence();
    void serveRtuFrame(const QByteArray &frame);
    void serveRtuDevice(SimDevice *device, const QByteArray &frame, bool probe, const LineSettings &heard);
    void serveTcpFrame(const QByteArray &frame, QTcpSocket *peer);
    // Common path of one heard request: fault, libmodbus, settings. Returns
    // false when the device stays silent; *reply may still be empty (broadcast).
    bool answer(SimDevice *device, const QByteArray &request, int slave, const Request &info,
                QByteArray *reply, const Fault **fault, bool *settingsChange);
    void sendRtuLater(const QByteArray &reply, qint64 delayUs, SimDevice *device, bool settingsChange);

    static Request describe(const QByteArray &pdu);
    SimDevice *deviceById(int id) const;
    void logRequest(const QByteArray &frame);
    void say(const QString &line);
    void announceLine();

    SimulatorOptions m_options;
    std::vector<std::unique_ptr<SimDevice>> m_devices;
    std::unique_ptr<ModbusEngine> m_engine;
    PtyLine *m_pty = nullptr;
    TcpLine *m_tcp = nullptr;
    FaultList m_faults;
    QFile m_log;
    QElapsedTimer m_clock;
    QByteArray m_rtuPending;
    QTimer m_silence;
    quint64 m_requestCount = 0;
    quint64 m_plugGeneration = 0;
};
