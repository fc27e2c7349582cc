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
#include "app/startup.h"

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
#include <algorithm>
#include <cstdio>

namespace {

// A window's item children in the order they are drawn: by z, then in the
// order they were declared (the last drawn lies on top).
QList<QQuickItem *> paintOrder(const QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

// The item a mouse press at scenePos reaches first, as the window delivers
// it: the topmost visible, enabled item under the point that takes mouse
// buttons (a disabled or invisible item lets the press through to what lies
// beneath, so does a text, which keeps only presses on a link; a clipping
// item hides its children outside itself).
QQuickItem *pressTargetIn(QQuickItem *item, const QPointF &scenePos)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scenePos);
    if (item->clip() && !item->contains(local))
        return nullptr;
    const QList<QQuickItem *> children = paintOrder(item);
    for (int i = children.size() - 1; i >= 0; --i) {
        if (QQuickItem *found = pressTargetIn(children.at(i), scenePos))
            return found;
    }
    const bool passesPresses = item->inherits("QQuickText") && item->property("hoveredLink").toString().isEmpty()
        && !item->property("text").toString().contains(QLatin1String("<a "));
    if (item->contains(local) && item->acceptedMouseButtons() != Qt::NoButton && !passesPresses)
        return item;
    return nullptr;
}

bool isControl(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
        || item->inherits("QQuickSpinBox") || item->inherits("QQuickTextInput");
}

// The visible, enabled controls under item (buttons, check boxes, combo
// boxes, spin boxes, text fields), not looking into a control's own parts.
void collectControls(QQuickItem *item, QList<QQuickItem *> *controls)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (isControl(item)) {
        controls->append(item);
        return;
    }
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectControls(child, controls);
}

// Where item can be seen in its window: its rectangle cut by every clipping
// ancestor's.
QRectF visibleRect(const QQuickItem *item)
{
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            rect &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
    }
    return rect;
}

bool inside(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

bool insideFlickable(const QQuickItem *item)
{
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

// A name by which a failure can be found in the scene: the object names of
// the item and its named ancestors.
QString describe(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("nothing");
    QStringList names;
    for (const QQuickItem *up = item; up && names.size() < 4; up = up->parentItem()) {
        if (!up->objectName().isEmpty())
            names.prepend(up->objectName());
    }
    const QString text = item->property("text").toString();
    return names.join(QLatin1Char('/')) + QStringLiteral(" (") + QString::fromLatin1(item->metaObject()->className())
        + (text.isEmpty() ? QString() : QStringLiteral(" \"") + text + QLatin1Char('"')) + QLatin1Char(')');
}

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

    // How often the scene asked the engine to end the program (Qt.quit()).
    Q_INVOKABLE int quitRequests() const { return quitRequests_; }
    void countQuitRequest() { ++quitRequests_; }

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

    // The colour a window shows at (x, y) in its own coordinates, as its
    // renderer drew it (TestCase.grabImage() only reads the test's own
    // window). An invalid colour when there is no such pixel.
    Q_INVOKABLE QColor pixelAt(QObject *window, qreal x, qreal y) const
    {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            return {};
        const QImage image = quickWindow->grabWindow();
        const QPoint at = (QPointF(x, y) * image.devicePixelRatio()).toPoint();
        return image.rect().contains(at) ? image.pixelColor(at) : QColor();
    }

    // The visible, enabled buttons, check boxes, combo boxes, spin boxes and
    // text fields of a window (a QQuickWindow), in declaration order.
    Q_INVOKABLE QVariantList controls(QObject *window) const
    {
        QVariantList found;
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            return found;
        QList<QQuickItem *> items;
        collectControls(quickWindow->contentItem(), &items);
        for (QQuickItem *item : qAsConst(items))
            found.append(QVariant::fromValue<QObject *>(item));
        return found;
    }

    // What a user gets who presses control: at its centre and at points
    // inset from its four corners (`inset` pixels, less on a small control),
    // the item the press reaches must be the control or a part of it; the
    // control must lie inside its window unless it scrolls in a view. Parts
    // hidden by a scrolling view are not pressed. Returns one line per fault.
    Q_INVOKABLE QStringList unreachable(QObject *window, QObject *control, qreal inset = 8) const
    {
        QStringList faults;
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        auto *item = qobject_cast<QQuickItem *>(control);
        if (!quickWindow || !item)
            return {QStringLiteral("no window or no item")};
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF windowRect(0, 0, quickWindow->width(), quickWindow->height());
        const bool scrolls = insideFlickable(item);
        if (!scrolls && !windowRect.contains(rect)) {
            faults.append(QStringLiteral("%1 lies outside its window: %2,%3 %4x%5 in %6x%7")
                              .arg(describe(item)).arg(rect.x()).arg(rect.y()).arg(rect.width())
                              .arg(rect.height()).arg(windowRect.width()).arg(windowRect.height()));
        }
        const QRectF seen = visibleRect(item);
        const qreal dx = qMin(inset, rect.width() / 4);
        const qreal dy = qMin(inset, rect.height() / 4);
        const QList<QPointF> points{rect.center(),
                                    rect.topLeft() + QPointF(dx, dy),
                                    rect.topRight() + QPointF(-dx, dy),
                                    rect.bottomLeft() + QPointF(dx, -dy),
                                    rect.bottomRight() + QPointF(-dx, -dy)};
        for (const QPointF &point : points) {
            if (!seen.contains(point)) {
                if (!scrolls)
                    faults.append(QStringLiteral("%1 is hidden at %2,%3").arg(describe(item)).arg(point.x()).arg(point.y()));
                continue;
            }
            QQuickItem *target = pressTargetIn(quickWindow->contentItem(), point);
            if (!target || !inside(target, item)) {
                faults.append(QStringLiteral("a press on %1 at %2,%3 reaches %4")
                                  .arg(describe(item)).arg(point.x()).arg(point.y()).arg(describe(target)));
            }
        }
        return faults;
    }

    // The texts of a window that a user cannot read whole: a visible label
    // or text with text in it that is elided or wider than its box, and a
    // text field (also a combo box's) whose text is wider than its room.
    Q_INVOKABLE QStringList clippedTexts(QObject *window) const
    {
        QStringList faults;
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (quickWindow)
            collectClipped(quickWindow->contentItem(), QRectF(0, 0, quickWindow->width(), quickWindow->height()), &faults);
        return faults;
    }

    // The window has the keyboard (it is the application's focus window, not
    // only in the same chain as that window, as `active` says).
    Q_INVOKABLE bool hasKeyboard(QObject *window) const
    {
        return window && QGuiApplication::focusWindow() == window;
    }

    // The QML warnings recorded since the last call (and forgets them).
    Q_INVOKABLE QStringList takeWarnings() const
    {
        QMutexLocker lock(&warningsMutex);
        QStringList taken;
        taken.swap(sceneWarnings);
        return taken;
    }

private:
    int quitRequests_ = 0;

    static bool clippedOrScrolled(const QQuickItem *item)
    {
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up->clip() || up->inherits("QQuickFlickable"))
                return true;
        }
        return false;
    }

    static void collectClipped(QQuickItem *item, const QRectF &windowRect, QStringList *faults)
    {
        if (!item->isVisible() || item->opacity() == 0)
            return;
        // A text drawn in no colour is drawn by another item.
        const QVariant colour = item->property("color");
        const bool unseen = colour.canConvert<QColor>() && colour.value<QColor>().alpha() == 0;
        const QString text = item->property("text").toString();
        const qreal width = item->width();
        if (!unseen && item->inherits("QQuickText") && !text.isEmpty()) {
            const bool truncated = item->property("truncated").toBool();
            const bool wraps = item->property("wrapMode").toInt() != 0;
            // A text that narrows its type to fit is measured as drawn.
            const bool fits = item->property("fontSizeMode").toInt() != 0;
            const qreal needed = fits ? item->property("contentWidth").toReal() + item->property("leftPadding").toReal()
                                            + item->property("rightPadding").toReal()
                                      : item->property("implicitWidth").toReal();
            if (truncated || (!wraps && needed > width + 0.5))
                faults->append(QStringLiteral("%1 shows %2 of %3 pixels%4")
                                  .arg(describe(item)).arg(width).arg(needed)
                                  .arg(truncated ? QStringLiteral(", elided") : QString()));
            // Drawn past its window, where nothing cuts it on purpose.
            const QRectF drawn = item->mapRectToScene(QRectF(0, 0, wraps || fits ? width : qMax(width, needed),
                                                             item->height()));
            if (!clippedOrScrolled(item) && !windowRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn))
                faults->append(QStringLiteral("%1 runs out of its window: %2,%3 %4x%5")
                                  .arg(describe(item)).arg(drawn.x()).arg(drawn.y()).arg(drawn.width())
                                  .arg(drawn.height()));
        } else if (!unseen && item->inherits("QQuickTextInput") && !text.isEmpty()) {
            const qreal room = width - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
            const qreal needed = item->property("contentWidth").toReal();
            if (needed > room + 0.5)
                faults->append(QStringLiteral("%1 shows %2 of %3 pixels").arg(describe(item)).arg(room).arg(needed));
        }
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collectClipped(child, windowRect, faults);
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
        connect(engine, &QQmlEngine::quit, &support_, &SceneSupport::countQuitRequest);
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
    chooseSceneRenderer();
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
