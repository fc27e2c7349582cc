/*
 * Runs the simulator as a child process and follows its standard output. start() builds the
 * argument list from devices() and the chosen mode, readOutput() collects the TCP port, the
 * pseudo-terminal path and the READY or ERROR lines, and started() or failed() reports the
 * outcome. stop() is the one way down: it detaches the process, asks it to quit, kills it after a
 * bound, removes a left-behind link and resets every field. fail() and the destructor both go
 * through it. stopping_ and the cleared process_ keep a stop that was asked for from being
 * reported as a failure.
 */
#include "controller/demobus.h"

#include "app/datapaths.h"
#include "controller/childprocess.h"
#include "modbus/catalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The bounds of stop(): first the wait after "quit" before killing, then the wait after the kill.
constexpr int kQuitBoundMs = 3000;
constexpr int kKillBoundMs = 1000;

// Set by setProgramForTests. While set, its path is used even when empty, so a test can make the
// simulator look missing.
struct ProgramOverride {
    bool set = false;
    QString path;
};

// A function-local static built on first use and shared by every DemoBus.
ProgramOverride &programOverride()
{
    static ProgramOverride value;
    return value;
}

// Order of choice: the test override, then BRIXEL_SIMULATOR when not empty, then the program
// DataPaths finds. An empty result makes start() fail.
QString simulatorProgram()
{
    if (programOverride().set)
        return programOverride().path;
    const QString fromEnvironment = qEnvironmentVariable("BRIXEL_SIMULATOR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return DataPaths::findProgram(QStringLiteral("brixel-sim"));
}

} // namespace

DemoBus::DemoBus(QObject *parent)
    : QObject(parent)
{
}

DemoBus::~DemoBus()
{
    stop();
}

QString DemoBus::portName()
{
    return QStringLiteral("Demo bus (simulated)");
}

// A temperature to watch first, then CO2 and wind: values that visibly move.
QList<DemoBus::Device> DemoBus::devices()
{
    return {{QStringLiteral("BX-TH485 - Temperature & humidity transmitter RS485"), {1, 2, 3}},
            {QStringLiteral("BX-THC485 - CO2, temperature & humidity sensor"), {4}},
            {QStringLiteral("BX-WS485 - Wind speed sensor (anemometer)"), {5}}};
}

QStringList DemoBus::models()
{
    QStringList names;
    for (const Device &device : devices())
        names.append(device.model);
    return names;
}

void DemoBus::setProgramForTests(const QString &path)
{
    programOverride() = {true, path};
}

void DemoBus::clearProgramForTests()
{
    programOverride() = {};
}

// Calls stop() first, so a running simulator and its link end before a new one starts. True only
// means a start was attempted; a process that cannot start reaches failed() through errorOccurred.
bool DemoBus::start(Mode mode, QString *why)
{
    stop();
    const QString program = simulatorProgram();
    if (program.isEmpty()) {
        *why = QStringLiteral("the simulator brixel-sim is not installed beside the program");
        return false;
    }
    // A sensor alone on its line answers the scan's probe to 255 as its own
    // address; on the demo line the first device does.
    QStringList arguments{QStringLiteral("--catalogue"), Catalogue::path(), QStringLiteral("--answer-probe-only-to"),
                          QStringLiteral("255")};
    // Each model becomes one --device argument with its IDs joined by commas, e.g. the first model
    // followed by "@1,2,3".
    for (const Device &device : devices()) {
        QStringList ids;
        for (int id : device.ids)
            ids.append(QString::number(id));
        arguments << QStringLiteral("--device") << device.model + QLatin1Char('@') + ids.join(QLatin1Char(','));
    }
    // Cleared so that the last run's port and paths are not read before the new simulator reports
    // its own.
    linkPath_.clear();
    ptyPath_.clear();
    tcpPort_ = 0;
    if (mode == Tcp) {
        arguments << QStringLiteral("--tcp");
    } else {
        // Any mode other than Tcp, Off included, runs as Serial.
        mode = Serial;
        // The link name carries this program's pid, so two running instances get different paths.
        linkPath_ = QDir::temp().filePath(
            QStringLiteral("brixel-demo-%1").arg(QCoreApplication::applicationPid()));
        arguments << QStringLiteral("--link") << linkPath_;
    }
    mode_ = mode;
    // Reset so that READY and ERROR lines count again for this run.
    serving_ = false;
    stopping_ = false;

    // Parented to this object; as a ChildProcess it also ends when this program dies.
    process_ = new ChildProcess(this);
    // Diagnostics of the simulator are not the user's business; its failures
    // come as "ERROR <text>" on standard output.
    process_->setStandardErrorFile(QProcess::nullDevice());
    connect(process_, &QProcess::readyReadStandardOutput, this, &DemoBus::readOutput);
    connect(process_, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus) { onFinished(exitCode); });
    // Only FailedToStart becomes a failure here; an exit arrives through finished and
    // onFinished().
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("the simulator could not be started: ") + process_->errorString());
    });
    process_->start(program, arguments);
    return true;
}

void DemoBus::readOutput()
{
    // Loops while whole lines are buffered. process_ is checked each time because fail() inside
    // the loop sets it to null.
    while (process_ && process_->canReadLine()) {
        const QString line = QString::fromUtf8(process_->readLine()).trimmed();
        if (line.startsWith(QLatin1String("TCP "))) {
            tcpPort_ = line.section(QLatin1Char(':'), -1).toInt();
        } else if (line.startsWith(QLatin1String("PTY "))) {
            // Everything after "PTY " is the pseudo-terminal path.
            ptyPath_ = line.mid(4);
        } else if (line == QLatin1String("READY") && !serving_) {
            // Only the first READY emits started().
            serving_ = true;
            Q_EMIT started();
        } else if (line.startsWith(QLatin1String("ERROR ")) && !serving_) {
            // An ERROR is taken only before READY; once serving, it is ignored.
            fail(line.mid(6));
        }
        // Every request frame is echoed as "RX ..."; reading it keeps the pipe flowing.
    }
}

bool DemoBus::servesLine(const QString &path) const
{
    // Every condition must hold: serial mode, serving, the very path of our link, a reported
    // pseudo-terminal and a running process.
    if (mode_ != Serial || !serving_ || path != linkPath_ || ptyPath_.isEmpty() || !process_
        || process_->state() != QProcess::Running)
        return false;
    const QFileInfo link(linkPath_);
    // The path must still be a symbolic link to the reported pseudo-terminal, and that terminal
    // must exist; a link leading elsewhere is refused.
    return link.isSymLink() && link.symLinkTarget() == ptyPath_ && QFileInfo::exists(ptyPath_);
}

void DemoBus::onFinished(int exitCode)
{
    // A finish during a stop that was asked for, or after the process was detached, is no failure.
    if (stopping_ || !process_)
        return;
    fail(QStringLiteral("the simulator ended (exit code %1)").arg(exitCode));
}

void DemoBus::fail(const QString &reason)
{
    // With no process there is nothing to end, so failed() comes at most once per run.
    if (!process_)
        return;
    stop();
    // Emitted after stop(), so receivers already see mode Off and no link.
    Q_EMIT failed(reason);
}

void DemoBus::stop()
{
    if (!process_)
        return;
    stopping_ = true;
    // process_ is cleared before the blocking waits so re-entrant calls see no process. Its
    // signals are cut so no output or finish arrives from a process being ended.
    ChildProcess *process = process_;
    process_ = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // A quit over standard input first; kill only if it has not ended within kQuitBoundMs.
        process->write("quit\n");
        process->closeWriteChannel();
        if (!process->waitForFinished(kQuitBoundMs)) {
            process->kill();
            process->waitForFinished(kKillBoundMs);
        }
    }
    // deleteLater because stop() can run inside a slot connected to this very process's signals.
    process->deleteLater();
    // A simulator that was killed could not remove its link: left behind, it
    // would lead to whatever pseudo-terminal takes the same number next.
    if (!linkPath_.isEmpty() && QFileInfo(linkPath_).isSymLink())
        QFile::remove(linkPath_);
    // Every field returns to its stopped value, so mode() and isServing() report the bus as off.
    mode_ = Off;
    serving_ = false;
    linkPath_.clear();
    ptyPath_.clear();
    tcpPort_ = 0;
}
