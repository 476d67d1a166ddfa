#pragma once

#include "data/Messages.h"
#include "data/Waiting.h"

#include <QStringList>
#include <deque>

// Records what the core tells the user and answers questions from a script, so that no
// test ever waits for a box. Installs itself for its lifetime.
class MessageRecorder : public IMessageService
{
public:
    MessageRecorder() { m_previous = setMessageService(this); }
    ~MessageRecorder() override { setMessageService(m_previous); }

    void showInfo(const QString &message) override { infos << message; }
    void showError(const QString &message) override { errors << message; }
    bool askYesNo(const QString &message) override
    {
        questions << message;
        if (answers.empty())
            return false; // an unscripted question is answered No and stays visible in `questions`
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // Asked like askYesNo, and listed in `defaultNo` too.
    bool askYesNoDefaultNo(const QString &message) override
    {
        defaultNo << message;
        return askYesNo(message);
    }
    Answer askYesNoCancel(const QString &message) override
    {
        questions << message;
        if (choices.empty())
            return Answer::Cancel; // an unscripted question changes nothing and stays visible
        const Answer a = choices.front();
        choices.pop_front();
        return a;
    }
    void showStatus(const QString &text) override { statuses << text; }
    void logLine(const QString &line) override { log << line; }
    // Waits plainly; with cancelWaitsAfterMs set, a wait that lasts that long is cancelled as the
    // user's "İptal" would (only waits of that caption, when cancelWaitsCaptioned is set).
    void waitFor(WaitJob &job) override
    {
        waits << job.caption();
        const bool cancels = cancelWaitsAfterMs >= 0 &&
                             (cancelWaitsCaptioned.isEmpty() || job.caption() == cancelWaitsCaptioned);
        if (cancels && !job.waitDone(cancelWaitsAfterMs)) {
            job.cancel();
            ++cancelledWaits;
        }
        job.waitDone();
    }
    // Long work goes on until the step numbered cancelWorkAtStep (when set) is reported.
    bool workProgress(const WorkProgress &p) override
    {
        workSteps << p.done;
        return cancelWorkAtStep < 0 || p.done < cancelWorkAtStep;
    }

    void clear()
    {
        infos.clear();
        errors.clear();
        questions.clear();
        defaultNo.clear();
        statuses.clear();
        log.clear();
        answers.clear();
        choices.clear();
        waits.clear();
        workSteps.clear();
        cancelledWaits = 0;
    }

    QStringList infos, errors, questions, statuses, log;
    QStringList defaultNo; // the questions asked with "Hayır" as the button Enter presses
    std::deque<bool> answers;
    std::deque<Answer> choices; // scripted answers of askYesNoCancel
    QStringList waits;          // captions of the waits, in order
    QList<int> workSteps;       // progress reported by long work
    int cancelledWaits = 0;
    int cancelWaitsAfterMs = -1;
    QString cancelWaitsCaptioned;
    int cancelWorkAtStep = -1;

private:
    IMessageService *m_previous = nullptr;
};
