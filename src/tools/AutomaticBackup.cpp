/*
 * Takes the automatic backup when the program closes and tells of a failed one at the next start.
 * onClosing goes on only for the local Firebird book this session opened, and only when a backup
 * is due. It runs Backups::take on a worker through BackupJob::runWithDialog and treats a backup
 * that could not be verified or recorded as an error. Success clears the stored failure. Any other
 * error except a user stop is logged and stored, and reportLastFailure takes it out and shows it
 * once.
 */
#include "tools/AutomaticBackup.h"

#include "backup/Backups.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "session/BookSession.h"
#include "shell/TfWorkspace.h"
#include "tools/BackupJob.h"

using namespace Qt::StringLiterals;

namespace AutomaticBackup {

void onClosing()
{
    // The book on this computer ("Bu Bilgisayara Bağlan"), when this session opened it.
    if (DM().DbType != Backend::Firebird || DMdb().databaseName() != BookSession::localBookPath())
        return;
    const BookRef book = BookRef::firebird(DMdb().databaseName());
    if (!Backups::automaticDue(book))
        return;
    Backups::TakeOptions options;
    options.origin = BackupManifest::Origin::Automatic;
    options.verify = BackupSettings::verifyAfterBackup();
    options.keep = BackupSettings::keep();
    const QString folder = BackupSettings::folder() + u'/';
    Backups::Taken taken;
    QString error;
    // The lambda captures book, folder, options and taken by reference and runs on the worker
    // while this thread waits inside runWithDialog, so taken is read only after the call returns.
    const bool ok = BackupJob::runWithDialog(
        TfWorkspace::instance(), u"Otomatik yedek alınıyor"_s,
        [&](const BackupProgress &progress, const std::atomic<bool> *cancel) {
            taken = Backups::take(book, folder, options, progress, cancel);
        },
        &error);
    // ok stays true for a backup that was taken but not verified or not recorded; the non-empty
    // error sends it past the success branch into the failure record.
    if (ok && taken.verifyRan && !taken.verification.ok)
        error = u"Yedek alındı ama doğrulanamadı: "_s + taken.verification.failure;
    else if (ok && !taken.recordErrors.isEmpty())
        error = u"Yedek alındı ama kaydedilemedi: "_s + taken.recordErrors.join(u"\r\n"_s);
    try {
        if (ok && error.isEmpty()) {
            BackupRecord::clearAutomaticFailure();
            WriteLog(u"Otomatik yedek alındı: "_s + taken.file);
            return;
        }
        // runWithDialog writes this exact text when the job was cancelled.
        if (error == u"Yedekleme durduruldu.")
            return; // the user stopped it: nothing to report
        WriteLogError(u"Otomatik yedek alınamadı: "_s + error);
        BackupRecord::noteAutomaticFailure({book.key(), book.display(), QDateTime::currentDateTime(), error});
    } catch (const BackupRecordError &) {
        // Logged where it failed; the next start finds the record unreadable and says so.
    }
}

void reportLastFailure()
{
    std::optional<BackupRecord::Failure> failure;
    try {
        // Taking the record also removes it, so the same failure is shown only once.
        failure = BackupRecord::takeAutomaticFailure();
    } catch (const BackupRecordError &e) {
        ShowError(e.message());
        return;
    }
    if (!failure)
        return;
    ShowError(
        u"Son otomatik yedek alınamadı (%1, %2):\r\n%3\r\n\r\nAyarlar → Yedekle Geri Yükle ekranından yeni "
        "bir yedek alın."_s.arg(failure->when.toString(u"dd.MM.yyyy HH:mm"_s), failure->book,
                                failure->message));
}

} // namespace AutomaticBackup
