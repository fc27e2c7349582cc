// Workbook export of a screen's chart history, read back with openpyxl.
#include "modbus/readings/excelexport.h"
#include "tests/testsupport.h"
#include "tests/xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

using History = ExcelExport::History;

// Builds one history row with its columns in the order the export writes them: date, time, value,
// unit. The value keeps its QVariant type, and expectedCells turns only a double into a number
// cell.
QVariantList reading(const QString &date, const QString &time, const QVariant &value, const QString &unit)
{
    return {date, time, value, unit};
}

// A stop predicate that never asks the export to stop, for tests that expect a full save.
const auto never = [] { return false; };

// What a spreadsheet program must show for one history row.
QJsonArray expectedCells(const QVariantList &row)
{
    QJsonArray cells;
    for (const QVariant &cell : row) {
        // Only a value that holds exactly a double is expected as a number. Strings and every
        // other type are expected as text, so a fixture must pass 1.0, not 1, to get a numeric
        // cell.
        if (cell.userType() == QMetaType::Double)
            cells.append(XlsxReader::number(cell.toDouble()));
        else
            cells.append(XlsxReader::text(cell.toString()));
    }
    // Trailing empty text cells are dropped because a reader finds no cell there. A relay row
    // whose unit is "" therefore ends at its value, with three cells instead of four. An empty
    // string in the middle of a row stays.
    while (!cells.isEmpty() && cells.last().toObject().value("v").toString().isEmpty()
           && cells.last().toObject().value("t") == "s")
        cells.removeLast();
    return cells;
}

// Gives one sheet per history key, in the history's own iteration order, with the key as the sheet
// name. Comparing a read-back workbook against it therefore also checks the export's sheet names
// and sheet order.
QJsonArray expectedSheets(const History &history)
{
    QJsonArray sheets;
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        QJsonArray rows;
        for (const QVariantList &row : it.value())
            rows.append(expectedCells(row));
        sheets.append(QJsonObject{{"name", it.key()}, {"rows", rows}});
    }
    return sheets;
}

QJsonArray readBack(const QString &path)
{
    // An empty result means the reader failed. The warning carries the reader's error, so a failed
    // comparison shows the cause and not just an empty array.
    QString error;
    const QJsonArray sheets = XlsxReader::read(path, &error);
    if (sheets.isEmpty())
        qWarning().noquote() << "openpyxl could not read" << path << error;
    return sheets;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which compares unequal to any non-empty
    // expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, sorted by name. A leftover temporary file beside the workbook
    // then shows up in the directory comparisons whatever its name.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files this process holds open (Linux): an export that ends unsaved must
// not keep the temporary files its sheets were streamed to.
int openFiles()
{
    // Each entry under /proc/self/fd is one open descriptor. System is included so that
    // descriptors that are not regular files, such as sockets and pipes, are counted as well.
    // Tests compare the count before and after an export.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// Three registers: two numeric ones with units and a relay whose values are text with empty units.
// Sorted ascending, the keys come as Humidity, Relay 1, Temperature.
History humidityTemperatureRelay()
{
    History h;
    h["Humidity"] = {reading("12/12/2026", "21:00:01", 45.5, "%RH"), reading("12/12/2026", "21:00:02", 46.0, "%RH"),
                     reading("12/12/2026", "21:00:03", 46.25, "%RH")};
    h["Temperature"] = {reading("12/12/2026", "21:00:01", 23.5, "°C"), reading("12/12/2026", "21:00:02", -4.0, "°C")};
    h["Relay 1"] = {reading("12/12/2026", "21:00:01", "ON", ""), reading("12/12/2026", "21:00:02", "OFF", ""),
                    reading("13/12/2026", "00:00:00", "ON", "")};
    return h;
}

// Makes a directory refuse new files, for root too (an immutable directory),
// and lifts that again when it goes out of scope.
class ReadOnlyDir
{
public:
    explicit ReadOnlyDir(const QString &dir)
        : dir_(dir)
    {
        // Without root, removing the owner's write bit is enough. Root ignores permission bits, so
        // for root the directory is made immutable with chattr instead. ok() reports whether that
        // step succeeded, and the caller skips the test when it did not.
        if (::geteuid() != 0)
            ok_ = QFile::setPermissions(dir_, QFile::ReadOwner | QFile::ExeOwner);
        else
            ok_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dir_}) == 0;
    }
    ~ReadOnlyDir()
    {
        // Restores the owner's write bit, or clears the immutable flag, so that QTemporaryDir can
        // delete the directory afterwards. This also runs when a QSKIP leaves the scope early.
        if (::geteuid() != 0)
            QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir_});
    }
    bool ok() const { return ok_; }

private:
    QString dir_;
    bool ok_ = false;
};

} // namespace

class TestExcelExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sheetsAndCells();
    void secondExportHoldsFirstRowsAndNewOnes();
    void failedSaveKeepsExistingFile_data();
    void failedSaveKeepsExistingFile();
    void exportWritesThroughASymbolicLink_data();
    void exportWritesThroughASymbolicLink();
    void diskFullKeepsExistingFileAndSaysSo();
    void stopWritesNoFile_data();
    void stopWritesNoFile();
    void awkwardDescriptionsKeepTheirReadings_data();
    void awkwardDescriptionsKeepTheirReadings();
    void readingsBeyondOneWorksheetContinue();
};

void TestExcelExport::sheetsAndCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    const History history = humidityTemperatureRelay();

    // `never` lets the export run to the end, so only Saved is acceptable here.
    QCOMPARE(ExcelExport::write(path, history, never), ExcelExport::Saved);

    const QJsonArray sheets = readBack(path);
    QCOMPARE(sheets, expectedSheets(history));
    // Spelled out once: the ascending order, the relay's texts in the value column.
    QCOMPARE(sheets.at(0)["name"].toString(), QString("Humidity"));
    QCOMPARE(sheets.at(1)["name"].toString(), QString("Relay 1"));
    QCOMPARE(sheets.at(2)["name"].toString(), QString("Temperature"));
    // [1][2] is the second row's value column: text for the relay, a number for Temperature. Its
    // unit, at [1][3], stays text.
    QCOMPARE(sheets.at(1)["rows"][1][2].toObject(), XlsxReader::text("OFF"));
    QCOMPARE(sheets.at(2)["rows"][1][2].toObject(), XlsxReader::number(-4));
    QCOMPARE(sheets.at(2)["rows"][1][3].toObject(), XlsxReader::text("°C"));
    // Only the workbook remains, with no temporary files from streaming the sheets left beside it.
    QCOMPARE(entries(dir.path()), QStringList{"export.xlsx"});
}

void TestExcelExport::secondExportHoldsFirstRowsAndNewOnes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    History history = humidityTemperatureRelay();
    QCOMPARE(ExcelExport::write(path, history, never), ExcelExport::Saved);

    // One register grows by a reading and a new one appears. The new one sorts first, so the order
    // becomes CO2, Humidity, Relay 1, Temperature.
    history["Temperature"].append(reading("13/12/2026", "00:00:01", 22.0, "°C"));
    history["CO2"] = {reading("13/12/2026", "00:00:01", 415.0, "ppm")};
    QCOMPARE(ExcelExport::write(path, history, never), ExcelExport::Saved);

    const QJsonArray sheets = readBack(path);
    // The second save replaces the whole file. Reading it back gives exactly the new history, with
    // no stale sheets or rows.
    QCOMPARE(sheets, expectedSheets(history));
    // Index 3 is Temperature: its 2 earlier readings plus the 1 appended gives 3 rows.
    QCOMPARE(sheets.at(3)["rows"].toArray().size(), 3);
    QCOMPARE(entries(dir.path()), QStringList{"export.xlsx"});
}

void TestExcelExport::failedSaveKeepsExistingFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    // An immutable directory refuses root too, in the system's words.
    QTest::newRow("directory refuses new files")
        << "read-only directory" << (::geteuid() == 0 ? "Operation not permitted" : "Permission denied");
    QTest::newRow("path is a directory") << "directory" << "Is a directory";
    // This row expects the export's own message, not a system error string.
    QTest::newRow("cell beyond Excel's text limit") << "long cell" << "String exceeds Excel's limit of 32,767 characters.";
    QTest::newRow("folder does not exist") << "missing folder" << "No such file or directory";
    // Refused to every user, root included.
    QTest::newRow("folder is a regular file") << "file as folder" << "Not a directory";
    QTest::newRow("workbook is read-only") << "read-only file" << "Permission denied";
}

// A failed export leaves what was there, and says why.
void TestExcelExport::failedSaveKeepsExistingFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath("export.xlsx");
    History history = humidityTemperatureRelay();
    const QByteArray before = "the engineer's previous export";

    // Each failure builds its own situation. The subdirectory makes the directory at the workbook
    // path non-empty, so the test can check afterwards that its content survived.
    if (failure == "directory") {
        QVERIFY(QDir(dir.path()).mkpath("export.xlsx/inside"));
    } else if (failure == "missing folder") {
        path = dir.filePath("no such folder/export.xlsx");
    } else if (failure == "file as folder") {
        QFile notAFolder(dir.filePath("notes.txt"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.write(before);
        notAFolder.close();
        path = dir.filePath("notes.txt/export.xlsx");
    } else {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    if (failure == "read-only file") {
        // Root bypasses file permission bits, so a read-only file would not make root's export
        // fail. The row is skipped for root.
        if (::geteuid() == 0)
            QSKIP("root may write any file");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    }
    if (failure == "long cell")
        history["Humidity"][1][3] = QString(40000, QLatin1Char('x'));
    // These are snapshots taken just before the export. Afterwards there must be no new directory
    // entries and no extra open descriptors.
    const QStringList entriesBefore = entries(dir.path());
    const int filesBefore = openFiles();

    ExcelExport::Result result;
    QString why;
    if (failure == "read-only directory") {
        // The directory is locked only around the write. The destructor unlocks it before the
        // entries are listed and before QTemporaryDir cleans up.
        ReadOnlyDir readOnly(dir.path());
        if (!readOnly.ok())
            QSKIP("cannot make a directory read-only here");
        result = ExcelExport::write(path, history, never, &why);
    } else {
        result = ExcelExport::write(path, history, never, &why);
    }

    QCOMPARE(result, ExcelExport::SaveFailed);
    QCOMPARE(why, reason);
    QCOMPARE(entries(dir.path()), entriesBefore);
    QCOMPARE(openFiles(), filesBefore);
    if (failure == "directory")
        QCOMPARE(entries(path), QStringList{"inside"});
    else if (failure == "file as folder")
        QCOMPARE(contents(dir.filePath("notes.txt")), before);
    else if (failure != "missing folder")
        QCOMPARE(contents(path), before);
}

void TestExcelExport::exportWritesThroughASymbolicLink_data()
{
    // The rows supply the targetExists and twoLinks columns fetched below.
    TestSupport::addSymbolicLinkRows();
}

// A link chosen in the dialog stays a link: its target gets the workbook, as
// a configuration saved over a link does.
void TestExcelExport::exportWritesThroughASymbolicLink()
{
    QFETCH(bool, targetExists);
    QFETCH(bool, twoLinks);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("real")));
    const QString target = dir.filePath("real/export.xlsx");
    if (targetExists) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the engineer's previous export");
    }
    const QString link = dir.filePath("export.xlsx");
    const QString first = TestSupport::makeSymbolicLink(target, link, twoLinks);
    // An empty result means the link could not be made.
    QVERIFY(!first.isEmpty());
    const History history = humidityTemperatureRelay();

    QCOMPARE(ExcelExport::write(link, history, never), ExcelExport::Saved);
    // The link must survive as a link that points where it pointed before. Replacing it with a
    // regular file would fail both checks.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), first);
    QCOMPARE(readBack(target), expectedSheets(history));
    // The target's folder holds only the workbook, with no temporary file left beside it.
    QCOMPARE(entries(dir.filePath("real")), QStringList{"export.xlsx"});
}

// The disk fills up while the workbook is written: the old file stays, and
// the system's reason is given (a file size limit stands in for the disk).
void TestExcelExport::diskFullKeepsExistingFileAndSaysSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    const QByteArray before = "the engineer's previous export";
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    History history;
    // The rows are meant to push the workbook past the 64 KiB limit below. The values cycle in
    // tenths: for i = 123, 123 % 100 = 23, and 23 / 10.0 gives 20.0 + 2.3 = 22.3.
    for (int i = 0; i < 20000; ++i)
        history["Temperature"].append(reading("12/12/2026", "21:00:01", 20.0 + i % 100 / 10.0, "C"));

    QString why;
    ExcelExport::Result result;
    {
        // The limit's scope covers only the write, so the checks that follow run without it.
        TestSupport::FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.ok());
        result = ExcelExport::write(path, history, never, &why);
    }

    QCOMPARE(result, ExcelExport::SaveFailed);
    // This is the system's text for an oversized write, passed through unchanged.
    QCOMPARE(why, QString("File too large"));
    QCOMPARE(contents(path), before);
    QCOMPARE(entries(dir.path()), QStringList{"export.xlsx"});
}

void TestExcelExport::stopWritesNoFile_data()
{
    QTest::addColumn<int>("stopAtPoll");
    QTest::addColumn<bool>("fileExists");
    // Polls of two sheets of 2 and 1 rows: one per sheet, one per row and one
    // per cell, 17 in all.
    QTest::newRow("before the first sheet") << 1 << false;
    // Poll 1 is sheet A, poll 2 its first row, and polls 3 to 6 that row's cells. Poll 5 is
    // therefore the third cell.
    QTest::newRow("before the first row") << 2 << false;
    QTest::newRow("within a row") << 5 << false;
    // Sheet A uses 1 sheet poll, 2 row polls and 8 cell polls, 11 in all. Poll 12 is sheet B's.
    QTest::newRow("before the second sheet") << 12 << false;
    QTest::newRow("before the last cell") << 17 << false;
    // Poll 9 falls in A's second row (poll 7), on its second cell, and this time an older workbook
    // must survive.
    QTest::newRow("over an earlier export") << 9 << true;
}

void TestExcelExport::stopWritesNoFile()
{
    QFETCH(int, stopAtPoll);
    QFETCH(bool, fileExists);
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    const QByteArray before = "the engineer's previous export";
    if (fileExists) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
    }
    History history;
    history["A"] = {reading("12/12/2026", "21:00:01", 1.0, "V"), reading("12/12/2026", "21:00:02", 2.0, "V")};
    history["B"] = {reading("12/12/2026", "21:00:01", "ON", "x")};

    int polls = 0;
    // Returns true from the stopAtPoll-th poll on. The next check shows that the export stops at
    // the first true and polls no further.
    const auto stopAt = [&] { return ++polls >= stopAtPoll; };
    const int filesBefore = openFiles();
    QCOMPARE(ExcelExport::write(path, history, stopAt), ExcelExport::Stopped);
    QCOMPARE(polls, stopAtPoll);
    QCOMPARE(openFiles(), filesBefore);

    // A stopped export leaves no partial workbook and no temporary file, and it leaves an earlier
    // export untouched.
    QCOMPARE(entries(dir.path()), fileExists ? QStringList{"export.xlsx"} : QStringList{});
    if (fileExists)
        QCOMPARE(contents(path), before);

    polls = 0;
    // A full run must poll exactly 17 times. This pins the poll numbers used in the data rows.
    QCOMPARE(ExcelExport::write(path, history, [&] { ++polls; return false; }), ExcelExport::Saved);
    QCOMPARE(polls, 17);
}

void TestExcelExport::awkwardDescriptionsKeepTheirReadings_data()
{
    using Names = QList<QPair<QString, QString>>; // description -> worksheet name
    QTest::addColumn<Names>("names");

    // The name is cut to 31 characters, and the trailing space at the cut is kept.
    QTest::newRow("too long") << Names{{"Relative humidity of the upper chamber", "Relative humidity of the upper "}};
    QTest::newRow("forbidden characters") << Names{{"CO2 [ppm]: in/out *avg? \\raw", "CO2 _ppm__ in_out _avg_ _raw"}};
    // Descriptions that clean to the same name get " (2)", " (3)" in sheet order.
    QTest::newRow("two clean to one name")
        << Names{{"Temp/ A", "Temp_ A"}, {"Temp: A", "Temp_ A (2)"}, {"Temp? A", "Temp_ A (3)"}};
    // ':' sorts before '_', so "Temp: A" comes first. The description that is already a valid name
    // still keeps the plain name, and the cleaned one takes " (2)".
    QTest::newRow("a valid name keeps it") << Names{{"Temp: A", "Temp_ A (2)"}, {"Temp_ A", "Temp_ A"}};
    // Sheet names clash regardless of case, so the second one is numbered.
    QTest::newRow("names differing in case") << Names{{"TEMP", "TEMP"}, {"Temp", "Temp (2)"}};
    // The case-insensitive clash applies to letters beyond ASCII too.
    QTest::newRow("letters beyond ASCII differing in case")
        << Names{{"ÄUSSERE", "ÄUSSERE"}, {"äussere", "äussere (2)"}};
    // An empty description becomes "Sheet". Apostrophes at either end become underscores, and one
    // inside the name stays.
    QTest::newRow("empty and apostrophes") << Names{{"", "Sheet"}, {"'quoted'", "_quoted_"}, {"it's", "it's"}};
    // The suffix fits inside 31 characters by cutting the base: 27 characters plus " (2)" makes
    // 31.
    QTest::newRow("long names alike in their first 31 characters")
        << Names{{"Water level of the eastern tank, maximum", "Water level of the eastern tank"},
                 {"Water level of the eastern tank, minimum", "Water level of the eastern  (2)"}};
    // The expected name is the 30 x's alone. The character after them is dropped whole, not partly
    // kept at the cut.
    QTest::newRow("cut never splits a character")
        << Names{{QString(30, 'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + "y", QString(30, 'x')}};
}

void TestExcelExport::awkwardDescriptionsKeepTheirReadings()
{
    using Names = QList<QPair<QString, QString>>;
    QFETCH(Names, names);
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");

    // Each register's readings carry its own number, to find them again.
    History history;
    // A QMap keeps the descriptions in ascending order, and the loop below expects the sheets in
    // that same order.
    QMap<QString, QString> sheetOf;
    for (int i = 0; i < names.size(); ++i) {
        // Each register's value is its own index i, so rows that land on the wrong sheet show up
        // as a mismatch.
        history[names.at(i).first] = {reading("12/12/2026", "21:00:01", double(i), "u"),
                                      reading("12/12/2026", "21:00:02", double(i), "u")};
        sheetOf[names.at(i).first] = names.at(i).second;
    }
    QCOMPARE(ExcelExport::write(path, history, never), ExcelExport::Saved);

    const QJsonArray sheets = readBack(path);
    QCOMPARE(sheets.size(), names.size());
    int s = 0;
    for (auto it = sheetOf.cbegin(); it != sheetOf.cend(); ++it, ++s) {
        QCOMPARE(sheets.at(s)["name"].toString(), it.value());
        // A one-entry history reuses expectedSheets for the rows only, since the sheet name is
        // checked against the cleaned name instead.
        QCOMPARE(sheets.at(s)["rows"].toArray(), expectedSheets({{it.key(), history.value(it.key())}}).at(0)["rows"].toArray());
    }
}

void TestExcelExport::readingsBeyondOneWorksheetContinue()
{
    // The row limit of one worksheet, 2^20.
    constexpr int kSheetRows = 1048576;
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    // Weeks of readings once a second; the rows share their cells, to keep
    // the test's own memory small.
    History history;
    const QVariantList same = reading("12/12/2026", "21:00:01", 1.5, "V");
    // Exactly one worksheet's worth of rows, plus one more, so a single reading overflows into a
    // continuation sheet.
    history["Big"] = QVector<QVariantList>(kSheetRows, same);
    history["Big"].append(reading("31/12/2026", "23:59:59", 2.5, "V"));
    // A register already holds the name "Big (2)", so the continuation must take the next free
    // one.
    history["Big (2)"] = {reading("12/12/2026", "21:00:01", 7.0, "A")};

    QCOMPARE(ExcelExport::write(path, history, never), ExcelExport::Saved);

    QString error;
    // Only sizes and the cells of small sheets are read back, since reading a million rows in full
    // would be slow.
    const QJsonArray sheets = XlsxReader::sheetSizes(path, &error);
    QVERIFY2(!sheets.isEmpty(), qPrintable(error));
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets.at(0)["name"].toString(), QString("Big"));
    QCOMPARE(sheets.at(0)["rows"].toInt(), kSheetRows);
    // The continuation follows its register; "Big (2)" is another register's.
    QCOMPARE(sheets.at(1)["name"].toString(), QString("Big (3)"));
    QCOMPARE(sheets.at(1)["cells"].toArray(), (QJsonArray{QJsonArray{"31/12/2026", "23:59:59", 2.5, "V"}}));
    QCOMPARE(sheets.at(2)["name"].toString(), QString("Big (2)"));
    QCOMPARE(sheets.at(2)["cells"].toArray(), (QJsonArray{QJsonArray{"12/12/2026", "21:00:01", 7, "A"}}));
}

// The tests need no GUI, so the application object is a core one.
QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_excelexport.moc"
