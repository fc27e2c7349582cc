#pragma once

#include "modbus/bus/link.h"
#include "modbus/catalogue.h"
#include "modbus/readings/registerdecode.h"

#include <QObject>
#include <QVariant>
#include <QVector>
#include <optional>

class JobRunner;
class ReadingRouter;
class ScreenBook;

// What the works of one worker hand on to each other.
struct WorkProgress {
    int screenId = 0;        // the screen a read-info pass is at, or was at last
    int resumeScreenId = -1; // where the next read-info pass starts; -1: at the first screen
    RegisterDecode::LighterWords lighterWords; // kept across replies and passes
};

// Everything a job works with, owned by the worker.
struct WorkContext {
    JobRunner &runner;
    ScreenBook &screens;
    ReadingRouter &router;
    const MainWD_t &params;
    const QList<registerRow_t> &rows;
    const QMap<int, int> &baudMap;
    WorkProgress &progress;
};

// The words a job's failed requests are told in.
struct ReplyTexts {
    QString sendError;     // the link refused the request
    QString responseError; // the answer came back with an error
    QString noAnswer;      // a request that gets no answer; empty: it is just dropped
    int consoleScreen = 0; // the screen whose console shows them
    QString subject;       // the slave and register row asked, for an answer refused as not fitting
};

// One work of the worker, as a plan: begin() opens it, next() gives each
// request in turn, take() the answer to it, end() closes it. The runner
// drives the plan (JobRunner::run); a job's reports leave through its
// signals, which the worker passes on as its own.
class Job : public QObject
{
    Q_OBJECT
public:
    explicit Job(WorkContext &context);

    // Opens the work (startWork, checks of its input). False when the work
    // ended here: refused, with its finishWork sent.
    virtual bool begin() = 0;
    // The next request; none when the plan is through.
    virtual std::optional<Request> next() { return std::nullopt; }
    // The answer to the request next() gave last.
    virtual void take(const Reply &reply) { Q_UNUSED(reply) }
    // Closes the work: its tables, and finishWork or the next pass.
    virtual void end() = 0;

    // What the worker's slot returns: 0, or -1 when the input was refused.
    int result() const { return result_; }

Q_SIGNALS:
    void debugConsole(QString msg, int idScreen);
    void dataAnalysConsole(QVector<QVariantList> msg, int idScreen);
    void dataFactory(QVector<QVariantList> msg, int idScreen);
    void clearTable(int idScreen);
    void updateInterfaceMainApp(int type, QVariant value);
    void addScreenDataAnalsys(QString screenName, int idScreen, int idDevice);
    void screenListChanged(QVariantList screens);

protected:
    // The one way an answer is judged: a failure is told in the job's words
    // (a cut request silently) and fails the work. True for an answer.
    bool judge(const Reply &reply, const ReplyTexts &texts);
    // The subject of ReplyTexts: the slave and the row (or address) asked.
    static QString subject(const Request &request, const QString &row);
    // Refuses the work: finishWork with an error, the slot's result -1.
    bool refuse(int idScreen = 0);

    WorkContext &ctx_;
    int error_ = 0; // the work's error: 0, or -1 once something failed
    int result_ = 0;
};
