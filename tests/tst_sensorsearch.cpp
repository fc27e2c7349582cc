// The sensor search list: what the engineer types filters the catalogue.
#include "models/sensormodel.h"
#include "models/sensorsearchmodel.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Catalogue order differs from name order on purpose.
const QStringList kCatalogueNames{
    QStringLiteral("SHT30 Soil moisture"),
    QStringLiteral("wind speed [RS485]"),
    QStringLiteral("CO2 Sensor (NDIR)"),
    QStringLiteral("HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm"),
    QStringLiteral("bộ đo pH 1+1"),
    QStringLiteral("Ammonia NH3"),
};

// Every entry shares one picture and one link, so filtering and sorting can only go by name.
QByteArray catalogue()
{
    QJsonArray entries;
    for (const QString &name : kCatalogueNames)
        entries.append(QJsonObject{{"name", name}, {"imageSource", "qrc:/img/x.png"}, {"link", "https://x"}});
    return QJsonDocument(entries).toJson();
}

// Reads through index(row, 0) of any model, so it serves the search proxy as well as the source.
QStringList namesOf(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row, 0), SensorModel::NameRole).toString();
    return names;
}

} // namespace

class TestSensorSearch : public QObject
{
    Q_OBJECT
private slots:
    // Written once for the class; each test builds its own SensorModel from it.
    void initTestCase() { QVERIFY(TestSupport::writeCatalogue(catalogue())); }
    void cleanupTestCase() { TestSupport::removeCatalogue(); }

    void filtersAndSortsByName_data();
    void filtersAndSortsByName();
    void sourceRowLeadsBackToTheCatalogue();
    void countFollowsTheSearch();
    void sourceSetAfterTheSearchText();
    void passesTheModelTesterWhileTyping();
};

void TestSensorSearch::filtersAndSortsByName_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");

    // Named by catalogue position, so that each expected list below reads in name order.
    const QString ammonia = kCatalogueNames.at(5);
    const QString ph = kCatalogueNames.at(4);
    const QString co2 = kCatalogueNames.at(2);
    const QString ht40 = kCatalogueNames.at(3);
    const QString sht30 = kCatalogueNames.at(0);
    const QString wind = kCatalogueNames.at(1);

    // An empty search lists all six, sorted without regard to case: "bộ" comes before "CO2" and
    // "wind" comes last.
    QTest::newRow("empty lists everything by name") << QString() << QStringList{ammonia, ph, co2, ht40, sht30, wind};
    // "sht" finds SHT35 inside the HT40 name as well as SHT30.
    QTest::newRow("case-insensitive") << QStringLiteral("sht") << QStringList{ht40, sht30};
    QTest::newRow("upper case finds lower") << QStringLiteral("WIND") << QStringList{wind};
    // A valid pattern is used as a regular expression, and its anchor holds at the start of the
    // name.
    QTest::newRow("regular expression") << QStringLiteral("^(co2|ammonia)") << QStringList{ammonia, co2};
    QTest::newRow("dot matches any") << QStringLiteral("s.t3") << QStringList{ht40, sht30};
    // Upper-case non-ASCII text matches the lower-case letters of the name.
    QTest::newRow("non-ASCII text") << QStringLiteral("ĐỘ ẨM") << QStringList{ht40};
    // An invalid pattern falls back to a plain substring: "(" occurs in "(NDIR)" and "(SHT35)".
    QTest::newRow("lone open parenthesis is plain text") << QStringLiteral("(") << QStringList{co2, ht40};
    QTest::newRow("unfinished group is plain text") << QStringLiteral("(ndir") << QStringList{co2};
    QTest::newRow("lone bracket is plain text") << QStringLiteral("[") << QStringList{wind};
    QTest::newRow("unfinished class is plain text") << QStringLiteral("[rs4") << QStringList{wind};
    QTest::newRow("quantifier with nothing to repeat is plain text") << QStringLiteral("+1") << QStringList{ph};
    // Taken literally, "*" matches nothing, since no name holds a star.
    QTest::newRow("lone star is plain text") << QStringLiteral("*") << QStringList{};
    // The escaped plus is a valid pattern that matches the literal "1+1".
    QTest::newRow("valid quantifier stays a pattern") << QStringLiteral("1\\+1") << QStringList{ph};
    // Taken literally, this text needs a backslash after NH3, so even the Ammonia entry is left
    // out.
    QTest::newRow("trailing backslash is plain text") << QStringLiteral("NH3\\") << QStringList{};
    QTest::newRow("no match") << QStringLiteral("pressure") << QStringList{};
}

void TestSensorSearch::filtersAndSortsByName()
{
    QFETCH(QString, search);
    QFETCH(QStringList, names);

    SensorModel sensors;
    SensorSearchModel search_;
    search_.setSource(&sensors);
    search_.setSearchText(search);
    // The check covers the order of the rows as well as which rows appear.
    QCOMPARE(namesOf(search_), names);
    QCOMPARE(search_.count(), names.size());
}

void TestSensorSearch::sourceRowLeadsBackToTheCatalogue()
{
    SensorModel sensors;
    SensorSearchModel search;
    search.setSource(&sensors);
    search.setSearchText(QStringLiteral("co2"));
    QCOMPARE(search.count(), 1);
    // Proxy row 0, the only match, leads back to catalogue row 2.
    QCOMPARE(search.sourceRow(0), 2);
    QCOMPARE(sensors.getName(search.sourceRow(0)).toString(), kCatalogueNames.at(2));
    // A row outside the proxy on either side gives -1.
    QCOMPARE(search.sourceRow(1), -1);
    QCOMPARE(search.sourceRow(-1), -1);
}

void TestSensorSearch::countFollowsTheSearch()
{
    SensorModel sensors;
    SensorSearchModel search;
    // With no source set, count is 0.
    QCOMPARE(search.count(), 0);
    QSignalSpy countChanged(&search, &SensorSearchModel::countChanged);
    QSignalSpy textChanged(&search, &SensorSearchModel::searchTextChanged);

    search.setSource(&sensors);
    QCOMPARE(search.count(), kCatalogueNames.size());
    // Setting the source alone updates count and signals it.
    QVERIFY(!countChanged.isEmpty());

    countChanged.clear();
    search.setSearchText(QStringLiteral("sht"));
    QCOMPARE(search.count(), 2);
    QVERIFY(!countChanged.isEmpty());
    // searchTextChanged fires once for each real change.
    QCOMPARE(textChanged.count(), 1);

    search.setSearchText(QStringLiteral("sht"));
    // Setting the same text again emits nothing.
    QCOMPARE(textChanged.count(), 1);
}

void TestSensorSearch::sourceSetAfterTheSearchText()
{
    SensorModel sensors;
    SensorSearchModel search;
    // Text set before any source is kept and applied once the source arrives.
    search.setSearchText(QStringLiteral("wind"));
    QSignalSpy sourceChanged(&search, &SensorSearchModel::sourceChanged);
    search.setSource(&sensors);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(search.source(), &sensors);
    QCOMPARE(namesOf(search), QStringList{kCatalogueNames.at(1)});
}

void TestSensorSearch::passesTheModelTesterWhileTyping()
{
    SensorModel sensors;
    SensorSearchModel search;
    // The tester is attached before the source, so it sees every later change of rows.
    QAbstractItemModelTester tester(&search, QAbstractItemModelTester::FailureReportingMode::QtTest);
    search.setSource(&sensors);
    // The sequence includes invalid patterns such as "sht(", "[" and "(n", each of which takes the
    // plain-text path in turn.
    const QStringList typing{"s", "sh", "sht", "sht(", "sht", "", "[", "(n", ""};
    for (const QString &typed : typing)
        search.setSearchText(typed);
    // After the final empty text, all six rows are back.
    QCOMPARE(search.count(), kCatalogueNames.size());
}

QTEST_GUILESS_MAIN(TestSensorSearch)
#include "tst_sensorsearch.moc"
