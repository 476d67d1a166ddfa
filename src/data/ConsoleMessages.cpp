/*
 * Sends the message service to the standard streams for the life of one object: construction
 * installs it and keeps the service it replaced, and destruction puts that one back. Nested
 * instances restore correctly only when destroyed in reverse order.
 */
#include "data/ConsoleMessages.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void writeLine(std::FILE *to, const QString &text)
{
    QString t = text;
    // Windows line ends become a single newline each.
    t.replace(u"\r\n"_s, u"\n"_s);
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
    writeLine(stderr, u"Hata: "_s + message);
}

bool ConsoleMessages::askYesNo(const QString &message)
{
    writeLine(stderr, message + u" (Hayır)"_s);
    return false;
}

Answer ConsoleMessages::askYesNoCancel(const QString &message)
{
    writeLine(stderr, message + u" (İptal)"_s);
    return Answer::Cancel;
}
