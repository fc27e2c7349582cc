#pragma once

// The real scene (qrc:/main.qml with its real MainWindow) for C++ tests that
// drive it as an engineer does: objects found by objectName, real mouse
// clicks, QML functions called by name. Every QML warning is kept, so a test
// can fail on it.

#include "app/registration.h"

#include <QList>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

// The program's scene and its pictures live in the core library's resources
// (outside any namespace: the macro declares the resource's init function).
inline void initSceneResources()
{
    Q_INIT_RESOURCE(brixel_qml);
}

namespace SceneFixture {

// What the program sets up before it loads its scene: the Material style,
// the compiled-in scene and the application's QML types. Once per test program.
inline void prepareProgramScene()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    initSceneResources();
    registerQmlTypes();
}

class Scene
{
public:
    Scene()
    {
        QObject::connect(&engine_, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings.append(error.toString());
        });
        engine_.load(QUrl(QStringLiteral("qrc:/main.qml")));
        root_ = engine_.rootObjects().value(0);
    }

    bool loaded() const { return root_ != nullptr; }

    // Objects by objectName, through child objects and the content items of
    // the windows (a window's items hang below its content item). A window
    // the scene makes on first use (its holder is named after it, with
    // "OnUse") is made by the first find, as by a first use.
    QObject *find(const QString &name, QObject *within = nullptr) const
    {
        if (QObject *found = findMade(name, within))
            return found;
        QObject *onUse = findMade(name + QStringLiteral("OnUse"), within);
        QVariant made;
        if (onUse)
            QMetaObject::invokeMethod(onUse, "create", Q_RETURN_ARG(QVariant, made));
        return made.value<QObject *>();
    }

    QObject *findMade(const QString &name, QObject *within) const
    {
        QList<QObject *> queue{within ? within : root_};
        QSet<QObject *> seen;
        while (!queue.isEmpty()) {
            QObject *object = queue.takeFirst();
            if (!object || seen.contains(object))
                continue;
            seen.insert(object);
            if (object != within && object->objectName() == name)
                return object;
            queue.append(object->children());
            if (auto *window = qobject_cast<QQuickWindow *>(object))
                queue.append(window->contentItem());
        }
        return nullptr;
    }

    QObject *root() const { return root_; }
    QObject *mainWD() const { return find(QStringLiteral("mainWD")); }
    QObject *settings() const { return find(QStringLiteral("serialSettingWD")); }
    QObject *inSettings(const QString &name) const { return find(name, settings()); }

    QStringList warnings;

private:
    QQmlApplicationEngine engine_;
    QObject *root_ = nullptr;
};

// A real mouse click in the middle of a visible item.
inline void click(QObject *object)
{
    auto *item = qobject_cast<QQuickItem *>(object);
    QVERIFY2(item && item->window(), "not an item in a window");
    QVERIFY(QTest::qWaitForWindowExposed(item->window()));
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre);
}

// A QML function of the object, with one argument or none.
inline QVariant call(QObject *object, const char *function, const QVariant &argument = QVariant())
{
    QVariant result;
    if (argument.isValid())
        QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, argument));
    else
        QMetaObject::invokeMethod(object, function, Q_RETURN_ARG(QVariant, result));
    return result;
}

// How many finishWork (work, error) a spy holds.
inline int countWork(const QSignalSpy &spy, int work, int error = 0)
{
    int count = 0;
    for (const QList<QVariant> &args : spy)
        count += args.value(0).toInt() == work && args.value(1).toInt() == error;
    return count;
}

} // namespace SceneFixture
