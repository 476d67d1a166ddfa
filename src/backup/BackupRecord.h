#pragma once

#include "backup/BookRef.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The record of the backups this program has taken, kept beside veza.ini as
// "yedek-kaydi.json": one entry per backup file (newest last) and the failure of the last
// automatic backup, to be shown at the next start. Safe to use from several threads and
// processes (each change is one locked read-modify-write, saved atomically).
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
    // When the last good backup of the book was taken (its file still there and, when it was
    // verified, verified good); nothing when there is none.
    std::optional<QDateTime> lastGood;
    QString file;
    bool verified = false;
    // No good backup, or the last one older than kOverdueDays.
    bool overdue = true;
    static constexpr int kOverdueDays = 7;

    // One Turkish line: "Son yedek: 12.12.2026 15:30 (3 gün önce)", "Bu defterin hiç yedeği yok",
    // "Son yedek 9 gün önce alındı; yeni bir yedek alın".
    QString text() const;
};

// When the last good backup of `book` (by default the book the program has open) was taken,
// and whether a new one is overdue. Reads the record only (no database, no phone): cheap
// enough for every repaint of a panel.
BackupReminder backupReminder(const BookRef &book = BookRef::current(),
                              const QDateTime &now = QDateTime::currentDateTime());

// When the last good backup of `book` was taken; nothing when there is none. The date the
// main menu and "Sistem Bilgisi" show; backupReminder() when the reminder's text is wanted too.
std::optional<QDateTime> lastGoodBackup(const BookRef &book = BookRef::current());
