// The session log: its CSV read back by python's csv module, its retention,
// a disk that fills up, and the log of a real read against brixel-sim,
// including one whose program is killed mid-run.
#include "modbus/consoletext.h"
#include "modbus/readings/sessionlog.h"
#include "tests/testsupport.h"
#include "tests/workerrig.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>

using namespace WorkerTest;
using TestSupport::FileSizeLimit;

namespace {

// One model name shared by the catalogue, the simulator's --device argument and the rig, so all
// three describe one device.
const QString kModel = QStringLiteral("Log Probe");
// Given to the simulator and to deviceAdd; it is also the value expected in every logged row's
// Slave ID column.
const int kSlave = 3;

// Charted values, a relay, a signed setting, a baud-rate code, a factory row
// (logged in factory mode only) and a description that needs quoting.
QJsonArray logRows()
{
    // The position checks in logMatchesTheTables assume this order: ID, Baud, Temperature,
    // Humidity, Offset, Relay, Firmware.
    return {
        row("ID", 0, 0, 4, 1, 0, "Read/Write", 1),
        row("Baud", 1, 3, 4, 1, 0, "Read/Write", 2),
        row("Temperature", 2, 1, 3, 1, 0, "Read", 0, QString::fromUtf8("°C")),
        row("Humidity, \"rel\"", 3, 2, 3, 1, 0, "Read", 0, "%"),
        row("Offset", 4, 4, 4, 1, 0, "Read/Write"),
        row("Relay", 28, 26),
        row("Firmware", 10, 0, 4, 1, 1),
    };
}

// Raw values given to the simulator before connecting: 235 is expected in the log as "23.5", and
// 0xFFF6 (65526) as "-10", its signed 16-bit value.
const QList<QPair<QString, int>> kValues{{"4:1", 2}, {"3:2", 235}, {"3:3", 655}, {"4:4", 0xFFF6}, {"4:28", 1}};

// The file read by python's csv module: {"bom", "rows" (complete lines only),
// "tail" (bytes after the last complete line), "errors" (lines whose fields
// do not parse)}.
QJsonObject readCsv(const QString &path)
{
    // The script keeps only the bytes up to and including the last CRLF, then decodes them with
    // the BOM stripped. It checks that each data row has seven fields, an ISO time and integer
    // Slave ID and Address. For the bytes "a\r\nb", only "a" is parsed and tail is 1.
    const char *script = R"PY(
import csv, io, json, sys
from datetime import datetime
data = open(sys.argv[1], "rb").read()
end = data.rfind(b"\r\n")
complete = data[:end + 2] if end >= 0 else b""
rows = list(csv.reader(io.StringIO(complete.decode("utf-8-sig"), newline="")))
errors = []
for r in rows[1:]:
    try:
        assert len(r) == 7, "fields"
        datetime.fromisoformat(r[0])
        int(r[2]); int(r[3])
    except Exception as e:
        errors.append([r, str(e)])
print(json.dumps({"bom": data.startswith(b"\xef\xbb\xbf"), "rows": rows, "tail": len(data) - len(complete),
                  "errors": errors}))
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // No interpreter, a run over 60 s or a script error returns an empty object. The errors and
    // tail checks then read as empty and 0, so only the row checks catch it.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QJsonArray header()
{
    // The seven columns every log starts with, matching the seven-field check in readCsv's script.
    return {"Time", "Screen", "Slave ID", "Address", "Description", "Value", "Unit"};
}

QStringList logsIn(const QString &folder)
{
    QStringList files;
    // Only *.csv files directly in the folder, sorted by name, so other files there are not
    // counted as sessions.
    for (const QString &name : QDir(folder).entryList({"*.csv"}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

void touch(const QString &path, qint64 size, const QDateTime &modified)
{
    // Creates a file of the given size and modification time; a QVERIFY failure here only returns
    // from this helper, and the caller goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

class TestSessionLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void csvFields();
    void fullDiskClosesTheLog();
    void diskFullAtTheStartLeavesNoFile_data();
    void diskFullAtTheStartLeavesNoFile();
    void aLogWithoutReadingsIsRemoved();
    void filesAndFoldersAreTheOwnersAlone();
    void retention_data();
    void retention();
    void logMatchesTheTables();
    void switchedOff();
    void unwritableFolderWarnsOnceAndReadingGoesOn();
    void diskFullMidRunWarnsOnceAndReadingGoesOn();
    void killedMidRunLeavesCompleteLines();

private:
    // Simulator arguments default to no wire delay; pass an empty list to keep the delay.
    bool startRig(Rig &rig, const QStringList &simArguments = {"--no-wire-delay"});
    QString logFolder() const { return SessionLog::folder(); }

    QTemporaryDir data_;
};

void TestSessionLog::initTestCase()
{
    registerMetaTypes();
    // The rig tests need the simulator, so a missing build fails the run before any test starts.
    QVERIFY2(!SimulatorProcess::program().isEmpty(), "brixel-sim is not built");
    QVERIFY(data_.isValid());
}

// Each test has a data folder of its own, never the home of the one who runs it.
void TestSessionLog::init()
{
    // Named after the running test function, so each test gets its own folder inside data_.
    const QString folder = data_.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    QVERIFY(QDir().mkpath(folder));
    // Set before anything in the test asks for SessionLog::folder(); the next check confirms the
    // log folder follows it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    QVERIFY(SessionLog::folder().startsWith(folder));
}

bool TestSessionLog::startRig(Rig &rig, const QStringList &simArguments)
{
    QString error;
    // Model "Log Probe" at slave 3 gives "--device" "Log Probe@3", followed by the extra simulator
    // arguments.
    const QStringList arguments = QStringList{"--device", QString("%1@%2").arg(kModel).arg(kSlave)} + simArguments;
    if (!rig.start(catalogue({model(kModel, logRows())}), kModel, arguments, &error)) {
        qWarning() << error;
        return false;
    }
    // Set after a successful start and before connectLine, so each test using startRig logs unless
    // it turns sessionLog off afterwards.
    rig.md.deviceAdd = kSlave;
    rig.md.sessionLog = true;
    // Returns whether kValues were set, which the tests need before they read anything.
    return rig.setValues(kSlave, kValues);
}

void TestSessionLog::csvFields()
{
    const QString path = data_.filePath("fields.csv");
    SessionLog log;
    // openFile with an explicit path, so no session folder or file-name rule takes part.
    QVERIFY(log.openFile(path));
    const QDateTime at = QDateTime::fromString("2026-12-12T21:00:01.250+01:00", Qt::ISODateWithMs);
    log.append(at, "Main", 1, 2, "Temperature", "23.5", QString::fromUtf8("°C"));
    log.append(at, "Boiler, east", 247, 65535, "Say \"hi\"", "ON", "");
    // A field with CRLF inside must come back as one quoted field, and the file must still end on
    // a whole line.
    log.append(at.addMSecs(1), "Two\r\nlines", 5, 0, "", "-10", QString::fromUtf8("µg/m³"));
    // Texts a spreadsheet would run as formulas stay text; numbers stay numbers.
    log.append(at, "=HYPERLINK(\"http://x\",\"y\")", 2, 1, "+cmd", "-1.5e3", "@SUM(A1)");
    // Text starting with '-', tab or '+' gets the leading quote, while "+7" and "-1.5e3" stay
    // unquoted as numbers; "- %" is quoted.
    log.append(at, "-Tank", 3, 1, "\tTab", "+7", "- %");
    QVERIFY(log.flush());
    log.close();

    const QJsonObject csv = readCsv(path);
    QVERIFY(csv["bom"].toBool());
    QCOMPARE(csv["tail"].toInt(), 0);
    QCOMPARE(csv["errors"].toArray(), QJsonArray());
    // The expected stamp keeps the offset carried by the parsed input, +01:00 here; the final
    // check confirms its form.
    const QString stamp = at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
    QCOMPARE(csv["rows"].toArray(),
             (QJsonArray{header(),
                         QJsonArray{stamp, "Main", "1", "2", "Temperature", "23.5", QString::fromUtf8("°C")},
                         QJsonArray{stamp, "Boiler, east", "247", "65535", "Say \"hi\"", "ON", ""},
                         QJsonArray{at.addMSecs(1).toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs),
                                    "Two\r\nlines", "5", "0", "", "-10", QString::fromUtf8("µg/m³")},
                         QJsonArray{stamp, "'=HYPERLINK(\"http://x\",\"y\")", "2", "1", "'+cmd", "-1.5e3", "'@SUM(A1)"},
                         QJsonArray{stamp, "'-Tank", "3", "1", "'\tTab", "+7", "'- %"}}));
    // ISO-8601 local time with milliseconds and the offset from UTC.
    QVERIFY(QRegularExpression("^2026-12-12T\\d\\d:00:01\\.250(Z|[+-]\\d\\d:\\d\\d)$").match(stamp).hasMatch());
}

// A disk that fills up mid-line: the log closes, names the file and the
// system's reason, and ends with the last line written whole.
void TestSessionLog::fullDiskClosesTheLog()
{
    const QString path = data_.filePath("full.csv");
    SessionLog log;
    QVERIFY(log.openFile(path));
    const QDateTime at = QDateTime::currentDateTime();
    log.append(at, "Main", 1, 0, "Temperature", "23.5", "C");
    QVERIFY(log.flush());
    {
        // Allows only 100 bytes beyond what is already written, so the ten extra lines cannot all
        // fit. The scope lifts the limit before the checks.
        FileSizeLimit limit(QFileInfo(path).size() + 100);
        QVERIFY(limit.ok());
        for (int i = 1; i <= 10; ++i)
            log.append(at, "Main", 1, i, "Temperature", "23.5", "C");
        QVERIFY(!log.flush());
    }
    QVERIFY(!log.isOpen());
    // The message holds the native path and the system's text for a write past the size limit.
    QCOMPARE(log.error(), "cannot write " + QDir::toNativeSeparators(path) + ": File too large");
    // Closed for good: later lines are dropped without another failure.
    log.append(QDateTime::currentDateTime(), "Main", 1, 0, "Temperature", "23.5", "C");
    QVERIFY(log.flush());
    const QJsonObject csv = readCsv(path);
    QCOMPARE(csv["errors"].toArray(), QJsonArray());
    QCOMPARE(csv["tail"].toInt(), 0);
    const QJsonArray rows = csv["rows"].toArray();
    // Header plus the first line only. Address 0 shows that none of the ten later lines, addresses
    // 1 to 10, survived even in part.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().toArray(), header());
    QCOMPARE(rows.at(1).toArray().at(3).toString(), QString("0"));
}

void TestSessionLog::diskFullAtTheStartLeavesNoFile_data()
{
    QTest::addColumn<QString>("path");  // empty: a new file under a file size limit of 0
    QTest::addColumn<QString>("reason");
    QTest::newRow("file size limit") << "" << "File too large";
#ifdef Q_OS_LINUX
    QTest::newRow("device full") << "/dev/full" << "No space left on device";
#endif
}

// Not even the header fits: the log is off with the system's reason, and no
// empty file is left behind.
void TestSessionLog::diskFullAtTheStartLeavesNoFile()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // An empty path means a fresh file under data_; "/dev/full" exists beforehand, so only a fresh
    // file is checked for removal.
    const bool newFile = path.isEmpty();
    if (newFile)
        path = data_.filePath("start.csv");
    SessionLog log;
    bool opened = true;
    {
        // The 0-byte limit holds only while openFile runs; the scope ends it before the checks.
        FileSizeLimit limit(0);
        QVERIFY(limit.ok());
        opened = log.openFile(path);
    }
    QVERIFY(!opened);
    QVERIFY(!log.isOpen());
    QCOMPARE(log.error(), "cannot write " + QDir::toNativeSeparators(path) + ": " + reason);
    if (newFile)
        QVERIFY(!QFileInfo::exists(path));
}

// A session that logged nothing (a silent device) leaves no file.
void TestSessionLog::aLogWithoutReadingsIsRemoved()
{
    const QString folder = data_.filePath("quiet");
    SessionLog log;
    // open(folder) creates the session file at once, which the next check confirms.
    QVERIFY(log.open(folder));
    const QString silent = log.path();
    QVERIFY(QFileInfo::exists(silent));
    // Closing a log with no lines appended deletes its file.
    log.close();
    QVERIFY(!QFileInfo::exists(silent));

    QVERIFY(log.open(folder));
    log.append(QDateTime::currentDateTime(), "Main", 1, 0, "Temperature", "23.5", "C");
    QVERIFY(log.flush());
    log.close();
    // After a second session with one line, the folder holds only that session's file, so the
    // empty first file did not come back.
    QCOMPARE(logsIn(folder), QStringList{log.path()});
}

// The folders the log makes and its files are their owner's alone; folders
// that were there already keep their rights.
void TestSessionLog::filesAndFoldersAreTheOwnersAlone()
{
#ifdef Q_OS_UNIX
    const QString existing = data_.filePath("shared");
    QVERIFY(QDir().mkpath(existing));
    QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // A mask of 0 narrows nothing, so the modes checked below are the ones the log set itself; the
    // old mask is restored before any check can end the test.
    const mode_t oldMask = ::umask(0); // the widest a creator could be given
    SessionLog log;
    const bool opened = log.open(existing + "/brixel-sensor/logs");
    ::umask(oldMask);
    QVERIFY2(opened, qPrintable(log.error()));
    log.append(QDateTime::currentDateTime(), "Main", 1, 0, "Temperature", "23.5", "C");
    log.close();
    // A failed stat gives -1, which matches no expected mode.
    const auto mode = [](const QString &path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
    };
    // The folder that existed before keeps 0755 even though the log created folders inside it.
    QCOMPARE(mode(existing), 0755);
    QCOMPARE(mode(existing + "/brixel-sensor"), 0700);
    QCOMPARE(mode(existing + "/brixel-sensor/logs"), 0700);
    QCOMPARE(mode(log.path()), 0600);
#else
    QSKIP("POSIX rights");
#endif
}

void TestSessionLog::retention_data()
{
    QTest::addColumn<QList<int>>("ageDays");    // one log file each
    QTest::addColumn<QList<int>>("sizeMb");
    QTest::addColumn<int>("maxMb");
    QTest::addColumn<QList<int>>("kept");       // indexes of the files left
    // Ages 40 and 31 exceed 30 days and go; 29 and 0 stay, with 2 MB in all, well under 100.
    QTest::newRow("older than 30 days go") << QList<int>{40, 31, 29, 0} << QList<int>{1, 1, 1, 1} << 100
                                           << QList<int>{2, 3};
    // 16 MB against 10: the oldest (index 0, 3 days) goes, leaving 12, then index 2 (2 days) goes,
    // leaving 8, so indexes 1 and 3 stay.
    QTest::newRow("beyond the size, oldest first") << QList<int>{3, 1, 2, 0} << QList<int>{4, 4, 4, 4} << 10
                                                   << QList<int>{1, 3};
    // The 45-day file goes by age; the 13 MB left exceed 8, so the 20-day 6 MB file goes, leaving
    // 7.
    QTest::newRow("both") << QList<int>{45, 20, 10, 5} << QList<int>{1, 6, 6, 1} << 8 << QList<int>{2, 3};
    // Exactly 4 MB against a 4 MB limit keeps both: reaching the limit is allowed, only exceeding
    // it is not.
    QTest::newRow("within both") << QList<int>{29, 0} << QList<int>{2, 2} << 4 << QList<int>{0, 1};
}

void TestSessionLog::retention()
{
    QFETCH(QList<int>, ageDays);
    QFETCH(QList<int>, sizeMb);
    QFETCH(int, maxMb);
    QFETCH(QList<int>, kept);
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList names;
    for (int i = 0; i < ageDays.size(); ++i) {
        names << QString("session_%1.csv").arg(i);
        // A shift of 20 turns MB into bytes (4 becomes 4194304); the extra minute keeps each file
        // off an exact day boundary.
        touch(dir.filePath(names.last()), qint64(sizeMb.at(i)) << 20, now.addDays(-ageDays.at(i)).addSecs(60));
    }
    // Not a .csv file, so prune must leave it even at 400 days.
    touch(dir.filePath("notes.txt"), 1, now.addDays(-400)); // not a log: stays

    SessionLog::prune(dir.path(), now, 30, qint64(maxMb) << 20);

    QStringList expected{"notes.txt"};
    for (int i : kept)
        expected << names.at(i);
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

void TestSessionLog::logMatchesTheTables()
{
    Rig rig;
    QVERIFY(startRig(rig));
    // Factory mode is on, so the Firmware factory row is logged as well.
    rig.md.loginFactory = true;
    rig.md.timerBox = true;
    rig.md.timerSend = 50;
    QVERIFY(rig.connectLine());
    // The file exists from connection, before any read, and the console names its path.
    const QStringList files = logsIn(logFolder());
    QCOMPARE(files.size(), 1);
    QCOMPARE(rig.consoleLines(), QStringList{ConsoleText::infoForm("Session log: " + files.first())});

    rig.sensor->readInfo(rig.md);
    // Waits for at least three factory tables before stopping the work.
    QVERIFY(waitFor(*rig.factory, [&](const QList<QVariant> &) { return rig.factory->size() >= 3; }));
    QCOMPARE(rig.sensor->stopWork(), 0);
    int error = 1;
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);

    // Every row of every factory table (all rows, in factory mode), in order.
    QJsonArray expected{header()};
    // Row 0 of each table is its header and is skipped; cells 1 to 4 are description, address,
    // value and unit, with bold tags removed from the value.
    for (const QList<QVariant> &table : *rig.factory) {
        const QVector<QVariantList> rows = table.at(0).value<QVector<QVariantList>>();
        for (int r = 1; r < rows.size(); ++r) {
            const QVariantList &cells = rows.at(r);
            QString value = cells.at(3).toString();
            value.remove("<b>").remove("</b>");
            expected.append(QJsonArray{"", "Main", QString::number(kSlave), cells.at(2).toString(),
                                       cells.at(1).toString(), value, cells.at(4).toString()});
        }
    }
    const QJsonObject csv = readCsv(files.first());
    QCOMPARE(csv["errors"].toArray(), QJsonArray());
    QJsonArray rows = csv["rows"].toArray();
    QCOMPARE(rows.size(), expected.size());
    // At least three passes over all seven rows: 1 + 3 × 7 = 22.
    QVERIFY(rows.size() >= 1 + 3 * logRows().size());
    QDateTime previous;
    for (int i = 1; i < rows.size(); ++i) {
        QJsonArray cells = rows.at(i).toArray();
        // Each time must parse and never go backwards; it is then blanked so the rest of the row
        // can be compared exactly.
        const QDateTime at = QDateTime::fromString(cells.at(0).toString(), Qt::ISODateWithMs);
        QVERIFY(at.isValid());
        QVERIFY(!previous.isValid() || at >= previous);
        previous = at;
        cells[0] = "";
        rows[i] = cells;
    }
    QCOMPARE(rows, expected);
    // Spelled out: decoded as the table shows them.
    QCOMPARE(rows.at(2).toArray().at(5).toString(), QString("9600"));
    QCOMPARE(rows.at(3).toArray().at(5).toString(), QString("23.5"));
    QCOMPARE(rows.at(5).toArray().at(5).toString(), QString("-10"));
    QCOMPARE(rows.at(6).toArray().at(5).toString(), QString("ON"));

    // A second connection is a second session.
    rig.sensor->disconnectDevice();
    QVERIFY(waitFor(*rig.checkConnect, [](const QList<QVariant> &a) { return !a.at(0).toBool(); }));
    // Cleared so later checks see only emissions from the second connection.
    rig.checkConnect->clear();
    QVERIFY(rig.connectLine());
    QCOMPARE(logsIn(logFolder()).size(), 2);
}

void TestSessionLog::switchedOff()
{
    Rig rig;
    QVERIFY(startRig(rig));
    // Overrides the sessionLog that startRig turned on.
    rig.md.sessionLog = false;
    QVERIFY(rig.connectLine());
    rig.sensor->readInfo(rig.md);
    int error = 1;
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);
    QCOMPARE(logsIn(logFolder()), QStringList());
    // Neither a file nor any console line mentions the session log.
    QCOMPARE(countMatching(*rig.console, text("Session log")), 0);
}

// A folder that cannot be made, for root too: its parent is a regular file.
void TestSessionLog::unwritableFolderWarnsOnceAndReadingGoesOn()
{
    const QString blocker = data_.filePath("blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Replaces the folder init() set; beneath a regular file, creating the folder fails with "Not
    // a directory" whatever the user's rights.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker + "/data"));

    Rig rig;
    QVERIFY(startRig(rig));
    rig.md.timerBox = true;
    rig.md.timerSend = 20;
    QVERIFY(rig.connectLine());
    rig.sensor->readInfo(rig.md);
    // Reading goes on without the log: three analysis results arrive, and the work finishes with
    // error 0.
    QVERIFY(waitFor(*rig.analysis, [&](const QList<QVariant> &) { return rig.analysis->size() >= 3; }));
    QCOMPARE(rig.sensor->stopWork(), 0);
    int error = 1;
    QVERIFY(rig.finish(SensorU::READINFO, &error));
    QCOMPARE(error, 0);

    // Warned exactly once across all passes, and as the first console line.
    QCOMPARE(countMatching(*rig.console, text("Session log")), 1);
    QCOMPARE(rig.consoleLines().first(),
             ConsoleText::warnForm("Session log off: cannot create the folder " + logFolder() + ": Not a directory"));
}

void TestSessionLog::diskFullMidRunWarnsOnceAndReadingGoesOn()
{
    Rig rig;
    QVERIFY(startRig(rig));
    rig.md.timerBox = true;
    rig.md.timerSend = 20;
    QVERIFY(rig.connectLine());
    const QString path = logsIn(logFolder()).value(0);
    QVERIFY(!path.isEmpty());
    // Cleared so the warning count below covers only this run.
    rig.console->clear();
    {
        // About 600 bytes beyond the size at connection, enough for roughly two more passes before
        // writes fail.
        FileSizeLimit limit(QFileInfo(path).size() + 600); // about two passes more
        QVERIFY(limit.ok());
        rig.sensor->readInfo(rig.md);
        QVERIFY(waitFor(*rig.analysis, [&](const QList<QVariant> &) { return rig.analysis->size() >= 6; }));
        QCOMPARE(rig.sensor->stopWork(), 0);
        int error = 1;
        QVERIFY(rig.finish(SensorU::READINFO, &error));
        QCOMPARE(error, 0);
    }
    // One stop warning, even though passes continue after the limit is hit.
    QCOMPARE(countMatching(*rig.console, text("Session log stopped: ")), 1);
    QVERIFY(rig.consoleLines().contains(
        ConsoleText::warnForm("Session log stopped: cannot write " + path + ": File too large")));
    const QJsonObject csv = readCsv(path);
    QCOMPARE(csv["errors"].toArray(), QJsonArray());
    QCOMPARE(csv["tail"].toInt(), 0);
    QVERIFY(csv["rows"].toArray().size() > 1);
}

void TestSessionLog::killedMidRunLeavesCompleteLines()
{
    Rig rig;
    // Wire delay on, so a pass lasts long enough for the kill to land during one.
    QVERIFY(startRig(rig, {})); // wire delay on: a pass takes a while
    // The rig's sensor is dropped, so the child process does the reading.
    rig.sensor.reset();
    QProcess child;
    // Arguments: the catalogue file, the model, the simulator's device path and the slave id.
    child.start(QStringLiteral(BRIXEL_SESSIONLOG_CHILD),
                {rig.dir.filePath("dataSensor.json"), kModel, rig.sim.devicePath(), QString::number(kSlave)});
    QVERIFY(child.waitForStarted());
    // The child inherits the XDG_DATA_HOME set by init(), so its logs land under this test's
    // folder.
    const QString folder = data_.filePath(QString::fromLatin1(QTest::currentTestFunction()))
                           + "/sessionlog_child/logs";
    // Several passes written, then killed while one is under way.
    QTRY_VERIFY_WITH_TIMEOUT(logsIn(folder).size() == 1 && QFileInfo(logsIn(folder).first()).size() > 2000, 60000);
    rig.sim.clearRequestLog();
    // Clearing the request log and waiting for a new request makes the kill fall while a pass is
    // talking to the simulator.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.sim.requestLog().isEmpty(), 10000);
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    // CrashExit confirms the child was killed rather than exiting by itself.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QJsonObject csv = readCsv(logsIn(folder).first());
    QCOMPARE(csv["errors"].toArray(), QJsonArray());
    QCOMPARE(csv["tail"].toInt(), 0); // whole passes only: no line cut short
    const QJsonArray rows = csv["rows"].toArray();
    QCOMPARE(rows.first().toArray(), header());
    QVERIFY(rows.size() > 10);
}

QTEST_GUILESS_MAIN(TestSessionLog)
#include "tst_sessionlog.moc"
