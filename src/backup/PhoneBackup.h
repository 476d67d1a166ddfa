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

BackupManifest backup(const BookRef &phone, const QString &file, BackupManifest::Origin origin,
                      const BackupProgress &progress = {}, const std::atomic<bool> *cancel = nullptr);

struct Restored
{
    BackupManifest manifest;
    qint64 written = 0; // rows sent
    qint64 kept = 0;    // rows that were there already, as in the backup
    BookCheckResult check;
};

// Throws DbError with the reason when the phone book is not empty, or the write breaks off.
Restored restore(const QString &file, const BookRef &phone, const BackupProgress &progress = {},
                 const std::atomic<bool> *cancel = nullptr);

// Reads a phone backup file whole and checks its tables against its manifest (rows and sums).
RestoreCheck verify(const QString &file);

// The owner's name in the phone's book.
QString ownerOf(const BookRef &phone);

// The seed rows of a new phone book, by table: their _id values.
bool isSeedRow(const QString &table, qint64 id);

} // namespace PhoneBackup
