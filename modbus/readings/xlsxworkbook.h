#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

// The one place that talks to libxlsxwriter. Rows are streamed to disk as
// they are written (constant-memory mode), so they must be written in order,
// sheet by sheet and row by row. Nothing reaches the file until save(); a
// workbook destroyed unsaved leaves no file behind.
class XlsxWorkbook
{
public:
    explicit XlsxWorkbook(const QString &path);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // The name must already be a valid, unused worksheet name.
    bool addSheet(const QString &name);
    // Writes into the last sheet added, row and column counted from 0.
    // Numbers become number cells, anything else its text; an invalid
    // variant or empty text leaves the cell blank.
    bool write(int row, int column, const QVariant &value);
    bool writeNumber(int row, int column, double value);
    // UTF-8 text; an empty text leaves the cell blank, as write() does.
    bool writeText(int row, int column, const char *utf8);
    // Writes the file; false when the library could not.
    bool save();
    // Why the last call that returned false failed.
    QString error() const { return error_; }

private:
    bool check(int libraryError);
    bool rowStreamed(int row);
    bool streamIntact(lxw_worksheet *sheet);

    QByteArray tmpDir_;
    QString error_;
    lxw_workbook *book_ = nullptr;
    std::vector<lxw_worksheet *> sheets_;
    int rowOfSheet_ = -1; // the row of the last sheet written last
};
