// The compact history of a screen's readings, and the workbook written from
// it: the same, part for part, as the workbook written from the readings as
// rows of texts and values, which is how the history was kept before.
#include "modbus/readings/excelexport.h"
#include "modbus/readings/historystore.h"
#include "tests/xlsxreader.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

// One reading in the form both workbooks are built from: msecs counts milliseconds since the epoch
// in UTC, and value is a number or a text such as "ON".
struct Reading {
    QString description;
    QString unit;
    int address;
    qint64 msecs;
    QVariant value;
};

// Passed as the last argument of every ExcelExport::write call here; it returns false each time it
// is called.
const auto never = [] { return false; };

// Parses an ISO 8601 text into milliseconds since the epoch; the trailing Z in every call here
// fixes the instant in UTC, so the data rows do not move with the zone set in main, e.g.
// "1970-01-01T00:00:01Z" gives 1000.
qint64 utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch();
}

HistoryStore storeOf(const QList<Reading> &readings)
{
    HistoryStore store;
    for (const Reading &r : readings)
        store.append(r.description, r.unit, r.address, r.msecs, r.value);
    return store;
}

// The rows as the worker used to keep them: local date and time texts, the
// value, the unit.
ExcelExport::History rowsOf(const QList<Reading> &readings)
{
    ExcelExport::History history;
    for (const Reading &r : readings) {
        // fromMSecsSinceEpoch gives local time, so the date and time texts follow the zone rule
        // set in main, and the workbook written from the store has to show the same texts.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(r.msecs);
        history[r.description].append(
            {at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("hh:mm:ss")), r.value, r.unit});
    }
    return history;
}

// Every part of both workbooks but the one holding the moment of creation;
// empty when they are the same, else the parts that differ.
QString differingParts(const QString &a, const QString &b)
{
    // The script takes the union of member names of both zip archives and reports each one that is
    // missing from either or whose bytes differ, skipping docProps/core.xml; it prints "same" when
    // there are none.
    const char *script = R"PY(
import sys, zipfile
za, zb = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
names = sorted(set(za.namelist()) | set(zb.namelist()))
diff = [n for n in names if n != "docProps/core.xml"
        and (n not in za.namelist() or n not in zb.namelist() or za.read(n) != zb.read(n))]
print(" ".join(diff) if diff else "same")
)PY";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), a, b});
    // Waits up to 120 s; a time-out, a missing interpreter or a non-zero exit yields a text
    // beginning "python failed", which fails the caller's comparison with an empty string and
    // shows the error output.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    const QString out = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    return out == QLatin1String("same") ? QString() : out;
}

// Readings from fromMs up to but not including toMs, one every stepMs; the value cycles through
// 20.0 to 24.9 in tenths, e.g. n = 0 gives 20.0, n = 49 gives 24.9 and n = 50 gives 20.0 again.
QList<Reading> every(qint64 fromMs, qint64 toMs, qint64 stepMs, const QString &description, const QString &unit,
                     int address)
{
    QList<Reading> readings;
    int n = 0;
    for (qint64 t = fromMs; t < toMs; t += stepMs, ++n)
        readings.append({description, unit, address, t, 20.0 + (n % 50) / 10.0});
    return readings;
}

} // namespace

Q_DECLARE_METATYPE(QList<Reading>)

class TestHistoryStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void appendAndReadBack();
    void sameDescriptionFromAnotherRegister();
    void workbookAsFromRows_data();
    void workbookAsFromRows();
    void readingsBeyondOneWorksheetContinue();
};

// Fails early unless the rule from main is in force, one hour ahead of UTC in January and two in
// July; otherwise the clock-change rows would not cross any change.
void TestHistoryStore::initTestCase()
{
    // The zone of main is in effect: summer and winter differ.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc("2026-01-15T12:00:00Z")).offsetFromUtc(), 3600);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(utc("2026-07-15T12:00:00Z")).offsetFromUtc(), 7200);
}

void TestHistoryStore::appendAndReadBack()
{
    HistoryStore store;
    QVERIFY(store.isEmpty());
    // More than one chunk of one register, a few of others, times either side
    // of 1970.
    const qint64 start = utc("2026-12-12T21:00:00.123Z");
    // The indices checked below straddle multiples of 4096 (4095/4096, 8191/8192) as well as
    // covering the first and the last reading.
    constexpr int kMany = 10000;
    for (int i = 0; i < kMany; ++i)
        store.append("Temperature", QString::fromUtf8("°C"), 1, start + i * 1000, i / 10.0);
    store.append("Relay", QString(), 28, start, QStringLiteral("ON"));
    store.append("Relay", QString(), 28, start + 1, QStringLiteral("OFF"));
    // One day and one millisecond before the epoch, so a negative time must read back unchanged.
    store.append("Old", "V", 7, -86400001, -4.25);

    QVERIFY(!store.isEmpty());
    QCOMPARE(store.readingCount(), qint64(kMany + 3));
    QStringList descriptions;
    for (const auto &entry : store.series())
        descriptions << entry.first;
    // The descriptions come back sorted, not in the order they were appended.
    QCOMPARE(descriptions, (QStringList{"Old", "Relay", "Temperature"}));

    const HistoryStore::Series &t = store.series().at("Temperature");
    QCOMPARE(t.size(), kMany);
    for (int i : {0, 1, 4095, 4096, 8191, 8192, kMany - 1}) {
        QCOMPARE(t.msecs(i), start + i * 1000);
        QCOMPARE(t.value(i), QVariant(i / 10.0));
        QCOMPARE(t.unit(i), QString::fromUtf8("°C"));
        QCOMPARE(t.address(i), 1);
        QVERIFY(!t.isOnOff(i));
    }
    const HistoryStore::Series &relay = store.series().at("Relay");
    QCOMPARE(relay.value(0), QVariant(QStringLiteral("ON")));
    QCOMPARE(relay.value(1), QVariant(QStringLiteral("OFF")));
    QVERIFY(relay.isOnOff(0));
    QCOMPARE(relay.number(0), 1.0);
    const HistoryStore::Series &old = store.series().at("Old");
    QCOMPARE(old.msecs(0), qint64(-86400001));
    QCOMPARE(old.value(0), QVariant(-4.25));
}

// Two rows of a map may share a description, and a switched sensor may bring
// it back with another unit: each reading keeps its own.
void TestHistoryStore::sameDescriptionFromAnotherRegister()
{
    HistoryStore store;
    store.append("Temperature", QString::fromUtf8("°C"), 1, 1000, 21.5);
    store.append("Temperature", QString::fromUtf8("°F"), 5, 2000, 70.7);
    store.append("Temperature", QString::fromUtf8("°C"), 1, 3000, 21.6);
    store.append("Temperature", QString(), 9, 4000, QStringLiteral("ON"));
    const HistoryStore::Series &s = store.series().at("Temperature");
    QCOMPARE(s.size(), 4);
    QCOMPARE(s.unit(0), QString::fromUtf8("°C"));
    QCOMPARE(s.unit(1), QString::fromUtf8("°F"));
    QCOMPARE(s.address(1), 5);
    QCOMPARE(s.unit(2), QString::fromUtf8("°C"));
    QCOMPARE(s.value(2), QVariant(21.6));
    QCOMPARE(s.value(3), QVariant(QStringLiteral("ON")));
    QCOMPARE(s.address(3), 9);
}

void TestHistoryStore::workbookAsFromRows_data()
{
    // In the first row each span covers 01:00 UTC on the last Sunday of March or October 2026,
    // when the rule in main moves local clocks forward or back; steps of whole minutes plus 13 or
    // 999 ms keep the readings off whole seconds.
    QTest::addColumn<QList<Reading>>("readings");
    // The test runs in a zone with daylight saving time (see main).
    QTest::newRow("clocks go forward and back")
        << every(utc("2026-03-29T00:00:00Z"), utc("2026-03-29T02:30:00Z"), 7 * 60 * 1000 + 13, "Temperature",
                 QString::fromUtf8("°C"), 1)
               + every(utc("2026-10-24T23:30:00Z"), utc("2026-10-25T02:30:00Z"), 5 * 60 * 1000 + 999, "Humidity",
                       "%RH", 2);
    // 22:59:50 to 23:00:10 UTC on 31 December is local midnight into the new year at UTC+1, and
    // the second span crosses local midnight into 29 February 2028 in steps of three hours less 1
    // ms.
    QTest::newRow("midnight, year end, leap day")
        << every(utc("2026-12-31T22:59:50Z"), utc("2026-12-31T23:00:10Z"), 1000, "CO2", "ppm", 5)
               + every(utc("2028-02-28T22:59:58Z"), utc("2028-02-29T23:00:02Z"), 3 * 3600 * 1000 - 1, "CO2", "ppm", 5);
    // Relays with empty units, descriptions with brackets, two that differ only in case, one
    // longer than the 31 characters a sheet name may have, and one description read with two units
    // and addresses.
    QTest::newRow("relays, units, names")
        << QList<Reading>{{"Relay 1", "", 28, utc("2026-12-12T20:00:01Z"), "ON"},
                          {"Relay 1", "", 28, utc("2026-12-12T20:00:02Z"), "OFF"},
                          {"CO2 [ppm]", "ppm", 5, utc("2026-12-12T20:00:01Z"), 450.0},
                          {"co2 [PPM]", QString::fromUtf8("µg/m³"), 6, utc("2026-12-12T20:00:01Z"), 0.1},
                          {"A description far longer than thirty-one characters", "lux", 23,
                           utc("2026-12-12T20:00:01Z"), 100000.0},
                          {"Temperature", QString::fromUtf8("°C"), 1, utc("2026-12-12T20:00:01Z"), -4.0},
                          {"Temperature", QString::fromUtf8("°F"), 9, utc("2026-12-12T20:00:02Z"), 24.8}};
    // -1 is one millisecond before the epoch; 86400000 × 365 × 1000 ms is 365,000 days before it,
    // in the tenth century, so the year has three digits.
    QTest::newRow("before 1970 and a three-digit year")
        << QList<Reading>{{"Old", "V", 1, -1, 1.5}, {"Old", "V", 1, -86400000LL * 365 * 1000, 2.5},
                          {"Old", "V", 1, 0, 3.5}};
}

void TestHistoryStore::workbookAsFromRows()
{
    QFETCH(QList<Reading>, readings);
    QTemporaryDir dir;
    const QString fromStore = dir.filePath("store.xlsx");
    const QString fromRows = dir.filePath("rows.xlsx");

    QCOMPARE(ExcelExport::write(fromStore, storeOf(readings), never), ExcelExport::Saved);
    QCOMPARE(ExcelExport::write(fromRows, rowsOf(readings), never), ExcelExport::Saved);

    QCOMPARE(differingParts(fromStore, fromRows), QString());
    // And what a spreadsheet program shows, once.
    const QJsonArray sheets = XlsxReader::read(fromStore);
    // Without this, two reads that both failed and returned empty arrays would compare equal.
    QVERIFY(!sheets.isEmpty());
    QCOMPARE(sheets, XlsxReader::read(fromRows));
}

void TestHistoryStore::readingsBeyondOneWorksheetContinue()
{
    // 1048576 is the row limit of a worksheet in the xlsx format, so one more reading must spill
    // into another sheet.
    constexpr int kSheetRows = 1048576;
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    HistoryStore store;
    const qint64 start = utc("2026-12-12T20:00:00Z");
    // The LL keeps the product in 64 bits: 1048575 × 1000 is past the int range.
    for (int i = 0; i < kSheetRows; ++i)
        store.append("Big", "V", 1, start + i * 1000LL, 1.5);
    const qint64 last = start + kSheetRows * 1000LL;
    store.append("Big", "V", 1, last, 2.5);
    // This description already takes the name "Big (2)", so the continuation sheet of "Big" has to
    // skip to "Big (3)", and it still follows "Big" directly.
    store.append("Big (2)", "A", 2, start, 7.0);

    QCOMPARE(ExcelExport::write(path, store, never), ExcelExport::Saved);

    QString error;
    const QJsonArray sheets = XlsxReader::sheetSizes(path, &error);
    QVERIFY2(!sheets.isEmpty(), qPrintable(error));
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets.at(0)["name"].toString(), QString("Big"));
    QCOMPARE(sheets.at(0)["rows"].toInt(), kSheetRows);
    QCOMPARE(sheets.at(1)["name"].toString(), QString("Big (3)"));
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(last);
    QCOMPARE(sheets.at(1)["cells"].toArray(),
             (QJsonArray{QJsonArray{at.toString("dd/MM/yyyy"), at.toString("hh:mm:ss"), 2.5, "V"}}));
    QCOMPARE(sheets.at(2)["name"].toString(), QString("Big (2)"));
}

// A zone with daylight saving time, given as a rule so that no time zone
// database is needed: Central European Time.
int main(int argc, char *argv[])
{
    // POSIX TZ rule: standard time CET one hour east of UTC, summer time CEST from the last Sunday
    // of March to the last Sunday of October at 03:00; tzset makes the C library read it before
    // any conversion runs.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    QCoreApplication app(argc, argv);
    TestHistoryStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_historystore.moc"
