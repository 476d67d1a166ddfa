// Commands of veza-admin that live in their own files. Each returns the process exit code.
#pragma once

#include <QStringList>

int adminCheck(const QStringList &args);
int adminDemoData(const QStringList &args);
int adminRates(const QStringList &args);

// Points the program at a book given as a file, "host[/port]:path" on a server or
// "phone:host:port"; false (the user told why) when a file does not exist or the form is wrong.
bool adminSelectBook(const QString &where);
