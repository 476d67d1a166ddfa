// Commands of veza-admin that live in their own files. Each returns the process exit code.
#pragma once

#include <QStringList>

int adminCheck(const QStringList &args);
int adminDemoData(const QStringList &args);
int adminFindOperations(const QStringList &args);

// Points the program at the book: "phone:host:port" is the phone (or its emulator), "host:path"
// and "host/port:path" a Firebird server, anything else a file on this computer. Says why not
// and returns false when there is no such book file.
bool selectBook(const QString &where);
