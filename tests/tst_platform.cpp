// The operating system seam: what the program asks of the system's memory
// allocator.
#include "app/platform.h"
#include "tests/largebuffer.h"

#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void largeBuffersStayOutOfTheHeap();
};

// A large buffer freed once no longer lifts the size from which buffers go
// straight to the system: the next one of that size is mapped too, and its
// memory is returned when it is freed.
void TestPlatform::largeBuffersStayOutOfTheHeap()
{
    Platform::keepLargeBuffersOutOfTheHeap();
    const QByteArray mapped = largeBufferMapped();
    if (mapped == "n/a")
        QSKIP("the allocator's thresholds are glibc's");
    QCOMPARE(mapped, QByteArray("yes"));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
