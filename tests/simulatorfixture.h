#pragma once

// Starts brixel-sim for a test, waits for its line to be ready and stops it
// again. Each test gets its own simulator process:
//
//     SimulatorProcess sim;
//     QVERIFY2(sim.start({"--catalogue", path, "--device", "Model@1"}), qPrintable(sim.errorString()));
//     // sim.devicePath() is the pseudo-terminal (or the --link path) to open
//     sim.command("fault noreply:every=2");
//     sim.requestLog(); // every request frame received, as "01 03 00 00 00 01 84 0A"
//
// The simulator's program comes from the BRIXEL_SIMULATOR compile definition or
// the environment variable of the same name.

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

class SimulatorProcess
{
public:
    // The simulator's diagnostics go to the test's own stderr.
    SimulatorProcess() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~SimulatorProcess() { stop(); }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    static QString program()
    {
        const QString fromEnvironment = qEnvironmentVariable("BRIXEL_SIMULATOR");
        if (!fromEnvironment.isEmpty())
            return fromEnvironment;
#ifdef BRIXEL_SIMULATOR
        return QStringLiteral(BRIXEL_SIMULATOR);
#else
        return QString();
#endif
    }

    // Starts the simulator and waits (bounded) for "READY". The device path is
    // the --link path when one was given, else the pseudo-terminal.
    bool start(const QStringList &arguments, int timeoutMs = 15000)
    {
        stop();
        m_error.clear();
        m_ptyPath.clear();
        m_linkPath.clear();
        m_tcpPort = 0;
        m_log.clear();
        if (program().isEmpty()) {
            m_error = QStringLiteral("brixel-sim not built (BRIXEL_SIMULATOR unset)");
            return false;
        }
        m_process.start(program(), arguments);
        if (!m_process.waitForStarted(timeoutMs)) {
            m_error = m_process.errorString();
            return false;
        }
        return waitForLine(QStringLiteral("READY"), timeoutMs);
    }

    QString devicePath() const { return m_linkPath.isEmpty() ? m_ptyPath : m_linkPath; }
    QString ptyPath() const { return m_ptyPath; }
    quint16 tcpPort() const { return m_tcpPort; }
    QString errorString() const { return m_error; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Sends one command line ("unplug", "plug", "fault noreply:every=2",
    // "set 1 4:10 55", ...) and waits for its "OK"; false on "ERROR" or time-out.
    bool command(const QString &line, int timeoutMs = 10000) { return query(line, nullptr, timeoutMs); }

    // As command(); the lines the simulator printed before "OK" (e.g. "VALUE 7")
    // go to *answer.
    bool query(const QString &line, QStringList *answer, int timeoutMs = 10000)
    {
        if (!isRunning()) {
            m_error = QStringLiteral("simulator not running");
            return false;
        }
        m_answer.clear();
        m_process.write(line.toUtf8() + '\n');
        m_process.waitForBytesWritten(timeoutMs);
        const bool ok = waitForLine(QStringLiteral("OK"), timeoutMs);
        if (answer)
            *answer = m_answer;
        return ok;
    }

    // Value of a register or bit as the device holds it now; -1 on failure.
    int value(int slave, const QString &tableAddress)
    {
        QStringList answer;
        if (!query(QStringLiteral("get %1 %2").arg(slave).arg(tableAddress), &answer) || answer.isEmpty())
            return -1;
        return answer.last().section(QLatin1Char(' '), 1).toInt();
    }

    // Every request frame received so far, as upper-case hex bytes.
    QStringList requestLog()
    {
        readAvailable(50);
        return m_log;
    }
    void clearRequestLog()
    {
        readAvailable(50);
        m_log.clear();
    }

    // Stops the simulator ("quit", then kill after a bounded wait).
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    // Reads output lines until `wanted` arrives; "ERROR ..." or the end of the
    // process ends the wait with false.
    bool waitForLine(const QString &wanted, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                if (line == wanted)
                    return true;
                if (line.startsWith(QLatin1String("ERROR"))) {
                    m_error = line;
                    return false;
                }
                take(line);
            }
            if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
                if (m_error.isEmpty())
                    m_error = QStringLiteral("no \"%1\" from the simulator").arg(wanted);
                return false;
            }
            m_process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(100, deadline.remainingTime()))));
        }
    }

    // Reads until the simulator has been quiet for quietMs; a line that never
    // falls quiet (a master polling without pause) ends the wait after 5 s.
    void readAvailable(int quietMs)
    {
        const QDeadlineTimer deadline(5000);
        while (m_process.state() == QProcess::Running && !deadline.hasExpired()
               && m_process.waitForReadyRead(quietMs)) {
        }
        while (m_process.canReadLine())
            take(QString::fromUtf8(m_process.readLine()).trimmed());
    }

    void take(const QString &line)
    {
        if (line.startsWith(QLatin1String("RX ")))
            m_log.append(line.mid(3));
        else if (line.startsWith(QLatin1String("PTY ")))
            m_ptyPath = line.mid(4);
        else if (line.startsWith(QLatin1String("LINK ")))
            m_linkPath = line.mid(5);
        else if (line.startsWith(QLatin1String("TCP ")))
            m_tcpPort = quint16(line.section(QLatin1Char(':'), -1).toUInt());
        else
            m_answer.append(line);
    }

    QProcess m_process;
    QString m_error;
    QString m_ptyPath;
    QString m_linkPath;
    quint16 m_tcpPort = 0;
    QStringList m_log;
    QStringList m_answer;
};
