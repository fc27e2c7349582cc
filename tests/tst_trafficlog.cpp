// The traffic monitor's store: bounded rows, pause, counters since connect,
// hints, the filter and the CSV file.
#include "models/trafficfilter.h"
#include "models/trafficlog.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a read record for slave `slave`, with function 3, start 4 and count 2. The time
// 1700000000123 ms has a millisecond part of 123, which rowsShowTheTransaction expects as ".123".
WireRecord record(WireRecord::Result result, int slave = 1, qint32 rttUs = 10000, int noise = 0)
{
    WireRecord r;
    r.timeMs = 1700000000123;
    r.slave = quint8(slave);
    r.function = 3;
    r.start = 4;
    r.count = 2;
    r.result = result;
    // A Noise record carries only noise received bytes, all the same byte value, and returns
    // early, so it has no sent frame and no timings.
    if (result == WireRecord::Noise) {
        r.setBytes({}, QByteArray(noise, '\xA5'));
        return r;
    }
    // NoReply gets an empty reply; every other result gets the same reply bytes, so rows differ
    // only in the fields set here.
    r.setBytes(QByteArray::fromHex("0103000400020000"),
               result == WireRecord::NoReply ? QByteArray() : QByteArray::fromHex("010304000100020000"));
    if (result != WireRecord::NoReply)
        r.firstRxUs = r.lastRxUs = rttUs;
    // Applies to non-noise records too, which lets a good answer carry noise bytes around it, as
    // in the calls with noise 3.
    r.noiseBytes = quint16(noise);
    if (result == WireRecord::Exception)
        r.exceptionCode = 2;
    return r;
}

} // namespace

class TestTrafficLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsShowTheTransaction();
    void oldestRowsAreDroppedBeyondTheCapacity();
    void pauseHoldsRowsWithoutLosingThem();
    void countersAndRoundTrip();
    void hints_data();
    void hints();
    void filterBySlaveAndResult();
    void savesAndCopiesWhatIsSeen();
};

void TestTrafficLog::rowsShowTheTransaction()
{
    TrafficLog log;
    // The tester checks the model's invariants on every change made through append.
    QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::QtTest);
    log.append(record(WireRecord::Ok, 7, 17350));
    log.append(record(WireRecord::Exception, 7));
    QCOMPARE(log.rowCount(), 2);
    const QModelIndex first = log.index(0);
    QVERIFY(first.data(TrafficLog::TimeRole).toString().endsWith(QLatin1String(".123")));
    QCOMPARE(first.data(TrafficLog::SlaveRole).toInt(), 7);
    QCOMPARE(first.data(TrafficLog::FunctionRole).toString(), QStringLiteral("3"));
    QCOMPARE(first.data(TrafficLog::StartCountRole).toString(), QStringLiteral("4 / 2"));
    QCOMPARE(first.data(TrafficLog::TxRole).toString(), QStringLiteral("01 03 00 04 00 02 00 00"));
    QCOMPARE(first.data(TrafficLog::RxRole).toString(), QStringLiteral("01 03 04 00 01 00 02 00 00"));
    // A round trip of 17350 µs is shown as "17.35 ms".
    QCOMPARE(first.data(TrafficLog::RttRole).toString(), QStringLiteral("17.35 ms"));
    QCOMPARE(first.data(TrafficLog::ResultRole).toString(), QStringLiteral("ok"));
    QCOMPARE(first.data(TrafficLog::FailedRole).toBool(), false);
    const QModelIndex second = log.index(1);
    QCOMPARE(second.data(TrafficLog::ResultRole).toString(), QStringLiteral("exception 2"));
    QCOMPARE(second.data(TrafficLog::FailedRole).toBool(), true);
}

void TestTrafficLog::oldestRowsAreDroppedBeyondTheCapacity()
{
    TrafficLog log;
    QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::QtTest);
    log.setCapacity(200);
    for (int i = 0; i < 1000; ++i) {
        WireRecord r = record(WireRecord::Ok);
        r.start = quint16(i);
        log.append(r);
        // With a capacity of 200, the row count may run up to 2 over it before old rows are
        // dropped, but it never falls below what has been appended up to 200.
        QVERIFY(log.rowCount() >= qMin(i + 1, 200));
        QVERIFY(log.rowCount() <= 202);
    }
    // The newest row is last, and the rows kept are the newest, in order.
    const int rows = log.rowCount();
    QCOMPARE(log.record(rows - 1).start, quint16(999));
    // Consecutive start values show that only the oldest rows were dropped and that the rest kept
    // their order.
    for (int row = 1; row < rows; ++row)
        QCOMPARE(log.record(row).start, quint16(log.record(row - 1).start + 1));
    // Requests count every append, including the 800 records whose rows were dropped.
    QCOMPARE(log.requests(), 1000);
}

void TestTrafficLog::pauseHoldsRowsWithoutLosingThem()
{
    TrafficLog log;
    QAbstractItemModelTester tester(&log, QAbstractItemModelTester::FailureReportingMode::QtTest);
    log.append(record(WireRecord::Ok));
    // Created after the first append, so only inserts from the paused appends are counted.
    QSignalSpy inserted(&log, &QAbstractItemModel::rowsInserted);
    log.setPaused(true);
    for (int i = 0; i < 5; ++i)
        log.append(record(WireRecord::NoReply));
    QCOMPARE(log.rowCount(), 1); // the rows seen do not move
    QCOMPARE(log.heldRows(), 5);
    QCOMPARE(log.timeouts(), 5); // but they are counted
    QCOMPARE(inserted.count(), 0);
    log.setPaused(false);
    QCOMPARE(log.rowCount(), 6);
    QCOMPARE(log.heldRows(), 0);
    // One rowsInserted signal covers all five held rows.
    QCOMPARE(inserted.count(), 1); // in one piece
}

void TestTrafficLog::countersAndRoundTrip()
{
    TrafficLog log;
    // One countersChanged emission per append: 106 appends give 106.
    QSignalSpy changed(&log, &TrafficLog::countersChanged);
    for (int i = 1; i <= 100; ++i)
        log.append(record(WireRecord::Ok, 1, i * 1000)); // 1 .. 100 ms
    log.append(record(WireRecord::NoReply));
    log.append(record(WireRecord::BadCrc));
    log.append(record(WireRecord::OtherSlave, 9));
    log.append(record(WireRecord::Exception));
    log.append(record(WireRecord::Noise, 0, 0, 5));
    log.append(record(WireRecord::Ok, 1, 1000, 3));
    // 106 appends minus the Noise record make 105 requests; the good replies are the 100 timed
    // answers plus the last one.
    QCOMPARE(log.requests(), 105);
    QCOMPARE(log.goodReplies(), 101);
    QCOMPARE(log.timeouts(), 1);
    QCOMPARE(log.crcErrors(), 1);
    QCOMPARE(log.otherSlaveFrames(), 1);
    QCOMPARE(log.exceptions(), 1);
    // 5 bytes from the noise burst plus 3 around the last good answer make 8.
    QCOMPARE(log.noiseBytes(), qint64(8));
    QCOMPARE(changed.count(), 106);
    // 102 answers (1 .. 100 ms, 10 ms, 1 ms): the 51st and 97th, within the
    // histogram's 1 % steps.
    QVERIFY2(qAbs(log.rttMedianMs() - 49) <= 0.5, qPrintable(QString::number(log.rttMedianMs())));
    QVERIFY2(qAbs(log.rttP95Ms() - 95) <= 1.0, qPrintable(QString::number(log.rttP95Ms())));
    QVERIFY(log.summary().contains(QLatin1String("Requests 105")));
    // The distinct slaves come out in ascending order, including slave 0 from the noise record.
    QCOMPARE(log.slaves(), (QVariantList{0, 1, 9}));

    // Counters and round-trip samples are cleared, and a median of -1 marks that no samples are
    // left.
    log.resetCounters();
    QCOMPARE(log.requests(), 0);
    QCOMPARE(log.noiseBytes(), qint64(0));
    QCOMPARE(log.rttMedianMs(), -1.0);
    QCOMPARE(log.rowCount(), 106); // the rows stay
}

void TestTrafficLog::hints_data()
{
    QTest::addColumn<QVector<int>>("results"); // a result class per transaction, Noise a 6-byte burst
    QTest::addColumn<QString>("hint");
    using W = WireRecord;
    QTest::newRow("healthy") << QVector<int>(20, W::Ok) << QString();
    QTest::newRow("all time-outs") << QVector<int>(3, W::NoReply) << QStringLiteral("Every request timed out");
    // Three time-outs raise the hint but two do not, and one answer among time-outs suppresses it.
    QTest::newRow("two time-outs only") << QVector<int>(2, W::NoReply) << QString();
    QTest::newRow("time-outs and one answer") << QVector<int>{W::NoReply, W::NoReply, W::Ok, W::NoReply} << QString();
    QTest::newRow("CRC errors") << QVector<int>{W::Ok, W::BadCrc, W::Ok, W::BadCrc, W::BadCrc}
                                << QStringLiteral("Many CRC errors and noise bytes");
    QTest::newRow("noise bursts") << QVector<int>{W::Ok, W::Noise, W::Ok, W::Noise, W::Ok, W::Noise}
                                  << QStringLiteral("Many CRC errors and noise bytes");
    // A single bad CRC among 60 good answers stays below the hint's threshold.
    QTest::newRow("one CRC error in many") << (QVector<int>(60, W::Ok) << W::BadCrc) << QString();
    QTest::newRow("other slave") << QVector<int>{W::Ok, W::OtherSlave, W::Ok} << QStringLiteral("duplicate slave ID");
    QTest::newRow("exceptions") << QVector<int>(4, W::Exception) << QStringLiteral("exceptions");
}

void TestTrafficLog::hints()
{
    QFETCH(QVector<int>, results);
    QFETCH(QString, hint);
    TrafficLog log;
    for (int result : results)
        log.append(record(WireRecord::Result(result), 1, 10000, result == WireRecord::Noise ? 6 : 0));
    // An empty expected hint requires log.hint() to be exactly empty, while any other expected
    // hint need only appear inside it.
    if (hint.isEmpty())
        QCOMPARE(log.hint(), QString());
    else
        QVERIFY2(log.hint().contains(hint), qPrintable(log.hint()));
}

void TestTrafficLog::filterBySlaveAndResult()
{
    TrafficLog log;
    TrafficFilter filter(&log);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    log.append(record(WireRecord::Ok, 1));
    log.append(record(WireRecord::NoReply, 1));
    log.append(record(WireRecord::Ok, 2));
    log.append(record(WireRecord::BadCrc, 2));
    log.append(record(WireRecord::Ok, 2, 1000, 3)); // good, with noise around it
    QCOMPARE(filter.rowCount(), 5);
    // Slave 2 has three rows: ok, bad CRC, and ok with 3 noise bytes.
    filter.setSlave(2);
    QCOMPARE(filter.rowCount(), 3);
    // Two of slave 2's three rows count as failed: the bad CRC and the good answer carrying noise
    // bytes.
    filter.setResult(TrafficFilter::FailedResults);
    QCOMPARE(filter.rowCount(), 2);
    filter.setResult(WireRecord::BadCrc);
    QCOMPARE(filter.rowCount(), 1);
    // The slave filter goes back to all slaves before the result changes, so only the result
    // narrows the rows; the single no-reply row belongs to slave 1.
    filter.setSlave(TrafficFilter::AllSlaves);
    filter.setResult(WireRecord::NoReply);
    QCOMPARE(filter.rowCount(), 1);
    QCOMPARE(filter.index(0, 0).data(TrafficLog::SlaveRole).toInt(), 1);
    // New rows pass the filter as they come.
    log.append(record(WireRecord::NoReply, 3));
    QCOMPARE(filter.rowCount(), 2);
    // resultNames is indexed by the WireRecord result value.
    QCOMPARE(filter.resultNames().at(WireRecord::BadCrc), QStringLiteral("bad CRC"));
}

void TestTrafficLog::savesAndCopiesWhatIsSeen()
{
    TrafficLog log;
    TrafficFilter filter(&log);
    log.append(record(WireRecord::Ok, 1, 2460));
    log.append(record(WireRecord::NoReply, 2));
    log.append(record(WireRecord::Noise, 0, 0, 3));
    // Only the failed rows remain, the no-reply row and the noise row, so the CSV below holds two
    // data lines.
    filter.setResult(TrafficFilter::FailedResults);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.csv"));
    QVERIFY(filter.saveCsv(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final newline, leaving the header and the two
    // rows.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), TrafficLog::csvHeader());
    // The no-reply row ends with slave 2, function 3, start 4, count 2 and the sent bytes,
    // followed by empty fields where it has no reply or timings.
    QVERIFY2(lines.at(1).endsWith(QLatin1String(",2,3,4,2,01 03 00 04 00 02 00 00,,,,no reply")),
             qPrintable(lines.at(1)));
    // The noise row has slave 0, empty request fields, and only the three received bytes.
    QVERIFY2(lines.at(2).endsWith(QLatin1String(",0,,,,,A5 A5 A5,,,noise")), qPrintable(lines.at(2)));
    // Nine commas mean ten fields on every line, header included, even when fields are empty.
    for (const QString &line : lines)
        QCOMPARE(line.count(QLatin1Char(',')), 9);

    // The "missing" directory does not exist, so the save fails and lastError gives the reason.
    QVERIFY(!filter.saveCsv(dir.filePath(QStringLiteral("missing/traffic.csv"))));
    QVERIFY(!filter.lastError().isEmpty());

    filter.setResult(TrafficFilter::AllResults);
    // After all results are shown again, this call yields two newline-separated lines; the first
    // ends with the ok row's 2460 µs shown as 2.46 in both timing fields.
    const QStringList rows = filter.rowsText(1, 0).split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).endsWith(QLatin1String(",2.46,2.46,ok")));
}

QTEST_GUILESS_MAIN(TestTrafficLog)
#include "tst_trafficlog.moc"
