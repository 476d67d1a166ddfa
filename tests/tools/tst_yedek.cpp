/*
 * Drives the backup screen on a live workspace over a temporary Firebird book and checks both what
 * the screen and the message recorder show and what the book file holds, by dumping it before and
 * after. Desk builds the setup each test needs, and openScreen reaches TfYedek through the main
 * menu's settings button, as a user would. Backups and restores run in the background, so each
 * test clicks and then waits with waitIdle or QTRY before checking anything. Tests read the
 * recorder's errors, infos and questions lists, and fill its answers list to reply to the restore
 * question. main destroys the test object and closes the DMdb connection before the template
 * database is removed.
 */
#include "BookDump.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "accounts/TfMainMenu.h"
#include "accounts/TfSettingsMenu.h"
#include "backup/Backups.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "posting/DemoData.h"
#include "session/BookSession.h"
#include "shell/IpAddressEdit.h"
#include "shell/MenuCommands.h"
#include "shell/TfLogin.h"
#include "shell/TfWorkspace.h"
#include "tools/AutomaticBackup.h"
#include "tools/BackupJob.h"
#include "tools/TfYedek.h"
#include "tools/ToolCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// "Yedekle Geri Yükle" on the real window: a backup taken from the screen is listed and
// verified, a restore replaces the book only after the user said yes and reconnects, a damaged
// file is refused, a cancel leaves no file, the automatic backup runs when the window closes
// (once a day) and a failed one is told at the next start, and the main menu's "Yapılacaklar"
// shows an overdue backup.
class TestYedek : public QObject
{
    Q_OBJECT

    struct Desk
    {
        // Declared first, so it is built before the database and workspace and destroyed after
        // them, and it still collects whatever they report while they go.
        MessageRecorder rec;
        TempDb db;
        std::unique_ptr<TfWorkspace> ws;

        Desk()
        {
            // When the temporary book could not be made, ws stays null; every test runs
            // VEZA_VERIFY_TEMPDB before it touches ws.
            if (!db.isValid())
                return;
            // Clears the shared data module and the command registry left by an earlier test, then
            // registers the tool commands again on the empty registry.
            resetDM();
            MenuCommands::clear();
            registerToolCommands();
            ws = std::make_unique<TfWorkspace>();
            ws->show();
            // Opens the local book, so a test starts with the main menu on top.
            ws->btYerelClick();
        }
        ~Desk()
        {
            // The closing step is static on TfWorkspace; emptying it before the workspace is
            // destroyed keeps it from reaching the next test.
            TfWorkspace::setClosingStep({});
            ws.reset();
            MenuCommands::clear();
        }
        TfYedek *openScreen()
        {
            ws->mainMenu()->btAyarlar->click();
            auto *menu = qobject_cast<TfSettingsMenu *>(ws->topScreen());
            // Returns null when the settings button did not leave a TfSettingsMenu on top, so the
            // caller's QVERIFY fails rather than crashing.
            if (!menu)
                return nullptr;
            menu->btYedek->click();
            return qobject_cast<TfYedek *>(ws->topScreen());
        }
    };

    static bool fillDemo(int operations)
    {
        // Has its own recorder for the length of the run.
        MessageRecorder rec;
        DemoData demo({6, operations, 21});
        const bool ok = demo.run();
        // The connection is closed after the run, as the tests also do before they dump the book
        // file.
        DMdb().close();
        return ok;
    }

    static QStringList backupFiles()
    {
        // Hidden files are listed too, so a hidden partial file left behind by a cancel would
        // still be counted.
        return QDir(BackupSettings::folder()).entryList({u"*"_s}, QDir::Files | QDir::Hidden);
    }

    static bool waitIdle(TfYedek *screen)
    {
        // Polls isBusy for up to 120000 ms, two minutes; it returns false on timeout, so the
        // caller's QVERIFY fails.
        return QTest::qWaitFor([screen] { return !screen->isBusy(); }, 120000);
    }

private slots:
    void screenFromTheSettingsMenu();
    void backupListedAndVerified();
    void restoreReplacesTheBookAndReconnects();
    void restoreDeclinedChangesNothing();
    void restoredBookNotOpenedNamesTheOldOne();
    void damagedFileRefused();
    void cancelLeavesNoFile();
    void automaticBackupWhenClosing();
    void failedAutomaticBackupToldAtStart();
    void mainMenuShowsAnOverdueBackup();
    void serverBookRestoredUnderANewName();
};

void TestYedek::screenFromTheSettingsMenu()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    QVERIFY(d.ws->mainMenu());
    TfYedek *s = d.openScreen();
    QVERIFY(s);
    QCOMPARE(s->caption(), u"Yedekle Geri Yükle"_s);
    // The screen works on the book that is open, the temporary Firebird file.
    QCOMPARE(s->book().key(), BookRef::firebird(d.db.path()).key());
    // Every field's caption is its buddy, so the keyboard and a screen reader reach it.
    QCOMPARE(s->lblYedekler->buddy(), s->grdYedekler);
    QCOMPARE(s->lblKlasor->buddy(), s->edKlasor);
    QCOMPARE(s->lblSakla->buddy(), s->spSakla);
    QCOMPARE(s->lblIslem->buddy(), s->pbIlerleme);
    QCOMPARE(s->btYedekle->text(), u"Yedekle"_s);
    QCOMPARE(s->btGeriYukle->text(), u"Geri Yükle"_s);
    QCOMPARE(s->btKlasorAc->text(), u"Klasörü Aç"_s);
    QVERIFY(!s->btIptal->isEnabled());
    // The defaults: on, $VEZA_HOME/Yedek, 14, verified.
    QVERIFY(s->chkOtomatik->isChecked());
    QCOMPARE(QDir::fromNativeSeparators(s->edKlasor->text()), programFolder() + u"Yedek"_s);
    QCOMPARE(s->spSakla->value(), 14);
    QVERIFY(s->chkDogrula->isChecked());
    // The settings are kept as they change.
    s->chkOtomatik->setChecked(false);
    s->spSakla->setValue(5);
    QSettings ini(settingsPath(), QSettings::IniFormat);
    QCOMPARE(ini.value(u"Backup/Auto"_s).toBool(), false);
    QCOMPARE(ini.value(u"Backup/Keep"_s).toInt(), 5);
    // With no backup taken yet, the reminder says so.
    QVERIFY(s->lblHatirlatma->text().contains(u"hiç yedeği yok"_s));
}

void TestYedek::backupListedAndVerified()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    QVERIFY(fillDemo(25));
    TfYedek *s = d.openScreen();
    QVERIFY(s);
    QCOMPARE(s->grdYedekler->rowCount(), 0);
    s->btYedekle->click();
    // The backup has started but not finished: only Iptal is offered while it runs.
    QVERIFY(s->isBusy());
    QVERIFY(s->btIptal->isEnabled());
    QVERIFY(!s->btYedekle->isEnabled());
    QVERIFY(waitIdle(s));
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
    QVERIFY(d.rec.infos.last().startsWith(u"Yedek alındı: "_s));
    QVERIFY(d.rec.infos.last().contains(u"Yedek doğrulandı"_s));
    QCOMPARE(s->pbIlerleme->value(), 100);
    QCOMPARE(s->grdYedekler->rowCount(), 1);
    // Column 2 holds the verification result and column 3 the origin, "elle" for one taken from
    // the screen.
    QVERIFY(s->grdYedekler->item(0, 2)->text().startsWith(u"Evet"_s));
    QCOMPARE(s->grdYedekler->item(0, 3)->text(), u"elle"_s);
    QVERIFY(QFileInfo(s->selectedFile()).isFile());
    QVERIFY(s->lblHatirlatma->text().startsWith(u"Son yedek: "_s));

    // "Doğrula" on the listed file says the same.
    d.rec.clear();
    s->btDogrula->click();
    QVERIFY(waitIdle(s));
    QVERIFY(d.rec.infos.last().startsWith(u"Yedek sağlam"_s));
}

void TestYedek::restoreReplacesTheBookAndReconnects()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    QVERIFY(fillDemo(25));
    // The dump is taken before the book is damaged, so the restore can be checked against it row
    // for row.
    const QStringList original = dumpFirebird(d.db.path());
    TfYedek *s = d.openScreen();
    s->btYedekle->click();
    QVERIFY(waitIdle(s));
    const QString file = s->selectedFile();
    QVERIFY(!file.isEmpty());

    // A bad day: an account's movements deleted.
    DMdb().execute(u"delete from carhrk"_s);
    const QStringList spoilt = dumpFirebird(d.db.path());
    QVERIFY(spoilt != original);

    d.rec.clear();
    // One yes for the single confirmation question the restore asks.
    d.rec.answers = {true};
    // The restore closes and deletes the screen, so a guarded pointer is used to see it go; s
    // itself dangles from then on.
    QPointer<TfYedek> screen(s);
    s->restoreFrom(file);
    QVERIFY(s->isBusy());
    // The screens close, the book is put back and opened again on the main menu.
    QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!d.rec.infos.isEmpty(), 30000);
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
    QCOMPARE(d.rec.questions.size(), 1);
    QVERIFY(d.rec.questions.first().contains(u"Yedeğin tarihi"_s));
    QVERIFY(d.rec.questions.first().contains(u"işlem kaydı"_s));
    QVERIFY(d.rec.infos.last().startsWith(u"Defter yedekten geri yüklendi."_s));
    QVERIFY(d.ws->mainMenu());
    // Only the main menu is left in the workspace's list of screens.
    QCOMPARE(d.ws->frmlist().size(), 1);
    QVERIFY(!d.ws->isChoosing());
    DMdb().close();
    QCOMPARE(dumpFirebird(d.db.path()), original);
    // The replaced book is kept beside the original under the "-before-restore" suffix, holding
    // the damaged data.
    QCOMPARE(dumpFirebird(d.db.path() + u"-before-restore"_s), spoilt);
    // The staging copy used during the restore is removed afterwards.
    QVERIFY(!QFileInfo::exists(Backups::localRestorePath(d.db.path())));
}

void TestYedek::restoreDeclinedChangesNothing()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    QVERIFY(fillDemo(10));
    TfYedek *s = d.openScreen();
    s->btYedekle->click();
    QVERIFY(waitIdle(s));
    DMdb().execute(u"update carkart set adi = 'Sonradan'"_s);
    DMdb().close();
    const QStringList now = dumpFirebird(d.db.path());
    d.rec.clear();
    // A no answer: the book, the open screen and the folder stay as they were, and neither a
    // staging file nor a set-aside copy is left.
    d.rec.answers = {false};
    s->restoreFrom(s->selectedFile());
    QVERIFY(waitIdle(s));
    QCOMPARE(d.rec.questions.size(), 1);
    QVERIFY(d.rec.infos.last().contains(u"Geri yükleme yapılmadı"_s));
    QCOMPARE(d.ws->topScreen(), s);
    DMdb().close();
    QCOMPARE(dumpFirebird(d.db.path()), now);
    QVERIFY(!QFileInfo::exists(Backups::localRestorePath(d.db.path())));
    QVERIFY(!QFileInfo::exists(d.db.path() + u"-before-restore"_s));
}

// The backup holds a login password the user no longer knows: the book is put in place, its
// login window is closed, so nothing is open. The user is told where the previous book is kept.
void TestYedek::restoredBookNotOpenedNamesTheOldOne()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    QVERIFY(fillDemo(10));
    // The password is stored in the book before the backup, then cleared in the live book, so only
    // the backup holds it.
    DMdb().execute(u"update dbinfo set passreq = 1, password = 'Unutuldu1'"_s);
    TfYedek *s = d.openScreen();
    s->btYedekle->click();
    QVERIFY(waitIdle(s));
    const QString file = s->selectedFile();
    QVERIFY(!file.isEmpty());
    DMdb().execute(u"update dbinfo set passreq = 0, password = ''"_s);
    DMdb().execute(u"delete from carhrk"_s);
    DMdb().close();
    const QStringList spoilt = dumpFirebird(d.db.path());

    d.rec.clear();
    d.rec.answers = {true};
    int loginsClosed = 0;
    // Every 20 ms, any login window that is modal is closed and counted; the test expects exactly
    // one to appear.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, [&loginsClosed] {
        if (auto *login = qobject_cast<TfLogin *>(QApplication::activeModalWidget())) {
            ++loginsClosed;
            login->close();
        }
    });
    closer.start();
    QPointer<TfYedek> screen(s);
    s->restoreFrom(file);
    QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 120000);
    // isChoosing means the workspace is back at choosing a book, with no main menu open.
    QTRY_VERIFY_WITH_TIMEOUT(loginsClosed == 1 && d.ws->isChoosing(), 30000);
    QTest::qWait(50);
    const QString aside = d.db.path() + u"-before-restore"_s;
    const QStringList told = d.rec.infos + d.rec.errors;
    // Exactly one message, whether it is recorded as an info or as an error.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first(), u"Defter yedekten geri yüklendi ama açılmadı.\r\nÖnceki defter: %1"_s.arg(
                               QDir::toNativeSeparators(aside)));
    QVERIFY(!d.ws->mainMenu());
    DMdb().close();
    QCOMPARE(dumpFirebird(aside), spoilt);
    // The file now holds the restored book, which differs from the damaged one.
    QVERIFY(dumpFirebird(d.db.path()) != spoilt);
    QVERIFY(!QFileInfo::exists(Backups::localRestorePath(d.db.path())));
}

void TestYedek::damagedFileRefused()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    TfYedek *s = d.openScreen();
    QTemporaryDir dir;
    const QString bad = dir.filePath(u"VEZA-bozuk-2026-01-01-0000.fbk"_s);
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 random bytes, which no valid backup file can match.
    QByteArray noise(4096, Qt::Uninitialized);
    for (char &c : noise)
        c = char(QRandomGenerator::global()->bounded(256));
    f.write(noise);
    f.close();
    // Closed so that the dump reads the file the way the other tests do.
    DMdb().close();
    const QStringList before = dumpFirebird(d.db.path());
    s->restoreFrom(bad);
    // The damaged file is refused straight away: nothing is running, one error is shown and no
    // restore question is asked.
    QVERIFY(!s->isBusy());
    QCOMPARE(d.rec.errors.size(), 1);
    QVERIFY(d.rec.errors.first().contains(u"Hiçbir şey değiştirilmedi"_s));
    QVERIFY(d.rec.questions.isEmpty());
    QCOMPARE(dumpFirebird(d.db.path()), before);
}

void TestYedek::cancelLeavesNoFile()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    QVERIFY(fillDemo(25));
    TfYedek *s = d.openScreen();
    s->btYedekle->click();
    // Pressed straight after the start, so the job is cancelled while it runs.
    s->btIptal->click();
    QVERIFY(waitIdle(s));
    QVERIFY(s->job()->wasCancelled());
    QVERIFY(d.rec.errors.isEmpty());
    QCOMPARE(backupFiles(), QStringList());
    QCOMPARE(s->grdYedekler->rowCount(), 0);
}

void TestYedek::automaticBackupWhenClosing()
{
    {
        Desk d;
        VEZA_VERIFY_TEMPDB(d.db);
        QVERIFY(d.ws->mainMenu());
        // The automatic backup runs as the workspace closes, so its file exists as soon as close
        // returns.
        d.ws->close();
        const QStringList files = backupFiles();
        QCOMPARE(files.size(), 1);
        // The manifest written into the file records that it was taken automatically.
        QCOMPARE(Backups::readManifest(BackupSettings::folder() + u'/' + files.first()).origin,
                 BackupManifest::Origin::Automatic);

        // At most once a day: the next close takes none.
        d.ws = std::make_unique<TfWorkspace>();
        d.ws->show();
        d.ws->btYerelClick();
        d.ws->close();
        QCOMPARE(backupFiles().size(), 1);
        QVERIFY(d.rec.errors.isEmpty());

        // Turned off, none is taken even on a new day's record.
        QFile::remove(BackupRecord::path());
        BackupSettings::setAutomatic(false);
        d.ws = std::make_unique<TfWorkspace>();
        d.ws->show();
        d.ws->btYerelClick();
        d.ws->close();
        QCOMPARE(backupFiles().size(), 1);
    }
}

void TestYedek::failedAutomaticBackupToldAtStart()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    // A folder that cannot be made: a file stands where it should be.
    const QString blocker = programFolder() + u"engel"_s;
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    BackupSettings::setFolder(blocker + u"/Yedek"_s);
    d.ws->close();
    // The failure is only recorded at close; reportLastFailure shows it and will not show it a
    // second time.
    QVERIFY(d.rec.errors.isEmpty()); // nothing shown while the program closes
    AutomaticBackup::reportLastFailure();
    QCOMPARE(d.rec.errors.size(), 1);
    QVERIFY(d.rec.errors.first().startsWith(u"Son otomatik yedek alınamadı"_s));
    // Told once.
    AutomaticBackup::reportLastFailure();
    QCOMPARE(d.rec.errors.size(), 1);
}

void TestYedek::mainMenuShowsAnOverdueBackup()
{
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    TfMainMenu *menu = d.ws->mainMenu();
    // The rows about the backup (the list also names old rates and late debts).
    const auto backupRows = [menu] {
        QList<QListWidgetItem *> rows;
        for (int i = 0; i < menu->lstYapilacaklar->count(); ++i)
            if (menu->lstYapilacaklar->item(i)->data(Qt::UserRole).toString().endsWith(u"btYedek"_s))
                rows << menu->lstYapilacaklar->item(i);
        return rows;
    };
    QCOMPARE(backupRows().size(), 1);
    QVERIFY(backupRows().at(0)->text().contains(u"hiç yedeği yok"_s));
    // The row opens the screen that deals with it.
    emit menu->lstYapilacaklar->itemActivated(backupRows().at(0));
    auto *s = qobject_cast<TfYedek *>(d.ws->topScreen());
    QVERIFY(s);
    s->btYedekle->click();
    QVERIFY(waitIdle(s));
    // The list is refreshed only on this call, so it is called again after each change.
    menu->updateYapilacaklar();
    QCOMPARE(backupRows().size(), 0);
    // Eight days later it is overdue again: the book's own record tells.
    DMdb().execute(u"update yedekkayit set zaman = dateadd(-8 day to zaman)"_s);
    menu->updateYapilacaklar();
    QCOMPARE(backupRows().size(), 1);
    QVERIFY(backupRows().at(0)->text().contains(u"8 gün önce"_s));
}

void TestYedek::serverBookRestoredUnderANewName()
{
    FbTestServer server;
    // Skips the test when no Firebird server can be started.
    VEZA_REQUIRE_FB_SERVER(server);
    Desk d;
    VEZA_VERIFY_TEMPDB(d.db);
    const QString path = server.databasePath(u"ortak.fdb"_s);
    createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    {
        QSettings ini(settingsPath(), QSettings::IniFormat);
        ini.setValue(u"Database/ServerPort"_s, server.port());
        ini.setValue(u"Database/RemotePath"_s, server.dataFolder() + u"/ortak.fdb"_s);
    }
    // Closes the local book to get back to the choice, then connects through the server at
    // 127.0.0.1.
    d.ws->mainMenu()->btClose->click();
    QVERIFY(d.ws->isChoosing());
    d.ws->JvIPAddress1->setText(u"127.0.0.1"_s);
    d.ws->btSunucuClick();
    QVERIFY(d.ws->mainMenu());
    QVERIFY(fillDemo(10));
    const QStringList original = dumpFirebird(path);
    TfYedek *s = d.openScreen();
    QVERIFY(s->book().isServer());
    // For a server book, the reminder names the veza-admin backup command.
    QVERIFY(s->lblHatirlatma->text().contains(u"veza-admin backup"_s));
    s->btYedekle->click();
    QVERIFY(waitIdle(s));
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
    const QString file = s->selectedFile();
    QVERIFY(QFileInfo(file).isFile()); // on this computer

    d.rec.clear();
    d.rec.answers = {true};
    const QString target = server.databasePath(u"ortak-geri.fdb"_s);
    // With a target, the backup becomes a new database on the server, ortak-geri.fdb; the open
    // book is left alone, and the info names the RemotePath to use for the new file.
    s->restoreFrom(file, target);
    QVERIFY(waitIdle(s));
    QVERIFY2(d.rec.errors.isEmpty(), qPrintable(d.rec.errors.join(u'|')));
    QVERIFY(d.rec.infos.last().contains(u"RemotePath="_s + server.dataFolder() + u"/ortak-geri.fdb"_s));
    QCOMPARE(dumpFirebird(target), original);
    QCOMPARE(d.ws->topScreen(), s); // the open book stays as it is
}

// The engine's service manager ran in this process: it ends as the program does.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int rc = 0;
    {
        // Inside its own scope, so the test object is gone and the connection is closed before the
        // template is removed.
        TestYedek test;
        rc = QTest::qExec(&test, argc, argv);
        DMdb().close();
    }
    TempDb::removeTemplate();
    // The process ends through FbService with the test's result code.
    return FbService::finishProcess(rc);
}

#include "tst_yedek.moc"
