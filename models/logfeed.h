#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QQuickTextDocument;

// The Data Log of a screen: the controller's console lines for that screen,
// appended in C++ to the end of the log's text document, a few times a
// second at most (each change of the text is a new frame of the whole
// window). A line that takes the text past maxLength characters empties it.
class LogFeed : public QObject
{
    Q_OBJECT
    // The controller (MainWindow) whose console lines are taken.
    Q_PROPERTY(QObject *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(int screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged)
    // Lines that arrive within this time are appended together.
    Q_PROPERTY(int flushMs READ flushMs WRITE setFlushMs NOTIFY flushMsChanged)
public:
    explicit LogFeed(QObject *parent = nullptr);

    QObject *controller() const;
    void setController(QObject *controller);
    int screen() const;
    void setScreen(int screen);
    QQuickTextDocument *document() const;
    void setDocument(QQuickTextDocument *document);
    int maxLength() const;
    void setMaxLength(int length);
    int flushMs() const;
    void setFlushMs(int ms);

    // Appends the lines that wait, now.
    Q_INVOKABLE void flush();

signals:
    void controllerChanged();
    void screenChanged();
    void documentChanged();
    void maxLengthChanged();
    void flushMsChanged();
    // Lines were appended (or the text emptied).
    void appended();

private slots:
    void take(const QString &line, int screen);

private:
    QPointer<QObject> controller_;
    int screen_ = 0;
    QPointer<QQuickTextDocument> document_;
    int maxLength_ = 5000;
    QStringList waiting_;
    QTimer flushTimer_;
};
