// The sensor list read from the catalogue beside the program.
#include "models/sensormodel.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// The fallback sensor's name. Every lookup outside the list compares against it: row -1, any row
// past the end, and getName(names.size()) in each data row.
const QString kDefaultName = QStringLiteral("HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm");
// The picture that goes with the fallback sensor; lookupsOutsideTheListGiveTheDefaultSensor also
// checks that the resources really hold it.
const QString kDefaultImage = QStringLiteral("qrc:/img/ht40-rx.jpeg");
// The text a missing catalogue puts into every role of its single row.
const QString kError = QStringLiteral("error!!");

// Builds one catalogue entry with the three keys the model's roles read, plus a group of 2 that
// these tests never check.
QJsonObject sensor(const QString &name, const QString &image, const QString &link)
{
    return {{"name", name}, {"imageSource", image}, {"link", link}, {"group", 2}};
}

// Serialises the entries as a top-level JSON array, the only shape that gives rows; an object or
// broken text gives none.
QByteArray catalogueOf(const QJsonArray &entries)
{
    return QJsonDocument(entries).toJson();
}

// Reads each row through data() with NameRole, so the tests check the role path apart from
// getName().
QStringList namesOf(const SensorModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.data(model.index(row), SensorModel::NameRole).toString();
    return names;
}

} // namespace

// The pictures live in the core library's resources, which a static library
// does not register on its own.
static void initSceneResources()
{
    // Registers the brixel_qml resources, so qrc:/img/... and :/img/... paths resolve for
    // QFile::exists and shownImage.
    Q_INIT_RESOURCE(brixel_qml);
}

class TestSensorModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initSceneResources(); }
    // Runs after every test function and every data row, so a catalogue written for one case never
    // reaches the next.
    void cleanup() { TestSupport::removeCatalogue(); }

    void rowsFollowTheCatalogue_data();
    void rowsFollowTheCatalogue();
    void rolesOfARow();
    void lookupsOutsideTheListGiveTheDefaultSensor();
    void missingCatalogueGivesTheErrorRow();
    void passesTheModelTester();
    void onlyExistingPicturesAreShown_data();
    void onlyExistingPicturesAreShown();
};

void TestSensorModel::rowsFollowTheCatalogue_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<QStringList>("names");

    const QJsonArray three{sensor("SHT30 Soil", "qrc:/img/a.png", "https://a"),
                           sensor("CO2 Sensor", "qrc:/img/b.png", "https://b"),
                           sensor(kDefaultName, kDefaultImage, "https://c")};
    // Rows keep the file's order, not name order.
    QTest::newRow("three entries in file order")
        << catalogueOf(three) << QStringList{"SHT30 Soil", "CO2 Sensor", kDefaultName};
    // Names are not merged: two equal entries give two rows.
    QTest::newRow("same name twice gives two rows")
        << catalogueOf({sensor("Twin", "", ""), sensor("Twin", "", "")}) << QStringList{"Twin", "Twin"};
    QTest::newRow("empty array") << QByteArray("[]") << QStringList{};
    // Broken text and a top-level object give an empty model rather than a failure or an error
    // row.
    QTest::newRow("not JSON") << QByteArray("{ this is not json") << QStringList{};
    QTest::newRow("top level is an object") << QByteArray(R"({"name": "Lone"})") << QStringList{};
    // A 102400-character name comes back as exactly its first 120 characters.
    QTest::newRow("a name is cut to 120 characters")
        << catalogueOf({sensor(QString(102400, 'n'), "", "")}) << QStringList{QString(120, 'n')};
}

void TestSensorModel::rowsFollowTheCatalogue()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(QStringList, names);
    // The catalogue is written before the model is built, because each model here is built
    // straight from the file with no separate load call.
    QVERIFY(TestSupport::writeCatalogue(catalogue));

    SensorModel model;
    QCOMPARE(namesOf(model), names);
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(model.getName(row).toString(), names.at(row));
    // One past the last row already gives the fallback; for the empty cases that is getName(0).
    QCOMPARE(model.getName(names.size()).toString(), kDefaultName);
}

void TestSensorModel::rolesOfARow()
{
    QVERIFY(TestSupport::writeCatalogue(
        catalogueOf({sensor("Wind RS485", "qrc:/img/wind.png", "https://brixel.example/wind"),
                     QJsonObject{{"name", "Only a name"}}})));
    SensorModel model;

    // The roles start at 257, Qt::UserRole + 1, in the order name, image, link.
    const QHash<int, QByteArray> roles{{257, "name"}, {258, "image"}, {259, "link"}};
    QCOMPARE(model.roleNames(), roles);

    const QModelIndex full = model.index(0);
    QCOMPARE(model.data(full, 257), QVariant(QStringLiteral("Wind RS485")));
    QCOMPARE(model.data(full, 258), QVariant(QStringLiteral("qrc:/img/wind.png")));
    QCOMPARE(model.data(full, 259), QVariant(QStringLiteral("https://brixel.example/wind")));
    // An unknown role (260) and DisplayRole both give an invalid QVariant, so only the three named
    // roles carry data.
    QVERIFY(!model.data(full, 260).isValid());
    QVERIFY(!model.data(full, Qt::DisplayRole).isValid());

    // Keys an entry leaves out read as empty texts, not as the default sensor.
    const QModelIndex nameOnly = model.index(1);
    QCOMPARE(model.data(nameOnly, 258), QVariant(QString()));
    QCOMPARE(model.data(nameOnly, 259), QVariant(QString()));
    // The getters agree with data(): a missing key reads as an empty text here too.
    QCOMPARE(model.getImage(1).toString(), QString());
    QCOMPARE(model.getLink(1).toString(), QString());
}

void TestSensorModel::lookupsOutsideTheListGiveTheDefaultSensor()
{
    QVERIFY(TestSupport::writeCatalogue(catalogueOf({sensor("A", "qrc:/img/a.png", "https://a"),
                                                     sensor("B", "qrc:/img/b.png", "https://b"),
                                                     sensor("C", "qrc:/img/c.png", "https://c")})));
    SensorModel model;
    // Row 2 is the last valid row of three and still answers with its own entry.
    QCOMPARE(model.getName(2).toString(), QStringLiteral("C"));
    QCOMPARE(model.getImage(2).toString(), QStringLiteral("qrc:/img/c.png"));
    QCOMPARE(model.getLink(2).toString(), QStringLiteral("https://c"));

    // Below zero, one past the end, and far past the end all take the same fallback.
    for (int row : {-1, 3, 1000}) {
        QCOMPARE(model.getName(row).toString(), kDefaultName);
        QCOMPARE(model.getImage(row).toString(), kDefaultImage);
        QVERIFY(model.getLink(row).toString().startsWith(QStringLiteral("https://")));
    }
    // index(3) of this model is already invalid; an index of a longer list
    // is what reaches the row check.
    QStandardItemModel longer(10, 1);
    // Row 3 is out of range for this three-row model, so data() gives an invalid value instead of
    // the fallback that the getters give.
    QVERIFY(!model.data(longer.index(3, 0), 257).isValid());

    // The default sensor's picture is carried in the program's resources.
    QVERIFY(QFile::exists(model.getImage(-1).toString().mid(int(qstrlen("qrc")))));
}

void TestSensorModel::missingCatalogueGivesTheErrorRow()
{
    // Removed on purpose, because this case needs no file at all.
    TestSupport::removeCatalogue();
    SensorModel model;
    // A missing file still yields one row, so a view shows the error instead of an empty list.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.getName(0).toString(), kError);
    QCOMPARE(model.getImage(0).toString(), kError);
    QCOMPARE(model.getLink(0).toString(), kError);
    QCOMPARE(model.data(model.index(0), 257).toString(), kError);
    // A row outside the list still gives the fallback sensor, not the error text.
    QCOMPARE(model.getName(-1).toString(), kDefaultName);
}

void TestSensorModel::passesTheModelTester()
{
    QVERIFY(TestSupport::installShippedCatalogue());
    SensorModel model;
    QVERIFY(model.rowCount() > 0);
    // The tester checks the model when it is attached; this model changes no further, so that is
    // the whole check.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// A picture the resources do not hold, or one from outside the program,
// shows nothing instead of a failed load.
void TestSensorModel::onlyExistingPicturesAreShown_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("shown");
    // Pictures the resources hold pass through unchanged, in both the qrc: form and the :/ form.
    QTest::newRow("program picture") << "qrc:/img/bx-th485.png" << "qrc:/img/bx-th485.png";
    QTest::newRow("resource path") << ":/img/bx-th485.png" << ":/img/bx-th485.png";
    QTest::newRow("missing picture") << "qrc:/img/no-such-sensor.png" << QString();
    QTest::newRow("empty") << QString() << QString();
    // Network and file URLs give an empty text, even when the file exists.
    QTest::newRow("from the network") << "http://example.invalid/x.png" << QString();
    QTest::newRow("file outside the program") << "file:///etc/hostname" << QString();
}

void TestSensorModel::onlyExistingPicturesAreShown()
{
    QFETCH(QString, image);
    QFETCH(QString, shown);
    SensorModel model;
    // No catalogue is written for this test, so the expected results depend only on the resources.
    QCOMPARE(model.shownImage(image), shown);
}

QTEST_GUILESS_MAIN(TestSensorModel)
#include "tst_sensormodel.moc"
