#pragma once

// What the benchmarks that read a simulated sensor share: the register map
// they read and its catalogue file, the line settings, the median of their
// timings and a bounded wait for a signal.

#include "app/records.h"
#include "devices/sensoru.h"
#include "tests/simulatorfixture.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <cstdio>

namespace SensorBench {

// A model of `rows` one-register rows of the given table, charted as
// temperatures.
inline QJsonObject benchModel(int rows, int funCode)
{
    QJsonArray show;
    for (int i = 0; i < rows; ++i) {
        show.append(QJsonObject{{"description", QStringLiteral("R%1").arg(i)}, {"addr", i}, {"valueReg", 1},
                                {"funCode", funCode}, {"lineChart", 1}, {"TypeRW", "Read"}, {"Unit", "C"}});
    }
    return QJsonObject{{"name", "Bench"}, {"group", 2}, {"connectTypes", QJsonArray{1}}, {"chartType", 1},
                       {"show", show}};
}

// Writes a catalogue holding the one model at path.
inline bool writeCatalogue(const QString &path, const QJsonObject &model)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(QJsonArray{model}).toJson()) >= 0;
}

// The start of a benchmark against the simulator: the simulator is built and
// the catalogue of `model` is written into dir. The catalogue's path, or
// empty after a line on stderr.
inline QString simulatorCatalogue(const QTemporaryDir &dir, const QJsonObject &model)
{
    if (SimulatorProcess::program().isEmpty()) {
        std::fprintf(stderr, "brixel-sim is not built\n");
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("dataSensor.json"));
    if (!writeCatalogue(path, model)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return {};
    }
    return path;
}

// The settings of a connection to the bench model at slave ID 1 on port:
// 8N1 at baud, 1000 ms time-out.
inline MainWD_t serialSettings(const QString &port, int baud)
{
    MainWD_t md;
    md.nameSensor = QStringLiteral("Bench");
    md.portname = port;
    md.baudRate = baud;
    md.dataBits = QSerialPort::Data8;
    md.parity = QSerialPort::NoParity;
    md.stopBits = QSerialPort::OneStop;
    md.timeOuts = 1000;
    md.connectType = SensorU::SERIAL;
    md.deviceAdd = 1;
    return md;
}

inline double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
}

// Runs the event loop until `signal` of `sender` fires; false after timeoutMs.
template <typename Signal>
bool waitFor(const SensorU *sender, Signal signal, int timeoutMs = 30000)
{
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    bool fired = false;
    QObject::connect(sender, signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(timeoutMs);
    loop.exec();
    return fired;
}

} // namespace SensorBench
