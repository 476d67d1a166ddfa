#include "data/ConsoleMessages.h"

#include <cstdio>

namespace {

void writeLine(std::FILE *to, const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(to, "%s\n", t.toUtf8().constData());
    std::fflush(to);
}

} // namespace

ConsoleMessages::ConsoleMessages()
{
    m_previous = setMessageService(this);
}

ConsoleMessages::~ConsoleMessages()
{
    setMessageService(m_previous);
}

void ConsoleMessages::showInfo(const QString &message)
{
    writeLine(stdout, message);
}

void ConsoleMessages::showError(const QString &message)
{
    writeLine(stderr, QStringLiteral("Hata: ") + message);
}

bool ConsoleMessages::askYesNo(const QString &message)
{
    writeLine(stderr, message + QStringLiteral(" (Hayır)"));
    return false;
}
