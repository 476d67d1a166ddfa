#pragma once

#include "backup/BookRef.h"
#include "data/DbError.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// This desk's record could not be read (the file is damaged) or written; message() is Turkish.
class BackupRecordError : public DbError
{
public:
    explicit BackupRecordError(const QString &message) : DbError(message) {}
};

// The record of the backups this program has taken on this computer, kept beside veza.ini as
// "yedek-kaydi.json": one entry per backup file (newest last) and the failure of the last
// automatic backup, to be shown at the next start. Where the files went and how their checks
// ended, for the screen's list; a Firebird book also keeps its backups in the book itself
// (BookBackupRecord.h), which every desk sees. Safe to use from several threads and processes
// (each change is one locked read-modify-write, saved atomically). A file that cannot be read
// as a record raises BackupRecordError on every call and is never written over; a record that
// cannot be saved raises it too.
class BackupRecord
{
public:
    struct Entry
    {
        QString file; // absolute
        QString bookKey;
        QString book; // for messages
        QString owner;
        QDateTime taken;
        qint64 bytes = 0;
        bool automatic = false;
        // Set when the backup was restored into a temporary book and checked.
        QDateTime verifiedAt;
        bool verifyFailed = false;
        QString verifyMessage;

        bool verified() const { return verifiedAt.isValid() && !verifyFailed; }
    };

    struct Failure
    {
        QString bookKey;
        QString book;
        QDateTime when;
        QString message;
    };

    static QString path();

    static std::vector<Entry> entries();
    // This book's backups whose files still exist, newest first.
    static std::vector<Entry> entriesOf(const QString &bookKey);
    static void add(const Entry &entry);
    static void markVerified(const QString &file, bool ok, const QString &message);
    static void forget(const QString &file);

    static void noteAutomaticFailure(const Failure &failure);
    static void clearAutomaticFailure();
    // The failure noted last, once: it is cleared as it is taken.
    static std::optional<Failure> takeAutomaticFailure();
};

// The answer the main menu's to-do panel and "Sistem Bilgisi" show about backups.
struct BackupReminder
{
    // When the last good backup of the book was taken (not failed its check; from this desk's
    // record, also its file still there); nothing when there is none.
    std::optional<QDateTime> lastGood;
    QString file;
    QString desk; // the computer that took it, when the book's own record tells
    bool verified = false;
    // True when the book's own record answered (a Firebird book that has it).
    bool fromBook = false;
    // Why a record could not be read (told after the line), empty when nothing went wrong.
    QString problem;
    // No good backup, or the last one older than kOverdueDays.
    bool overdue = true;
    static constexpr int kOverdueDays = 7;

    // One Turkish line: "Son yedek: 12.12.2026 15:30 (3 gün önce)", "Bu defterin hiç yedeği yok",
    // "Son yedek 9 gün önce alındı; yeni bir yedek alın"; the problem, if any, after it.
    QString text() const;
};

// When the last good backup of `book` (by default the book the program has open) was taken,
// and whether a new one is overdue: from the book's own record when it has one (every desk's
// backups, and a nightly script's), otherwise (a phone book, a book not upgraded yet) from this
// desk's record. One short query on the program's own book; never throws.
BackupReminder backupReminder(const BookRef &book = BookRef::current(),
                              const QDateTime &now = QDateTime::currentDateTime());

// When the last good backup of `book` was taken; nothing when there is none. The date the
// main menu and "Sistem Bilgisi" show; backupReminder() when the reminder's text is wanted too.
std::optional<QDateTime> lastGoodBackup(const BookRef &book = BookRef::current());
