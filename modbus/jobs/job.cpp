/*
 * Helpers shared by every job. judge() turns a reply's outcome into a console warning and sets
 * error_; subject() names the slave, row and address for refused answers; refuse() ends a work at
 * once with an error.
 */
#include "modbus/jobs/job.h"

#include "modbus/consoletext.h"
#include "modbus/jobs/jobrunner.h"

Job::Job(WorkContext &context)
    : ctx_(context)
{
}

bool Job::judge(const Reply &reply, const ReplyTexts &texts)
{
    QString failure;
    switch (reply.outcome) {
    case Reply::Answered:
        return true;
    case Reply::Exception:
        // The exception code is shown in hex without padding: code 2 reads "0x2".
        failure = texts.responseError + reply.errorText + QStringLiteral(" (Mobus exception: 0x")
                  + QString::number(reply.exceptionCode(), 16) + QStringLiteral(")");
        break;
    case Reply::Failed:
        failure = texts.responseError + reply.errorText + QStringLiteral(" (code: 0x")
                  + QString::number(int(reply.error), 16) + QStringLiteral(")");
        break;
    case Reply::Refused:
        failure = texts.sendError + reply.errorText;
        break;
    case Reply::NoAnswer:
        // No answer with no text returns false before error_ is set, so the work keeps its error
        // state.
        if (texts.noAnswer.isEmpty())
            return false;
        failure = texts.noAnswer;
        break;
    case Reply::Rejected:
        failure = texts.responseError + QStringLiteral("reply refused, ") + texts.subject + QStringLiteral(": ")
                  + reply.errorText;
        break;
    // A cut request shows no message, yet it still fails the work below.
    case Reply::Cut:
        break;
    }
    error_ = -1;
    if (!failure.isEmpty())
        Q_EMIT debugConsole(ConsoleText::warnForm(failure), texts.consoleScreen);
    return false;
}

QString Job::subject(const Request &request, const QString &row)
{
    // One arg() call: a "%1" in the catalogue's row name stays text.
    return QStringLiteral("slave %1, %2 (address %3)")
        .arg(QString::number(request.unitId), row, QString::number(request.unit.startAddress()));
}

bool Job::refuse(int idScreen)
{
    // Both the work's error and the slot's result become -1. Returning false makes the runner skip
    // next(), take() and end().
    error_ = -1;
    result_ = -1;
    ctx_.runner.endWork(-1, idScreen);
    return false;
}
