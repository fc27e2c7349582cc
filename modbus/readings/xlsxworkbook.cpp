#include "modbus/readings/xlsxworkbook.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <xlsxwriter.h>

XlsxWorkbook::XlsxWorkbook(const QString &path)
    : tmpDir_(QFile::encodeName(QDir::tempPath()))
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpDir_.data();
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
}

XlsxWorkbook::~XlsxWorkbook()
{
    if (!book_)
        return;
    // Each sheet streams its rows to an open temporary file that only
    // workbook_close() closes; freeing an unsaved workbook would keep those
    // files, and their rows on disk, open until the program ends.
    for (lxw_worksheet *sheet : sheets_) {
        if (sheet->optimize_tmpfile) {
            std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
        }
    }
    lxw_workbook_free(book_);
}

bool XlsxWorkbook::addSheet(const QString &name)
{
    if (!book_)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (!sheet)
        return false;
    sheets_.push_back(sheet);
    return true;
}

bool XlsxWorkbook::write(int row, int column, const QVariant &value)
{
    if (sheets_.empty())
        return false;
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return writeNumber(row, column, value.toDouble());
    default:
        return writeText(row, column, value.toString().toUtf8().constData());
    }
}

bool XlsxWorkbook::writeNumber(int row, int column, double value)
{
    return !sheets_.empty()
        && worksheet_write_number(sheets_.back(), lxw_row_t(row), lxw_col_t(column), value, nullptr) == LXW_NO_ERROR;
}

bool XlsxWorkbook::writeText(int row, int column, const char *utf8)
{
    return !sheets_.empty()
        && worksheet_write_string(sheets_.back(), lxw_row_t(row), lxw_col_t(column), utf8, nullptr) == LXW_NO_ERROR;
}

bool XlsxWorkbook::save()
{
    if (!book_)
        return false;
    // workbook_close() writes the file and releases the workbook either way.
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    sheets_.clear();
    return error == LXW_NO_ERROR;
}
