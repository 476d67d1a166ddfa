// Commands of veza-admin that live in their own files. Each returns the process exit code.
#pragma once

#include "backup/Backups.h"

#include <QDate>
#include <QStringList>
#include <optional>

// One line on standard output, flushed at once: a script or a cron log sees the stages as they
// happen.
void say(const QString &text);
// "host:path" or "host/port:path" names a database on a server; anything else is a file here.
bool isServerPath(const QString &path);
// A day as a script writes it: YYYY-MM-DD or DD.MM.YYYY; invalid otherwise.
QDate readDate(const QString &text);

// Points the program at the book a command names: "phone:HOST:PORT" is the phone (or its
// emulator), "host:path" and "host/port:path" a Firebird server, anything else a file on this
// computer (which must exist). False after telling why.
bool selectBook(const QString &where);
bool isPhoneBook(const QString &where);
// False, after telling the form, for "phone:…" without a host and a port: it would otherwise be
// read as a server named "phone".
bool phoneFormOk(const QString &where);
// False, after telling why, for any "phone:…": `refusal` for a well-formed address (which would
// otherwise be read as a server named "phone"), the address form for another.
bool notPhoneBook(const QString &where, const QString &refusal);

int adminCheck(const QStringList &args);
int adminDemoData(const QStringList &args);
int adminResetPassword(const QStringList &args);
int adminRates(const QStringList &args);
int adminBackup(const QStringList &args);
int adminRestore(const QStringList &args);
int adminVerify(const QStringList &args);
// upgrade-db's backup of the book first (checked unless `verify` is false); nothing (the user
// told why) when none could be taken, its check failed or it could not be recorded.
std::optional<Backups::Taken> backupBeforeUpgrade(const QString &path, bool verify);
// Once upgraded, the book has its own record of backups: the backup taken before goes in.
// False (the user told why) when it could not be written.
bool recordBackupAfterUpgrade(const QString &path, Backups::Taken &taken);
int adminFindOperations(const QStringList &args);
int adminReport(const QStringList &args);
