#include "catalogue.h"
#include "testsupport.h"

#include <QtTest>

namespace {

QJsonObject sensorFrom(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QString rowText(const registerRow_t &r)
{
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

class TestCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { TestSupport::removeCatalogue(); }

    void registerRows_data();
    void registerRows();
    void baudrateMap_data();
    void baudrateMap();
    void readingTheFile_data();
    void readingTheFile();
    void missingFile();
    void findEntryTakesFirstExactMatch();
};

void TestCatalogue::registerRows_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<QStringList>("rows");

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
    QTest::newRow("first row without addr reads address 0")
        << QByteArray(R"({"show":[{"description":"Relay","funCode":2,"valueReg":1}]})")
        << QStringList{"0|Relay|0|1|2|||0|0|0|0"};
    QTest::newRow("wrong types read as defaults")
        << QByteArray(R"({"show":[{"descriptionCode":"1","description":12,"addr":3.5,"valueReg":true,
                       "funCode":[4],"Unit":{"a":1},"TypeRW":null,"factory":"yes","lineChart":1e12}]})")
        << QStringList{"0||0|0|0|||0|0|0|0"};
    QTest::newRow("non-object element keeps integers, clears texts")
        << QByteArray(R"({"show":[{"description":"A","addr":7,"funCode":3,"Unit":"ppm"}, 42]})")
        << QStringList{"0|A|7|0|3|ppm||0|0|0|0", "0||7|0|3|||0|0|0|0"};
    QTest::newRow("lower-case read/write kept as written")
        << QByteArray(R"({"show":[{"description":"Offset","TypeRW":"read/write","factory":1}]})")
        << QStringList{"0|Offset|0|0|0||read/write|1|0|0|0"};
    QTest::newRow("show missing") << QByteArray(R"({"name":"x"})") << QStringList{};
    QTest::newRow("show not an array") << QByteArray(R"({"show":{"description":"x"}})") << QStringList{};
    QTest::newRow("show empty") << QByteArray(R"({"show":[]})") << QStringList{};
}

void TestCatalogue::registerRows()
{
    QFETCH(QByteArray, sensor);
    QFETCH(QStringList, rows);

    QStringList got;
    for (const registerRow_t &row : Catalogue::loadRegisterRows(sensorFrom(sensor)))
        got << rowText(row);
    QCOMPARE(got, rows);
}

void TestCatalogue::baudrateMap_data()
{
    QTest::addColumn<QByteArray>("sensor");
    QTest::addColumn<QString>("map");

    QTest::newRow("codes to rates")
        << QByteArray(R"({"baudrate":[{"map":2,"value":9600},{"map":0,"value":2400},{"map":1,"value":4800}]})")
        << "0:2400 1:4800 2:9600";
    QTest::newRow("later code wins")
        << QByteArray(R"({"baudrate":[{"map":3,"value":9600},{"map":3,"value":19200}]})") << "3:19200";
    QTest::newRow("missing keys read 0") << QByteArray(R"({"baudrate":[{"value":9600},{"map":5}]})")
                                         << "0:9600 5:0";
    QTest::newRow("not an array") << QByteArray(R"({"baudrate":{"map":1,"value":9600}})") << "";
    QTest::newRow("absent") << QByteArray(R"({})") << "";
}

void TestCatalogue::baudrateMap()
{
    QFETCH(QByteArray, sensor);
    const QMap<int, int> map = Catalogue::loadBaudrateMap(sensorFrom(sensor));
    QStringList pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    QTEST(pairs.join(' '), "map");
}

void TestCatalogue::readingTheFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entries");

    QTest::newRow("array of two") << QByteArray(R"([{"name":"A"},{"name":"B"}])") << 2;
    QTest::newRow("utf-8 names") << QByteArray("[{\"name\":\"HT40-RX (SHT35) - C\xe1\xba\xa3m bi\xe1\xba\xbfn\"}]") << 1;
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("not json") << QByteArray("this is not json {") << 0;
    QTest::newRow("truncated json") << QByteArray(R"([{"name":"A"},{"name":)") << 0;
    QTest::newRow("top-level object") << QByteArray(R"({"name":"A"})") << 0;
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01{", 6) << 0;
}

void TestCatalogue::readingTheFile()
{
    QFETCH(QByteArray, content);
    QVERIFY(TestSupport::writeCatalogue(content));
    bool opened = false;
    const QJsonArray catalogue = Catalogue::read(&opened);
    QVERIFY(opened);
    QTEST(int(catalogue.size()), "entries");
}

void TestCatalogue::missingFile()
{
    TestSupport::removeCatalogue();
    bool opened = true;
    QVERIFY(Catalogue::read(&opened).isEmpty());
    QVERIFY(!opened);
    QCOMPARE(Catalogue::path(), QCoreApplication::applicationDirPath() + "/dataSensor.json");
}

void TestCatalogue::findEntryTakesFirstExactMatch()
{
    const QJsonArray catalogue = QJsonDocument::fromJson(R"([
        7, {"name":"co2"}, {"name":"CO2","group":2}, {"name":"CO2","group":1}])").array();
    bool found = false;
    QCOMPARE(Catalogue::findEntry(catalogue, "CO2", &found).value("group").toInt(), 2);
    QVERIFY(found);
    QVERIFY(Catalogue::findEntry(catalogue, "CO", &found).isEmpty());
    QVERIFY(!found);
    QVERIFY(Catalogue::findEntry(catalogue, "", &found).isEmpty());
    QVERIFY(!found);
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
