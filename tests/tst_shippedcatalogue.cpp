// The catalogue we ship is data the program trusts blindly: a missing "ID"
// row breaks the slave ID scan, an empty baud-rate table breaks the baud-rate
// dialog, a picture that is not in the resources shows a blank frame. These
// tests read dataSensor.json the way the program does and check what the
// program relies on, model by model.

#include "modbus/catalogue.h"
#include "tests/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

namespace {

// Has to equal, character for character, the name of the catalogue's first entry, because
// parsesAsArrayWithDefaultModelFirst looks that entry up again with Catalogue::findEntry.
const QString defaultModelName = QStringLiteral("HT40-RX (SHT35) - Cảm biến nhiệt độ, độ ẩm");
// Group numbers as the catalogue stores them; modbusModels keeps only entries whose group equals
// modbusGroup, so every register-map check covers just those.
constexpr int temphumdGroup = 1;
constexpr int modbusGroup = 2;
// descriptionCode values that mark the slave ID row and the baud-rate row; modbusRegisterMap
// counts both and requires exactly one of each per Modbus model.
constexpr int idDescriptionCode = 1;
constexpr int baudrateDescriptionCode = 2;
// The lineChart value the baud-rate row has to carry.
constexpr int lineBaudrate = 3;
// lineChart values of the two brightness words and of the combined brightness row; where the
// combined row exists, both word rows must come before it.
constexpr int lineLighterHigh = 19;
constexpr int lineLighterLow = 20;
constexpr int lineLighter = 21;
// Highest lineChart a row may carry; everyDecodingRuleIsUsed requires each value from 0 through
// this one to appear in at least one Modbus model.
constexpr int lastLineChart = 26;
// Highest accepted chartType; together with a lower bound of 0 this gives 18 allowed values.
constexpr int lastChartType = 17;
// Every imageSource must start with this prefix. picturesExistInTheirFormat strips it to find the
// file on disk, so "qrc:/img/ht40-rx.jpeg" becomes qml/img/ht40-rx.jpeg.
const QString imagePrefix = QStringLiteral("qrc:/img/");

bool isEditable(const registerRow_t &row)
{
    // This is an exact string match. Any other TypeRW, including an empty or missing one, counts
    // as not editable.
    return row.TypeRW == QLatin1String("Read/Write");
}

// Returns the index of the first row with the given lineChart, or -1 when none has it. Callers
// test for >= 0 before comparing indexes, and the order check relies on first occurrences only.
int indexOfLineChart(const QList<registerRow_t> &rows, int lineChart)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).lineChart == lineChart)
            return i;
    }
    return -1;
}

} // namespace

class TestShippedCatalogue : public QObject
{
    Q_OBJECT

private:
    // Filled once by initTestCase through Catalogue::read. QtTest runs initTestCase before any
    // other slot, so every test reads the same parsed array.
    QJsonArray m_catalogue;

    // Keeps catalogue order. An entry with no group key gives toInt() 0 and is left out.
    QList<QJsonObject> modbusModels() const
    {
        QList<QJsonObject> models;
        for (const QJsonValue &value : m_catalogue) {
            if (value.toObject().value(QStringLiteral("group")).toInt() == modbusGroup)
                models.append(value.toObject());
        }
        return models;
    }

private slots:
    void initTestCase()
    {
        // Catalogue::read is called with no path, so the shipped file is installed first. A failed
        // install stops the whole test case here.
        QVERIFY(TestSupport::installShippedCatalogue());
        bool opened = false;
        m_catalogue = Catalogue::read(&opened);
        QVERIFY(opened);
    }

    // Removes what installShippedCatalogue put in place, once all slots have run.
    void cleanupTestCase() { TestSupport::removeCatalogue(); }

    void parsesAsArrayWithDefaultModelFirst()
    {
        // Parses the raw file separately, so a syntax error fails here with its own
        // QJsonParseError code.
        QFile file(TestSupport::shippedCataloguePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(document.isArray());

        QVERIFY(!m_catalogue.isEmpty());
        const QJsonObject first = m_catalogue.first().toObject();
        QCOMPARE(first.value(QStringLiteral("name")).toString(), defaultModelName);
        QCOMPARE(first.value(QStringLiteral("group")).toInt(), temphumdGroup);
        QCOMPARE(first.value(QStringLiteral("imageSource")).toString(), imagePrefix + "ht40-rx.jpeg");
        bool found = false;
        // findEntry with the default name must return the very object at index 0 and set found.
        QCOMPARE(Catalogue::findEntry(m_catalogue, defaultModelName, &found), first);
        QVERIFY(found);
    }

    void everyModelIsListedOnceWithALinkAndAKnownLayout()
    {
        QSet<QString> names;
        for (const QJsonValue &value : m_catalogue) {
            const QJsonObject model = value.toObject();
            const QString name = model.value(QStringLiteral("name")).toString();
            QVERIFY2(!name.isEmpty(), "a model without a name");
            QVERIFY2(!names.contains(name), qPrintable(name + " is listed twice"));
            names.insert(name);
            // The failure message only names the model, so each check on it stays quick to trace
            // back.
            QVERIFY2(model.value(QStringLiteral("link")).toString().startsWith(QLatin1String("https://")),
                     qPrintable(name));
            // The default of -1 makes a missing chartType fail, instead of passing silently as 0.
            const int chartType = model.value(QStringLiteral("chartType")).toInt(-1);
            QVERIFY2(chartType >= 0 && chartType <= lastChartType, qPrintable(name));
            // A missing connectTypes key gives an empty array, which fails the contains(1) check.
            // Every listed type must be 1 or 2.
            const QJsonArray connectTypes = model.value(QStringLiteral("connectTypes")).toArray();
            QVERIFY2(connectTypes.contains(1), qPrintable(name + " cannot be reached over a serial line"));
            for (const QJsonValue &type : connectTypes)
                QVERIFY2(type.toInt() == 1 || type.toInt() == 2, qPrintable(name));
        }
        // Besides being well formed, the catalogue must still offer at least eight Modbus models.
        QVERIFY2(modbusModels().size() >= 8, "fewer than eight Modbus models");
    }

    // Pictures are compiled into the resources from qml/img/, so a name that
    // has no file there would show nothing.
    void picturesExistInTheirFormat()
    {
        for (const QJsonValue &value : m_catalogue) {
            const QString source = value.toObject().value(QStringLiteral("imageSource")).toString();
            QVERIFY2(source.startsWith(imagePrefix), qPrintable(source));
            // Prefix stripped and the rest appended to the source tree's qml/img directory. The
            // file must open for reading, or the picture is reported missing.
            QFile picture(QStringLiteral(BRIXEL_SOURCE_DIR "/qml/img/") + source.mid(imagePrefix.size()));
            QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(source + " has no file"));
            // Only four bytes are read. A shorter file yields fewer bytes and fails both signature
            // checks.
            const QByteArray magic = picture.read(4);
            // .jpeg and .jpg must start with the JPEG signature. Every other extension, not only
            // .png, must carry the PNG signature.
            if (source.endsWith(QLatin1String(".jpeg")) || source.endsWith(QLatin1String(".jpg")))
                QVERIFY2(magic.startsWith(QByteArray::fromHex("ffd8ff")), qPrintable(source + " is not a JPEG"));
            else
                QVERIFY2(magic == QByteArray::fromHex("89504e47"), qPrintable(source + " is not a PNG"));
        }
    }

    void modbusRegisterMap_data()
    {
        // One data row per Modbus model, named after the model so a failure shows which one broke.
        QTest::addColumn<QJsonObject>("model");
        for (const QJsonObject &model : modbusModels())
            QTest::newRow(qPrintable(model.value(QStringLiteral("name")).toString())) << model;
    }

    void modbusRegisterMap()
    {
        QFETCH(QJsonObject, model);
        // Rows and baud map come from the same Catalogue loaders the program uses, so keys that
        // rows inherit are already filled in here.
        const QList<registerRow_t> rows = Catalogue::loadRegisterRows(model);
        const QMap<int, int> baudrates = Catalogue::loadBaudrateMap(model);
        QVERIFY(!rows.isEmpty());
        QVERIFY(!baudrates.isEmpty());

        int idRows = 0;
        int baudRows = 0;
        for (const registerRow_t &row : rows) {
            // Label for failure messages, e.g. "ID @256".
            const QString where = row.description + " @" + QString::number(row.addr);
            // Rows that leave keys out inherit them; the result must still be a real read.
            QVERIFY2(row.funCode >= 1 && row.funCode <= 4, qPrintable(where));
            // Every row must read at least one register.
            QVERIFY2(row.valueReg >= 1, qPrintable(where));
            QVERIFY2(row.lineChart >= 0 && row.lineChart <= lastLineChart, qPrintable(where));
            // Editable rows need a non-empty range. Only function codes 2 and 4 are accepted for
            // them, since the others cannot be written.
            if (isEditable(row)) {
                QVERIFY2(row.editMin <= row.editMax, qPrintable(where));
                QVERIFY2(row.funCode == 2 || row.funCode == 4, qPrintable(where + " is editable but read-only in Modbus"));
            }
            // The ID row: exactly one per model, a single register, writable, and its range kept
            // within 1..247.
            if (row.description == QLatin1String("ID")) {
                ++idRows;
                QCOMPARE(row.descriptionCode, idDescriptionCode);
                QCOMPARE(row.valueReg, 1);
                QVERIFY(isEditable(row));
                QVERIFY(row.editMin >= 1 && row.editMax <= 247);
            }
            // QMap keeps keys sorted, so the editor range must be exactly the smallest to largest
            // code. A map with codes 0..3 needs editMin 0 and editMax 3.
            if (row.descriptionCode == baudrateDescriptionCode) {
                ++baudRows;
                QCOMPARE(row.lineChart, lineBaudrate);
                QVERIFY(isEditable(row));
                QCOMPARE(row.editMin, baudrates.firstKey());
                QCOMPARE(row.editMax, baudrates.lastKey());
            }
        }
        QCOMPARE(idRows, 1);
        QCOMPARE(baudRows, 1);
        // Iterating a QMap yields its values, which are the rates themselves.
        for (int rate : baudrates)
            QVERIFY2(rate >= 1200 && rate <= 115200, qPrintable(QString::number(rate)));

        // The combined brightness is built from the latest high and low words.
        const int combined = indexOfLineChart(rows, lineLighter);
        // Only models with a combined brightness row are checked. Their high-word row must precede
        // the low-word row, which must precede the combined row.
        if (combined >= 0) {
            const int high = indexOfLineChart(rows, lineLighterHigh);
            const int low = indexOfLineChart(rows, lineLighterLow);
            QVERIFY(high >= 0 && low >= 0);
            QVERIFY(high < low && low < combined);
        }
    }

    void everyDecodingRuleIsUsed()
    {
        // Collects every lineChart used by any Modbus model, and notes whether any model has a
        // combined brightness row.
        QSet<int> used;
        bool lightSensor = false;
        for (const QJsonObject &model : modbusModels()) {
            const QList<registerRow_t> rows = Catalogue::loadRegisterRows(model);
            for (const registerRow_t &row : rows)
                used.insert(row.lineChart);
            lightSensor = lightSensor || indexOfLineChart(rows, lineLighter) >= 0;
        }
        // Each value from 0 to lastLineChart must be used, so no decoding rule is left without a
        // model to exercise it.
        for (int lineChart = 0; lineChart <= lastLineChart; ++lineChart)
            QVERIFY2(used.contains(lineChart), qPrintable(QString("lineChart %1 unused").arg(lineChart)));
        QVERIFY(lightSensor);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestShippedCatalogue)
#include "tst_shippedcatalogue.moc"
