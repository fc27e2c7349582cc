#include "modbus/readings/xlsxworkbook.h"

#include <QDir>
#include <QFile>
#include <cerrno>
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

// A failed file operation of the library leaves the system's reason in
// errno (cleared before each call); anything else is the library's own.
bool XlsxWorkbook::check(int libraryError)
{
    switch (libraryError) {
    case LXW_NO_ERROR:
        return true;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        if (errno != 0) {
            error_ = qt_error_string(errno);
            return false;
        }
        break;
    default:
        break;
    }
    error_ = QString::fromUtf8(lxw_strerror(lxw_error(libraryError)));
    return false;
}

bool XlsxWorkbook::addSheet(const QString &name)
{
    if (!book_) {
        error_ = QStringLiteral("the workbook could not be made");
        return false;
    }
    errno = 0; // a sheet streams to a temporary file, which may fail
    lxw_worksheet *sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (!sheet) {
        error_ = errno != 0 ? qt_error_string(errno) : QStringLiteral("worksheet \"%1\" refused").arg(name);
        return false;
    }
    sheets_.push_back(sheet);
    rowOfSheet_ = -1;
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
    if (sheets_.empty())
        return false;
    errno = 0;
    return check(worksheet_write_number(sheets_.back(), lxw_row_t(row), lxw_col_t(column), value, nullptr))
        && rowStreamed(row);
}

bool XlsxWorkbook::writeText(int row, int column, const char *utf8)
{
    if (sheets_.empty())
        return false;
    errno = 0;
    return check(worksheet_write_string(sheets_.back(), lxw_row_t(row), lxw_col_t(column), utf8, nullptr))
        && rowStreamed(row);
}

// The library streams a row to its sheet's temporary file when the next row
// begins, and does not look at whether that write failed (a full disk): the
// workbook would come out cut short with no error. So the file is looked at
// after each first cell of a row, while errno still holds the reason.
bool XlsxWorkbook::rowStreamed(int row)
{
    if (row == rowOfSheet_)
        return true;
    rowOfSheet_ = row;
    return streamIntact(sheets_.back());
}

bool XlsxWorkbook::streamIntact(lxw_worksheet *sheet)
{
    FILE *stream = sheet->optimize_tmpfile;
    if (!stream || !std::ferror(stream))
        return true;
    error_ = qt_error_string(errno != 0 ? errno : EIO);
    return false;
}

bool XlsxWorkbook::save()
{
    if (!book_) {
        error_ = QStringLiteral("the workbook could not be made");
        return false;
    }
    // What the sheets streamed must be on disk whole before the library
    // copies it into the workbook (only each sheet's last row follows then).
    for (lxw_worksheet *sheet : sheets_) {
        errno = 0;
        if (sheet->optimize_tmpfile)
            std::fflush(sheet->optimize_tmpfile);
        if (!streamIntact(sheet))
            return false;
    }
    // workbook_close() writes the file and releases the workbook either way.
    errno = 0;
    const lxw_error error = workbook_close(book_);
    book_ = nullptr;
    sheets_.clear();
    return check(error);
}
