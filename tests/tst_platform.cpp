// The operating system seam: what the program asks of the system's memory
// allocator.
#include "app/platform.h"

#include <QtTest>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
#ifndef __GLIBC__
    QSKIP("the allocator's thresholds are glibc's");
#else
    Platform::keepLargeBuffersOutOfTheHeap();
    constexpr size_t kChartPicture = 810 * 1024;
    // Freed, it would lift glibc's threshold past kChartPicture. Through a
    // volatile pointer: the compiler may drop an unused pair of calls.
    void *volatile larger = std::malloc(2 * kChartPicture);
    QVERIFY(larger);
    std::free(larger);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void *volatile picture = std::malloc(kChartPicture);
    QVERIFY(picture);
    QVERIFY(mallinfo2().hblkhd >= mappedBefore + kChartPicture);
    std::free(picture);
    QCOMPARE(mallinfo2().hblkhd, mappedBefore);
#endif
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
