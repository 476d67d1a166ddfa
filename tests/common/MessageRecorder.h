#pragma once

#include "data/Messages.h"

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

    void clear()
    {
        infos.clear();
        errors.clear();
        questions.clear();
        statuses.clear();
        log.clear();
        answers.clear();
        choices.clear();
    }

    QStringList infos, errors, questions, statuses, log;
    std::deque<bool> answers;
    std::deque<Answer> choices; // scripted answers of askYesNoCancel

private:
    IMessageService *m_previous = nullptr;
};
