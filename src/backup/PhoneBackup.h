#pragma once

#include "backup/BackupManifest.h"
#include "backup/BookCheck.h"
#include "backup/BookRef.h"
#include "backup/FirebirdBackup.h"

#include <QString>
#include <atomic>

// Backup and restore of a phone's book through the phone link: every table read whole
// ("q;SELECT * FROM t") into the backup file on this computer, one entry per table; written
// back only into an empty phone book (nothing but the rows a new phone book starts with),
// each row with its own _id, since movements name their operation records by id. The phone has
// no transactions: a restore that breaks off is completed by running it again (rows already
// written, equal to the backup's, are kept).
namespace PhoneBackup {

// The phone has no snapshot: its tables are read one after the other, and another desk posting
// meanwhile leaves a movement without its record in what was read. What was read is checked by
// the rules of veza-admin check; when it fails them it is read again, up to three times.
struct Taken
{
    BackupManifest manifest;
    int attempts = 1;
    BookCheckResult check; // of the rows the file holds
    // What the user is told when the last reading failed the check too (Turkish).
    QString failure() const;
};

// Writes the backup file; throws DbError when the phone cannot be read. A backup whose rows
// failed the check every time is written all the same (check.consistent false).
Taken backup(const BookRef &phone, const QString &file, BackupManifest::Origin origin,
             const BackupProgress &progress = {}, const std::atomic<bool> *cancel = nullptr);

struct Restored
{
    BackupManifest manifest;
    qint64 written = 0;    // rows sent
    qint64 kept = 0;       // rows that were there already, as in the backup
    BookCheckResult check; // of the phone's book once written
    // What the user is told when the check failed (Turkish).
    QString failure() const;
};

// Throws DbError with the reason when the phone book is not empty, or the write breaks off.
// Once written, the phone's book is checked by the rules of veza-admin check (check).
Restored restore(const QString &file, const BookRef &phone, const BackupProgress &progress = {},
                 const std::atomic<bool> *cancel = nullptr);

// Reads a phone backup file whole and checks its tables against its manifest (rows and sums)
// and by the rules of veza-admin check.
RestoreCheck verify(const QString &file);

// The owner's name in the phone's book.
QString ownerOf(const BookRef &phone);

// The seed rows of a new phone book, by table: their _id values.
bool isSeedRow(const QString &table, qint64 id);

} // namespace PhoneBackup
