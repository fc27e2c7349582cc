// brixel-sim: sensors of the catalogue on a simulated RS-485 line (a
// pseudo-terminal) or behind a Modbus TCP server, served by libmodbus.
#include "tools/brixel-sim/simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Self-pipe for termination signals: the handler writes to index 1 and the event loop watches
// index 0.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it only writes one byte to the pipe; the actual quit happens later in
// the Qt event loop, where closing the line and removing its link can run normally.
void onTerminationSignal(int)
{
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
}

// Ctrl+C or a kill ends the event loop, so the line is closed and its link removed.
void quitOnTerminationSignals(QCoreApplication *app)
{
    // Without the pipe, no handler is installed and the signals keep their default action, ending
    // the process without cleanup.
    if (pipe2(signalPipe, O_CLOEXEC) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // All three signals share one handler and lead to the same orderly quit.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    // A reader of standard output that died first (the program that started
    // the simulator, killed) must not end it before its link is removed.
    std::signal(SIGPIPE, SIG_IGN);
    // The notifier is parented to the application, so it lives as long as the event loop does.
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, &QCoreApplication::quit);
}

// Reads the framing options into *line; on failure some fields of *line may already be overwritten
// and only *error is meaningful.
bool parseLine(const QCommandLineParser &parser, LineSettings *line, QString *error)
{
    bool ok = true;
    line->baud = parser.value(QStringLiteral("baud")).toInt(&ok);
    // Upper-casing lets "--parity e" pass as 'E'; a value such as "EN" fails the single-character
    // check below.
    const QString parity = parser.value(QStringLiteral("parity")).toUpper();
    line->dataBits = parser.value(QStringLiteral("data")).toInt();
    line->stopBits = parser.value(QStringLiteral("stop")).toInt();
    // Only the baud conversion is checked with ok; a non-numeric data or stop value becomes 0 and
    // is then rejected by the range checks.
    if (!ok || line->baud <= 0 || parity.size() != 1 || !QStringLiteral("NEO").contains(parity)
        || line->dataBits < 5 || line->dataBits > 8 || line->stopBits < 1 || line->stopBits > 2) {
        *error = QStringLiteral("bad line settings");
        return false;
    }
    // Parity is stored only after validation, so it is one of 'N', 'E' or 'O' here.
    line->parity = parity.at(0).toLatin1();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brixel-sim"));

    QCommandLineParser parser;
    // The help text also documents the stdout protocol that a controlling program reads.
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Modbus sensors for Brixel Sensor.\n"
        "Prints \"PTY <path>\" (or \"TCP 127.0.0.1:<port>\") and \"READY\", then \"RX <hex>\" for every\n"
        "request frame. Commands on stdin: unplug, plug, fault SPEC, fault clear,\n"
        "set ID [TABLE:]ADDR VALUE, get ID [TABLE:]ADDR, wiredelay on|off, quit."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("catalogue"), QStringLiteral("Sensor catalogue (dataSensor.json)."), QStringLiteral("path")},
        {QStringLiteral("device"), QStringLiteral("A catalogue model on slave IDs, \"MODEL\"@ID[,ID...]; repeatable."),
         QStringLiteral("model@ids")},
        {QStringLiteral("baud"), QStringLiteral("Baud rate of the devices."), QStringLiteral("bit/s"), QStringLiteral("9600")},
        {QStringLiteral("parity"), QStringLiteral("Parity: N, E or O."), QStringLiteral("parity"), QStringLiteral("N")},
        {QStringLiteral("data"), QStringLiteral("Data bits."), QStringLiteral("bits"), QStringLiteral("8")},
        {QStringLiteral("stop"), QStringLiteral("Stop bits."), QStringLiteral("bits"), QStringLiteral("1")},
        {QStringLiteral("link"), QStringLiteral("Place a symlink to the line's device here."), QStringLiteral("path")},
        {QStringLiteral("no-wire-delay"), QStringLiteral("Answer at once instead of after the request's and reply's time on the wire.")},
        {QStringLiteral("answer-broadcast-probe"), QStringLiteral("Answer requests to slave 255 and 0 as the device's own ID.")},
        {QStringLiteral("answer-probe-only-to"), QStringLiteral("As --answer-broadcast-probe, but answer only requests "
                                                                "to this address (255 or 0)."),
         QStringLiteral("address")},
        {QStringLiteral("tcp"), QStringLiteral("Serve Modbus TCP on 127.0.0.1 instead of a serial line.")},
        {QStringLiteral("port"), QStringLiteral("TCP port (default: a free one)."), QStringLiteral("port"), QStringLiteral("0")},
        {QStringLiteral("log"), QStringLiteral("Write every request frame to this file, one hex line each."), QStringLiteral("file")},
        {QStringLiteral("fault"), QStringLiteral("KIND:every=N|register=ADDR[:code=X][:delay=MS][:times=N]; KIND is "
                                                 "noreply, exception, badcrc, truncate, noise, late, unplug, extra, "
                                                 "fewer, bits, wrongunit, wrongfunction, garbage or badlength; repeatable."),
         QStringLiteral("spec")},
    });
    // process() prints help or an option error and exits the program by itself, so the code below
    // only runs with parsed options.
    parser.process(app);

    SimulatorOptions options;
    QString error;
    options.cataloguePath = parser.value(QStringLiteral("catalogue"));
    options.devices = parser.values(QStringLiteral("device"));
    options.linkPath = parser.value(QStringLiteral("link"));
    // Wire delay is on unless explicitly disabled; it can be toggled later with the "wiredelay"
    // command.
    options.wireDelay = !parser.isSet(QStringLiteral("no-wire-delay"));
    // --answer-probe-only-to implies probe answering, with its address further narrowing which
    // probe is answered.
    options.answerProbe = parser.isSet(QStringLiteral("answer-broadcast-probe"))
        || parser.isSet(QStringLiteral("answer-probe-only-to"));
    if (parser.isSet(QStringLiteral("answer-probe-only-to"))) {
        bool ok = false;
        options.probeOnlyTo = parser.value(QStringLiteral("answer-probe-only-to")).toInt(&ok);
        if (!ok || (options.probeOnlyTo != 255 && options.probeOnlyTo != 0)) {
            // Errors go to stdout with an "ERROR" prefix, the same channel as "READY", so the
            // controlling program sees them in order.
            std::fprintf(stdout, "ERROR --answer-probe-only-to takes 255 or 0\n");
            std::fflush(stdout);
            return 1;
        }
    }
    options.tcp = parser.isSet(QStringLiteral("tcp"));
    // A port of 0, including a value that does not parse, asks for a free port.
    options.tcpPort = quint16(parser.value(QStringLiteral("port")).toUInt());
    options.logPath = parser.value(QStringLiteral("log"));
    options.faults = parser.values(QStringLiteral("fault"));

    Simulator simulator;
    // parseLine runs first because start() uses options.line for every device and the line itself.
    if (!parseLine(parser, &options.line, &error) || !simulator.start(options, &error)) {
        std::fprintf(stdout, "ERROR %s\n", qPrintable(error));
        std::fflush(stdout);
        return 1;
    }
    // The "quit" command ends the loop only after its "OK" has been printed.
    QObject::connect(&simulator, &Simulator::quitRequested, &app, &QCoreApplication::quit);
    quitOnTerminationSignals(&app);

    // Commands, one per line. When stdin is a pipe, its end means that the
    // program that started us is gone, and the simulator ends too.
    struct stat inputInfo {};
    // Checked once at startup: end of input from a pipe ends the simulator, while end of input
    // from a terminal (Ctrl+D) only stops command reading.
    const bool inputIsPipe = fstat(STDIN_FILENO, &inputInfo) == 0 && S_ISFIFO(inputInfo.st_mode);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    // Input can arrive in arbitrary chunks; bytes after the last newline wait in pending, so "set
    // 1 4:0x10 5\nge" runs one command and keeps "ge" for the next read.
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[1024];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero (end of input) or an error disables the notifier, which would otherwise keep firing
        // on a readable end-of-file descriptor.
        if (n <= 0) {
            input.setEnabled(false);
            if (inputIsPipe)
                QCoreApplication::quit();
            return;
        }
        pending.append(buffer, int(n));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            // A trailing carriage return is left in the text; Simulator::command simplifies the
            // line, which strips it.
            const QString line = QString::fromLocal8Bit(pending.left(end));
            pending.remove(0, end + 1);
            simulator.command(line);
        }
    });
    return app.exec();
}
