#include "modbus/readings/excelexport.h"

#include "app/platform.h"
#include "app/textcut.h"
#include "modbus/readings/xlsxworkbook.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <cstring>
#include <limits>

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
    name = withoutEdgeApostrophes(TextCut::cut(name, max));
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

// A register's description and how many readings it has.
using Register = QPair<QString, int>;

// The worksheets of the registers, given in ascending order of descriptions.
QVector<Sheet> layOutSheets(const QVector<Register> &registers)
{
    QVector<Sheet> sheets;
    for (const Register &reg : registers) {
        for (int first = 0; first < reg.second; first += kSheetRowsMax)
            sheets.append({reg.first, first, qMin(kSheetRowsMax, reg.second - first), first > 0, QString()});
    }
    nameSheets(sheets);
    return sheets;
}

// Local date and time texts of an instant, "dd/MM/yyyy" and "hh:mm:ss", as
// QDateTime::toString gives them, without its cost per reading: the offset
// from UTC is looked up once per quarter of an hour in which it does not
// change, and the date once per day.
class LocalTimeText
{
public:
    void format(qint64 msecs, char *date, char *time)
    {
        if (msecs < validFrom_ || msecs >= validTo_)
            lookUpOffset(msecs);
        if (exact_) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs);
            copy(local.toString(QStringLiteral("dd/MM/yyyy")), date, 10);
            copy(local.toString(QStringLiteral("hh:mm:ss")), time, 8);
            return;
        }
        const qint64 local = floorDiv(msecs, 1000) + offsetSecs_;
        const qint64 day = floorDiv(local, 86400);
        if (day != day_)
            formatDate(day);
        std::memcpy(date, date_, 10);
        const int secs = int(local - day * 86400);
        twoDigits(time, secs / 3600);
        time[2] = ':';
        twoDigits(time + 3, secs / 60 % 60);
        time[5] = ':';
        twoDigits(time + 6, secs % 60);
    }

private:
    static constexpr qint64 kSpanMs = 15 * 60 * 1000;

    static qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b < 0 ? 1 : 0); }
    static void twoDigits(char *out, int n)
    {
        out[0] = char('0' + n / 10);
        out[1] = char('0' + n % 10);
    }
    static void copy(const QString &text, char *out, int size)
    {
        const QByteArray latin = text.toLatin1().leftJustified(size, ' ', true);
        std::memcpy(out, latin.constData(), size_t(size));
    }

    void lookUpOffset(qint64 msecs)
    {
        validFrom_ = floorDiv(msecs, kSpanMs) * kSpanMs;
        validTo_ = validFrom_ + kSpanMs;
        const int first = QDateTime::fromMSecsSinceEpoch(validFrom_).offsetFromUtc();
        const int last = QDateTime::fromMSecsSinceEpoch(validTo_ - 1).offsetFromUtc();
        const int year = QDateTime::fromMSecsSinceEpoch(validFrom_).date().year();
        // A change of offset within the span (daylight saving time), or a year
        // of other than four digits: each reading is converted on its own.
        exact_ = first != last || year < 1000 || year > 9998;
        if (offsetSecs_ != first)
            day_ = std::numeric_limits<qint64>::min();
        offsetSecs_ = first;
    }

    // Civil date of a day count since 1970-01-01 (proleptic Gregorian).
    void formatDate(qint64 day)
    {
        day_ = day;
        const qint64 z = day + 719468;
        const qint64 era = floorDiv(z, 146097);
        const qint64 doe = z - era * 146097;
        const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const qint64 mp = (5 * doy + 2) / 153;
        const int d = int(doy - (153 * mp + 2) / 5 + 1);
        const int m = int(mp < 10 ? mp + 3 : mp - 9);
        const int y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
        twoDigits(date_, d);
        date_[2] = '/';
        twoDigits(date_ + 3, m);
        date_[5] = '/';
        twoDigits(date_ + 6, y / 100);
        twoDigits(date_ + 8, y % 100);
    }

    qint64 validFrom_ = 1;
    qint64 validTo_ = 0;
    bool exact_ = false;
    int offsetSecs_ = 0;
    qint64 day_ = std::numeric_limits<qint64>::min();
    char date_[10] = {};
};

enum class Written { Done, Stopped, Failed };

// Lays out the sheets and has writeRows fill each one.
template<typename WriteRows>
Written writeSheets(XlsxWorkbook &book, const QVector<Register> &registers, const std::function<bool()> &stopRequested,
                    WriteRows writeRows)
{
    for (const Sheet &sheet : layOutSheets(registers)) {
        if (stopRequested())
            return Written::Stopped;
        if (!book.addSheet(sheet.name))
            return Written::Failed;
        const Written written = writeRows(sheet);
        if (written != Written::Done)
            return written;
    }
    return Written::Done;
}

// Where a save to path lands: a symbolic link is followed to its target, as
// a configuration save does, so that the link stays and its target gets the
// workbook.
QString throughLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

ExcelExport::Result saveFailed(const QString &why, QString *reason)
{
    if (reason)
        *reason = why;
    return ExcelExport::SaveFailed;
}

// Writes the workbook beside path and puts it in place of whatever is there
// once complete. fill writes the sheets.
ExcelExport::Result writeWorkbook(const QString &path, const std::function<Written(XlsxWorkbook &)> &fill,
                                  QString *reason)
{
    if (path.isEmpty())
        return saveFailed(QStringLiteral("no file name"), reason);
    const QFileInfo target(throughLinks(path));
    // Replacing goes by the folder's rights alone; a workbook that may not be
    // written (read-only, a folder) stays as it is, as it would for a save
    // into the file itself. The check opens it without changing it.
    if (target.exists()) {
        QFile existing(target.absoluteFilePath());
        if (!existing.open(QIODevice::ReadWrite))
            return saveFailed(existing.errorString(), reason);
    }
    // The workbook is written beside its target, so that the final step is a
    // rename within one file system and a failed save leaves the old file be.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return saveFailed(temp.errorString(), reason);
    temp.close();

    Written written;
    QString bookError;
    {
        XlsxWorkbook book(temp.fileName());
        written = fill(book);
        if (written == Written::Done && !book.save())
            written = Written::Failed;
        bookError = book.error();
    }
    if (written == Written::Stopped)
        return ExcelExport::Stopped;
    if (written == Written::Failed)
        return saveFailed(bookError, reason);

    const QFileDevice::Permissions permissions = target.exists()
        ? target.permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    temp.setPermissions(permissions);
    QString moveError;
    if (!Platform::replaceFile(temp.fileName(), target.absoluteFilePath(), &moveError))
        return saveFailed(moveError, reason);
    return ExcelExport::Saved;
}

} // namespace

ExcelExport::Result ExcelExport::write(const QString &path, const History &history,
                                       const std::function<bool()> &stopRequested, QString *reason)
{
    QVector<Register> registers;
    for (auto it = history.cbegin(); it != history.cend(); ++it)
        registers.append({it.key(), it.value().size()});
    return writeWorkbook(path, [&](XlsxWorkbook &book) {
        return writeSheets(book, registers, stopRequested, [&](const Sheet &sheet) {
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
            return Written::Done;
        });
    }, reason);
}

ExcelExport::Result ExcelExport::write(const QString &path, const HistoryStore &history,
                                       const std::function<bool()> &stopRequested, QString *reason)
{
    QVector<Register> registers;
    for (const auto &entry : history.series())
        registers.append({entry.first, entry.second.size()});
    LocalTimeText clock;
    return writeWorkbook(path, [&](XlsxWorkbook &book) {
        return writeSheets(book, registers, stopRequested, [&](const Sheet &sheet) {
            const HistoryStore::Series &series = history.series().at(sheet.description);
            const QString *unit = nullptr; // the unit's text is converted once per run of equal units
            QByteArray unitText;
            char date[11] = {};
            char time[9] = {};
            for (int r = 0; r < sheet.rowCount; ++r) {
                if (stopRequested())
                    return Written::Stopped;
                const int i = sheet.firstRow + r;
                clock.format(series.msecs(i), date, time);
                if (!unit || *unit != series.unit(i)) {
                    unit = &series.unit(i);
                    unitText = unit->toUtf8();
                }
                if (!book.writeText(r, 0, date) || !book.writeText(r, 1, time))
                    return Written::Failed;
                const bool valueWritten = series.isOnOff(i)
                    ? book.writeText(r, 2, series.number(i) != 0 ? "ON" : "OFF")
                    : book.writeNumber(r, 2, series.number(i));
                if (!valueWritten || !book.writeText(r, 3, unitText.constData()))
                    return Written::Failed;
            }
            return Written::Done;
        });
    }, reason);
}
