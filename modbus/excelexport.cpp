#include "excelexport.h"

#include "xlsxworkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdio>
#endif

namespace {

constexpr int kSheetNameMax = 31;
constexpr int kSheetRowsMax = 1048576;

// Excel refuses a worksheet name that is empty, longer than 31 characters,
// holds one of [ ] : * ? / \, starts or ends with an apostrophe, or equals
// another sheet's name ignoring case. A register's description may be any
// text, yet no register may lose its readings over its name, so:
//  - a description that is already a valid name keeps it exactly, unless a
//    description earlier in sheet order holds that name already;
//  - every other description is cleaned: each forbidden character becomes
//    "_", the text is cut to 31 characters, a leading or trailing apostrophe
//    becomes "_", and an empty text becomes "Sheet";
//  - a cleaned name that is taken gets " (2)", " (3)", ... appended, its text
//    cut short so that the whole stays within 31 characters;
//  - a register with more readings than a worksheet holds (1,048,576 rows)
//    goes on in continuation sheets right after its own, named as a taken
//    name is.
bool isForbidden(QChar c)
{
    return QStringLiteral("[]:*?/\\").contains(c);
}

bool isValidName(const QString &name)
{
    if (name.isEmpty() || name.size() > kSheetNameMax)
        return false;
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return false;
    for (QChar c : name) {
        if (isForbidden(c))
            return false;
    }
    return true;
}

// Cuts to at most max UTF-16 units without splitting a character.
QString cut(const QString &text, int max)
{
    if (text.size() <= max)
        return text;
    QString head = text.left(max);
    if (head.at(head.size() - 1).isHighSurrogate())
        head.chop(1);
    return head;
}

QString withoutEdgeApostrophes(QString name)
{
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name;
}

QString cleanName(const QString &description, int max)
{
    QString name = description;
    for (QChar &c : name) {
        if (isForbidden(c))
            c = QLatin1Char('_');
    }
    name = withoutEdgeApostrophes(cut(name, max));
    return name.isEmpty() ? QStringLiteral("Sheet") : name;
}

QString nameKey(const QString &name)
{
    return name.toCaseFolded();
}

// One worksheet: a register's readings, or a continuation of them.
struct Sheet {
    QString description;
    int firstRow = 0;
    int rowCount = 0;
    bool continuation = false;
    QString name;
};

void nameSheets(QVector<Sheet> &sheets)
{
    QSet<QString> taken;
    QVector<bool> kept(sheets.size(), false);
    for (int i = 0; i < sheets.size(); ++i) {
        const QString &d = sheets.at(i).description;
        if (!sheets.at(i).continuation && isValidName(d) && !taken.contains(nameKey(d))) {
            taken.insert(nameKey(d));
            kept[i] = true;
        }
    }
    for (int i = 0; i < sheets.size(); ++i) {
        const QString &d = sheets.at(i).description;
        QString name = kept.at(i) ? d : cleanName(d, kSheetNameMax);
        for (int n = 2; !kept.at(i) && taken.contains(nameKey(name)); ++n) {
            const QString suffix = QStringLiteral(" (%1)").arg(n);
            name = cleanName(d, kSheetNameMax - suffix.size()) + suffix;
        }
        taken.insert(nameKey(name));
        sheets[i].name = name;
    }
}

// The worksheets of a history, in ascending order of the descriptions.
QVector<Sheet> layOutSheets(const ExcelExport::History &history)
{
    QVector<Sheet> sheets;
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        for (int first = 0; first < it.value().size(); first += kSheetRowsMax)
            sheets.append({it.key(), first, qMin(kSheetRowsMax, it.value().size() - first), first > 0, QString()});
    }
    nameSheets(sheets);
    return sheets;
}

// Puts the finished workbook in place of whatever is at target in one step:
// a reader sees the old file or the new one, never a part of either.
bool replaceFile(const QString &from, const QString &target)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

enum class Written { Done, Stopped, Failed };

Written writeSheets(XlsxWorkbook &book, const ExcelExport::History &history,
                    const std::function<bool()> &stopRequested)
{
    for (const Sheet &sheet : layOutSheets(history)) {
        if (stopRequested())
            return Written::Stopped;
        if (!book.addSheet(sheet.name))
            return Written::Failed;
        const QVector<QVariantList> &rows = history.value(sheet.description);
        for (int r = 0; r < sheet.rowCount; ++r) {
            if (stopRequested())
                return Written::Stopped;
            const QVariantList &cells = rows.at(sheet.firstRow + r);
            for (int c = 0; c < cells.size(); ++c) {
                if (stopRequested())
                    return Written::Stopped;
                if (!book.write(r, c, cells.at(c)))
                    return Written::Failed;
            }
        }
    }
    return Written::Done;
}

} // namespace

ExcelExport::Result ExcelExport::write(const QString &path, const History &history,
                                       const std::function<bool()> &stopRequested)
{
    if (path.isEmpty())
        return SaveFailed;
    const QFileInfo target(path);
    // Replacing goes by the folder's rights alone; a workbook made read-only
    // stays as it is, as it would for a save into the file itself.
    if (target.exists() && !target.isWritable())
        return SaveFailed;
    // The workbook is written beside its target, so that the final step is a
    // rename within one file system and a failed save leaves the old file be.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return SaveFailed;
    temp.close();

    Written written;
    {
        XlsxWorkbook book(temp.fileName());
        written = writeSheets(book, history, stopRequested);
        if (written == Written::Done && !book.save())
            written = Written::Failed;
    }
    if (written == Written::Stopped)
        return Stopped;
    if (written == Written::Failed)
        return SaveFailed;

    const QFileDevice::Permissions permissions = target.exists()
        ? target.permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    temp.setPermissions(permissions);
    if (!replaceFile(temp.fileName(), target.absoluteFilePath()))
        return SaveFailed;
    return Saved;
}
