#pragma once

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

// The answer to a question that can also be called off: "Evet", "Hayır", "İptal".
enum class Answer { Yes, No, Cancel };
// The button of a yes/no question that Enter presses.
enum class DefaultButton { Yes, No };

class WaitJob;
struct WorkProgress;

// What the core tells the user goes through this service: the UI shows real boxes and the
// status line, veza-admin writes to the terminal, tests record and answer from a script.
class IMessageService
{
public:
    virtual ~IMessageService() = default;
    virtual void showInfo(const QString &message) = 0;  // "Bilgi :\r\n" + message, OK
    virtual void showError(const QString &message) = 0; // "Hata :\r\n" + message, OK
    // An error nobody planned for (a failed request, a fault): the error box, which also offers
    // "Ayrıntılar" with the activity log's lines that led to it.
    virtual void showUnexpectedError(const QString &message, const QStringList &logLines)
    {
        (void)logLines;
        showError(message);
    }
    virtual bool askYesNo(const QString &message) = 0; // Yes = true; Enter presses "Evet"
    // The same with "Hayır" under Enter: where a hurried Yes would save something wrong.
    virtual bool askYesNoDefaultNo(const QString &message) { return askYesNo(message); }
    // "Evet", "Hayır", "İptal"; Esc and the close button are "İptal".
    virtual Answer askYesNoCancel(const QString &message) = 0;
    virtual void showStatus(const QString &text) = 0; // status line, cleared 3 s later
    virtual void logLine(const QString &line) = 0;    // a finished log line, time stamp included
    virtual void processEvents() {}                   // keeps the window painted during long work
    virtual void beginWait() {}                       // wait cursor on (nests)
    virtual void endWait() {}                         // the cursor as it was before

    // Long work (data/Waiting.h). waitFor returns once job.isDone(); meanwhile the UI keeps the
    // window painting with user input held back, and after 500 ms shows a modal progress box whose
    // "İptal" calls job.cancel(). The default blocks the calling thread until the job is done.
    virtual void waitFor(WaitJob &job);
    // Many steps on the calling thread (LongWork): the same box, counting; workProgress returns
    // false once the user cancelled. The defaults do nothing and never cancel.
    virtual void beginWork(const WorkProgress &) {}
    virtual bool workProgress(const WorkProgress &) { return true; }
    virtual void endWork() {}
};

// Shows the wait cursor for its lifetime; the previous cursor comes back on every path.
class WaitCursor
{
public:
    WaitCursor() { messagesBeginWait(); }
    ~WaitCursor() { messagesEndWait(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    static void messagesBeginWait();
    static void messagesEndWait();
};

// The service in use; a quiet default (stderr for errors, "No" to questions) until one is set.
// A thread with a ThreadMessages in force gets that one instead.
IMessageService &messages();
// Installs a service (not owned); nullptr restores the default. Returns the previous one.
IMessageService *setMessageService(IMessageService *service);

// Routes what the calling thread tells the user to `service` (not owned) for the guard's
// lifetime. A worker thread must never reach the window's boxes, cursor or status line: it
// installs a service of its own that hands things over to the window's thread.
class ThreadMessages
{
public:
    explicit ThreadMessages(IMessageService *service);
    ~ThreadMessages();
    ThreadMessages(const ThreadMessages &) = delete;
    ThreadMessages &operator=(const ThreadMessages &) = delete;

private:
    IMessageService *m_previous;
};

inline const QString kTitleInfo = u"VEZA - Genel Kayıt Sistemi - Bilgi"_s;
inline const QString kTitleError = u"VEZA - Genel Kayıt Sistemi - Hata"_s;
inline const QString kTitleQuestion = u"VEZA - Genel Kayıt Sistemi - Seçim yapınız"_s;

// "[" + "dd.MM.yyyy hh:mm:ss:zzz" + "] " + text
QString logLine(const QString &text);
void WriteLog(const QString &text);
void WriteLogError(const QString &text);
void ShowInfo(const QString &message);
bool ShowError(const QString &message); // always false
// The error box with "Ayrıntılar" (the log lines before it); what guarded() shows for a failure
// that is not a user's mistake. Always false.
bool ShowUnexpectedError(const QString &message);
bool AskYesNo(const QString &message, DefaultButton enter = DefaultButton::Yes);
Answer AskYesNoCancel(const QString &message);
void ShowStatus(const QString &text);
