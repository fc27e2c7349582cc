#pragma once

// Helpers for the tests that drive MainWindow: its set-up for a serial
// line, an answerer for its file dialogs, a port list the watcher can be
// shown, the console lines it printed and the scene updates it asked for.

#include "controller/filedialogs.h"
#include "controller/mainwindow.h"
#include "controller/scanport.h"
#include "devices/sensoru.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QStringList>
#include <functional>

namespace ControllerSupport {

// Sets window up for the serial line at port as the scene does at start
// (9600 bit/s 8N1, 1000 ms time-out, slave ID 1), reading model.
inline void setUpSerial(MainWindow &window, const QString &model, const QString &port, int scanRate, bool cyclic)
{
    window.setNameSensor(model);
    window.setPortname(port);
    window.setBaudRate(QSerialPort::Baud9600);
    window.setDataBits(QSerialPort::Data8);
    window.setParity(QSerialPort::NoParity);
    window.setStopBits(QSerialPort::OneStop);
    window.setTimeOuts(1000);
    window.setTimerSend(scanRate);
    window.setTimerBox(cyclic);
    window.setDeviceAdd(1);
    window.setConnectType(SensorU::SERIAL);
}

// Answers the save and open dialogs with a prepared path (empty = cancel)
// and remembers what each dialog was asked.
class AnsweringDialogs : public FileDialogs
{
public:
    struct Request {
        QString caption;
        QString proposed;
        QString filter;
    };

    AnsweringDialogs() { FileDialogs::setForTests(this); }
    ~AnsweringDialogs() override { FileDialogs::setForTests(nullptr); }

    QString saveFileName(const QString &caption, const QString &proposedPath, const QString &filter) override
    {
        requests.append({caption, proposedPath, filter});
        return answer;
    }

    QString openFileName(const QString &caption, const QString &directory, const QString &filter) override
    {
        requests.append({caption, directory, filter});
        return answer;
    }

    QString answer;
    QList<Request> requests;
};

// A port list that a test changes while the watcher polls it on its thread.
class PortList
{
public:
    PortList() { ScanPort::setPortListerForTests([this] { return ports(); }); }
    ~PortList() { ScanPort::setPortListerForTests({}); }

    void set(const QStringList &ports)
    {
        QMutexLocker lock(&mutex_);
        ports_ = ports;
    }

    QStringList ports()
    {
        QMutexLocker lock(&mutex_);
        ++polls_;
        return ports_;
    }

    int polls()
    {
        QMutexLocker lock(&mutex_);
        return polls_;
    }

private:
    QMutex mutex_;
    QStringList ports_;
    int polls_ = 0;
};

// The messages of a debugConsole spy, for screen id `screen`.
inline QStringList consoleLines(const QSignalSpy &spy, int screen = 0)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy) {
        if (args.value(1).toInt() == screen)
            lines.append(args.value(0).toString());
    }
    return lines;
}

// The types (TypeUpdateInterface) of an updateInterfaceMainApp spy, in order.
inline QList<int> interfaceTypes(const QSignalSpy &spy)
{
    QList<int> types;
    for (const QList<QVariant> &args : spy)
        types.append(args.value(0).toInt());
    return types;
}

} // namespace ControllerSupport
