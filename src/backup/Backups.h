#pragma once

#include "backup/BackupManifest.h"
#include "backup/BackupRecord.h"
#include "backup/BackupSettings.h"
#include "backup/BookRef.h"
#include "backup/FirebirdBackup.h"
#include "backup/PhoneBackup.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// What the screen, veza-admin and the automatic backup do with backups, on any book: take one
// (and record it, verify it, rotate the folder), read and verify a file, restore one. The work
// runs on the calling thread; a screen calls these from a worker thread of its own.
namespace Backups {

struct Taken
{
    QString file;
    qint64 bytes = 0;
    QString sha256; // of the whole file, hex
    BackupManifest manifest;
    bool verifyRan = false;
    RestoreCheck verification; // when verifyRan; a phone book read inconsistently is told here too
    QStringList removed;       // older backups the rotation deleted
    bool inBook = false;       // recorded in the book's own record (a Firebird book that has one)
    // Why the backup could not be recorded (in the book, or in this desk's record): the backup
    // is there, but the reminders may not know it. Told to the user, not only logged.
    QStringList recordErrors;
};

struct TakeOptions
{
    BackupManifest::Origin origin = BackupManifest::Origin::Manual;
    bool verify = true;
    int keep = 0; // above 0: keep this many backups of the book and origin in the folder (not
                  // after a verification that failed)
};

// `target` is a folder (the file gets the name fileNameFor() gives, made unique) or a file.
// The backup is recorded in this desk's record and, on a Firebird book that has one, in the
// book's own (BookBackupRecord.h); a book not upgraded yet keeps it in this desk's record only,
// and the log says so.
Taken take(const BookRef &book, const QString &target, const TakeOptions &options,
           const BackupProgress &progress = {}, const std::atomic<bool> *cancel = nullptr);

// Any backup file: a Firebird one is restored into a temporary database and checked; a phone
// one is read whole and checked against its manifest and by the rules of veza-admin check. This
// desk's record notes the outcome, and so does `book`'s own record when given (the book the
// backup is of).
RestoreCheck verify(const QString &file, const BackupProgress &progress = {},
                    const std::atomic<bool> *cancel = nullptr,
                    const std::optional<BookRef> &book = std::nullopt);

// Writes the row of a backup taken into the book's own record (t.inBook), or notes in the log
// that the book has none yet; a failure goes to t.recordErrors.
void recordInBook(const BookRef &book, Taken &t);

// Reads a backup's manifest only; throws BackupFileError for a file that is none.
BackupManifest readManifest(const QString &file);

// Deletes the oldest backups of the book (by key) and origin in `folder`, keeping `keep`.
QStringList rotate(const QString &folder, const QString &bookKey, BackupManifest::Origin origin, int keep);

// Backup files in `folder`, newest first (by their manifest's date), with their manifests;
// files that cannot be read are listed with an invalid manifest date.
struct FileInfo
{
    QString file;
    qint64 bytes = 0;
    BackupManifest manifest;
    bool readable = false;
};
std::vector<FileInfo> filesIn(const QString &folder);

// Whether the automatic backup of the book is due: on, a local book, and none taken today.
bool automaticDue(const BookRef &book, const QDateTime &now = QDateTime::currentDateTime());

// Where a restore of the local book goes first: beside it, "…-geri-yukleme.GDB".
QString localRestorePath(const QString &liveBook);
// Puts a restored copy in place of the local book: the book moves aside to
// "<file>-before-restore" (or "-before-restore-2", … when taken), the copy takes its name.
// Nothing may have the book open. Returns where the previous book went. Throws DbError.
QString replaceLocalBook(const QString &restored, const QString &liveBook);
// A new name beside a server book for a restore ("…-geri-yukleme-20261213-1530.GDB"); empty
// when the book's path is an alias (the user must give one).
QString serverRestorePath(const BookRef &serverBook, const QDateTime &when = QDateTime::currentDateTime());

// A free file name in folder: name, else name with "-2", "-3", … before the extension.
QString uniqueFile(const QString &folder, const QString &name);

} // namespace Backups
