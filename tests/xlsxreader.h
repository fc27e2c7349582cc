#pragma once

// Reads an .xlsx workbook back with an independent reader (openpyxl), so a
// test sees what a spreadsheet program would see: the sheets in order, and
// every row as a list of cells {"t": "n" number | "s" text | "-" blank, "v"}.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace XlsxReader {

inline const char *script()
{
    return R"PY(
import json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for ws in book.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None:
                cells.append({"t": "-"})
            elif isinstance(v, bool):
                cells.append({"t": "b", "v": v})
            elif isinstance(v, (int, float)):
                cells.append({"t": "n", "v": float(v)})
            else:
                cells.append({"t": "s", "v": str(v)})
        while cells and cells[-1]["t"] == "-":
            cells.pop()
        rows.append(cells)
    sheets.append({"name": ws.title, "rows": rows})
print(json.dumps(sheets))
)PY";
}

// Runs a python script that reads the workbook at sys.argv[1] and prints a
// JSON array; that array, or an empty one with *error set.
inline QJsonArray runScript(const char *pythonScript, const QString &path, QString *error = nullptr)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(pythonScript), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The sheets of the workbook, or an empty array with *error set.
inline QJsonArray read(const QString &path, QString *error = nullptr)
{
    return runScript(script(), path, error);
}

// For workbooks too large to read whole (openpyxl in read-only mode): each
// sheet's name and row count, and its rows only when it has fewer than ten.
inline QJsonArray sheetSizes(const QString &path, QString *error = nullptr)
{
    return runScript(R"PY(
import json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = []
for ws in book.worksheets:
    last = None
    if ws.max_row < 10:
        last = [list(r) for r in ws.iter_rows(values_only=True)]
    out.append({"name": ws.title, "rows": ws.max_row, "cells": last})
print(json.dumps(out))
)PY",
                     path, error);
}

inline QJsonObject number(double v)
{
    return {{"t", "n"}, {"v", v}};
}

inline QJsonObject text(const QString &v)
{
    return {{"t", "s"}, {"v", v}};
}

} // namespace XlsxReader
