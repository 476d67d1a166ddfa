// Commands of veza-admin that live in their own files. Each returns the process exit code.
#pragma once

#include <QStringList>

int adminCheck(const QStringList &args);
int adminDemoData(const QStringList &args);
int adminBackup(const QStringList &args);
int adminRestore(const QStringList &args);
int adminVerify(const QStringList &args);
// upgrade-db's backup of the book first; false (the user told why) when none could be taken.
bool backupBeforeUpgrade(const QString &path);
