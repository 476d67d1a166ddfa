#include "data/Messages.h"

#include "data/ActivityLog.h"
#include "data/Waiting.h"

#include <QDateTime>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class QuietService : public IMessageService
{
public:
    void showInfo(const QString &) override {}
    void showError(const QString &message) override
    {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    bool askYesNo(const QString &) override { return false; }
    // Nobody to ask: nothing is done on anyone's behalf.
    Answer askYesNoCancel(const QString &) override { return Answer::Cancel; }
    void showStatus(const QString &) override {}
    void logLine(const QString &) override {}
};

QuietService g_quiet;
IMessageService *g_service = nullptr;
thread_local IMessageService *t_service = nullptr;

} // namespace

void IMessageService::waitFor(WaitJob &job)
{
    job.waitDone();
}

IMessageService &messages()
{
    if (t_service)
        return *t_service;
    return g_service ? *g_service : g_quiet;
}

ThreadMessages::ThreadMessages(IMessageService *service) : m_previous(t_service)
{
    t_service = service;
}

ThreadMessages::~ThreadMessages()
{
    t_service = m_previous;
}

IMessageService *setMessageService(IMessageService *service)
{
    IMessageService *previous = g_service;
    g_service = service;
    return previous;
}

QString logLine(const QString &text)
{
    // Finding the local time costs more than a phone request's own work, and every statement
    // is logged: a second's stamp is worked out once.
    thread_local qint64 second = -1;
    thread_local QString stamp;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / 1000 != second) {
        second = ms / 1000;
        stamp = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(u"dd.MM.yyyy hh:mm:ss"_s);
    }
    return u'[' + stamp + u':' + QString::number(ms % 1000).rightJustified(3, u'0') + u"] "_s + text;
}

void WriteLog(const QString &text)
{
    IMessageService &s = messages();
    const QString line = logLine(text);
    ActivityLog::append(line);
    s.logLine(line);
    s.processEvents();
}

void WriteLogError(const QString &text)
{
    WriteLog(u"HATA: "_s + text);
}

void ShowInfo(const QString &message)
{
    messages().showInfo(message);
    // The information box is logged with the error prefix too; the program always did so.
    WriteLogError(message);
}

bool ShowError(const QString &message)
{
    messages().showError(message);
    WriteLogError(message);
    return false;
}

bool ShowUnexpectedError(const QString &message)
{
    // What led to it, and the line it will itself leave in the log.
    QStringList lines = ActivityLog::recent(40);
    lines << logLine(u"HATA: "_s + message);
    messages().showUnexpectedError(message, lines);
    WriteLogError(message);
    return false;
}

bool AskYesNo(const QString &message, DefaultButton enter)
{
    return enter == DefaultButton::No ? messages().askYesNoDefaultNo(message) : messages().askYesNo(message);
}

Answer AskYesNoCancel(const QString &message)
{
    return messages().askYesNoCancel(message);
}

void ShowStatus(const QString &text)
{
    messages().showStatus(text);
}

void WaitCursor::messagesBeginWait()
{
    messages().beginWait();
}

void WaitCursor::messagesEndWait()
{
    messages().endWait();
}
