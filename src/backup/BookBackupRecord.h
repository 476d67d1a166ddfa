#pragma once

#include "backup/BackupManifest.h"
#include "backup/BookRef.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class FbConnection;
class FbTransaction;

// The backups of a Firebird book kept in the book itself (table YEDEKKAYIT, made by the schema
// step "Yedek kaydı"), so that every desk sees when the book was last backed up, whoever took
// the backup: another desk, or a server's nightly veza-admin. A phone book, and a book not
// upgraded yet, have no such table: their backups stay in this desk's record (BackupRecord).
namespace BookBackupRecord {

// The schema step that makes the table.
constexpr int kSchemaVersion = 4;

struct Row
{
    qint64 id = 0; // given by the book
    QDateTime taken;
    QString desk; // the computer that took it
    QString user; // who was logged in there
    QString file; // where the file went, as that computer names it
    qint64 bytes = 0;
    QString sha256; // of the whole backup file, hex
    BackupManifest::Origin origin = BackupManifest::Origin::Manual;
    bool verified = false; // restored into a temporary book and checked good
    QDateTime verifiedAt;
    QString verifyFailure; // why the check failed; empty when it passed or did not run

    // Counted as a backup to come back to: not known to be bad.
    bool good() const { return verifyFailure.isEmpty(); }
};

// A row for a backup taken on this computer now: its name, its user.
Row rowHere();

// Whether the book has the table.
bool available(FbConnection &db, FbTransaction &tr);

// Adds the row of a backup; false when the book has no table (the backup is then only in this
// desk's record). Opens a connection of its own. Throws DbError.
bool add(const BookRef &book, const Row &row);
// Notes the outcome of a later check of the backup whose file has the checksum `sha256`; false
// when the book has no table or no such row. Throws DbError.
bool markVerified(const BookRef &book, const QString &sha256, bool ok, const QString &failure);

// The newest rows first, at most `limit`. Throws DbError.
std::vector<Row> newest(FbConnection &db, FbTransaction &tr, int limit);

// The newest good row of the book; the outer nothing when the book has no table (or, for a file
// here, no file). Reads through the program's connection when `book` is the book the program has
// open (on its thread), through one of its own otherwise. Throws DbError.
std::optional<std::optional<Row>> lastGood(const BookRef &book);

} // namespace BookBackupRecord
