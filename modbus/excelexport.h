#pragma once

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

// Writes a screen's chart history as an .xlsx workbook: one worksheet per
// register description, rows of [date text, time text, value, unit].
class ExcelExport
{
public:
    enum Result { Saved, Stopped, SaveFailed };
    using History = QMap<QString, QVector<QVariantList>>;

    // stopRequested is polled before every row and cell; a stopped export
    // writes no file.
    static Result write(const QString &path, const History &history, const std::function<bool()> &stopRequested);
};
