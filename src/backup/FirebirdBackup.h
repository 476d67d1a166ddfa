#pragma once

#include "backup/BackupManifest.h"
#include "backup/BookRef.h"
#include "backup/FbService.h" // BackupCancelled

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class FbConnection;

// Progress of long work: a percentage (0–100) and what is being done, in Turkish. Called on the
// thread doing the work.
using BackupProgress = std::function<void(int percent, const QString &stage)>;

// What a restored copy was checked for: the engine's validation, the rules of veza-admin check
// and the manifest's counts and sums.
struct RestoreCheck
{
    BackupManifest manifest;
    QString database;     // where the copy is
    QStringList upgrades; // what upgradeDatabase() added to an older schema (empty: none)
    QString checkSummary; // BalanceCheck's summary
    bool ok = false;
    QString failure;          // the reason, when !ok
    QStringList recordErrors; // the outcome could not be noted in a record of backups
};

// Backup and restore of Firebird books through the engine's service manager (the embedded
// engine's for a local book, the server's for a server book), with the backup stream carried
// to and from this computer. Every call throws DbError or BackupFileError with a Turkish message
// and BackupCancelled when `cancel` was set; nothing half-made is left behind either way.
namespace FirebirdBackup {

// Writes the backup of `book` into `file` (which must not exist): the engine's stream,
// compressed, and the manifest. The figures of the manifest are read in a snapshot taken
// while the engine's own snapshot begins, and checked against a second one: when another
// desktop posted in that moment, the backup is taken again (a few times), and at last the
// figures are taken from a trial restore of the backup itself.
// `owner`, when the caller has read it already (to name the file), saves reading it again.
BackupManifest backup(const BookRef &book, const QString &file, BackupManifest::Origin origin,
                      const BackupProgress &progress = {}, const std::atomic<bool> *cancel = nullptr,
                      const std::optional<QString> &owner = std::nullopt);

// Restores the backup in `file` into `target`, a database that must not exist yet (a file here
// or a new name on a server), then upgrades an older schema and checks the result. A copy that
// fails a check is removed and the reason raised as DbError; on success the copy stays.
RestoreCheck restore(const QString &file, const BookRef &target, const BackupProgress &progress = {},
                     const std::atomic<bool> *cancel = nullptr);

// Restores `file` into a temporary database, checks it and removes it. Throws only when the
// check could not be done at all; a backup that fails a check gives ok = false.
RestoreCheck verify(const QString &file, const BackupProgress &progress = {},
                    const std::atomic<bool> *cancel = nullptr);

// Removes a database made by a restore: the file here, or through the server.
void dropDatabase(const BookRef &database);
// Whether the database is there (a file here; one the server can open). Throws DbError when a
// server cannot be asked (not reachable, wrong password).
bool databaseExists(const BookRef &database);

// The owner's name of a book and the name a backup of it gets:
// "VEZA-<name>-2026-12-13-1530.fbk" (the name in ASCII letters, digits and "-").
QString fileNameFor(const QString &owner, const QDateTime &when);
QString ownerOf(const BookRef &book);

// Keeps a book open on an attachment of its own while it lives: the engine then opens the
// book's file once for a backup's name and the backup, not once for each.
class OpenBook
{
public:
    explicit OpenBook(const BookRef &book); // throws DbError
    ~OpenBook();
    OpenBook(const OpenBook &) = delete;
    OpenBook &operator=(const OpenBook &) = delete;
    QString owner();

private:
    std::unique_ptr<FbConnection> m_db;
};

} // namespace FirebirdBackup
