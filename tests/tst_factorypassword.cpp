// The factory login: the typed password is checked against the salted key in
// factory.ini beside the program, as shipped in the repository.
#include "app/registration.h"
#include "controller/mainwindow.h"
#include "settings/factorypassword.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The password the shipped factory.ini was made from. Tests use it as the right answer and check
// that it appears nowhere in logs or in the file.
const QString kShippedPassword = QStringLiteral("tundraquill");

QString shippedSettings()
{
    // Points at the repository copy of factory.ini, not at the copy beside the program that the
    // check reads.
    return QStringLiteral(BRIXEL_SOURCE_DIR "/factory.ini");
}

bool installShippedSettings()
{
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    // Without this, copy would fail whenever a file was left by an earlier test.
    QFile::remove(FactoryPassword::settingsPath());
    return QFile::copy(shippedSettings(), FactoryPassword::settingsPath());
}

// The messages are kept in a global because a Qt message handler is a plain function with no
// context of its own.
QStringList g_messages;

void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

} // namespace

class TestFactoryPassword : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void shippedPasswordOpensFactoryMode_data();
    void shippedPasswordOpensFactoryMode();
    void nothingAboutTheTypedTextIsLoggedOrKept();
    void missingOrDamagedSettingsRefuse_data();
    void missingOrDamagedSettingsRefuse();
    void shippedFileHoldsNoPlainPassword();
    void storingANewPasswordReplacesTheOld();
    void administratorSetsThePasswordFromTheCommandLine();
    void cleanupTestCase();
};

void TestFactoryPassword::initTestCase()
{
    registerApplicationTypes();
}

void TestFactoryPassword::init()
{
    // Runs before each test function, so each one starts from an unmodified copy of the shipped
    // file, even after an earlier test removed or overwrote it.
    QVERIFY(installShippedSettings());
}

void TestFactoryPassword::shippedPasswordOpensFactoryMode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << kShippedPassword << true;
    // The wrong rows show that the check neither trims, nor ignores case, nor accepts an empty
    // field or a masked placeholder.
    QTest::newRow("wrong") << "tundraquil" << false;
    QTest::newRow("longer") << kShippedPassword + " " << false;
    QTest::newRow("upper case") << kShippedPassword.toUpper() << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("placeholder") << "****" << false;
}

void TestFactoryPassword::shippedPasswordOpensFactoryMode()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    MainWindow window;
    QCOMPARE(window.checkFactoryPassword(typed), accepted);
    // The check alone does not switch factory mode on; the login dialog does.
    QCOMPARE(window.loginFactory(), false);
}

void TestFactoryPassword::nothingAboutTheTypedTextIsLoggedOrKept()
{
    const QString secretTry = QStringLiteral("s3cret-attempt");
    MainWindow window;
    // The console signal must never fire during the checks, whether they pass or fail.
    QSignalSpy console(&window, SIGNAL(debugConsole(QString, int)));
    const QByteArray before = [] {
        QFile f(FactoryPassword::settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    g_messages.clear();
    // Captures every log message during the three checks, including the one made with the file
    // removed. The previous handler is restored before the QVERIFYs, so the test's own output is
    // not collected.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    const bool wrong = window.checkFactoryPassword(secretTry);
    const bool right = window.checkFactoryPassword(kShippedPassword);
    QFile::remove(FactoryPassword::settingsPath());
    const bool missing = window.checkFactoryPassword(secretTry);
    qInstallMessageHandler(previous);
    QVERIFY(!wrong);
    QVERIFY(right);
    QVERIFY(!missing);
    QCOMPARE(console.count(), 0);
    // No message may contain the wrong attempt or the right password, whatever the check returned.
    for (const QString &message : qAsConst(g_messages)) {
        QVERIFY(!message.contains(secretTry));
        QVERIFY(!message.contains(kShippedPassword));
    }
    QVERIFY(installShippedSettings());
    QFile f(FactoryPassword::settingsPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestFactoryPassword::missingOrDamagedSettingsRefuse_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << QByteArray() << false;
    // The same empty content stands for two cases: with present false no file exists, and with
    // present true the file exists but is empty.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("no key") << QByteArray("[factory]\niterations=100000\nsalt=00112233\n") << true;
    // Two hex bytes, where the shipped key holds 32.
    QTest::newRow("short key") << QByteArray("[factory]\niterations=100000\nsalt=00112233\nkey=abcd\n") << true;
    QTest::newRow("no salt")
        << QByteArray("[factory]\niterations=100000\nkey=" + QByteArray(64, 'a') + "\n") << true;
    QTest::newRow("zero iterations")
        << QByteArray("[factory]\niterations=0\nsalt=00112233\nkey=" + QByteArray(64, 'a') + "\n") << true;
    // A huge iteration count must be refused, not worked through. The timer below bounds how long
    // the refusal may take.
    QTest::newRow("absurd iterations")
        << QByteArray("[factory]\niterations=2000000000\nsalt=00112233\nkey=" + QByteArray(64, 'a') + "\n") << true;
    QTest::newRow("text iterations")
        << QByteArray("[factory]\niterations=many\nsalt=00112233\nkey=" + QByteArray(64, 'a') + "\n") << true;
    QTest::newRow("binary garbage") << QByteArray::fromHex("00ff7b5b5d0a3d3d0affee") << true;
}

void TestFactoryPassword::missingOrDamagedSettingsRefuse()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFile::remove(FactoryPassword::settingsPath());
    if (present) {
        QFile file(FactoryPassword::settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    MainWindow window;
    QElapsedTimer timer;
    timer.start();
    // Both the right password and an empty one are refused.
    QVERIFY(!window.checkFactoryPassword(kShippedPassword));
    QVERIFY(!window.checkFactoryPassword(QString()));
    QVERIFY(timer.elapsed() < 30000); // a damaged file must not make the dialog hang
}

void TestFactoryPassword::shippedFileHoldsNoPlainPassword()
{
    QFile file(shippedSettings());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file must not contain the password's UTF-8 bytes anywhere.
    QVERIFY(!text.contains(kShippedPassword.toUtf8()));
    QSettings settings(shippedSettings(), QSettings::IniFormat);
    // The key is hex text that decodes to 32 bytes. The salt must decode to at least 16 bytes, and
    // the iteration count must be at least 100000.
    QCOMPARE(QByteArray::fromHex(settings.value("factory/key").toByteArray()).size(), 32);
    QVERIFY(QByteArray::fromHex(settings.value("factory/salt").toByteArray()).size() >= 16);
    QVERIFY(settings.value("factory/iterations").toInt() >= 100000);
}

void TestFactoryPassword::storingANewPasswordReplacesTheOld()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("factory.ini");
    // store writes to the given path and matches reads from it, so this test does not touch the
    // copy beside the program.
    QVERIFY(FactoryPassword::store("first one", path));
    const QByteArray firstSalt = QSettings(path, QSettings::IniFormat).value("factory/salt").toByteArray();
    QVERIFY(FactoryPassword::matches("first one", path));
    QVERIFY(FactoryPassword::store("second one", path));
    QVERIFY(!FactoryPassword::matches("first one", path));
    QVERIFY(FactoryPassword::matches("second one", path));
    // A fresh salt every time: equal passwords give different keys.
    QVERIFY(QSettings(path, QSettings::IniFormat).value("factory/salt").toByteArray() != firstSalt);
}

// brixel-sensor --set-factory-password [file] reads the new password from
// standard input, so it appears in no process list or shell history.
void TestFactoryPassword::administratorSetsThePasswordFromTheCommandLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("factory.ini");
    QProcess program;
    program.start(QStringLiteral(BRIXEL_BINARY_DIR "/brixel-sensor"), {"--set-factory-password", path});
    QVERIFY(program.waitForStarted(30000));
    // The password is sent with a newline, and the write channel is then closed so that the
    // program sees the end of its input.
    program.write("ice-road 7\n");
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    // readAll reads the standard output, which must not echo the typed password.
    QVERIFY(!program.readAll().contains("ice-road"));
    QVERIFY(FactoryPassword::matches("ice-road 7", path));
    // The new password replaces the shipped one completely.
    QVERIFY(!FactoryPassword::matches(kShippedPassword, path));

    // An empty line leaves the file alone.
    program.start(QStringLiteral(BRIXEL_BINARY_DIR "/brixel-sensor"), {"--set-factory-password", path});
    QVERIFY(program.waitForStarted(30000));
    program.write("\n");
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(30000));
    // Exit code 1 signals a refused empty password, and the password stored before still matches.
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(FactoryPassword::matches("ice-road 7", path));
}

void TestFactoryPassword::cleanupTestCase()
{
    // Removes the copy the tests installed beside the program.
    QFile::remove(FactoryPassword::settingsPath());
}

QTEST_MAIN(TestFactoryPassword)
#include "tst_factorypassword.moc"
