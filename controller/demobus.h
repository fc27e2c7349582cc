#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ChildProcess;

// The demo bus: the sensor simulator (brixel-sim, installed beside the
// program, or the one the environment variable BRIXEL_SIMULATOR names) as a
// child process, with catalogue models on one simulated serial line, or
// behind a Modbus TCP server on 127.0.0.1. Its first device answers the
// slave ID scan's probes. It ends with the program, also when the program is
// killed.
class DemoBus : public QObject
{
    Q_OBJECT
public:
    enum Mode { Off = 0, Serial = 1, Tcp = 2 };
    Q_ENUM(Mode)

    explicit DemoBus(QObject *parent = nullptr);
    ~DemoBus() override;

    // The entry of the port list that stands for the demo line.
    static QString portName();
    // A catalogue model and the slave IDs it is served at.
    struct Device {
        QString model;
        QList<int> ids;
    };
    // The devices served: the first model at slave IDs 1, 2 and 3, so that
    // device screens (which read with the selected model) read them right,
    // then one more model at 4 and one at 5.
    static QList<Device> devices();
    // The models of devices(), the one at slave ID 1 first.
    static QStringList models();

    // Starts the simulator; started() follows once it serves. False (and the
    // reason in *why) when it cannot be started at all.
    bool start(Mode mode, QString *why);
    // Ends the simulator (bounded); no failed() for this.
    void stop();

    Mode mode() const { return mode_; }
    bool isServing() const { return serving_; }
    // Serial mode: the line's fixed path (a link to the pseudo-terminal, absent while unplugged).
    QString linkPath() const { return linkPath_; }
    // The simulator serves path as its line: the link is its own and leads
    // to the pseudo-terminal it opened.
    bool servesLine(const QString &path) const;
    // TCP mode: the server's port on 127.0.0.1.
    int tcpPort() const { return tcpPort_; }

    // For tests: the simulator program to start instead of the one beside
    // the program (an empty path: none is found).
    static void setProgramForTests(const QString &path);
    static void clearProgramForTests();

Q_SIGNALS:
    void started();
    // The simulator could not start or ended on its own; its link is gone.
    void failed(QString reason);

private:
    void readOutput();
    void onFinished(int exitCode);
    void fail(const QString &reason);

    ChildProcess *process_ = nullptr;
    Mode mode_ = Off;
    bool serving_ = false;
    bool stopping_ = false;
    QString linkPath_;
    QString ptyPath_; // the pseudo-terminal the simulator reported
    int tcpPort_ = 0;
};
