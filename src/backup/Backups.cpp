/*
 * Coordinates taking, checking, listing, rotating and restoring backup files. take() picks the
 * target file and hands the work to the Firebird or phone backup. It then hashes the result, adds
 * it to this desk's record, verifies it if asked, records it in the book, and removes older
 * backups of the same book and origin beyond the keep count. A failure to write either record does
 * not undo a backup; the messages are collected in recordErrors. The restore helpers only compute
 * paths and swap files on disk, moving the live book aside before the restored one is put in its
 * place.
 */
#include "backup/Backups.h"

#include "backup/BackupFile.h"
#include "backup/BookBackupRecord.h"
#include "backup/Sha256.h"
#include "data/DbError.h"
#include "data/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Backups {

namespace {

const QString kManifestEntry = u"manifest.json"_s;

// Reads in 1 MiB pieces, so a large backup never has to fit in memory; the result is the hex
// digest.
QString fileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw BackupFileError(u"Yedek dosyası okunamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
    Sha256 sha;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 n = f.read(buffer.data(), buffer.size()); n > 0; n = f.read(buffer.data(), buffer.size()))
        sha.addData(QByteArrayView(buffer.constData(), n));
    return QString::fromLatin1(sha.hexResult());
}

// The desk's record refuses a damaged file: the backup is there all the same, and the user is
// told that the record does not know it.
template <class F> void intoDeskRecord(QStringList &errors, F &&f)
{
    try {
        f();
    } catch (const BackupRecordError &e) {
        errors << e.message();
    }
}

} // namespace

// A phone book has no record of its own, so only Firebird books get a row.
void recordInBook(const BookRef &book, Taken &t)
{
    if (book.isPhone())
        return;
    BookBackupRecord::Row row = BookBackupRecord::rowHere();
    row.taken = t.manifest.created;
    row.file = t.file;
    row.bytes = t.bytes;
    row.sha256 = t.sha256;
    row.origin = t.manifest.origin;
    // The check fields are set only when a check ran; otherwise the defaults from rowHere() stand.
    if (t.verifyRan) {
        row.verified = t.verification.ok;
        row.verifiedAt = QDateTime::currentDateTime();
        if (!t.verification.ok)
            row.verifyFailure =
                t.verification.failure.isEmpty() ? u"Doğrulanamadı."_s : t.verification.failure;
    }
    try {
        t.inBook = BookBackupRecord::add(book, row);
        // false means the book has no record table yet; this is only logged, because the desk
        // record already holds the backup.
        if (!t.inBook)
            WriteLog(
                u"%1: bu defterde yedek kaydı yok (şema adımı %2 uygulanmamış); yedek yalnız bu bilgisayarın "
                "kaydına yazıldı. Bütün bilgisayarların görmesi için defteri güncelleyin: veza-admin "
                "upgrade-db"_s.arg(book.display(), QString::number(BookBackupRecord::kSchemaVersion)));
    } catch (const DbError &e) {
        const QString text =
            u"Yedek defterin yedek kaydına yazılamadı (%1): %2"_s.arg(book.display(), e.message());
        WriteLogError(text);
        t.recordErrors << text;
    }
}

// Also skips names whose ".part" file exists. With "a.fbk" taken, the candidates go "a-2.fbk",
// "a-3.fbk" and so on; completeBaseName keeps everything before the last dot.
QString uniqueFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo::exists(candidate + u".part"_s); ++n)
        candidate = dir.filePath(u"%1-%2%3"_s.arg(stem).arg(n).arg(ext));
    return candidate;
}

BackupManifest readManifest(const QString &file)
{
    BackupFileReader in(file);
    if (!in.contains(kManifestEntry))
        throw BackupFileError(
            u"Bu dosya bir VEZA yedeği değil (yedek bilgisi yok): %1"_s.arg(QDir::toNativeSeparators(file)));
    // The manifest is read whole, up to 1 MiB.
    return BackupManifest::fromJson(in.readEntry(kManifestEntry, 1024 * 1024));
}

Taken take(const BookRef &book, const QString &target, const TakeOptions &options,
           const BackupProgress &progress, const std::atomic<bool> *cancel)
{
    QString file = target;
    QString folder;
    std::optional<QString> owner;
    // Held until the backup has the book open itself: the engine opens its file once.
    std::unique_ptr<FirebirdBackup::OpenBook> open;
    const QFileInfo targetInfo(target);
    // An existing folder or a path ending in "/" counts as a folder; the file name is then built
    // from the book's owner and the current time.
    if (targetInfo.isDir() || target.endsWith(u'/')) {
        folder = QDir::cleanPath(targetInfo.absoluteFilePath());
        if (!QDir().mkpath(folder))
            throw BackupFileError(
                u"Yedek klasörü oluşturulamadı: %1"_s.arg(QDir::toNativeSeparators(folder)));
        if (!book.isPhone())
            open = std::make_unique<FirebirdBackup::OpenBook>(book);
        // The owner comes from the open Firebird book or from the phone book.
        owner = open ? open->owner() : PhoneBackup::ownerOf(book);
        file = uniqueFile(folder, FirebirdBackup::fileNameFor(*owner, QDateTime::currentDateTime()));
    } else {
        file = targetInfo.absoluteFilePath();
        folder = targetInfo.absolutePath();
        if (!QDir().mkpath(folder))
            throw BackupFileError(
                u"Yedek klasörü oluşturulamadı: %1"_s.arg(QDir::toNativeSeparators(folder)));
    }

    const bool verify = options.verify;
    // The backup's own progress fills the bar up to its share; verification the rest.
    const int share = verify ? 55 : 100;
    const BackupProgress taking = [&](int percent, const QString &stage) {
        if (progress)
            progress(percent * share / 100, stage);
    };
    Taken t;
    t.file = file;
    PhoneBackup::Taken phone;
    // The phone result is kept because its consistency check is needed below.
    if (book.isPhone())
        phone = PhoneBackup::backup(book, file, options.origin, taking, cancel);
    t.manifest = book.isPhone() ? phone.manifest
                                : FirebirdBackup::backup(book, file, options.origin, taking, cancel, owner);
    // Released once the backup holds the book itself, before hashing.
    open.reset();
    t.bytes = QFileInfo(file).size();
    t.sha256 = fileSha256(file);

    BackupRecord::Entry entry;
    entry.file = file;
    entry.bookKey = book.key();
    entry.book = book.display();
    entry.owner = t.manifest.owner;
    entry.taken = t.manifest.created;
    entry.bytes = t.bytes;
    entry.automatic = options.origin == BackupManifest::Origin::Automatic;
    // Recorded before verification, so markVerified finds the entry.
    intoDeskRecord(t.recordErrors, [&] { BackupRecord::add(entry); });

    // The phone backup's own reads already showed the data inconsistent, so it is marked failed
    // without running a restore check.
    if (book.isPhone() && !phone.check.consistent) {
        // Read three times and never consistent: the file is kept, but it is no good backup.
        t.verifyRan = true;
        t.verification.manifest = t.manifest;
        t.verification.ok = false;
        t.verification.failure = phone.failure();
        intoDeskRecord(t.recordErrors,
                       [&] { BackupRecord::markVerified(file, false, t.verification.failure); });
    } else if (verify) {
        const BackupProgress checking = [&](int percent, const QString &stage) {
            if (progress)
                progress(share + percent * (100 - share) / 100, stage);
        };
        t.verifyRan = true;
        try {
            t.verification = Backups::verify(file, checking, cancel);
        } catch (const DbError &e) {
            // The backup is there, but nobody knows it is good: told and recorded as unchecked.
            t.verification.ok = false;
            t.verification.failure = e.message();
            intoDeskRecord(t.recordErrors, [&] {
                BackupRecord::markVerified(QFileInfo(file).absoluteFilePath(), false, e.message());
            });
        }
        // Record errors raised inside verify are passed on with the backup's own.
        t.recordErrors << t.verification.recordErrors;
    }
    recordInBook(book, t);
    t.recordErrors.removeDuplicates(); // a damaged record refuses the entry and its check alike
    // A backup that failed its check takes no good one's place.
    if (options.keep > 0 && (!t.verifyRan || t.verification.ok))
        t.removed = rotate(folder, book.key(), options.origin, options.keep);
    return t;
}

// The manifest is read first, so a file that is no backup fails before any restore starts. The
// desk record is marked by path; the book's record is marked by file hash, and only when a
// Firebird book is given.
RestoreCheck verify(const QString &file, const BackupProgress &progress, const std::atomic<bool> *cancel,
                    const std::optional<BookRef> &book)
{
    const BackupManifest m = readManifest(file);
    RestoreCheck r = m.kind == BackupManifest::Kind::Phone ? PhoneBackup::verify(file)
                                                           : FirebirdBackup::verify(file, progress, cancel);
    intoDeskRecord(r.recordErrors,
                   [&] { BackupRecord::markVerified(QFileInfo(file).absoluteFilePath(), r.ok, r.failure); });
    if (book && !book->isPhone()) {
        try {
            BookBackupRecord::markVerified(*book, fileSha256(file), r.ok, r.failure);
        } catch (const DbError &e) {
            r.recordErrors << u"Doğrulamanın sonucu defterin yedek kaydına yazılamadı (%1): %2"_s.arg(
                book->display(), e.message());
        }
    }
    return r;
}

std::vector<FileInfo> filesIn(const QString &folder)
{
    std::vector<FileInfo> files;
    const QDir dir(folder);
    // Only names matching VEZA-*.fbk are listed.
    for (const QFileInfo &fi : dir.entryInfoList({u"VEZA-*.fbk"_s}, QDir::Files, QDir::Name)) {
        FileInfo f;
        f.file = fi.absoluteFilePath();
        f.bytes = fi.size();
        try {
            f.manifest = readManifest(f.file);
            f.readable = true;
        } catch (const BackupFileError &) {
            // An unreadable file stays in the list with readable false, dated by its modification
            // time so that it sorts among the others.
            f.manifest.created = fi.lastModified();
        }
        files.push_back(f);
    }
    std::stable_sort(files.begin(), files.end(), [](const FileInfo &a, const FileInfo &b) {
        return a.manifest.created > b.manifest.created;
    });
    return files;
}

// Works on filesIn's newest-first list and counts only readable files of this book and this
// origin, so rotating automatic backups never removes manual ones. With keep 14 the fifteenth and
// older are deleted.
QStringList rotate(const QString &folder, const QString &bookKey, BackupManifest::Origin origin, int keep)
{
    QStringList removed;
    int kept = 0;
    for (const FileInfo &f : filesIn(folder)) {
        if (!f.readable || f.manifest.bookKey != bookKey || f.manifest.origin != origin)
            continue;
        if (++kept <= keep)
            continue;
        // Only a file actually removed is reported and dropped from the desk record.
        if (QFile::remove(f.file)) {
            removed << f.file;
            QStringList ignored; // an entry whose file is gone is not listed anyway
            intoDeskRecord(ignored, [&] { BackupRecord::forget(f.file); });
        }
    }
    return removed;
}

bool automaticDue(const BookRef &book, const QDateTime &now)
{
    // Only a local book whose database file exists is backed up automatically.
    if (!BackupSettings::automatic() || !book.isLocal() || book.database.isEmpty() ||
        !QFileInfo::exists(book.database))
        return false;
    try {
        for (const BackupRecord::Entry &e : BackupRecord::entriesOf(book.key()))
            if (e.automatic && e.taken.date() == now.date())
                return false;
    } catch (const BackupRecordError &) {
        // Nothing tells whether one was taken today: one backup too many rather than none.
    }
    return true;
}

QString localRestorePath(const QString &liveBook)
{
    const QFileInfo fi(liveBook);
    // "/d/veza.fdb" gives "/d/veza-geri-yukleme.fdb", beside the live book.
    return fi.absoluteDir().filePath(fi.completeBaseName() + u"-geri-yukleme."_s + fi.suffix());
}

QString replaceLocalBook(const QString &restored, const QString &liveBook)
{
    if (!QFileInfo::exists(restored))
        throw DbError(u"Geri yüklenen veritabanı bulunamadı: %1"_s.arg(QDir::toNativeSeparators(restored)));
    // The aside name gets -2, -3 and so on until it is unused, so earlier copies are never written
    // over.
    QString aside = liveBook + u"-before-restore"_s;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = liveBook + u"-before-restore-%1"_s.arg(n);
    const bool hadBook = QFileInfo::exists(liveBook);
    if (hadBook && !QFile::rename(liveBook, aside))
        throw DbError(u"Defter kenara alınamadı (%1 → %2); hiçbir şey değiştirilmedi."_s.arg(
            QDir::toNativeSeparators(liveBook), QDir::toNativeSeparators(aside)));
    if (!QFile::rename(restored, liveBook)) {
        // Puts the old book back when the restored one cannot take its place.
        if (hadBook)
            QFile::rename(aside, liveBook);
        throw DbError(u"Geri yüklenen veritabanı yerine konamadı: %1; defter olduğu gibi bırakıldı."_s.arg(
            QDir::toNativeSeparators(liveBook)));
    }
    // Empty when there was no live book to move aside.
    return hadBook ? aside : QString();
}

QString serverRestorePath(const BookRef &serverBook, const QDateTime &when)
{
    const QString path = serverBook.enginePath();
    // Engine paths may use either separator; a path with neither gives an empty result.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    if (slash < 0)
        return {};
    const QString folder = path.left(slash + 1);
    QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0 so a name that only begins with a dot keeps no extension.
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    if (dot > 0)
        name = name.left(dot);
    // For "C:\data\veza.fdb" the result is the server host, a colon and
    // "C:\data\veza-geri-yukleme-" followed by the yyyyMMdd-HHmmss stamp and ".fdb".
    return serverBook.serverHost() + u':' + folder + name + u"-geri-yukleme-"_s +
           when.toString(u"yyyyMMdd-HHmmss"_s) + ext;
}

} // namespace Backups
