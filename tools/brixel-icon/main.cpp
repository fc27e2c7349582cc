// brixel-icon: writes the largest picture of an icon file as PNG, for the
// desktop icon theme. Usage: brixel-icon INPUT.ico OUTPUT.png
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: brixel-icon INPUT OUTPUT.png\n", stderr);
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    QImage largest;
    for (int i = 0; i < qMax(1, reader.imageCount()); ++i) {
        if (!reader.jumpToImage(i) && i > 0)
            break;
        const QImage image = reader.read();
        if (image.width() > largest.width())
            largest = image;
    }
    if (largest.isNull() || !largest.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "brixel-icon: cannot convert %s\n", argv[1]);
        return 1;
    }
    std::printf("%dx%d\n", largest.width(), largest.height());
    return 0;
}
