#pragma once

#include "data/DM.h"

#include <QString>

// Which book a backup is of, or a restore goes into: a Firebird database (a file on this
// computer, or "host[/port]:path" on a server) or a phone (its address and SQL port).
struct BookRef
{
    Backend backend = Backend::Firebird;
    QString database; // Firebird: as DMdb names it
    QString host;     // the phone's address
    QString port;     // the phone's SQL port

    static BookRef firebird(const QString &database);
    static BookRef phone(const QString &host, const QString &port);
    // The book the program has open (DM() and DMdb()).
    static BookRef current();
    // "phone:HOST:PORT", "HOST[/PORT]:PATH" or a file, as veza-admin takes them. A file is
    // made absolute.
    static BookRef parse(const QString &text);

    bool isPhone() const { return backend == Backend::Phone; }
    bool isServer() const; // a Firebird book on a server
    bool isLocal() const { return !isPhone() && !isServer(); }
    // For a server book: "host" or "host/port"; empty for a local file.
    QString serverHost() const;
    // The database's path as its engine sees it: the part after "host:" on a server.
    QString enginePath() const;
    // The same book always gives the same key ("yerel:/…", "sunucu:host/port:/…", "telefon:host:port").
    QString key() const;
    // For messages: the file, "sunucu host/port: path" or "telefon host:port".
    QString display() const;
};

// "host:path" or "host/port:path" (a host of two characters at least, so "C:\…" stays a file).
bool isServerDatabase(const QString &path);
