#include "app/startup.h"

#include "app/platform.h"
#include "app/registration.h"
#include "modbus/readings/sessionlog.h"

#include <QApplication>
#include <QDateTime>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

// The scene and its pictures live in the core library's resources, which a
// static library does not register on its own.
static void initSceneResources()
{
    Q_INIT_RESOURCE(brixel_qml);
}

void chooseSceneRenderer()
{
    // Qt Quick's software renderer draws only what changed: a stepping link
    // strip or a new reading repaints its own few pixels, where the OpenGL
    // renderer draws the whole window again (without a GPU, about 5 ms of
    // CPU a frame). It needs no OpenGL driver either. QT_QUICK_BACKEND still
    // chooses another renderer.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

int runApplication(int &argc, char **argv, const QUrl &mainUrl,
                   const std::function<void(QQmlApplicationEngine &)> &afterLoad)
{
    Platform::keepLargeBuffersOutOfTheHeap();
    // The scene's console.log output is noise for a field engineer. The rule
    // is added after the user's own, so that qt.modbus* logging can still be
    // switched on in the field.
    QByteArray rules = qgetenv("QT_LOGGING_RULES");
    if (!rules.isEmpty())
        rules += ';';
    qputenv("QT_LOGGING_RULES", rules + "qml=false");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    chooseSceneRenderer();

    QApplication app(argc, argv);
    initSceneResources();
    // Session logs beyond 30 days or 1 GB go, oldest first.
    SessionLog::prune(SessionLog::folder(), QDateTime::currentDateTime());
    QQmlApplicationEngine engine;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/vorlanlogo.ico")));

    registerQmlTypes();

    const QUrl url = mainUrl;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [url](QObject *obj, const QUrl &objUrl) {
            if (!obj && url == objUrl)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
    engine.load(url);
    if (afterLoad)
        afterLoad(engine);
    return app.exec();
}
