/*
 * Exercises the process-wide ConfigStore singleton, which records each setValue call under its key
 * as a JSON object holding "id" and "value" and hands back the whole store through snapshot().
 * Every test shares that one instance, so what one slot records stays visible to the next. QtTest
 * runs the slots in declaration order, which is why the empty-store check must stay first. The
 * tests cover three things: how a value's JSON type comes out, how a repeated key replaces its
 * entry, and how four threads writing at once all get their keys recorded.
 */
#include "settings/configstore.h"

#include <QJsonArray>
#include <QThread>
#include <QtTest>

class TestConfigStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyRecordedKeysExist();
    void valuesKeepTheirJsonType_data();
    void valuesKeepTheirJsonType();
    void recordingAgainReplacesTheEntry();
    void concurrentWritersLoseNothing();
};

void TestConfigStore::onlyRecordedKeysExist()
{
    // Runs first: nothing has been recorded in this process yet.
    QVERIFY(ConfigStore::instance().snapshot().isEmpty());
    // After one setValue the snapshot must hold exactly this key and nothing else.
    ConfigStore::instance().setValue("mainAppWD/Slave ID", 3, 7);
    const QJsonObject store = ConfigStore::instance().snapshot();
    QCOMPARE(store.keys(), QStringList{"mainAppWD/Slave ID"});
    // instance() must return the same object on every call, or the writes above would land in
    // another store.
    QCOMPARE(&ConfigStore::instance(), &ConfigStore::instance());
}

void TestConfigStore::valuesKeepTheirJsonType_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QJsonValue>("stored");

    // A screen entry goes in as a QVariantMap inside a QVariantList and must come back as a JSON
    // array of one object.
    QVariantMap screen{{"Name Screen", "Device 2"}, {"Slave ID", 2}};
    QTest::newRow("bool") << "mainAppWD/Check Box Scan Rate" << 5 << QVariant(true) << QJsonValue(true);
    QTest::newRow("int") << "mainAppWD/Baud Rate" << 0 << QVariant(9600) << QJsonValue(9600);
    QTest::newRow("enum value") << "mainAppWD/Themes" << 1 << QVariant::fromValue(0) << QJsonValue(0);
    QTest::newRow("string") << "mainAppWD/Name Sensor" << 2 << QVariant("Brixel CO2") << QJsonValue("Brixel CO2");
    QTest::newRow("screen list") << "mainAppWD/Total Screens More Devices" << 7 << QVariant(QVariantList{screen})
                                 << QJsonValue(QJsonArray{QJsonObject{{"Name Screen", "Device 2"}, {"Slave ID", 2}}});
}

void TestConfigStore::valuesKeepTheirJsonType()
{
    QFETCH(QString, key);
    QFETCH(int, id);
    QFETCH(QVariant, value);
    QFETCH(QJsonValue, stored);

    ConfigStore::instance().setValue(key, id, value);
    const QJsonObject entry = ConfigStore::instance().snapshot().value(key).toObject();
    // QJsonObject keeps its keys sorted, so the entry's two keys always compare in the order "id",
    // "value".
    QCOMPARE(entry.keys(), (QStringList{"id", "value"}));
    QCOMPARE(entry.value("id"), QJsonValue(id));
    // The type is checked on its own, so a value stored as the wrong JSON type fails with a clear
    // message before the full value is compared.
    QCOMPARE(entry.value("value").type(), stored.type());
    QCOMPARE(entry.value("value"), stored);
}

void TestConfigStore::recordingAgainReplacesTheEntry()
{
    ConfigStore::instance().setValue("connectOptionsWindow/TimeOuts", 11, 1000);
    // Same key and id with a new value, so the second write must replace the first entry rather
    // than add to it.
    ConfigStore::instance().setValue("connectOptionsWindow/TimeOuts", 11, 250);
    const QJsonObject store = ConfigStore::instance().snapshot();
    QCOMPARE(store.value("connectOptionsWindow/TimeOuts").toObject().value("value"), QJsonValue(250));
    QCOMPARE(store.keys().count("connectOptionsWindow/TimeOuts"), 1);
}

// The GUI thread's setters and the worker's screen bookkeeping write at the
// same time; every key must arrive.
void TestConfigStore::concurrentWritersLoseNothing()
{
    constexpr int kThreads = 4;
    // Four threads of 500 keys each give 2000 distinct keys, from "writer0/0" to "writer3/499".
    constexpr int kKeys = 500;
    QVector<QThread *> writers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, so each thread builds its own key prefix even though the loop
        // variable moves on.
        writers.append(QThread::create([t] {
            for (int k = 0; k < kKeys; ++k)
                ConfigStore::instance().setValue(QStringLiteral("writer%1/%2").arg(t).arg(k), t, k);
        }));
        writers.last()->start();
    }
    for (QThread *w : writers) {
        // Each thread gets up to ten seconds, and is deleted only once it has finished.
        QVERIFY(w->wait(10000));
        delete w;
    }
    const QJsonObject store = ConfigStore::instance().snapshot();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k)
            QCOMPARE(store.value(QStringLiteral("writer%1/%2").arg(t).arg(k)).toObject().value("value"), QJsonValue(k));
    }
}

QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_configstore.moc"
