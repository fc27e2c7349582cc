#include "xlsxworkbook.h"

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
    lxw_worksheet *sheet = sheets_.back();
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
        return worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value.toDouble(), nullptr)
            == LXW_NO_ERROR;
    default:
        return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                      value.toString().toUtf8().constData(), nullptr)
            == LXW_NO_ERROR;
    }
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
