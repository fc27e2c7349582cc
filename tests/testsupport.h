#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <QVector>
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

} // namespace TestSupport
