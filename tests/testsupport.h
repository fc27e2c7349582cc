#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QtTest>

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

} // namespace TestSupport
