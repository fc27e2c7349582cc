#pragma once

#include "modbus/readings/historystore.h"

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

// Writes a screen's chart history as an .xlsx workbook: one worksheet per
// register description with readings, in ascending order of the
// descriptions; rows of [date text, time text, value, unit], no header row.
// A value is a number cell, or a text cell for ON/OFF. Times are local.
class ExcelExport
{
public:
    enum Result { Saved, Stopped, SaveFailed };
    using History = QMap<QString, QVector<QVariantList>>;

    // stopRequested is polled before every sheet and row (and cell, below). A stopped or failed
    // export leaves whatever was at path as it was; a saved one replaces it in
    // one step (a symbolic link's target, when path is one). A failed one
    // says why in *reason (the system's, as "Permission denied", or the
    // workbook library's).
    static Result write(const QString &path, const HistoryStore &history, const std::function<bool()> &stopRequested,
                        QString *reason = nullptr);
    // The same workbook from rows given as they appear in it: [date text
    // "dd/MM/yyyy", time text "hh:mm:ss", value, unit] per reading.
    static Result write(const QString &path, const History &history, const std::function<bool()> &stopRequested,
                        QString *reason = nullptr);
};
