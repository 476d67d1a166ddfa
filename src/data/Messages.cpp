#include "data/Messages.h"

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
    return u'[' + QDateTime::currentDateTime().toString(u"dd.MM.yyyy hh:mm:ss:zzz"_s) + u"] "_s + text;
}

void WriteLog(const QString &text)
{
    IMessageService &s = messages();
    s.logLine(logLine(text));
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

bool AskYesNo(const QString &message)
{
    return messages().askYesNo(message);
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
