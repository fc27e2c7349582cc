#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace TestSupport {

// The catalogue the program ships.
inline QString shippedCataloguePath()
{
    return QStringLiteral(BRIXEL_SOURCE_DIR "/dataSensor.json");
}

inline QString catalogueBesideProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dataSensor.json");
}

// Lays down dataSensor.json beside the test program with the given text.
inline bool writeCatalogue(const QByteArray &text)
{
    QFile file(catalogueBesideProgram());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

inline bool installShippedCatalogue()
{
    QFile shipped(shippedCataloguePath());
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    return writeCatalogue(shipped.readAll());
}

inline void removeCatalogue()
{
    QFile::remove(catalogueBesideProgram());
}

// A raw register read as the worker sends it to the data frame: the header
// of the table read, then number, address, value, the edit mark of a
// writable table (coils, holding registers) and the function code.
inline QVector<QVariantList> rawRead(int funCode, uint start, const QList<int> &values)
{
    const bool writable = funCode == 2 || funCode == 4;
    const QString first = funCode <= 2 ? QStringLiteral("Coil") : QString();
    QVector<QVariantList> rows{writable ? QVariantList{first, "Address", "Value", "Edit", "FC"}
                                        : QVariantList{first, "Address", "Value", "FC"}};
    for (int i = 0; i < values.size(); ++i) {
        QVariantList row{i + 1, start + uint(i), values.at(i)};
        if (writable)
            row << "77777";
        rows.append(row << funCode);
    }
    return rows;
}

// Rows of a _data table for a save over a symbolic link: whether the file it
// leads to exists yet, and whether a second link lies on the way.
inline void addSymbolicLinkRows()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<bool>("twoLinks");
    QTest::newRow("link to a file") << true << false;
    QTest::newRow("link to a link to a file") << true << true;
    QTest::newRow("link to a file not made yet") << false << false;
}

// Makes link point to target, through a second link beside it when
// twoLinks; returns what link itself points to.
inline QString makeSymbolicLink(const QString &target, const QString &link, bool twoLinks)
{
    const QString first = twoLinks ? link + QStringLiteral(".middle") : target;
    if (twoLinks && !QFile::link(target, first))
        return QString();
    return QFile::link(first, link) ? first : QString();
}

#ifdef Q_OS_UNIX
// Keeps the files this process writes below a size, as a full disk would;
// lifted again when it goes out of scope.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN); // a write beyond it fails instead of ending the process
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (ok_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*previousHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};
#endif

} // namespace TestSupport
