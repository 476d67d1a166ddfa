// Commands of veza-admin that live in their own files. Each returns the process exit code.
#pragma once

#include <QStringList>

int adminCheck(const QStringList &args);
int adminDemoData(const QStringList &args);
int adminResetPassword(const QStringList &args);

// Points the program at a book given on the command line: "phone:host:port" (the phone or its
// emulator), "host:path" or "host/port:path" (a Firebird server), or a file here. False, after
// saying why, when it cannot be used.
bool selectBook(const QString &where);
