// backup, restore, verify: the engine's backup of a book into one file on this computer, its
// restore into a new book, and the check of a backup file, for scripts (cron on a server).
// Exit codes: 0 done, 1 failed or refused (the reason on stderr), 2 wrong use.
#include "app/AdminCommands.h"
#include "backup/Backups.h"
#include "data/DbError.h"
#include "data/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One line per stage, not per percent: the output of a cron job stays short.
BackupProgress stages()
{
    // `last` lives in the lambda, so a line is printed only when the stage text changes and the
    // percent is ignored. For example (10,"Okunuyor"), (60,"Okunuyor"), (0,"Yazılıyor") prints two
    // lines.
    return [last = QString()](int, const QString &stage) mutable {
        if (stage != last) {
            last = stage;
            say(u"  "_s + stage);
        }
    };
}

QString megabytes(qint64 bytes)
{
    // Binary megabytes with two decimals: 1572864 bytes gives "1.50 MB".
    return u"%1 MB"_s.arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 2);
}

void sayManifest(const BackupManifest &m)
{
    QString summary = m.summary();
    // The summary may span several lines, and each line after the first gets the same two-space
    // indent as the first.
    summary.replace(u'\n', u"\n  "_s);
    say(u"  "_s + summary);
}

bool readCount(const QString &text, int *out)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // Only 1 to 999 passes; "0", "1000" and "abc" fail, and *out is left untouched then.
    if (!ok || n < 1 || n > 999)
        return false;
    *out = n;
    return true;
}

const QString kBackupUsage =
    u"Kullanım: veza-admin backup YOL [DOSYA|KLASÖR] [--keep N] [--no-verify]\n"
    "YOL: dosya, sunucu/port:yol ya da phone:makine:port. Hedef verilmezse veza.ini'deki yedek klasörü.\n"
    "Yedek alındıktan sonra doğrulanır (--verify de kabul edilir); --no-verify doğrulamayı atlar."_s;

// The backup is there, but a record of backups does not know it: told, and the command fails,
// so that a scheduled job does not pass it by.
bool sayRecordErrors(const QStringList &errors)
{
    // Every error is shown before the result is decided; the result is true only for an empty
    // list.
    for (const QString &e : errors)
        ShowError(e);
    return errors.isEmpty();
}

} // namespace

int adminBackup(const QStringList &args)
{
    QStringList plain;
    Backups::TakeOptions options;
    options.origin = BackupManifest::Origin::Command;
    // Verification is on unless asked off; of --verify and --no-verify, whichever comes last wins.
    options.verify = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--verify") {
            options.verify = true;
        } else if (a == u"--no-verify") {
            options.verify = false;
        } else if (a == u"--keep") {
            // --keep consumes the next argument (the ++i below), so "--keep 5" does not leave "5"
            // as a path.
            if (i + 1 >= args.size() || !readCount(args.at(i + 1), &options.keep)) {
                ShowError(u"--keep için 1 ile 999 arasında bir sayı verin.\n"_s + kBackupUsage);
                return 2;
            }
            ++i;
        } else if (a.startsWith(u"--")) {
            ShowError(u"Tanınmayan seçenek: %1\n"_s.arg(a) + kBackupUsage);
            return 2;
        } else {
            plain << a;
        }
    }
    // Positional arguments are the book and an optional target; zero or more than two is wrong
    // use.
    if (plain.isEmpty() || plain.size() > 2) {
        ShowError(kBackupUsage);
        return 2;
    }
    if (!phoneFormOk(plain.at(0)))
        return 1;
    const BookRef book = BookRef::parse(plain.at(0));
    // Only a local book is checked for existence here; server and phone books are left to
    // Backups::take.
    if (book.isLocal() && !QFileInfo(book.database).isFile()) {
        ShowError(u"Veritabanı dosyası bulunamadı: %1"_s.arg(book.database));
        return 1;
    }
    // Without a target the configured backup folder is used, with '/' appended.
    QString target = plain.size() > 1 ? plain.at(1) : BackupSettings::folder() + u'/';
    say(u"Yedek alınıyor: %1"_s.arg(book.display()));
    try {
        // Only BackupCancelled is caught below; any other exception leaves this function.
        const Backups::Taken t = Backups::take(book, target, options, stages());
        say(u"Yedek dosyası: %1 (%2)"_s.arg(QDir::toNativeSeparators(t.file), megabytes(t.bytes)));
        sayManifest(t.manifest);
        for (const QString &f : t.removed)
            say(u"Eski yedek silindi: %1"_s.arg(QDir::toNativeSeparators(f)));
        // On a failed verification the record errors are still reported, but the exit code is 1
        // either way.
        if (t.verifyRan) {
            if (!t.verification.ok) {
                ShowError(u"Yedek doğrulanamadı:\n"_s + t.verification.failure);
                sayRecordErrors(t.recordErrors);
                return 1;
            }
            say(u"Yedek doğrulandı: geri yüklenip denetlendi."_s);
        }
        // The upgrade-db advice appears only for a non-phone book whose backup is not in the
        // book's record and whose record writes gave no error.
        if (t.inBook)
            say(u"Yedek defterin yedek kaydına yazıldı."_s);
        else if (!book.isPhone() && t.recordErrors.isEmpty())
            say(u"Bu defterde yedek kaydı yok; yedek yalnız bu bilgisayarın kaydına yazıldı. Bütün "
                "bilgisayarların görmesi için: veza-admin upgrade-db %1"_s.arg(plain.at(0)));
        // A backup that was written and verified still makes the command fail when a record could
        // not be written.
        if (!sayRecordErrors(t.recordErrors))
            return 1;
    } catch (const BackupCancelled &) {
        ShowError(u"Yedekleme durduruldu."_s);
        return 1;
    }
    return 0;
}

int adminRestore(const QStringList &args)
{
    const QString usage = u"Kullanım: veza-admin restore DOSYA YOL\n"
                          "YOL: yeni bir dosya, sunucuda yeni bir ad (sunucu/port:yol) ya da boş bir telefon "
                          "defteri (phone:makine:port). Var olan bir veritabanının üzerine yazılmaz."_s;
    // Exactly a backup file and a target, and neither may look like an option.
    if (args.size() != 2 || args.at(0).startsWith(u"--") || args.at(1).startsWith(u"--")) {
        ShowError(usage);
        return 2;
    }
    if (!phoneFormOk(args.at(1)))
        return 1;
    const QString file = QFileInfo(args.at(0)).absoluteFilePath();
    const BookRef target = BookRef::parse(args.at(1));
    // The manifest is read and shown before anything is written to the target.
    const BackupManifest m = Backups::readManifest(file);
    say(u"Geri yükleniyor: %1 → %2"_s.arg(QDir::toNativeSeparators(file), target.display()));
    sayManifest(m);
    // A phone target takes its own path: it reports written and already-present records, and its
    // exit code follows the consistency check; the existing-file refusal below does not apply.
    if (target.isPhone()) {
        const PhoneBackup::Restored r = PhoneBackup::restore(file, target, stages());
        say(u"Telefona yazılan kayıt: %1, zaten yerinde olan: %2"_s.arg(r.written).arg(r.kept));
        if (!r.check.consistent) {
            ShowError(r.failure());
            return 1;
        }
        say(r.check.summary);
        return 0;
    }
    // Only an existing local file is refused; server targets are not checked here.
    if (target.isLocal() && QFileInfo::exists(target.database)) {
        ShowError(
            u"Hedef dosya zaten var, üzerine yazılmaz: %1\nBaşka bir ad verin; programın kullandığı defteri "
            "değiştirmek için programdaki \"Yedekle Geri Yükle\" ekranını kullanın."_s.arg(target.database));
        return 1;
    }
    const RestoreCheck r = FirebirdBackup::restore(file, target, stages());
    if (!r.upgrades.isEmpty())
        say(u"Yedek eski bir sürümün defteri; veritabanı güncellendi (eklenen: %1)."_s.arg(
            r.upgrades.join(u", "_s)));
    say(r.checkSummary);
    say(u"Geri yüklendi ve denetlendi: %1"_s.arg(target.display()));
    // For a server target the line to put in veza.ini is printed with the engine's path form.
    if (target.isServer())
        say(u"Programın bu defteri açması için veza.ini'de [Database] RemotePath=%1 yazın."_s.arg(
            target.enginePath()));
    return 0;
}

int adminVerify(const QStringList &args)
{
    if (args.size() != 1 || args.first().startsWith(u"--")) {
        ShowError(u"Kullanım: veza-admin verify DOSYA"_s);
        return 2;
    }
    const QString file = QFileInfo(args.first()).absoluteFilePath();
    const BackupManifest m = Backups::readManifest(file);
    say(u"Doğrulanıyor: %1"_s.arg(QDir::toNativeSeparators(file)));
    sayManifest(m);
    // The check restores the backup to test it, reporting stages through the same per-stage
    // printer.
    const RestoreCheck r = Backups::verify(file, stages());
    if (!r.ok) {
        ShowError(u"Yedek doğrulanamadı:\n"_s + r.failure);
        sayRecordErrors(r.recordErrors);
        return 1;
    }
    say(r.checkSummary);
    say(u"Yedek sağlam: geri yüklenebilir, denetimden geçti."_s);
    // A sound backup still gives exit 1 when its record errors are not empty.
    return sayRecordErrors(r.recordErrors) ? 0 : 1;
}

std::optional<Backups::Taken> backupBeforeUpgrade(const QString &path, bool verify)
{
    Backups::TakeOptions options;
    options.origin = BackupManifest::Origin::Command;
    options.verify = verify;
    try {
        // The backup goes to the configured folder without a progress printer, only the final
        // lines.
        Backups::Taken t = Backups::take(BookRef::parse(path), BackupSettings::folder() + u'/', options);
        say(u"Güncellemeden önce yedek alındı: %1"_s.arg(QDir::toNativeSeparators(t.file)));
        // A failed verification returns nothing even though the file was written, so the upgrade
        // does not go ahead.
        if (t.verifyRan && !t.verification.ok) {
            ShowError(u"Güncellemeden önce alınan yedek doğrulanamadı; veritabanı güncellenmedi:\n"_s +
                      t.verification.failure);
            return std::nullopt;
        }
        if (t.verifyRan)
            say(u"Yedek doğrulandı: geri yüklenip denetlendi."_s);
        if (!sayRecordErrors(t.recordErrors))
            return std::nullopt;
        return t;
    } catch (const DbError &e) {
        ShowError(u"Yedek alınamadığı için veritabanı güncellenmedi:\n"_s + e.message());
    } catch (const BackupCancelled &) {
    }
    return std::nullopt;
}

bool recordBackupAfterUpgrade(const QString &path, Backups::Taken &taken)
{
    // Already in the book's record: nothing to write and nothing to report.
    if (taken.inBook)
        return true;
    // `taken` is passed by reference; its inBook and recordErrors are read afterwards to decide
    // the message and the result.
    Backups::recordInBook(BookRef::parse(path), taken);
    if (taken.inBook)
        say(u"Güncellemeden önce alınan yedek defterin yedek kaydına yazıldı."_s);
    return sayRecordErrors(taken.recordErrors);
}
