/*
 * Runs the admin tool as a child process for its backup, restore, verify, upgrade-db and create-db
 * commands, then checks exit codes, messages and the files left behind. Each test calls
 * backupAdmin or onAnotherDesk, which set the child's environment and hand the arguments to
 * vezatest::runAdmin. The returned Run carries the exit code and both output streams, and describe
 * turns these into failure text. initTestCase fills one shared temporary book with demo data, and
 * backupIntoTheFolder stores its backup path in m_file. restoreIntoANewBook and
 * truncatedBackupFails read m_file, so they depend on QtTest running slots in declaration order.
 * newestBookRecord reads the book's own backup record through a direct Firebird connection.
 */
#include "BookDump.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "backup/Backups.h"
#include "backup/BookBackupRecord.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "posting/DemoData.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Run = vezatest::AdminRun;

// Sets LC_ALL in the child so messages and file-name handling do not depend on the machine's
// locale. Most tests use the default C.UTF-8; backupIntoAFileVerified also runs with plain C.
Run backupAdmin(const QStringList &args, const QString &locale = u"C.UTF-8"_s)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, locale);
    return vezatest::runAdmin(args, env);
}

// Builds QVERIFY2 failure text: the exit code, then stdout, then stderr, each on its own line.
QString describe(const Run &r)
{
    return u"exit %1\n%2\n%3"_s.arg(r.code).arg(r.out, r.err);
}

// veza-admin as run on another computer: a program folder (and veza.ini, record) of its own.
Run onAnotherDesk(const QString &home, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    // VEZA_HOME points the child at the given folder, so the desk record it reads or writes there
    // is separate from the one in the program folder this process uses.
    env.insert(u"VEZA_HOME"_s, home);
    return vezatest::runAdmin(args, env);
}

// The newest row of the book's own record of backups: "kaynak|dogrulandi|dosya".
QString newestBookRecord(const QString &database)
{
    FbConnection db;
    // Attaches with the configured user and password on a connection of its own, separate from
    // DMdb().
    db.attach(database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    // Asks only for the single newest row. An empty result gives an empty string, which none of
    // the expected values compared here equals.
    const std::vector<BookBackupRecord::Row> rows = BookBackupRecord::newest(db, tr, 1);
    tr.commit();
    if (rows.empty())
        return {};
    // Joins the origin name, 1 or 0 for verified, and the file path with '|'. For example, a
    // verified command backup to /tmp/a.fbk reads komut|1|/tmp/a.fbk.
    return BackupManifest::originName(rows.front().origin) + u'|' +
           (rows.front().verified ? u"1"_s : u"0"_s) + u'|' + rows.front().file;
}

} // namespace

// veza-admin backup, restore and verify, as a cron job uses them: the exit code says whether
// it worked (0), failed or was refused (1) or was called wrongly (2).
class TestBackupAdmin : public QObject
{
    Q_OBJECT

    MessageRecorder m_messages;
    // Created in initTestCase and reset in cleanupTestCase, so this book lasts through every test
    // but not beyond the run.
    std::unique_ptr<TempDb> m_db;
    // Stays empty if backupIntoTheFolder failed; every test that reads it checks this first.
    QString m_file; // a backup of m_db taken by the first test

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TempDb>();
        VEZA_VERIFY_TEMPDB(*m_db);
        DM().DbType = Backend::Firebird;
        DemoData demo({6, 30, 2});
        QVERIFY(demo.run());
        // Closes the in-process connection so the child admin process can open the same book.
        DMdb().close();
    }
    void cleanupTestCase() { m_db.reset(); }

    void backupIntoTheFolder()
    {
        // With no target given, the backup goes into the Yedek folder under programFolder(). The
        // test expects exactly one VEZA-*.fbk there, so it must run before other tests add files
        // to that folder.
        const Run r = backupAdmin({u"backup"_s, m_db->path()});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        const QStringList files =
            QDir(programFolder() + u"Yedek"_s).entryList({u"VEZA-*.fbk"_s}, QDir::Files);
        QCOMPARE(files.size(), 1);
        m_file = programFolder() + u"Yedek/"_s + files.first();
        // The full path printed by the tool must match the file found on disk, and the output must
        // mention the operation record.
        QVERIFY(r.out.contains(u"Yedek dosyası: "_s + m_file));
        QVERIFY(r.out.contains(u"işlem kaydı"_s));
        // The manifest stored in the backup marks it as taken by a command rather than from
        // elsewhere.
        QCOMPARE(Backups::readManifest(m_file).origin, BackupManifest::Origin::Command);
    }

    // A Turkish folder whatever the locale says, and the check right after.
    void backupIntoAFileVerified_data()
    {
        // One data row per locale: the same Turkish-lettered folder and file names must work under
        // both.
        QTest::addColumn<QString>("locale");
        QTest::newRow("C.UTF-8") << u"C.UTF-8"_s;
        QTest::newRow("C") << u"C"_s;
    }
    void backupIntoAFileVerified()
    {
        QFETCH(QString, locale);
        QTemporaryDir dir;
        // The Şirket Yedekleri folder does not exist yet, so backup must create it and also write
        // a file name with non-ASCII letters.
        const QString file = dir.filePath(u"Şirket Yedekleri/günlük.fbk"_s);
        const Run r = backupAdmin({u"backup"_s, m_db->path(), file, u"--verify"_s}, locale);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(r.out.contains(u"Yedek doğrulandı"_s));
        // The separate verify command, run under the same locale, must accept the file that backup
        // just wrote.
        const Run v = backupAdmin({u"verify"_s, file}, locale);
        QVERIFY2(v.code == 0, qPrintable(describe(v)));
    }

    // A backup is checked unless told not to: --verify, which the nightly schedule names, is
    // still taken.
    void verifiedByDefault_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("verified");
        // Three rows: no option and --verify both lead to a check, and only --no-verify skips it.
        QTest::newRow("no option") << QStringList() << true;
        QTest::newRow("--verify") << QStringList{u"--verify"_s} << true;
        QTest::newRow("--no-verify") << QStringList{u"--no-verify"_s} << false;
    }
    void verifiedByDefault()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, verified);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"yedek.fbk"_s);
        const Run r = backupAdmin(QStringList{u"backup"_s, m_db->path(), file} + options);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // The verified line must appear exactly when the row says so, which means it must be
        // absent with --no-verify.
        QCOMPARE(r.out.contains(u"Yedek doğrulandı: geri yüklenip denetlendi."_s), verified);
        // The book's record is written whether or not the backup was checked.
        QVERIFY2(r.out.contains(u"Yedek defterin yedek kaydına yazıldı."_s), qPrintable(describe(r)));
        // For example, the --no-verify row expects komut|0| followed by the target path.
        QCOMPARE(newestBookRecord(m_db->path()), u"komut|%1|%2"_s.arg(verified ? 1 : 0).arg(file));
    }

    // A failure to record a backup is told and fails the command: the backup is there, but the
    // reminders would not know it.
    void recordFailureIsTold_data()
    {
        QTest::addColumn<bool>("inBook");
        QTest::addColumn<QString>("message");
        QTest::newRow("the book's record") << true << u"Yedek defterin yedek kaydına yazılamadı"_s;
        QTest::newRow("a damaged record on the desk")
            << false << u"Bu bilgisayarın yedek kaydı okunamadı, dosya bozuk: "_s;
    }
    void recordFailureIsTold()
    {
        QFETCH(bool, inBook);
        QFETCH(QString, message);
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        QTemporaryDir home;
        // A JSON object cut off in the middle of a value, so the desk record cannot be parsed. The
        // test later checks that these bytes are left untouched.
        const QByteArray damaged = "{\"backups\": [{\"file\": ";
        if (inBook) {
            // The book refuses the row, as a book whose record table is out of reach would.
            FbConnection c;
            c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
            FbTransaction tr(c);
            // An exception plus a BEFORE INSERT trigger make every insert into yedekkayit fail.
            // The rest of the book stays readable, so the backup itself can still be taken.
            c.execute(tr, u"CREATE EXCEPTION E_YEDEKKAYIT 'kayıt kapalı'"_s);
            // commitRetaining makes the exception exist before the trigger that names it is
            // created, while keeping the same transaction open.
            tr.commitRetaining();
            c.execute(tr, u"CREATE TRIGGER T_YEDEKKAYIT FOR yedekkayit BEFORE INSERT AS BEGIN EXCEPTION "
                          "E_YEDEKKAYIT; END"_s);
            tr.commit();
        } else {
            QFile f(home.filePath(u"yedek-kaydi.json"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(damaged);
        }
        const QString file = home.filePath(u"yedek.fbk"_s);
        // Runs with home as the program folder, so the damaged yedek-kaydi.json written above is
        // the one the tool reads.
        const Run r = onAnotherDesk(home.path(), {u"backup"_s, db.path(), file});
        // The exit code is 1 even though the backup file is written, as the next lines check.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(describe(r)));
        QVERIFY(QFileInfo(file).isFile());
        // With the desk record damaged, the tool neither rewrites that file nor skips the book's
        // record: the backup path still appears as the third field of the newest book row.
        if (!inBook) {
            QFile f(home.filePath(u"yedek-kaydi.json"_s));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), damaged);
            QCOMPARE(newestBookRecord(db.path()).section(u'|', 2), file);
        }
    }

    void rotationKeepsN()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 3; ++i) {
            // The trailing slash makes the target a folder, so each run writes a VEZA-* file into
            // it. With --keep 2, three runs leave two files.
            const Run r = backupAdmin(
                {u"backup"_s, m_db->path(), dir.path() + u'/', u"--keep"_s, u"2"_s, u"--no-verify"_s});
            QVERIFY2(r.code == 0, qPrintable(describe(r)));
        }
        QCOMPARE(QDir(dir.path()).entryList({u"VEZA-*.fbk"_s}, QDir::Files).size(), 2);
    }

    // A backup that fails its check does not take the place of a good one: the rotation leaves
    // the folder as it was.
    void failedVerificationKeepsTheOlderBackups()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        QTemporaryDir dir;
        // With --keep 1, a successful second run would remove the first backup. The same arguments
        // are used for both runs.
        const QStringList args{u"backup"_s, db.path(), dir.path() + u'/', u"--keep"_s, u"1"_s, u"--verify"_s};
        Run r = backupAdmin(args);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        const QStringList good = QDir(dir.path()).entryList({u"VEZA-*.fbk"_s}, QDir::Files);
        QCOMPARE(good.size(), 1);

        // A balance without movements: the restored copy fails the check.
        DMdb().setDatabaseName(db.path());
        // Inserts a card with balance 5 and no movements, a mismatch that the check of the
        // restored copy reports.
        DMdb().execute(u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES (gen_id(idg, 1), 'C1', "
                       "'Ayşe', 5, 'TL')"_s);
        // Closed again so the child process can open the book.
        DMdb().close();
        r = backupAdmin(args);
        // Expects exit 1 with the verification failure, and no line saying an old backup was
        // deleted, so rotation did not run.
        QVERIFY2(r.code == 1 && r.err.contains(u"Yedek doğrulanamadı"_s), qPrintable(describe(r)));
        QVERIFY2(!r.out.contains(u"Eski yedek silindi"_s), qPrintable(describe(r)));
        // The one good backup from the first run is still on disk.
        QVERIFY(QFileInfo::exists(dir.filePath(good.first())));
    }

    void restoreIntoANewBook()
    {
        // Depends on backupIntoTheFolder having run first and set m_file.
        QVERIFY(!m_file.isEmpty());
        QTemporaryDir dir;
        const QString target = dir.filePath(u"geri.fdb"_s);
        const Run r = backupAdmin({u"restore"_s, m_file, target});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // Compares complete dumps of the restored book and its source.
        QCOMPARE(dumpFirebird(target), dumpFirebird(m_db->path()));
        // Never over a book that is there.
        const Run again = backupAdmin({u"restore"_s, m_file, m_db->path()});
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(u"üzerine yazılmaz"_s));
    }

    void badFilesFailWithOne_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Three kinds of file that are not backups: an empty one, plain text, and eleven bytes
        // that begin like a zip archive.
        QTest::newRow("zero-byte") << QByteArray();
        QTest::newRow("text") << QByteArray("bu bir yedek değil\n");
        QTest::newRow("zip header only") << QByteArray("PK\x03\x04 yarım", 11);
    }
    void badFilesFailWithOne()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString bad = dir.filePath(u"VEZA-bozuk.fbk"_s);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // verify must fail with exit 1 and an error mentioning yedek in any letter case. A restore
        // of the same file must also fail and must not leave a target file behind.
        const Run v = backupAdmin({u"verify"_s, bad});
        QCOMPARE(v.code, 1);
        QVERIFY2(v.err.contains(u"Hata: "_s) && v.err.contains(u"yedek"_s, Qt::CaseInsensitive),
                 qPrintable(v.err));
        const QString target = dir.filePath(u"hedef.fdb"_s);
        const Run r = backupAdmin({u"restore"_s, bad, target});
        QCOMPARE(r.code, 1);
        QVERIFY(!QFileInfo::exists(target));
    }

    void truncatedBackupFails()
    {
        QVERIFY(!m_file.isEmpty());
        QTemporaryDir dir;
        QFile in(m_file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const QString half = dir.filePath(u"yarim.fbk"_s);
        QFile out(half);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Keeps the first two thirds, rounded down by integer division; for example, a 901-byte
        // backup becomes 600 bytes.
        out.write(bytes.left(bytes.size() * 2 / 3));
        out.close();
        QCOMPARE(backupAdmin({u"verify"_s, half}).code, 1);
    }

    void wrongUseGivesTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row is a malformed call that must give exit 2 and the usage text. The files named
        // do not exist, yet the code is 2, not the 1 that missingBookFailsWithOne gets for a
        // missing book.
        QTest::newRow("backup alone") << QStringList{u"backup"_s};
        QTest::newRow("backup keep nothing") << QStringList{u"backup"_s, u"x.fdb"_s, u"--keep"_s, u"hiç"_s};
        QTest::newRow("backup unknown option") << QStringList{u"backup"_s, u"x.fdb"_s, u"--hizli"_s};
        QTest::newRow("restore one argument") << QStringList{u"restore"_s, u"x.fbk"_s};
        QTest::newRow("verify two") << QStringList{u"verify"_s, u"a.fbk"_s, u"b.fbk"_s};
        QTest::newRow("upgrade-db unknown option") << QStringList{u"upgrade-db"_s, u"x.fdb"_s, u"--hizli"_s};
    }
    void wrongUseGivesTwo()
    {
        QFETCH(QStringList, args);
        const Run r = backupAdmin(args);
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(u"Kullanım"_s));
    }

    // A phone address without its port is no server named "phone": nothing is attempted.
    void badPhoneAddressIsNamed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("backup") << QStringList{u"backup"_s, u"phone:127.0.0.1"_s};
        QTest::newRow("restore") << QStringList{u"restore"_s, u"x.fbk"_s, u"phone:127.0.0.1"_s};
        QTest::newRow("upgrade-db") << QStringList{u"upgrade-db"_s, u"phone:127.0.0.1"_s};
        QTest::newRow("create-db") << QStringList{u"create-db"_s, u"phone:127.0.0.1"_s};
    }
    void badPhoneAddressIsNamed()
    {
        QFETCH(QStringList, args);
        const Run r = backupAdmin(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(
                     u"Telefon adresi phone:MAKİNE:PORT biçiminde olmalı, örneğin phone:127.0.0.1:8080"_s),
                 qPrintable(describe(r)));
        // The message must not treat phone as a quoted server name.
        QVERIFY2(!r.err.contains(u"\"phone\""_s), qPrintable(describe(r)));
    }

    void missingBookFailsWithOne()
    {
        // A path that does not exist gives exit 1 with a not-found message, not the usage code 2.
        const Run r = backupAdmin({u"backup"_s, QDir::tempPath() + u"/yok-boyle-bir.fdb"_s});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(u"bulunamadı"_s));
    }

    void upgradeTakesABackupFirst_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("verified");
        QTest::newRow("checked") << QStringList() << true;
        QTest::newRow("--no-verify") << QStringList{u"--no-verify"_s} << false;
    }
    void upgradeTakesABackupFirst()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, verified);
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        DMdb().close();
        const QString folder = programFolder() + u"Yedek"_s;
        // Lists existing backups first, because earlier tests leave files in the shared Yedek
        // folder. The difference after the run must be exactly one new file.
        const QStringList before = QDir(folder).entryList({u"VEZA-*.fbk"_s}, QDir::Files);
        const Run r = backupAdmin(QStringList{u"upgrade-db"_s, db.path()} + options);
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        // upgrade-db reports the backup it took before the upgrade, together with the folder it
        // went into.
        QVERIFY(r.out.contains(u"Güncellemeden önce yedek alındı: "_s + folder));
        QCOMPARE(r.out.contains(u"Yedek doğrulandı"_s), verified);
        QStringList files = QDir(folder).entryList({u"VEZA-*.fbk"_s}, QDir::Files);
        for (const QString &f : before)
            files.removeOne(f);
        QCOMPARE(files.size(), 1);
        // The manifest's bookKey ties the new backup to this book; it must equal
        // BookRef::firebird(path).key().
        QCOMPARE(Backups::readManifest(folder + u'/' + files.first()).bookKey,
                 BookRef::firebird(db.path()).key());
        // The book's own record holds the command origin, the verify flag, and the folder and file
        // name, for example komut|1|<folder>/VEZA-….fbk.
        QCOMPARE(newestBookRecord(db.path()),
                 u"komut|%1|%2/%3"_s.arg(verified ? 1 : 0).arg(folder, files.first()));
    }

    // A server backed up each night from one computer shows as backed up on every other: the
    // record is in the book, not on the computer that took the backup.
    void serverBackupSeenFromEveryDesk()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        const QString path = server.databasePath(u"gece.fdb"_s);
        createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        const BookRef book = BookRef::firebird(path);
        // A newly created book has no backup yet, so the reminder is overdue before the run.
        QVERIFY(backupReminder(book).overdue);

        QTemporaryDir nightly;
        // Run with its own program folder, so the desk record it writes is not the one this
        // process reads.
        const Run r = onAnotherDesk(nightly.path(), {u"backup"_s, path, nightly.path() + u"/yedek/"_s,
                                                     u"--keep"_s, u"14"_s, u"--verify"_s});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QVERIFY(BackupRecord::entriesOf(book.key()).empty()); // nothing in this desk's record
        const BackupReminder seen = backupReminder(book);
        // The reminder is now built from the book's record: a last good backup is set, it is not
        // overdue, and it is verified. The desk named is this host, because the child ran here.
        QVERIFY(seen.fromBook);
        QVERIFY(seen.lastGood.has_value());
        QVERIFY(!seen.overdue);
        QVERIFY(seen.verified);
        QCOMPARE(seen.desk, QSysInfo::machineHostName());
        QVERIFY2(seen.text().startsWith(u"Son yedek: "_s), qPrintable(seen.text()));
    }

    // The phone's book has nothing to upgrade: refused before anything is read or written, even
    // the backup that comes first for a database.
    void phoneBookRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("upgrade-db") << u"upgrade-db"_s
                                    << u"Telefondaki defter güncellenmez: upgrade-db yalnız bir veritabanı "
                                       "dosyasını ya da sunucudaki bir veritabanını günceller; telefon "
                                       "defterinde güncellenecek bir şey yoktur."_s;
        QTest::newRow("create-db") << u"create-db"_s
                                   << u"Telefonda defter oluşturulmaz: telefon uygulaması kendi defterini "
                                      "kendisi kurar; create-db yalnız bir veritabanı dosyası ya da sunucuda "
                                      "bir veritabanı oluşturur."_s;
    }
    // Refused before anything is read or written: no backup taken, nothing sent to a server.
    void phoneBookRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        PhoneEmulator phone;
        QVERIFY2(phone.isReady(), qPrintable(phone.errorString()));
        const QString folder = programFolder() + u"Yedek"_s;
        // The snapshot includes hidden files, so a partial backup or a temporary file would show
        // up as a difference.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const Run r = backupAdmin({command, u"phone:%1:%2"_s.arg(phone.host()).arg(phone.sqlPort())});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(message), qPrintable(describe(r)));
        // Stdout is empty: no step reported anything before the refusal.
        QVERIFY2(r.out.isEmpty(), qPrintable(describe(r)));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    }

    void serverBookBackedUpHere()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        const QString path = server.databasePath(u"cron.fdb"_s);
        createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        QTemporaryDir dir;
        const QString file = dir.filePath(u"sunucu.fbk"_s);
        const Run r = backupAdmin({u"backup"_s, path, file, u"--verify"_s});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        QVERIFY(QFileInfo(file).isFile());
        const QString target = server.databasePath(u"cron-geri.fdb"_s);
        const Run back = backupAdmin({u"restore"_s, file, target});
        QVERIFY2(back.code == 0, qPrintable(describe(back)));
        // restore prints the server-side path where the new book was placed, under the server's
        // data folder.
        QVERIFY(back.out.contains(u"RemotePath="_s + server.dataFolder() + u"/cron-geri.fdb"_s));
        QCOMPARE(dumpFirebird(target), dumpFirebird(path));
    }

    void phoneBookBackedUpAndRestored()
    {
        PhoneEmulator a;
        QVERIFY2(a.isReady(), qPrintable(a.errorString()));
        const QString phoneA = u"phone:%1:%2"_s.arg(a.host()).arg(a.sqlPort());
        // Demo data is posted through the admin tool first, so the phone book has records to back
        // up.
        QCOMPARE(
            backupAdmin({u"demo-data"_s, phoneA, u"--customers"_s, u"4"_s, u"--operations"_s, u"20"_s}).code,
            0);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"telefon.fbk"_s);
        const Run r = backupAdmin({u"backup"_s, phoneA, file, u"--verify"_s});
        QVERIFY2(r.code == 0, qPrintable(describe(r)));
        PhoneEmulator b;
        QVERIFY2(b.isReady(), qPrintable(b.errorString()));
        // Restores into a second, empty emulator, then compares dumps of the two phones.
        const Run back = backupAdmin({u"restore"_s, file, u"phone:%1:%2"_s.arg(b.host()).arg(b.sqlPort())});
        QVERIFY2(back.code == 0, qPrintable(describe(back)));
        QCOMPARE(dumpPhone(b.host(), b.sqlPort()), dumpPhone(a.host(), a.sqlPort()));
        // Into a book with records of its own: refused.
        QVERIFY(a.request("q;insert into carkart (carkod, adi, bakiye, pb) values ('YENI', 'Yeni', 0, 'TL')")
                    .answer.startsWith("OK"));
        // After one card is inserted on phone A, restoring into A must fail with the not-empty
        // message.
        const Run refused = backupAdmin({u"restore"_s, file, phoneA});
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.contains(u"boş değil"_s));
    }
};

// Runs the tests without a GUI. The moc include supplies the Q_OBJECT code for a class defined in
// this .cpp file.
VEZA_TEST_GUILESS_MAIN(TestBackupAdmin)
#include "tst_backupadmin.moc"
