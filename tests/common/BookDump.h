#pragma once

#include <QString>
#include <QStringList>

// Every row of every table of a book as one text line ("table|id|value|value…", rows by id,
// "∅" for null), and for a Firebird book the generator IDG: two books hold the same data
// exactly when their dumps are equal. `database` is a Firebird path ("host/port:path" for a
// server); dumpPhone reads a phone (or the emulator) through the phone link.
QStringList dumpFirebird(const QString &database);
QStringList dumpPhone(const QString &host, quint16 port);
