/*
 * Checks and replaces the factory password, stored as a salted PBKDF2-SHA256 key in an INI file.
 * matches() reads the iteration count, salt and key, refuses any malformed entry, derives a key
 * from the typed text and compares the two. store() writes a fresh salt and key with the fixed
 * iteration count. The command-line path reads a new password from standard input and hands it to
 * store().
 */
#include "settings/factorypassword.h"

#include "app/datapaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextStream>
#include <cstring>

namespace FactoryPassword {
namespace {

const char kSetOption[] = "--set-factory-password";
const QString kIterationsKey = QStringLiteral("factory/iterations");
const QString kSaltKey = QStringLiteral("factory/salt");
const QString kKeyKey = QStringLiteral("factory/key");
constexpr int kIterations = 100000;
constexpr int kKeyLength = 32;
constexpr int kSaltLength = 16;
// A hand-edited file must not make the login dialog hang.
constexpr int kMaxIterations = 1000000;

QByteArray deriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    // Yields kKeyLength bytes, the length matches() requires of the stored key.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kKeyLength);
}

// Compares every byte whatever the first difference, so timing tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray randomSalt()
{
    QByteArray salt(kSaltLength, '\0');
    // Each byte comes from the system generator in 0..255, so two stores of the same password give
    // different keys.
    for (char &c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return salt;
}

} // namespace

QString settingsPath()
{
    return DataPaths::find(QStringLiteral("factory.ini"));
}

bool matches(const QString &typed, const QString &settingsFile)
{
    if (!QFile::exists(settingsFile))
        return false;
    QSettings settings(settingsFile, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return false;
    bool numeric = false;
    // The stored values come back as text; the flag of toInt tells a number from anything else.
    const int iterations = settings.value(kIterationsKey).toInt(&numeric);
    const QByteArray salt = QByteArray::fromHex(settings.value(kSaltKey).toString().toLatin1());
    const QByteArray key = QByteArray::fromHex(settings.value(kKeyKey).toString().toLatin1());
    // Iterations are bounded to 1..1000000 so the derivation stays short, and the key must have
    // the 32 bytes deriveKey makes, or no derived key could equal it.
    if (!numeric || iterations < 1 || iterations > kMaxIterations || salt.isEmpty() || key.size() != kKeyLength)
        return false;
    return sameBytes(deriveKey(typed, salt, iterations), key);
}

bool store(const QString &password, const QString &settingsFile)
{
    const QByteArray salt = randomSalt();
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(kIterationsKey, kIterations);
    settings.setValue(kSaltKey, QString::fromLatin1(salt.toHex()));
    settings.setValue(kKeyKey, QString::fromLatin1(deriveKey(password, salt, kIterations).toHex()));
    // sync() writes the file now, so status() reports a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool isSetCommand(int argc, char **argv)
{
    // Only the first argument is checked; argv[2], when present, names the file.
    return argc >= 2 && std::strcmp(argv[1], kSetOption) == 0;
}

int runSetCommand(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString file = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : settingsPath();
    QTextStream in(stdin);
    QTextStream err(stderr);
    err << "New factory password (one line on standard input): " << Qt::flush;
    const QString password = in.readLine();
    // An empty line or end of input leaves the file as it was and exits with 1.
    if (password.isEmpty()) {
        err << "\nNo password given; " << file << " is unchanged.\n";
        return 1;
    }
    if (!store(password, file)) {
        err << "\nCould not write " << file << ".\n";
        return 1;
    }
    err << "\nFactory password stored in " << file << ".\n";
    return 0;
}

} // namespace FactoryPassword
