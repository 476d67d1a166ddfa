#pragma once

#include "data/Messages.h"

// The message service of command-line programs: errors to stderr, information to stdout,
// every question answered No (nobody is there to answer it).
class ConsoleMessages : public IMessageService
{
public:
    ConsoleMessages();
    ~ConsoleMessages() override; // restores the previous service

    void showInfo(const QString &message) override;
    void showError(const QString &message) override;
    bool askYesNo(const QString &message) override;
    Answer askYesNoCancel(const QString &message) override;
    void showStatus(const QString &) override {}
    void logLine(const QString &) override {}

private:
    IMessageService *m_previous = nullptr;
};
