#include "modbus/readings/sessionlog.h"

#include "app/platform.h"
#include "app/writeall.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kSyncStopMs = 5000;
const QString kPattern = QStringLiteral("*.csv");

// A spreadsheet runs a cell that starts with one of these as a formula. Names
// and descriptions may come from a file someone sent, so such a text gets a
// leading apostrophe, which the spreadsheet shows as plain text; a number
// such as "-10" is left as it is.
bool formulaLike(const QString &text)
{
    static const QString kStarts = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !kStarts.contains(text.front()))
        return false;
    bool number = false;
    text.toDouble(&number);
    return !number;
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its
// quotes doubled.
void appendField(QByteArray &line, const QString &text)
{
    const QByteArray utf8 = formulaLike(text) ? QByteArray("'") + text.toUtf8() : text.toUtf8();
    const bool quoted = std::any_of(utf8.cbegin(), utf8.cend(),
                                    [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (!quoted) {
        line += utf8;
        return;
    }
    line += '"';
    for (char c : utf8) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

} // namespace

DiskSync::DiskSync(const QString &path)
    : file_(path)
{
    // Opened for writing, which Windows needs to flush; nothing is written.
    file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void DiskSync::request()
{
    if (pending_.testAndSetOrdered(0, 1))
        QMetaObject::invokeMethod(this, &DiskSync::sync, Qt::QueuedConnection);
}

void DiskSync::sync()
{
    pending_.storeRelease(0);
    if (file_.isOpen())
        Platform::syncToDisk(file_.handle());
}

SessionLog::~SessionLog()
{
    close();
}

QString SessionLog::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
}

void SessionLog::prune(const QString &folder, const QDateTime &now, int maxAgeDays, qint64 maxBytes)
{
    QFileInfoList logs = QDir(folder).entryInfoList({kPattern}, QDir::Files, QDir::Time | QDir::Reversed);
    const QDateTime oldest = now.addDays(-maxAgeDays);
    qint64 total = 0;
    for (const QFileInfo &log : logs)
        total += log.size();
    for (const QFileInfo &log : logs) {
        if (log.lastModified() >= oldest && total <= maxBytes)
            break;
        if (QFile::remove(log.absoluteFilePath()))
            total -= log.size();
    }
}

QByteArray SessionLog::header()
{
    return QByteArrayLiteral("Time,Screen,Slave ID,Address,Description,Value,Unit\r\n");
}

bool SessionLog::open(const QString &folder)
{
    close();
    QString reason;
    if (!Platform::makePrivateFolder(folder, &reason)) {
        error_ = QStringLiteral("cannot create the folder %1: %2").arg(QDir::toNativeSeparators(folder), reason);
        return false;
    }
    const QString stem = QDir(folder).filePath(
        QStringLiteral("session_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")));
    QString path = stem + QStringLiteral(".csv");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("_%1.csv").arg(n);
    return openFile(path);
}

bool SessionLog::openFile(const QString &path)
{
    close();
    file_.setFileName(path);
    // Readings are nobody else's business: the file is its owner's alone.
    QString reason;
    created_ = !QFileInfo::exists(path);
    if (created_ && !Platform::createPrivateFile(path, &reason)) {
        created_ = false;
        error_ = QStringLiteral("cannot open %1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    // Unbuffered: flush() hands each pass to the system in one piece and sees
    // at once when it does not all fit.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(QStringLiteral("cannot open"));
    // The byte order mark lets spreadsheet programs read the file as UTF-8.
    keptSize_ = 0;
    buffer_ = QByteArrayLiteral("\xEF\xBB\xBF") + header();
    headerSize_ = buffer_.size();
    if (!flush())
        return false;
    syncThread_ = new QThread;
    sync_ = new DiskSync(path);
    sync_->moveToThread(syncThread_);
    syncThread_->start(QThread::LowPriority);
    return true;
}

void SessionLog::append(const QDateTime &time, const QString &screen, int slaveId, int address,
                        const QString &description, const QString &value, const QString &unit)
{
    if (!file_.isOpen())
        return;
    buffer_ += time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1();
    buffer_ += ',';
    appendField(buffer_, screen);
    buffer_ += ',' + QByteArray::number(slaveId) + ',' + QByteArray::number(address) + ',';
    appendField(buffer_, description);
    buffer_ += ',';
    appendField(buffer_, value);
    buffer_ += ',';
    appendField(buffer_, unit);
    buffer_ += "\r\n";
}

bool SessionLog::flush()
{
    if (!file_.isOpen())
        return true;
    if (buffer_.isEmpty())
        return true;
    if (!WriteAll::write(file_, buffer_))
        return fail(QStringLiteral("cannot write"));
    keptSize_ += buffer_.size();
    buffer_.clear();
    if (sync_)
        sync_->request();
    return true;
}

// The file keeps the lines written whole before the failure: a line the disk
// took only in part is cut off again. A log left without a reading goes.
bool SessionLog::fail(const QString &what)
{
    error_ = QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(file_.fileName()), file_.errorString());
    buffer_.clear();
    stopSync();
    if (file_.isOpen() && file_.size() > keptSize_)
        file_.resize(keptSize_);
    file_.close();
    removeIfNoReading();
    return false;
}

void SessionLog::close()
{
    if (!file_.isOpen())
        return;
    if (!flush())
        return;
    Platform::syncToDisk(file_.handle()); // the session's last lines, before the file goes
    stopSync();
    file_.close();
    removeIfNoReading();
}

void SessionLog::removeIfNoReading()
{
    if (created_ && keptSize_ <= headerSize_)
        QFile::remove(file_.fileName());
    created_ = false;
}

// The sync thread gets a bounded time to finish a sync in hand; a disk that
// hangs longer keeps the thread, which then cleans up after itself.
void SessionLog::stopSync()
{
    if (!syncThread_)
        return;
    QThread *thread = syncThread_;
    syncThread_ = nullptr;
    QObject::connect(thread, &QThread::finished, sync_, &QObject::deleteLater);
    sync_ = nullptr;
    thread->quit();
    if (!thread->wait(kSyncStopMs)) {
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        if (!thread->isFinished())
            return;
    }
    delete thread;
}
