#include "models/logfeed.h"

#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>

LogFeed::LogFeed(QObject *parent)
    : QObject(parent)
{
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(250);
    connect(&flushTimer_, &QTimer::timeout, this, &LogFeed::flush);
}

QObject *LogFeed::controller() const
{
    return controller_;
}

// By the controller's signal signature: the models need not know its class.
void LogFeed::setController(QObject *controller)
{
    if (controller == controller_)
        return;
    if (controller_)
        disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_)
        connect(controller_, SIGNAL(debugConsole(QString, int)), this, SLOT(take(QString, int)));
    emit controllerChanged();
}

int LogFeed::screen() const
{
    return screen_;
}

void LogFeed::setScreen(int screen)
{
    if (screen == screen_)
        return;
    screen_ = screen;
    emit screenChanged();
}

QQuickTextDocument *LogFeed::document() const
{
    return document_;
}

void LogFeed::setDocument(QQuickTextDocument *document)
{
    if (document == document_)
        return;
    document_ = document;
    // A read-only log keeps no undo history: it would grow with every line.
    if (document_ && document_->textDocument())
        document_->textDocument()->setUndoRedoEnabled(false);
    emit documentChanged();
}

int LogFeed::maxLength() const
{
    return maxLength_;
}

void LogFeed::setMaxLength(int length)
{
    if (length == maxLength_)
        return;
    maxLength_ = length;
    emit maxLengthChanged();
}

int LogFeed::flushMs() const
{
    return flushTimer_.interval();
}

void LogFeed::setFlushMs(int ms)
{
    if (ms == flushTimer_.interval())
        return;
    flushTimer_.setInterval(ms);
    emit flushMsChanged();
}

void LogFeed::take(const QString &line, int screen)
{
    if (screen != screen_)
        return;
    waiting_.append(line);
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

// The window draws the lines of one flush in one frame.
void LogFeed::flush()
{
    flushTimer_.stop();
    QTextDocument *text = document_ ? document_->textDocument() : nullptr;
    if (!text || waiting_.isEmpty())
        return;
    for (const QString &line : qAsConst(waiting_)) {
        QTextCursor cursor(text);
        cursor.movePosition(QTextCursor::End);
        // The lines are markup the program made (outside text escaped). The
        // message, then its line break: the break counts towards the limit
        // with the line it ends.
        cursor.insertHtml(line + QStringLiteral("<br>"));
        if (text->characterCount() - 1 > maxLength_)
            text->clear();
    }
    waiting_.clear();
    emit appended();
}
