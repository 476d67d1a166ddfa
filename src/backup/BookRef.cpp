/*
 * Builds and classifies book references. A Firebird path counts as a server book when a host
 * prefix ends in a colon; phone books come from "phone:HOST:PORT" text. key, display, serverHost
 * and enginePath all derive from that classification.
 */
#include "backup/BookRef.h"

#include "data/DMdb.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QRegularExpression &serverPattern()
{
    // The host needs at least two characters, so "C:\…" stays a file. For "srv/3050:/d/a.fdb",
    // captured(1) is "srv/3050", and the matched length includes the colon, so enginePath gives
    // "/d/a.fdb".
    static const QRegularExpression server(u"^([A-Za-z0-9._\\-]{2,}(/[0-9]+)?):"_s);
    return server;
}

} // namespace

bool isServerDatabase(const QString &path)
{
    return serverPattern().match(path).hasMatch();
}

BookRef BookRef::firebird(const QString &database)
{
    BookRef b;
    b.backend = Backend::Firebird;
    b.database = database;
    return b;
}

BookRef BookRef::phone(const QString &host, const QString &port)
{
    BookRef b;
    b.backend = Backend::Phone;
    b.host = host;
    b.port = port;
    return b;
}

BookRef BookRef::current()
{
    if (DM().DbType == Backend::Phone)
        return phone(DM().gServerIP, DM().gServerPort);
    return firebird(DMdb().databaseName());
}

BookRef BookRef::parse(const QString &text)
{
    // The port takes one to five digits, and the host any text without a colon.
    static const QRegularExpression phonePattern(u"^phone:([^:]+):([0-9]{1,5})$"_s);
    if (const auto m = phonePattern.match(text); m.hasMatch())
        return phone(m.captured(1), m.captured(2));
    if (isServerDatabase(text))
        return firebird(text);
    // A relative file is made absolute against the current directory.
    return firebird(QFileInfo(text).absoluteFilePath());
}

bool BookRef::isServer() const
{
    return !isPhone() && isServerDatabase(database);
}

QString BookRef::serverHost() const
{
    if (!isServer())
        return {};
    return serverPattern().match(database).captured(1);
}

QString BookRef::enginePath() const
{
    if (!isServer())
        return database;
    return database.mid(serverPattern().match(database).capturedLength());
}

QString BookRef::key() const
{
    if (isPhone())
        return u"telefon:"_s + host + u':' + port;
    if (isServer())
        return u"sunucu:"_s + database;
    // The path is made absolute again so that two spellings of one local file give one key; a
    // server key keeps the text exactly as given.
    return u"yerel:"_s + QFileInfo(database).absoluteFilePath();
}

QString BookRef::display() const
{
    if (isPhone())
        return u"telefon %1:%2"_s.arg(host, port);
    if (isServer())
        return u"sunucu %1: %2"_s.arg(serverHost(), enginePath());
    return QDir::toNativeSeparators(database);
}
