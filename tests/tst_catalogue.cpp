/*
 * Checks the catalogue reader against hand-made JSON: how register rows, the baud-rate map, the
 * chart type and whole models are read from one model object, which problems are reported and in
 * what words, and how dataSensor.json beside the program is read and searched. Most checks are
 * data-driven: a _data slot lists JSON inputs with expected results, and the matching slot fetches
 * one row, calls one Catalogue function and compares. Rows are flattened by rowText so a whole
 * list compares in one step. Tests that write the file rely on cleanup to remove it after each
 * test function.
 */
#include "modbus/catalogue.h"
#include "tests/testsupport.h"

#include <QtTest>

namespace {

// A document whose top level is not an object, or text that does not parse, gives an empty object,
// which is how the "show missing" style cases reach the loader.
QJsonObject sensorFrom(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QString rowText(const registerRow_t &r)
{
    // The field order here fixes the order of every expected row text below, e.g.
    // "1|ID|256|1|4||Read/Write|0|0|1|247" reads descriptionCode 1, description ID, addr 256,
    // valueReg 1, funCode 4, an empty Unit, then TypeRW, factory, lineChart, editMin and editMax.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
        .arg(r.descriptionCode)
        .arg(r.description)
        .arg(r.addr)
        .arg(r.valueReg)
        .arg(r.funCode)
        .arg(r.Unit)
        .arg(r.TypeRW)
        .arg(r.factory)
        .arg(r.lineChart)
        .arg(r.editMin)
        .arg(r.editMax);
}

} // namespace

// QtTest runs the slots in declaration order, each _data slot feeding the test slot of the same
// name.
class TestCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function, so a file written by readingTheFile cannot change what a
    // later test reads.
    void cleanup() { TestSupport::removeCatalogue(); }

    void registerRows_data();
    void registerRows();
    void baudrateMap_data();
    void baudrateMap();
    void rowsThatBreakTheFormat_data();
    void rowsThatBreakTheFormat();
    void longTextsAreCut_data();
    void longTextsAreCut();
    void chartTypeOutsideItsEnumeration_data();
    void chartTypeOutsideItsEnumeration();
    void checkingAModel_data();
    void checkingAModel();
    void readingTheFile_data();
    void readingTheFile();
    void missingFile();
    void findEntryTakesFirstExactMatch();
};

void TestCatalogue::registerRows_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<QStringList>("rows");

    // Every key present with the right type, so the row comes through unchanged.
    QTest::newRow("full row")
        << QByteArray(R"({"show":[{"descriptionCode":1,"description":"ID","addr":256,"valueReg":1,"funCode":4,
                       "Unit":"","TypeRW":"Read/Write","factory":0,"lineChart":0,"editMin":1,"editMax":247}]})")
        << QStringList{"1|ID|256|1|4||Read/Write|0|0|1|247"};
    // Integers a row leaves out carry over from the row before; texts do not.
    QTest::newRow("integers carry over, texts reset")
        << QByteArray(R"({"show":[{"description":"Temperature","addr":0,"valueReg":1,"funCode":4,"Unit":"°C",
                       "TypeRW":"Read","lineChart":1},
                      {"description":"Humidity","addr":1,"lineChart":2}]})")
        << QStringList{"0|Temperature|0|1|4|°C|Read|0|1|0|0", "0|Humidity|1|1|4|||0|2|0|0"};
    // With no row before it, a missing integer starts at zero, so addr, factory, lineChart,
    // editMin and editMax all read 0.
    QTest::newRow("first row without addr reads address 0")
        << QByteArray(R"({"show":[{"description":"Relay","funCode":2,"valueReg":1}]})")
        << QStringList{"0|Relay|0|1|2|||0|0|0|0"};
    // A string "1", a fraction 3.5, an object, null and 1e12 all read as the default: 0 for
    // integers and an empty text, since this is the first row and nothing carries over.
    QTest::newRow("wrong types read as defaults")
        << QByteArray(R"({"show":[{"descriptionCode":"1","description":12,"addr":3.5,"valueReg":1,
                       "funCode":4,"Unit":{"a":1},"TypeRW":null,"factory":"yes","lineChart":1e12}]})")
        << QStringList{"0||0|1|4|||0|0|0|0"};
    // The non-object element 42 still yields a row, keeping addr 7, valueReg 2 and funCode 3 from
    // the row before but emptying description and Unit.
    QTest::newRow("non-object element keeps integers, clears texts")
        << QByteArray(R"({"show":[{"description":"A","addr":7,"valueReg":2,"funCode":3,"Unit":"ppm"}, 42]})")
        << QStringList{"0|A|7|2|3|ppm||0|0|0|0", "0||7|2|3|||0|0|0|0"};
    // TypeRW is kept as written, not brought to one spelling.
    QTest::newRow("lower-case read/write kept as written")
        << QByteArray(R"({"show":[{"description":"Offset","TypeRW":"read/write","factory":1,"funCode":4,"valueReg":1}]})")
        << QStringList{"0|Offset|0|1|4||read/write|1|0|0|0"};
    // The three cases give an empty list rather than an error.
    QTest::newRow("show missing") << QByteArray(R"({"name":"x"})") << QStringList{};
    QTest::newRow("show not an array") << QByteArray(R"({"show":{"description":"x"}})") << QStringList{};
    QTest::newRow("show empty") << QByteArray(R"({"show":[]})") << QStringList{};
}

// The whole list is compared, so the number and order of rows are checked as well as their fields.
void TestCatalogue::registerRows()
{
    QFETCH(QByteArray, sensor);
    QFETCH(QStringList, rows);

    QStringList got;
    for (const registerRow_t &row : Catalogue::loadRegisterRows(sensorFrom(sensor)))
        got << rowText(row);
    QCOMPARE(got, rows);
}

// Each case element sits between a good first row and a good third row, so the test also shows
// that rows around a bad one load as before.
void TestCatalogue::rowsThatBreakTheFormat_data()
{
    QTest::addColumn<QByteArray>("row");   // one "show" element after a good first row
    QTest::addColumn<QString>("problem");  // after 'dataSensor.json: model "M", row 2 ("X"): '
    QTest::addColumn<QString>("used");     // the row as used, or empty when it is skipped

    QTest::newRow("funCode 9") << QByteArray(R"({"funCode":9})") << "funCode 9 is not 1 to 4; row skipped" << "";
    QTest::newRow("funCode -1") << QByteArray(R"({"funCode":-1})") << "funCode -1 is not 1 to 4; row skipped" << "";
    // The message quotes the value as read (0), not the text "4" as written.
    QTest::newRow("funCode of the wrong type") << QByteArray(R"({"funCode":"4"})")
                                               << "funCode 0 is not 1 to 4; row skipped" << "";
    QTest::newRow("address 70000") << QByteArray(R"({"addr":70000})") << "addr 70000 is not 0 to 65535; row skipped"
                                   << "";
    QTest::newRow("address -1") << QByteArray(R"({"addr":-1})") << "addr -1 is not 0 to 65535; row skipped" << "";
    QTest::newRow("no registers") << QByteArray(R"({"valueReg":0})")
                                  << "valueReg 0 is not 1 to 125 registers; row skipped" << "";
    QTest::newRow("126 registers") << QByteArray(R"({"valueReg":126})")
                                   << "valueReg 126 is not 1 to 125 registers; row skipped" << "";
    QTest::newRow("5000 registers") << QByteArray(R"({"valueReg":5000})")
                                    << "valueReg 5000 is not 1 to 125 registers; row skipped" << "";
    // Rows here without funCode take 4 from the first row, so the word-register limit of 125
    // applies.
    QTest::newRow("125 registers") << QByteArray(R"({"valueReg":125})") << "" << "0|X|0|125|4|||0|0|0|0";
    // For funCode 1 and 2 the limit is 2000 bits instead, so 2000 passes and 2001 does not.
    QTest::newRow("2000 coils") << QByteArray(R"({"funCode":2,"valueReg":2000})") << "" << "0|X|0|2000|2|||0|0|0|0";
    QTest::newRow("2001 discrete inputs") << QByteArray(R"({"funCode":1,"valueReg":2001})")
                                          << "valueReg 2001 is not 1 to 2000 bits; row skipped" << "";
    // 65535 + 2 would end at 65537; one register at 65535 ends exactly on the last address and is
    // kept.
    QTest::newRow("past the last address") << QByteArray(R"({"addr":65535,"valueReg":2})")
                                           << "addr 65535 + valueReg 2 runs past address 65535; row skipped" << "";
    QTest::newRow("the last address") << QByteArray(R"({"addr":65535,"valueReg":1})") << ""
                                      << "0|X|65535|1|4|||0|0|0|0";
    // A chart index outside 0 to 26 keeps the row with lineChart 0 and reports "no chart" instead
    // of skipping.
    QTest::newRow("lineChart 27") << QByteArray(R"({"lineChart":27})") << "lineChart 27 is not 0 to 26; no chart"
                                  << "0|X|0|1|4|||0|0|0|0";
    QTest::newRow("lineChart -3") << QByteArray(R"({"lineChart":-3})") << "lineChart -3 is not 0 to 26; no chart"
                                  << "0|X|0|1|4|||0|0|0|0";
}

// A row that would reach the wire wrong is skipped, and said so once with
// the model and the row; the rows around it load as before.
void TestCatalogue::rowsThatBreakTheFormat()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, problem);
    QFETCH(QString, used);
    // A case text that does not parse gives an empty element, which then carries only the
    // description.
    QJsonObject element = sensorFrom(row);
    // The description gives the message a readable name for the row.
    element.insert("description", "X");
    // The third row sets its own funCode, addr, valueReg and lineChart, so its expected text does
    // not depend on what the middle row carried.
    const QJsonObject sensor{
        {"name", "M"},
        {"show", QJsonArray{QJsonObject{{"description", "ID"}, {"funCode", 4}, {"valueReg", 1}}, element,
                            QJsonObject{{"description", "After"}, {"funCode", 3}, {"addr", 4}, {"valueReg", 1},
                                        {"lineChart", 0}}}}};
    QStringList problems;
    QStringList got;
    for (const registerRow_t &r : Catalogue::loadRegisterRows(sensor, &problems))
        got << rowText(r);
    QStringList expected{"0|ID|0|1|4|||0|0|0|0"};
    // The middle row appears in the expected list only when the case says it is used.
    if (!used.isEmpty())
        expected << used;
    expected << "0|After|4|1|3|||0|0|0|0";
    QCOMPARE(got, expected);
    // Exactly one message is expected per bad row, with rows counted from 1.
    if (problem.isEmpty())
        QCOMPARE(problems, QStringList{});
    else
        QCOMPARE(problems, QStringList{R"(dataSensor.json: model "M", row 2 ("X"): )" + problem});
}

void TestCatalogue::longTextsAreCut_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("used");    // the three as used, joined by |
    QTest::addColumn<QString>("problem"); // after 'dataSensor.json: model "M", row 2 ("<used description>"): '

    // The limits are 64 characters for description and 16 each for Unit and TypeRW.
    const QString d64(64, 'd');
    const QString u16(16, 'u');
    const QString a16(16, 'a');
    QTest::newRow("100 KB description") << QString(102400, 'd') << "%" << "Read" << d64 + "|%|Read"
                                        << "description of 102400 characters cut to 64";
    QTest::newRow("100 KB unit") << "Temperature" << QString(102400, 'u') << "Read" << "Temperature|" + u16 + "|Read"
                                 << "Unit of 102400 characters cut to 16";
    // Three cuts in one row give a single message, its parts joined by ", ".
    QTest::newRow("all three, said once") << QString(65, 'd') << QString(17, 'u') << QString(17, 'a')
                                          << d64 + "|" + u16 + "|" + a16
                                          << "description of 65 characters cut to 64, Unit of 17 characters cut to 16, "
                                             "TypeRW of 17 characters cut to 16";
    // Texts exactly at their limits are neither cut nor reported.
    QTest::newRow("at the limits") << d64 << u16 << a16 << d64 + "|" + u16 + "|" + a16 << "";
    // A character outside the basic plane is two UTF-16 units: never halved.
    QTest::newRow("no half character") << QString(63, 'd') + QString::fromUtf8("\xF0\x9F\x98\x80") << "%" << "Read"
                                       << QString(63, 'd') + "|%|Read"
                                       << "description of 65 characters cut to 64";
}

// A text longer than its limit is cut, and said so once with the model and
// the row; the row is used.
void TestCatalogue::longTextsAreCut()
{
    QFETCH(QString, description);
    QFETCH(QString, unit);
    QFETCH(QString, access);
    QFETCH(QString, used);
    QFETCH(QString, problem);
    // The first row supplies funCode and valueReg, so the second row, which has only texts, passes
    // the range checks and is kept.
    const QJsonObject sensor{
        {"name", "M"},
        {"show", QJsonArray{QJsonObject{{"description", "ID"}, {"funCode", 4}, {"valueReg", 1}},
                            QJsonObject{{"description", description}, {"Unit", unit}, {"TypeRW", access}}}}};
    QStringList problems;
    const QList<registerRow_t> rows = Catalogue::loadRegisterRows(sensor, &problems);
    // Two rows show that cutting a text never drops the row.
    QCOMPARE(rows.size(), 2);
    // In the next case 63 'd' plus one character of two UTF-16 units counts as 65; cutting at 64
    // would split the pair, so the whole character goes and 63 remain.
    QCOMPARE(QStringList({rows.at(1).description, rows.at(1).Unit, rows.at(1).TypeRW}).join('|'), used);
    if (problem.isEmpty())
        QCOMPARE(problems, QStringList{});
    else
        QCOMPARE(problems, QStringList{R"(dataSensor.json: model "M", row 2 (")" + rows.at(1).description + "\"): "
                                       + problem});
}

// Valid chart types are 0 to 17; absent gives 0 without a message, and any other value gives 0
// with one.
void TestCatalogue::chartTypeOutsideItsEnumeration_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<int>("chartType");
    QTest::addColumn<QString>("problem");
    QTest::newRow("absent") << QByteArray(R"({"name":"M"})") << 0 << "";
    QTest::newRow("the last") << QByteArray(R"({"name":"M","chartType":17})") << 17 << "";
    QTest::newRow("18") << QByteArray(R"({"name":"M","chartType":18})") << 0
                        << R"(dataSensor.json: model "M": chartType 18 is not 0 to 17; no chart)";
    QTest::newRow("negative") << QByteArray(R"({"name":"M","chartType":-1})") << 0
                              << R"(dataSensor.json: model "M": chartType -1 is not 0 to 17; no chart)";
    // A text is reported as "of the wrong type" instead of by its value.
    QTest::newRow("a text") << QByteArray(R"({"name":"M","chartType":"5"})") << 0
                            << R"(dataSensor.json: model "M": chartType of the wrong type is not 0 to 17; no chart)";
}

void TestCatalogue::chartTypeOutsideItsEnumeration()
{
    QFETCH(QByteArray, sensor);
    QString problem;
    // QTEST compares against the column of the same name in the current data row.
    QTEST(Catalogue::chartType(sensorFrom(sensor), &problem), "chartType");
    QTEST(problem, "problem");
}

// Each case checks the usable flag, the list of problems and the refusal text together.
void TestCatalogue::checkingAModel_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QString>("refusal");

    const QString model = R"(dataSensor.json: model "M")";
    QTest::newRow("good") << QByteArray(R"({"name":"M","group":2,"connectTypes":[1,2],"chartType":1,
                                            "show":[{"funCode":4,"valueReg":1}]})")
                          << true << QStringList{} << "";
    // A model with no show array is still usable and raises no problem.
    QTest::newRow("no register map") << QByteArray(R"({"name":"M","group":2,"connectTypes":[1]})") << true
                                     << QStringList{} << "";
    // A missing connectTypes list is not reported by checkModel.
    QTest::newRow("no connectTypes: told on Connect") << QByteArray(R"({"name":"M","group":1})") << true
                                                      << QStringList{} << "";
    // Each unknown entry is reported on its own, a wrong-typed one shown quoted, and the model
    // stays usable.
    QTest::newRow("unknown connect type")
        << QByteArray(R"({"name":"M","group":1,"connectTypes":[3,"1"]})") << true
        << QStringList{model + ": connectTypes value 3 is not 1 (serial) or 2 (TCP); ignored",
                       model + R"(: connectTypes value "1" is not 1 (serial) or 2 (TCP); ignored)"}
        << "";
    // Model-level problems come first, then row problems; the refusal is given separately, and
    // only here, where rows exist but none is usable.
    QTest::newRow("no usable row")
        << QByteArray(R"({"name":"M","group":2,"connectTypes":[1],"chartType":40,
                          "show":[{"description":"A","funCode":9,"valueReg":1}]})")
        << false
        << QStringList{model + ": chartType 40 is not 0 to 17; no chart",
                       model + R"(, row 1 ("A"): funCode 9 is not 1 to 4; row skipped)"}
        << model + ": no usable register row; model refused";
    // The name is cut to 120 characters and the message quotes the cut name.
    const QString longName(500, 'n');
    QTest::newRow("long name")
        << QString(R"({"name":"%1","group":2,"connectTypes":[1],"show":[{"funCode":4,"valueReg":1}]})")
               .arg(longName).toUtf8()
        << true << QStringList{R"(dataSensor.json: model ")" + longName.left(120) + R"(": name of 500 characters cut to 120)"}
        << "";
}

void TestCatalogue::checkingAModel()
{
    QFETCH(QByteArray, sensor);
    QStringList problems;
    QString refusal;
    // All three outputs are checked, so a refusal must not also appear in problems.
    QTEST(Catalogue::checkModel(sensorFrom(sensor), &problems, &refusal), "usable");
    QTEST(problems, "problems");
    QTEST(refusal, "refusal");
}

void TestCatalogue::baudrateMap_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<QString>("map");

    // Codes are listed out of order, 2, 0, 1, to show that the result comes out sorted by code.
    QTest::newRow("codes to rates")
        << QByteArray(R"({"baudrate":[{"map":2,"value":9600},{"map":0,"value":2400},{"map":1,"value":4800}]})")
        << "0:2400 1:4800 2:9600";
    // With a repeated code the later entry replaces the earlier, 19200 over 9600.
    QTest::newRow("later code wins")
        << QByteArray(R"({"baudrate":[{"map":3,"value":9600},{"map":3,"value":19200}]})") << "3:19200";
    // A missing map or value reads 0, so {"value":9600} becomes code 0.
    QTest::newRow("missing keys read 0") << QByteArray(R"({"baudrate":[{"value":9600},{"map":5}]})")
                                         << "0:9600 5:0";
    // Anything but an array gives an empty map.
    QTest::newRow("not an array") << QByteArray(R"({"baudrate":{"map":1,"value":9600}})") << "";
    QTest::newRow("absent") << QByteArray(R"({})") << "";
}

void TestCatalogue::baudrateMap()
{
    QFETCH(QByteArray, sensor);
    const QMap<int, int> map = Catalogue::loadBaudrateMap(sensorFrom(sensor));
    QStringList pairs;
    // QMap iterates in key order, so the joined text is ordered by code whatever the file order.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    QTEST(pairs.join(' '), "map");
}

void TestCatalogue::readingTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("problem");

    QTest::newRow("array of two") << QByteArray(R"([{"name":"A"},{"name":"B"}])") << 2 << "";
    // The bytes are UTF-8 for an accented name; only the count of one entry is checked.
    QTest::newRow("utf-8 names") << QByteArray("[{\"name\":\"HT40-RX (SHT35) - C\xe1\xba\xa3m bi\xe1\xba\xbfn\"}]") << 1
                                 << "";
    // Parse failures report Qt's parse-error text with the byte offset, and yield no entries.
    QTest::newRow("empty file") << QByteArray() << 0 << "dataSensor.json: illegal value at offset 0";
    QTest::newRow("not json") << QByteArray("this is not json {") << 0 << "dataSensor.json: illegal value at offset 1";
    QTest::newRow("truncated json") << QByteArray(R"([{"name":"A"},{"name":)") << 0
                                    << "dataSensor.json: unterminated object at offset 22";
    // Valid JSON whose top level is an object is refused with its own message.
    QTest::newRow("top-level object") << QByteArray(R"({"name":"A"})") << 0
                                      << "dataSensor.json: the top level is not an array of models";
    // The explicit size keeps the leading zero byte, which a plain C string would end at.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01{", 6) << 0
                                    << "dataSensor.json: illegal value at offset 0";
}

void TestCatalogue::readingTheFile()
{
    QFETCH(QByteArray, content);
    // The file is written beside the test program, which is where missingFile shows
    // Catalogue::path looks.
    QVERIFY(TestSupport::writeCatalogue(content));
    bool opened = false;
    QString problem;
    const QJsonArray catalogue = Catalogue::read(&opened, &problem);
    // opened stays true for every case here, even bad content: it reports that the file opened,
    // not that it parsed.
    QVERIFY(opened);
    QTEST(int(catalogue.size()), "entries");
    QTEST(problem, "problem");
}

void TestCatalogue::missingFile()
{
    TestSupport::removeCatalogue();
    // opened starts true so the check below proves read set it false.
    bool opened = true;
    QString problem;
    QVERIFY(Catalogue::read(&opened, &problem).isEmpty());
    QVERIFY(!opened);
    // The message joins the file name and the system's error text.
    QCOMPARE(problem, QString("dataSensor.json: No such file or directory"));
    QCOMPARE(Catalogue::path(), QCoreApplication::applicationDirPath() + "/dataSensor.json");
}

void TestCatalogue::findEntryTakesFirstExactMatch()
{
    // Holds a non-object, a name differing only in case and two exact matches with different
    // groups.
    const QJsonArray catalogue = QJsonDocument::fromJson(R"([
        7, {"name":"co2"}, {"name":"CO2","group":2}, {"name":"CO2","group":1}])").array();
    bool found = false;
    // The 7 and "co2" are passed over and the first "CO2", group 2, wins over the later group 1.
    QCOMPARE(Catalogue::findEntry(catalogue, "CO2", &found).value("group").toInt(), 2);
    QVERIFY(found);
    // A prefix is not a match, and found is set false again on each call.
    QVERIFY(Catalogue::findEntry(catalogue, "CO", &found).isEmpty());
    QVERIFY(!found);
    QVERIFY(Catalogue::findEntry(catalogue, "", &found).isEmpty());
    QVERIFY(!found);

    // A name is known by its first 120 characters, as the sensor list shows it.
    const QString longName = QString(120, 'n') + "tail";
    // A name of 124 characters is known by its first 120.
    const QJsonArray longOne{QJsonObject{{"name", longName}, {"group", 2}}};
    QCOMPARE(Catalogue::entryName(longOne.at(0).toObject()), longName.left(120));
    QCOMPARE(Catalogue::findEntry(longOne, longName.left(120), &found).value("group").toInt(), 2);
    QVERIFY(found);
    // The full name no longer matches, since only the cut name is compared.
    QVERIFY(Catalogue::findEntry(longOne, longName, &found).isEmpty());
    QVERIFY(!found);
}

// Creates a QCoreApplication without a GUI, which applicationDirPath in the support functions
// needs.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
