/*
 * Helpers for the admin commands: say prints one flushed UTF-8 line, isServerPath spots
 * host[/port]: paths, readDate accepts yyyy-MM-dd or dd.MM.yyyy.
 */
#include "AdminCommands.h"

#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

bool isServerPath(const QString &path)
{
    // At least two host characters, so a drive letter like C: stays a file path.
    static const QRegularExpression server(u"^[A-Za-z0-9._\\-]{2,}(/[0-9]+)?:"_s);
    return server.match(path).hasMatch();
}

QDate readDate(const QString &text)
{
    QDate d = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!d.isValid())
        d = QDate::fromString(text, u"dd.MM.yyyy"_s);
    return d;
}
