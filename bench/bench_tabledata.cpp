// How long the analysis table takes to take a read and have every cell of it
// read back, as a view does after the reset. A 1,000-row register map stands
// for the largest tables the worker sends.
#include "models/tabledata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 1000;
constexpr int kRuns = 50;
constexpr double kTargetMs = 5.0;

QVector<QVariantList> registerMap()
{
    QVector<QVariantList> rows;
    rows.reserve(kRows + 1);
    rows.append({"", "Description", "Address", "Value", "Unit", "Read/Write", "Edit", "FC"});
    for (int i = 1; i <= kRows; ++i) {
        const bool writable = i % 3 == 0;
        rows.append({i, QStringLiteral("Register %1 of the soil probe").arg(i), uint(i - 1),
                     QStringLiteral("<b>%1</b>").arg(i / 10.0), "°C", writable ? "Read/Write" : "Read",
                     writable ? "77777" : "", 4, i % 12, 0, 100});
    }
    return rows;
}

// Reads every role of every visible cell; the sum keeps the work observable.
qint64 readEveryCell(const TableData &table)
{
    const QList<int> roles = table.roleNames().keys();
    qint64 checksum = 0;
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            const QModelIndex index = table.index(row, column);
            for (int role : roles)
                checksum += table.data(index, role).isValid();
        }
    }
    return checksum;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QVector<QVariantList> rows = registerMap();
    TableData table;
    table.setThemeTable(TableData::THEME_DARK);

    std::vector<double> runsMs;
    qint64 checksum = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        table.setDatas(rows);
        checksum += readEveryCell(table);
        runsMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(runsMs.begin(), runsMs.end());
    const double median = runsMs[runsMs.size() / 2];

    std::printf("TableData setDatas + every role of every cell, %d rows x %d columns, %d runs\n", kRows,
                table.columnCount(), kRuns);
    std::printf("median %.3f ms, fastest %.3f ms, slowest %.3f ms (target: under %.1f ms) %s\n", median,
                runsMs.front(), runsMs.back(), kTargetMs, median < kTargetMs ? "OK" : "TOO SLOW");
    std::printf("values read: %lld\n", static_cast<long long>(checksum));
    return 0;
}
