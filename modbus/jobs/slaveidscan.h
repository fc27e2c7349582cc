#pragma once

#include "app/records.h"
#include "modbus/catalogue.h"
#include "modbus/jobs/scanreply.h"

#include <QMap>
#include <QObject>
#include <QVariant>
#include <functional>

class QSerialPort;

// Finds an unknown sensor by probing its ID register at every baud rate of
// the model, addressed to slave 255 and then to slave 0, on the raw port.
class SlaveIdScan : public QObject
{
    Q_OBJECT
public:
    SlaveIdScan(const MainWD_t &params, const QList<registerRow_t> &rows, const QMap<int, int> &baudMap,
                std::function<bool()> stopRequested, QObject *parent = nullptr);

    // 0 when a device answered with a non-zero id, else -1. Blocks in a
    // nested event loop of the calling thread until the scan ends.
    int run();

Q_SIGNALS:
    void updateInterfaceMainApp(int type, QVariant value);
    void debugConsole(QString msg, int idScreen);

private:
    enum class Probe { NoAnswer, TimedOut, Found };
    class ReplyWait;

    const registerRow_t *idRow() const;
    int scanPort(QSerialPort &port, const registerRow_t &idRow);
    Probe probe(QSerialPort &port, ReplyWait &wait, const QByteArray &frame, int expectedLength, int *id);
    static QByteArray readReply(QSerialPort &port, int expectedLength);
    void reportProgress(int baud, int probeSlave, int step);
    void reportFound(int baud, int id);

    MainWD_t params_;
    QList<registerRow_t> rows_;
    QMap<int, int> baudMap_;
    std::function<bool()> stopRequested_;
    bool running_ = false;
};
