// The Qt Quick Test runner of the scene: every tests/qml/tst_*.qml file is
// run by this program (one CTest test each, see tests.cmake). It prepares
// the scene as the program does (Material style, the application's QML
// types, the compiled-in resources) under a QApplication, which the charts
// need. Any QML warning of the engine while a file runs (TypeError,
// ReferenceError, binding loop, a picture that cannot be opened, ...) fails
// the test during which it came (SceneTestCase.qml checks after each test)
// and, in any case, the whole file.
//
// QML tests reach the real scene through SceneTestCase.qml (see there) and
// the context object `sceneSupport` set up below.
#include "registration.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringList>
#include <QtQuickTest>
#include <cstdio>

namespace {

QMutex warningsMutex;
QStringList sceneWarnings;

// Every warning of the engine (TypeError, ReferenceError, binding loop, a
// picture that cannot be opened, ...); console.log() output is not one.
void recordWarnings(const QList<QQmlError> &warnings)
{
    QMutexLocker lock(&warningsMutex);
    for (const QQmlError &warning : warnings)
        sceneWarnings.append(warning.toString());
}

} // namespace

// Reached from QML as `sceneSupport`.
class SceneSupport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The object called `name` under root: its QObject children, the
    // windows' content items and the popups' items, searched depth first.
    Q_INVOKABLE QObject *find(QObject *root, const QString &name) const
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        if (QObject *found = root->findChild<QObject *>(name))
            return found;
        if (auto *window = qobject_cast<QQuickWindow *>(root)) {
            if (QObject *found = find(window->contentItem(), name))
                return found;
        }
        const auto children = root->children();
        for (QObject *child : children) {
            if (auto *window = qobject_cast<QQuickWindow *>(child)) {
                if (QObject *found = find(window, name))
                    return found;
            }
        }
        return nullptr;
    }

    // The QML warnings recorded since the last call (and forgets them).
    Q_INVOKABLE QStringList takeWarnings() const
    {
        QMutexLocker lock(&warningsMutex);
        QStringList taken;
        taken.swap(sceneWarnings);
        return taken;
    }
};

class SceneSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        registerQmlTypes();
        connect(engine, &QQmlEngine::warnings, this, &recordWarnings);
        engine->rootContext()->setContextProperty(QStringLiteral("sceneSupport"), &support_);
    }

private:
    SceneSupport support_;
};

static void initSceneResources()
{
    Q_INIT_RESOURCE(brixel_qml);
}

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QApplication app(argc, argv);
    initSceneResources();

    SceneSetup setup;
    const int failures = quick_test_main_with_setup(argc, argv, "scene", BRIXEL_SCENE_TEST_DIR, &setup);

    QMutexLocker lock(&warningsMutex);
    for (const QString &warning : qAsConst(sceneWarnings))
        std::fprintf(stderr, "FAIL! QML warning: %s\n", qPrintable(warning));
    return failures != 0 || !sceneWarnings.isEmpty() ? 1 : 0;
}

#include "scenerunner.moc"
