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
#include "app/registration.h"

#include <QApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStringList>
#include <QtQuickTest>
#include <QtTest>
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

    // An instance of the scene component at url (e.g. "qrc:/components/
    // ButtonStyle.qml") created in the scene's own context, so that it reads
    // the palette, the flags and the ids as the scene's files do; placed in
    // parentItem. nullptr (and the reason on stderr) when the
    // component cannot be created.
    Q_INVOKABLE QObject *createInScene(const QUrl &url, QObject *sceneRoot, QQuickItem *parentItem,
                                       const QVariantMap &properties = {}) const
    {
        QQmlContext *context = qmlContext(sceneRoot);
        if (!context || !parentItem)
            return nullptr;
        QQmlComponent component(context->engine(), url);
        QObject *object = component.beginCreate(context);
        if (!object) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return nullptr;
        }
        object->setParent(parentItem);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(parentItem);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            object->setProperty(it.key().toUtf8().constData(), it.value());
        component.completeCreate();
        // The test may destroy() it; until then parentItem keeps it alive.
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
        return object;
    }

    // A key click delivered to a window of the scene (TestCase.keyClick()
    // only reaches the test's own window).
    Q_INVOKABLE void keyClick(QObject *window, int key, int modifiers = Qt::NoModifier) const
    {
        if (auto *target = qobject_cast<QWindow *>(window))
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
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
