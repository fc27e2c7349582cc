/*
 * Checks how ContactInfo loads the about page's contact details from a JSON file given to
 * setFile(). It is tried on the shipped contact.json and on a series of written files, each named
 * after its data row inside one temporary directory. Each case checks that contentChanged is
 * emitted once, the value of loaded(), and which fields come back as text or as empty strings.
 */
#include "models/contactinfo.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestContactInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shippedFileIsComplete();
    void fileContents_data();
    void fileContents();

private:
    // Created with the test object and shared by every row; each row writes its own file into it.
    QTemporaryDir dir_;
};

// The repository's contact.json fills every line of the about page.
void TestContactInfo::shippedFileIsComplete()
{
    ContactInfo contact;
    // BRIXEL_SOURCE_DIR comes from the build, so the test reads the repository's own file.
    contact.setFile(QStringLiteral(BRIXEL_SOURCE_DIR "/contact.json"));
    QVERIFY(contact.loaded());
    const QStringList values{contact.introduction(), contact.phoneIoT(), contact.phoneSensor(),
                             contact.phoneSales(), contact.chatLink(), contact.socialLink(),
                             contact.email(), contact.address(), contact.mapLink()};
    for (const QString &value : values)
        QVERIFY(!value.isEmpty());
}

void TestContactInfo::fileContents_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("chatLink");
    QTest::addColumn<QString>("mapLink");

    QTest::newRow("complete") << QByteArray(R"({"email": "a@b.example", "chatLink": "https://chat.example.com/x",
                                              "mapLink": "http://maps.example.com/?q=1"})")
                              << true << "a@b.example" << "https://chat.example.com/x" << "http://maps.example.com/?q=1";
    // Empty content means no file is written, so setFile is given a path that does not exist.
    QTest::newRow("missing file") << QByteArray() << false << "" << "" << "";
    QTest::newRow("damaged") << QByteArray(R"({"email": "a@b.example",)") << false << "" << "" << "";
    QTest::newRow("not an object") << QByteArray(R"(["a@b.example"])") << false << "" << "" << "";
    // The file still loads, but a field whose value is not a string comes back empty.
    QTest::newRow("value not text") << QByteArray(R"({"email": 5})") << true << "" << "" << "";
    // Links with schemes other than http or https are dropped, while the file itself still counts
    // as loaded.
    QTest::newRow("links that are not web addresses")
        << QByteArray(R"j({"chatLink": "file:///etc/passwd", "mapLink": "javascript:alert(1)"})j") << true << "" << "" << "";
    // Valid JSON made large by 70000 bytes of padding must fail to load, and leave every field
    // empty.
    QTest::newRow("too large") << (QByteArray(R"j({"email": "a@b.example", "pad": ")j") + QByteArray(70000, 'x') + "\"}")
                               << false << "" << "" << "";
}

// Whatever the file holds, the page gets text or nothing, never an error.
void TestContactInfo::fileContents()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loaded);
    QFETCH(QString, email);
    QFETCH(QString, chatLink);
    QFETCH(QString, mapLink);

    // Spaces in the row tag become underscores, so "missing file" reads missing_file.json.
    const QString path = dir_.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".json");
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile closes as it leaves this block, so the content is fully written before setFile
        // reads it.
        file.write(content);
    }
    ContactInfo contact;
    QSignalSpy changed(&contact, &ContactInfo::contentChanged);
    contact.setFile(path);
    // contentChanged must fire exactly once per setFile, whether or not the file loads.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(contact.loaded(), loaded);
    QCOMPARE(contact.email(), email);
    QCOMPARE(contact.chatLink(), chatLink);
    QCOMPARE(contact.mapLink(), mapLink);
}

QTEST_GUILESS_MAIN(TestContactInfo)
#include "tst_contactinfo.moc"
