// Runs the real start-up with a scene URL from the command line and reports
// what a test cannot see from outside: the environment rule and the root
// windows' titles. An optional second URL is loaded after the first, as a
// later scene component would be. The probe quits itself once the scene is up.
#include "app/startup.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]));
    const QUrl extra = argc > 2 ? QUrl::fromUserInput(QString::fromLocal8Bit(argv[2])) : QUrl();
    return runApplication(argc, argv, url, [extra](QQmlApplicationEngine &engine) {
        if (extra.isValid())
            engine.load(extra);
        std::printf("QT_LOGGING_RULES=%s\n", qgetenv("QT_LOGGING_RULES").constData());
        const auto roots = engine.rootObjects();
        for (QObject *root : roots)
            std::printf("title=%s\n", root->property("title").toString().toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(500, qApp, [] { QCoreApplication::exit(0); });
    });
}
