#include "BookDump.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "TempDb.h"
#include "TestBackend.h"
#include "backup/BackupFile.h"
#include "backup/Backups.h"
#include "backup/BookBackupRecord.h"
#include "backup/BookFigures.h"
#include "backup/FbService.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/SchemaSteps.h"
#include "data/TSQLiteHelper.h"
#include "data/TdsHelper.h"
#include "posting/DemoData.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Backup and restore on real books: an embedded one, one on a loopback server, and the phone
// emulator. A restored book must equal the one backed up row by row; a damaged or foreign file
// must be refused without touching anything; a cancelled run must leave no file.
//
// The test program doubles as the other desktop that keeps posting while a backup is taken
// (VEZA_BACKUP_WORKER=database;operations).
static int runWorker(const QString &plan)
{
    const QStringList p = plan.split(u';');
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(p.value(0));
    MessageRecorder rec;
    DemoData demo({12, p.value(1).toInt(), 7});
    const bool ok = demo.run();
    DMdb().close();
    if (!ok)
        std::fprintf(stderr, "%s\n", rec.errors.join(u" | "_s).toUtf8().constData());
    return ok ? 0 : 1;
}

namespace {

bool fillDemo(int operations, quint64 seed = 1)
{
    MessageRecorder rec;
    DemoData demo({8, operations, seed});
    const bool ok = demo.run();
    if (!ok)
        qWarning() << rec.errors;
    DMdb().close();
    return ok;
}

void execOn(const QString &database, const QStringList &statements)
{
    FbConnection db;
    db.attach(database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    for (const QString &s : statements)
        db.execute(tr, s);
    tr.commit();
}

// Changes and deletions a user might regret: rows gone, balances moved, a card renamed.
void spoil(const QString &database)
{
    execOn(
        database,
        {u"delete from carhrk where id in (select first 5 id from carhrk order by id)"_s,
         u"delete from carislem where id in (select first 3 id from carislem order by id desc)"_s,
         u"update kaskart set bakiye = bakiye + 100"_s, u"update carkart set adi = 'Değişti'"_s,
         u"insert into pb (id, pbkod, ack, sira, yerel) values (gen_id(IDG, 1), 'GBP', 'STERLİN', 9, 0)"_s});
}

qint64 countOf(const QString &database, const QString &table)
{
    FbConnection db;
    db.attach(database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    ResultSet rs;
    db.select(tr, u"select count(*) from "_s + table, rs);
    tr.commit();
    return rs.integer(0, 0);
}

Backups::TakeOptions manual(bool verify)
{
    Backups::TakeOptions o;
    o.origin = BackupManifest::Origin::Manual;
    o.verify = verify;
    return o;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A copy of a backup whose manifest says something else: the data as they were.
void copyWithManifest(const QString &file, const QString &copy,
                      const std::function<void(BackupManifest &)> &change)
{
    BackupFileReader in(file);
    BackupManifest m = BackupManifest::fromJson(in.readEntry(u"manifest.json"_s, 1024 * 1024));
    change(m);
    BackupFileWriter out(copy);
    for (const QString &entry : in.entries()) {
        if (entry == u"manifest.json") {
            out.addEntry(entry, m.toJson());
            continue;
        }
        in.openEntry(entry);
        out.beginEntry(entry);
        char buffer[65536];
        for (qsizetype n = in.read(buffer, sizeof buffer); n > 0; n = in.read(buffer, sizeof buffer))
            out.write(buffer, n);
        out.endEntry();
    }
    out.finish();
}

// Another desk's debit note of 10 on the phone, as its three writes.
void postOnPhone(TestBackend &phone, int n)
{
    const int id = 800000 + 2 * n;
    phone.exec(u"insert into carislem (_id, ikod, zaman, carkod, tutar, kht, khk, ack) values "
               "(%1, 65538, '2026-01-02 10:00:00', 'DIGER', 10, 0, '', 'başka masa')"_s.arg(id));
    phone.exec(u"insert into carhrk (_id, srcmdl, srcid, zaman, carkod, borc, alck, ack) values "
               "(%1, 65538, %2, '2026-01-02 10:00:00', 'DIGER', 10, 0, 'başka masa')"_s.arg(id + 1)
                   .arg(id));
    phone.exec(u"update carkart set bakiye = bakiye + 10 where carkod = 'DIGER'"_s);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_goodBackup; // the bytes of a backup of a small book with sample data

private slots:
    void initTestCase();
    void init();

    void fileNamesAndManifest();
    void everyTableIsCarried();
    void embeddedRoundTrip();
    void localBookReplaced();
    void serverRoundTrip();
    void backupWhileAnotherDesktopPosts();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void rotationKeepsTheNewest();
    void cancelLeavesNoFile();
    void verificationBrokenOffIsNoGoodBackup();
    void olderSchemaIsUpgraded();
    void phoneRoundTrip();
    void phoneRestoreBrokenOffIsCompleted();
    void phoneBackupWhileAnotherDeskPosts_data();
    void phoneBackupWhileAnotherDeskPosts();
    void balanceSumOneKurusOff_data();
    void balanceSumOneKurusOff();
    void recordedInTheBook();
    void reminder_data();
    void reminder();
    void damagedDeskRecord();
};

void TestBackup::initTestCase()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("VEZA_HOME", QFile::encodeName(m_home->path()));

    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    DM().DbType = Backend::Firebird;
    QVERIFY(fillDemo(30, 9));
    QTemporaryDir out;
    const Backups::Taken good = Backups::take(BookRef::firebird(db.path()), out.path(), manual(false));
    QFile in(good.file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    m_goodBackup = in.readAll();
}

void TestBackup::init()
{
    // Every test its own record of backups.
    QFile::remove(programFolder() + u"yedek-kaydi.json"_s);
}

void TestBackup::fileNamesAndManifest()
{
    const QDateTime when(QDate(2026, 12, 13), QTime(15, 30, 12));
    QCOMPARE(FirebirdBackup::fileNameFor(u"Yılmaz Ticaret Ltd. Şti."_s, when),
             u"VEZA-Yilmaz-Ticaret-Ltd-Sti-2026-12-13-1530.fbk"_s);
    QCOMPARE(FirebirdBackup::fileNameFor(u"ÇĞİÖŞÜ çğıöşü"_s, when),
             u"VEZA-CGIOSU-cgiosu-2026-12-13-1530.fbk"_s);
    QCOMPARE(FirebirdBackup::fileNameFor(u"../../etc"_s, when), u"VEZA-etc-2026-12-13-1530.fbk"_s);
    QCOMPARE(FirebirdBackup::fileNameFor(QString(), when), u"VEZA-defter-2026-12-13-1530.fbk"_s);

    BackupManifest m;
    m.program = u"1.19c"_s;
    m.schema = 2;
    m.created = when;
    m.origin = BackupManifest::Origin::Automatic;
    m.owner = u"Şahin Gıda"_s;
    m.book = u"/tmp/x"_s;
    m.bookKey = u"yerel:/tmp/x"_s;
    m.figures.counts[u"carhrk"_s] = 12;
    m.figures.balances[u"cari"_s][u"TL"_s] = Money::fromUnits(-123450);
    m.dataEntry = u"veza.fbk"_s;
    m.dataBytes = 99;
    m.dataSha256 = "ab12";
    const BackupManifest back = BackupManifest::fromJson(m.toJson());
    QCOMPARE(back.owner, m.owner);
    QCOMPARE(back.created, m.created);
    QCOMPARE(back.origin, m.origin);
    QCOMPARE(back.schema, 2);
    QVERIFY(back.figures == m.figures);
    QCOMPARE(back.dataSha256, m.dataSha256);
    // The persisted keys are the file format: a change must be deliberate.
    const QByteArray json = m.toJson();
    for (const char *key :
         {"\"format\": \"VEZA-YEDEK\"", "\"formatVersion\": 1", "\"kind\": \"firebird\"",
          "\"origin\": \"otomatik\"", "\"balances\"", "\"sha256\": \"ab12\"", "\"carhrk\": 12"})
        QVERIFY2(json.contains(key), key);
    QVERIFY_THROWS_EXCEPTION(BackupFileError, BackupManifest::fromJson("{\"format\": \"baska\"}"));
    QVERIFY_THROWS_EXCEPTION(BackupFileError, BackupManifest::fromJson("not json"));
}

void TestBackup::embeddedRoundTrip()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    DM().DbType = Backend::Firebird;
    QVERIFY(fillDemo(50));
    const QStringList original = dumpFirebird(db.path());
    QVERIFY(original.size() > 100);

    QTemporaryDir out;
    QList<int> steps;
    const Backups::Taken taken = Backups::take(BookRef::firebird(db.path()), out.path(), manual(true),
                                               [&](int percent, const QString &) { steps << percent; });
    QVERIFY(QFileInfo(taken.file).isFile());
    QCOMPARE(QFileInfo(taken.file).absolutePath(), QDir(out.path()).absolutePath());
    QVERIFY(taken.file.endsWith(u".fbk"_s));
    QCOMPARE(filesIn(out.path()).size(), 1); // no piece left beside it
    QVERIFY2(taken.verifyRan && taken.verification.ok, qPrintable(taken.verification.failure));
    QVERIFY(!steps.isEmpty() && steps.last() == 100);
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    QCOMPARE(taken.manifest.figures.count(u"carislem"_s), countOf(db.path(), u"carislem"_s));
    QCOMPARE(taken.manifest.schema, currentSchemaVersion());
    QCOMPARE(taken.manifest.owner, FirebirdBackup::ownerOf(BookRef::firebird(db.path())));
    // The file holds the manifest and the engine's stream, nothing else.
    {
        BackupFileReader in(taken.file);
        QCOMPARE(in.entries(), (QStringList{u"veza.fbk"_s, u"manifest.json"_s}));
        // Deflated: what the engine wrote is several times what the file holds.
        QVERIFY2(in.entrySize(u"veza.fbk"_s) > 2 * taken.bytes, qPrintable(QString::number(taken.bytes)));
    }
    QVERIFY(BackupRecord::entriesOf(BookRef::firebird(db.path()).key()).front().verified());

    spoil(db.path());
    QVERIFY(dumpFirebird(db.path()) != original);

    const QString target = out.filePath(u"geri.fdb"_s);
    const RestoreCheck r = FirebirdBackup::restore(taken.file, BookRef::firebird(target));
    QVERIFY(r.ok);
    QVERIFY(r.upgrades.isEmpty());
    QCOMPARE(dumpFirebird(target), original);
    // A restore never writes over a database that is there.
    QVERIFY_THROWS_EXCEPTION(DbError, FirebirdBackup::restore(taken.file, BookRef::firebird(target)));
    QCOMPARE(dumpFirebird(target), original);
}

void TestBackup::localBookReplaced()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    DM().DbType = Backend::Firebird;
    QVERIFY(fillDemo(40, 3));
    const QStringList original = dumpFirebird(db.path());
    QTemporaryDir out;
    const Backups::Taken taken = Backups::take(BookRef::firebird(db.path()), out.path(), manual(false));
    spoil(db.path());
    const QStringList spoilt = dumpFirebird(db.path());

    const QString restored = Backups::localRestorePath(db.path());
    QVERIFY(restored.endsWith(u"/Data/VEZAMOBIL-geri-yukleme.GDB"_s));
    FirebirdBackup::restore(taken.file, BookRef::firebird(restored));
    DMdb().close();
    const QString aside = Backups::replaceLocalBook(restored, db.path());
    QCOMPARE(aside, db.path() + u"-before-restore"_s);
    QCOMPARE(dumpFirebird(db.path()), original);
    QCOMPARE(dumpFirebird(aside), spoilt);
    QVERIFY(!QFileInfo::exists(restored));

    // A second restore keeps the first previous book too.
    FirebirdBackup::restore(taken.file, BookRef::firebird(restored));
    QCOMPARE(Backups::replaceLocalBook(restored, db.path()), db.path() + u"-before-restore-2"_s);
    QCOMPARE(dumpFirebird(aside), spoilt);
}

// The manifest's counts, the phone backup and the row-by-row comparisons go by one list of
// tables: a table added to a new book (Firebird or phone) without joining it would be lost
// from a phone backup and unchecked on a restore. Only the book's records about itself (the
// schema steps applied, its backups) stay out, and a phone book has none of them.
void TestBackup::everyTableIsCarried()
{
    QStringList carried = BookFigures::tables();
    carried.sort();
    QStringList housekeeping = SchemaSteps::housekeepingTables();
    QCOMPARE(housekeeping, (QStringList{u"semasurum"_s, u"yedekkayit"_s}));

    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    FbConnection fb;
    fb.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(fb);
    ResultSet rs;
    fb.select(tr,
              u"select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
              "and rdb$view_blr is null"_s,
              rs);
    tr.commit();
    QStringList firebird;
    for (int r = 0; r < rs.rowCount(); ++r)
        firebird << rs.text(r, 0).toLower();
    firebird.sort();
    QStringList expected = carried + housekeeping;
    expected.sort();
    QCOMPARE(firebird, expected);

    TestBackend phone(TestBackend::Phone);
    if (!phone.isReady())
        VEZA_SKIP(qPrintable(phone.errorString()));
    TSQLiteHelper link(phone.phone()->host(), QString::number(phone.phone()->sqlPort()));
    // The outbox is the phone's queue of text messages, not part of the book.
    link.GetData(u"q;select name from sqlite_master where type = 'table' and name not like 'sqlite%' "
                 "and name not in ('android_metadata', 'outbox') order by name"_s,
                 {}, [](TSQLiteHelper &) {});
    QVERIFY(link.succeeded());
    TdsHelper parser(u"tablolar"_s, QStringList());
    parser.txt2ds(link.output);
    QStringList onPhone;
    for (int r = 0; r < parser.DataSet()->rowCount(); ++r)
        onPhone << parser.DataSet()->text(r, 0).toLower();
    onPhone.sort();
    QCOMPARE(onPhone, carried);
}

void TestBackup::serverRoundTrip()
{
    FbTestServer server;
    VEZA_REQUIRE_FB_SERVER(server);
    const QString path = server.databasePath(u"kitap.fdb"_s);
    createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(path);
    QVERIFY(fillDemo(40, 5));
    const QStringList original = dumpFirebird(path);

    // The backup comes to this side: the file is in our folder, the server's holds none.
    QTemporaryDir out;
    const BookRef book = BookRef::firebird(path);
    QVERIFY(book.isServer());
    const Backups::Taken taken = Backups::take(book, out.path(), manual(true));
    QVERIFY2(taken.verification.ok, qPrintable(taken.verification.failure));
    QVERIFY(QFileInfo(taken.file).isFile());
    QCOMPARE(QDir(server.dataFolder()).entryList({u"*.fbk"_s, u"*.part"_s}, QDir::Files), QStringList());
    QCOMPARE(taken.manifest.book, book.display());

    spoil(path);
    const QStringList spoilt = dumpFirebird(path);

    // Restored under a new name; the book others may have open is never touched.
    const QString target = server.databasePath(u"kitap-geri.fdb"_s);
    QVERIFY_THROWS_EXCEPTION(DbError, FirebirdBackup::restore(taken.file, book));
    QCOMPARE(dumpFirebird(path), spoilt);
    const RestoreCheck r = FirebirdBackup::restore(taken.file, BookRef::firebird(target));
    QVERIFY(r.ok);
    QCOMPARE(dumpFirebird(target), original);
    QCOMPARE(dumpFirebird(path), spoilt);

    const QString suggested = Backups::serverRestorePath(book, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(suggested, u"127.0.0.1/%1:%2/kitap-geri-yukleme-20260102-030405.fdb"_s.arg(server.port())
                            .arg(server.dataFolder()));
}

void TestBackup::backupWhileAnotherDesktopPosts()
{
    FbTestServer server;
    VEZA_REQUIRE_FB_SERVER(server);
    const QString path = server.databasePath(u"yogun.fdb"_s);
    createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());

    QProcess worker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VEZA_BACKUP_WORKER"_s, path + u";400"_s);
    worker.setProcessEnvironment(env);
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(worker.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(countOf(path, u"carislem"_s) > 40, 60000);

    QTemporaryDir out;
    std::vector<Backups::Taken> taken;
    for (int i = 0; i < 3 && worker.state() == QProcess::Running; ++i)
        taken.push_back(Backups::take(BookRef::firebird(path), out.path(), manual(true)));
    const bool stillPosting = worker.state() == QProcess::Running;
    QVERIFY(worker.waitForFinished(240000));
    QCOMPARE(worker.exitCode(), 0);
    QVERIFY(!taken.empty());
    QVERIFY2(stillPosting, "the other desktop finished before the backups: nothing was measured");

    const qint64 finalOperations =
        countOf(path, u"carislem"_s) + countOf(path, u"kasislem"_s) + countOf(path, u"banislem"_s);
    bool duringPosting = false;
    for (const Backups::Taken &t : taken) {
        // Each backup is one snapshot: its rules hold and its counts are those of the snapshot.
        QVERIFY2(t.verification.ok, qPrintable(t.verification.failure));
        QVERIFY(t.manifest.figures.operations() > 0);
        QVERIFY(t.manifest.figures.operations() <= finalOperations);
        // The last snapshot may fall after the final posting but before the process ended.
        duringPosting = duringPosting || t.manifest.figures.operations() < finalOperations;
    }
    QVERIFY2(duringPosting, "no backup saw the book in the middle of the postings");
}

void TestBackup::badFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("zero-byte") << u"zero"_s;
    QTest::newRow("truncated") << u"truncated"_s;
    QTest::newRow("random bytes") << u"random"_s;
    QTest::newRow("bytes flipped inside") << u"flipped"_s;
    QTest::newRow("a zip of something else") << u"foreign"_s;
    QTest::newRow("a phone backup") << u"phone"_s;
}

void TestBackup::badFilesAreRefused()
{
    QFETCH(QString, kind);
    TempDb db; // the live book, which nothing may touch
    VEZA_VERIFY_TEMPDB(db);
    QTemporaryDir out;
    const QByteArray &bytes = m_goodBackup;
    QVERIFY(!bytes.isEmpty());

    const QString bad = out.filePath(u"VEZA-bozuk-2026-01-01-0000.fbk"_s);
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (kind == u"truncated") {
        f.write(bytes.left(bytes.size() / 2));
    } else if (kind == u"random") {
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        for (char &c : noise)
            c = char(QRandomGenerator::global()->bounded(256));
        f.write(noise);
    } else if (kind == u"flipped") {
        QByteArray copy = bytes;
        for (qsizetype i = copy.size() / 3; i < copy.size() / 3 + 64; ++i)
            copy[i] = char(~copy[i]);
        f.write(copy);
    } else if (kind == u"foreign" || kind == u"phone") {
        f.close();
        f.remove();
        BackupFileWriter w(bad);
        if (kind == u"foreign") {
            w.addEntry(u"readme.txt"_s, "başka bir programın arşivi");
        } else {
            BackupManifest m;
            m.kind = BackupManifest::Kind::Phone;
            m.created = QDateTime::currentDateTime();
            w.addEntry(u"manifest.json"_s, m.toJson());
        }
        w.finish();
    }
    f.close();

    const QStringList live = dumpFirebird(db.path());
    const QString target = Backups::localRestorePath(db.path());
    bool refused = false;
    QString message;
    try {
        FirebirdBackup::restore(bad, BookRef::firebird(target));
    } catch (const BackupFileError &e) {
        refused = true;
        message = e.message();
    } catch (const DbError &e) {
        refused = true;
        message = e.message();
    }
    QVERIFY(refused);
    QVERIFY2(message.contains(u"yedek"_s, Qt::CaseInsensitive), qPrintable(message));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(dumpFirebird(db.path()), live);
    // Verifying it says the same, with nothing left behind.
    bool verified = false;
    try {
        verified = Backups::verify(bad).ok;
    } catch (const BackupFileError &) {
    } catch (const DbError &) {
    }
    QVERIFY(!verified);
}

void TestBackup::rotationKeepsTheNewest()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    QTemporaryDir out;
    const BookRef book = BookRef::firebird(db.path());
    Backups::TakeOptions automatic;
    automatic.origin = BackupManifest::Origin::Automatic;
    automatic.verify = false;
    automatic.keep = 3;
    // A backup taken by hand stays whatever the rotation of the automatic ones does.
    const QString byHand = Backups::take(book, out.path(), manual(false)).file;
    QStringList taken;
    for (int i = 0; i < 5; ++i) {
        const Backups::Taken t = Backups::take(book, out.path(), automatic);
        taken << t.file;
        if (i >= 3)
            QCOMPARE(t.removed, QStringList{taken.at(i - 3)});
    }
    QStringList expected{QFileInfo(byHand).fileName()};
    for (const QString &f : taken.mid(2))
        expected << QFileInfo(f).fileName();
    expected.sort();
    QCOMPARE(filesIn(out.path()), expected);
    QCOMPARE(BackupRecord::entriesOf(book.key()).size(), size_t(4));
}

void TestBackup::cancelLeavesNoFile()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    DM().DbType = Backend::Firebird;
    QVERIFY(fillDemo(20, 4));
    QTemporaryDir out;
    std::atomic<bool> cancel{false};
    const auto stopAt = [&](int threshold) {
        return [&cancel, threshold](int percent, const QString &) {
            if (percent >= threshold)
                cancel = true;
        };
    };
    QVERIFY_THROWS_EXCEPTION(BackupCancelled, Backups::take(BookRef::firebird(db.path()), out.path(),
                                                            manual(false), stopAt(1), &cancel));
    QCOMPARE(filesIn(out.path()), QStringList());
    QVERIFY(BackupRecord::entries().empty());

    cancel = false;
    const Backups::Taken good = Backups::take(BookRef::firebird(db.path()), out.path(), manual(false));
    const QString target = out.filePath(u"yarim.fdb"_s);
    cancel = false;
    QVERIFY_THROWS_EXCEPTION(
        BackupCancelled, FirebirdBackup::restore(good.file, BookRef::firebird(target), stopAt(1), &cancel));
    QCOMPARE(filesIn(out.path()), QStringList{QFileInfo(good.file).fileName()});
}

// A check that breaks off with an error (the trial restore could not be made) leaves a backup
// that is not known to be good: it is told as unchecked, recorded as such, and rotates nothing.
void TestBackup::verificationBrokenOffIsNoGoodBackup()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    DM().DbType = Backend::Firebird;
    QVERIFY(fillDemo(10, 3));
    QTemporaryDir out;
    const BookRef book = BookRef::firebird(db.path());
    Backups::TakeOptions o = manual(false);
    o.keep = 1;
    const QString older = Backups::take(book, out.path(), o).file;

    o.verify = true;
    Backups::Taken t;
    try {
        t = Backups::take(book, out.path(), o, [](int, const QString &stage) {
            if (stage == u"Yedek dosyası okunuyor"_s)
                throw DbError(u"Geçici klasör oluşturulamadı"_s);
        });
    } catch (const DbError &) {
    }
    QVERIFY(QFileInfo::exists(older));
    QVERIFY(t.verifyRan && !t.verification.ok);
    QVERIFY2(t.verification.failure.contains(u"Geçici klasör oluşturulamadı"_s),
             qPrintable(t.verification.failure));
    QVERIFY(BackupRecord::entriesOf(book.key()).front().verifyFailed);
    QVERIFY(lastGoodBackup(book) == BackupRecord::entriesOf(book.key()).back().taken);
}

void TestBackup::olderSchemaIsUpgraded()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    QStringList drops;
    for (const QString &stmt : CreateScript::indexStatements())
        drops << u"DROP INDEX "_s + stmt.section(u' ', 2, 2);
    for (const QString &d : drops)
        execOn(db.path(), {d});
    QTemporaryDir out;
    const Backups::Taken taken = Backups::take(BookRef::firebird(db.path()), out.path(), manual(false));
    QCOMPARE(taken.manifest.schema, 1);
    const QString target = out.filePath(u"yeni.fdb"_s);
    const RestoreCheck r = FirebirdBackup::restore(taken.file, BookRef::firebird(target));
    QCOMPARE(r.upgrades.size(), CreateScript::indexStatements().size());
    QVERIFY(r.upgrades.contains(u"IX_CARHRK_SRC"_s));
    FbConnection c;
    c.attach(target, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(c);
    QCOMPARE(bookSchemaVersion(c, tr), currentSchemaVersion());
    tr.commit();
}

void TestBackup::phoneRoundTrip()
{
    TestBackend a(TestBackend::Phone);
    if (!a.isReady())
        VEZA_SKIP(qPrintable(a.errorString()));
    QVERIFY(fillDemo(60, 11));
    const QStringList original = dumpPhone(a.phone()->host(), a.phone()->sqlPort());
    QVERIFY(original.size() > 100);
    const BookRef phoneA = BookRef::phone(a.phone()->host(), QString::number(a.phone()->sqlPort()));

    QTemporaryDir out;
    const Backups::Taken taken = Backups::take(phoneA, out.path(), manual(true));
    QVERIFY2(taken.verification.ok, qPrintable(taken.verification.failure));
    QCOMPARE(taken.manifest.kind, BackupManifest::Kind::Phone);
    QVERIFY(QFileInfo(taken.file).fileName().startsWith(u"VEZA-"_s));
    // A phone backup never goes into a Firebird book.
    QVERIFY_THROWS_EXCEPTION(
        BackupFileError, FirebirdBackup::restore(taken.file, BookRef::firebird(out.filePath(u"x.fdb"_s))));

    // Into a new, empty phone book: every row with its own _id.
    PhoneEmulator b;
    QVERIFY2(b.isReady(), qPrintable(b.errorString()));
    const BookRef phoneB = BookRef::phone(b.host(), QString::number(b.sqlPort()));
    const PhoneBackup::Restored r = PhoneBackup::restore(taken.file, phoneB);
    QCOMPARE(dumpPhone(b.host(), b.sqlPort()), original);
    QVERIFY(r.written > 100);
    // The rules of veza-admin check ran on the phone the backup went into.
    QVERIFY(r.check.ran);
    QVERIFY2(r.check.consistent, qPrintable(r.check.summary));
    QCOMPARE(r.check.tableRows.at(u"carhrk"_s), taken.manifest.figures.count(u"carhrk"_s));
    // Done again, it finds everything in place and writes nothing.
    const PhoneBackup::Restored again = PhoneBackup::restore(taken.file, phoneB);
    QCOMPARE(again.written, 0);
    QCOMPARE(dumpPhone(b.host(), b.sqlPort()), original);

    // A book with records of its own is refused, untouched.
    a.exec(u"insert into carkart (carkod, adi, bakiye, pb) values ('YENI', 'Yeni', 0, 'TL')"_s);
    const QStringList busy = dumpPhone(a.phone()->host(), a.phone()->sqlPort());
    try {
        PhoneBackup::restore(taken.file, phoneA);
        QFAIL("a phone book with records was written over");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(u"boş değil"_s), qPrintable(e.message()));
    }
    QCOMPARE(dumpPhone(a.phone()->host(), a.phone()->sqlPort()), busy);
}

void TestBackup::phoneRestoreBrokenOffIsCompleted()
{
    TestBackend a(TestBackend::Phone);
    if (!a.isReady())
        VEZA_SKIP(qPrintable(a.errorString()));
    QVERIFY(fillDemo(30, 12));
    const QStringList original = dumpPhone(a.phone()->host(), a.phone()->sqlPort());
    QTemporaryDir out;
    const Backups::Taken taken = Backups::take(
        BookRef::phone(a.phone()->host(), QString::number(a.phone()->sqlPort())), out.path(), manual(false));

    PhoneEmulator b;
    QVERIFY2(b.isReady(), qPrintable(b.errorString()));
    if (!b.canInjectFaults())
        VEZA_SKIP_DECLARED("faults need the project's own emulator");
    // The connection breaks after the emptiness check and a few writes.
    QVERIFY(b.setFault(u"close-mid-answer"_s, 20));
    const BookRef phoneB = BookRef::phone(b.host(), QString::number(b.sqlPort()));
    QVERIFY_THROWS_EXCEPTION(DbError, PhoneBackup::restore(taken.file, phoneB));
    QVERIFY(b.setFault(u"none"_s));
    QVERIFY(dumpPhone(b.host(), b.sqlPort()) != original);
    const PhoneBackup::Restored r = PhoneBackup::restore(taken.file, phoneB);
    QVERIFY(r.kept > 0);
    QCOMPARE(dumpPhone(b.host(), b.sqlPort()), original);
}

// The phone has no snapshot: another desk posting while the tables are read one by one leaves a
// record without its movement in what was read. The backup checks what it read by the rules of
// veza-admin check and reads again; when every reading is disturbed it says so and the file
// counts as no good backup, nor does its restore pass the check. The other desk posts at a
// fixed point of each reading (after the movements, before the records), not at a lucky moment.
void TestBackup::phoneBackupWhileAnotherDeskPosts_data()
{
    QTest::addColumn<int>("disturbed"); // readings another desk posts into
    QTest::addColumn<bool>("good");
    QTest::newRow("the first reading") << 1 << true;
    QTest::newRow("every reading") << 3 << false;
}

void TestBackup::phoneBackupWhileAnotherDeskPosts()
{
    QFETCH(int, disturbed);
    QFETCH(bool, good);
    TestBackend a(TestBackend::Phone);
    if (!a.isReady())
        VEZA_SKIP(qPrintable(a.errorString()));
    QVERIFY(fillDemo(20, 13));
    a.exec(u"insert into carkart (carkod, adi, bakiye, pb) values ('DIGER', 'Diğer Masa', 0, 'TL')"_s);
    const BookRef phoneA = BookRef::phone(a.phone()->host(), QString::number(a.phone()->sqlPort()));

    QTemporaryDir out;
    int readings = 0;
    const Backups::Taken taken =
        Backups::take(phoneA, out.path(), manual(true), [&](int, const QString &stage) {
            if (stage.endsWith(u": carislem"_s) && ++readings <= disturbed)
                postOnPhone(a, readings);
        });
    QCOMPARE(readings, good ? disturbed + 1 : 3);
    QVERIFY(QFileInfo(taken.file).isFile());
    QVERIFY(taken.verifyRan);
    QCOMPARE(taken.verification.ok, good);
    const RestoreCheck checked = Backups::verify(taken.file);
    QCOMPARE(checked.ok, good);
    QVERIFY(BackupRecord::entriesOf(phoneA.key()).front().verifyFailed != good);
    if (!good) {
        QVERIFY2(
            taken.verification.failure.startsWith(
                u"Telefondaki defter 3 kez okundu, hiçbirinde tutarlı değildi (veza-admin check kuralları):"_s),
            qPrintable(taken.verification.failure));
        QVERIFY2(taken.verification.failure.contains(u"Hareketi olmayan işlem kaydı: carislem id "_s),
                 qPrintable(taken.verification.failure));
        QVERIFY2(checked.failure.startsWith(u"Yedekteki defter tutarlı değil"_s),
                 qPrintable(checked.failure));
        QVERIFY(!backupReminder(phoneA).lastGood);
    }

    // Written back into an empty phone book, the rules run there too.
    PhoneEmulator b;
    QVERIFY2(b.isReady(), qPrintable(b.errorString()));
    const PhoneBackup::Restored r =
        PhoneBackup::restore(taken.file, BookRef::phone(b.host(), QString::number(b.sqlPort())));
    QVERIFY(r.check.ran);
    QCOMPARE(r.check.consistent, good);
    if (!good)
        QVERIFY2(
            r.failure().startsWith(u"Yedek telefona yazıldı ama telefondaki defter denetimden geçmedi"_s),
            qPrintable(r.failure()));
}

// A backup whose manifest holds one balance sum one kuruş off, every count right: restore and
// verify refuse it and name the sum, into a book on this computer and on a server.
void TestBackup::balanceSumOneKurusOff_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("embedded") << false;
    QTest::newRow("server") << true;
}

void TestBackup::balanceSumOneKurusOff()
{
    QFETCH(bool, server);
    std::unique_ptr<FbTestServer> fb;
    std::unique_ptr<TempDb> local;
    QString path;
    QTemporaryDir out;
    if (server) {
        fb = std::make_unique<FbTestServer>();
        VEZA_REQUIRE_FB_SERVER(*fb);
        path = fb->databasePath(u"kurus.fdb"_s);
        createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    } else {
        local = std::make_unique<TempDb>();
        VEZA_VERIFY_TEMPDB(*local);
        path = local->path();
    }
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(path);
    QVERIFY(fillDemo(6, 6));
    const Backups::Taken taken = Backups::take(BookRef::firebird(path), out.path(), manual(false));
    QVERIFY(taken.manifest.figures.balances.count(u"cari"_s));
    QVERIFY(taken.manifest.figures.balances.at(u"cari"_s).count(u"TL"_s));
    const Money sum = taken.manifest.figures.balances.at(u"cari"_s).at(u"TL"_s);
    const QString off = out.filePath(u"VEZA-bir-kurus.fbk"_s);
    copyWithManifest(taken.file, off, [](BackupManifest &m) {
        m.figures.balances[u"cari"_s][u"TL"_s] += Money::fromUnits(100);
    });
    const QString line = u"cari bakiyelerinin toplamı (TL): yedekte %1, geri yüklenende %2."_s.arg(
        (sum + Money::fromUnits(100)).toFixed2(u','), sum.toFixed2(u','));

    const BookRef target =
        BookRef::firebird(server ? fb->databasePath(u"kurus-geri.fdb"_s) : out.filePath(u"kurus-geri.fdb"_s));
    try {
        FirebirdBackup::restore(off, target);
        QFAIL("a backup whose balance sum is a kuruş off was restored");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(line), qPrintable(e.message()));
    }
    QVERIFY(!FirebirdBackup::databaseExists(target));
    const RestoreCheck v = Backups::verify(off);
    QVERIFY(!v.ok);
    QVERIFY2(v.failure.contains(line), qPrintable(v.failure));
}

// A Firebird book keeps its backups itself: who took each, where it went, its size and
// checksum, and how its check ended, so every desk sees them.
void TestBackup::recordedInTheBook()
{
    TempDb db;
    VEZA_VERIFY_TEMPDB(db);
    DM().DbType = Backend::Firebird;
    QVERIFY(fillDemo(8, 2));
    QTemporaryDir out;
    const BookRef book = BookRef::firebird(db.path());
    const Backups::Taken checked = Backups::take(book, out.path(), manual(true));
    const Backups::Taken unchecked = Backups::take(book, out.path(), manual(false));
    QVERIFY(checked.inBook && unchecked.inBook);
    QVERIFY(checked.recordErrors.isEmpty() && unchecked.recordErrors.isEmpty());

    FbConnection c;
    c.attach(db.path(), VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(c);
    const std::vector<BookBackupRecord::Row> rows = BookBackupRecord::newest(c, tr, 10);
    tr.commit();
    QCOMPARE(rows.size(), size_t(2));
    const BookBackupRecord::Row &last = rows.at(0);
    const BookBackupRecord::Row &first = rows.at(1);
    QCOMPARE(last.file, unchecked.file);
    QCOMPARE(last.taken, unchecked.manifest.created);
    QCOMPARE(last.bytes, QFileInfo(unchecked.file).size());
    QCOMPARE(last.sha256, unchecked.sha256);
    QCOMPARE(last.sha256.size(), 64);
    QCOMPARE(last.desk, QSysInfo::machineHostName());
    QCOMPARE(last.origin, BackupManifest::Origin::Manual);
    QVERIFY(!last.verified && !last.verifiedAt.isValid() && last.good());
    QCOMPARE(first.file, checked.file);
    QVERIFY(first.verified && first.verifiedAt.isValid() && first.good());

    // A later check of the file is noted in its row.
    const RestoreCheck later = Backups::verify(unchecked.file, {}, nullptr, book);
    QVERIFY(later.ok && later.recordErrors.isEmpty());
    FbTransaction tr2(c);
    QVERIFY(BookBackupRecord::newest(c, tr2, 1).front().verified);
    tr2.commit();

    // A book not upgraded yet: the backup is taken all the same and kept in this desk's record.
    c.detach();
    DMdb().close();
    execOn(db.path(), {u"drop table yedekkayit"_s});
    const Backups::Taken older = Backups::take(book, out.path(), manual(false));
    QVERIFY(!older.inBook);
    QVERIFY(older.recordErrors.isEmpty());
    QCOMPARE(BackupRecord::entriesOf(book.key()).front().file, older.file);
    QVERIFY(backupReminder(book).lastGood == std::optional<QDateTime>(older.manifest.created));
    QVERIFY(!backupReminder(book).fromBook);
}

// The reminder's rule on both records: a Firebird book's own, and this desk's (a phone book's).
void TestBackup::reminder_data()
{
    QTest::addColumn<bool>("inBook");
    QTest::addColumn<QList<int>>("ages");    // days back of each backup, oldest first
    QTest::addColumn<QList<bool>>("failed"); // whether its verification failed
    QTest::addColumn<int>("lastGoodAge");    // -1: none
    QTest::addColumn<bool>("overdue");
    for (const bool inBook : {true, false}) {
        const char *where = inBook ? "book: " : "desk: ";
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow((QByteArray(where) + name).constData());
        };
        row("none") << inBook << QList<int>{} << QList<bool>{} << -1 << true;
        row("today") << inBook << QList<int>{0} << QList<bool>{false} << 0 << false;
        row("seven days") << inBook << QList<int>{7} << QList<bool>{false} << 7 << false;
        row("eight days") << inBook << QList<int>{8} << QList<bool>{false} << 8 << true;
        row("newest failed verification")
            << inBook << QList<int>{9, 1} << QList<bool>{false, true} << 9 << true;
        row("newest of several") << inBook << QList<int>{20, 10, 2} << QList<bool>{false, false, false} << 2
                                 << false;
    }
}

void TestBackup::reminder()
{
    QFETCH(bool, inBook);
    QFETCH(QList<int>, ages);
    QFETCH(QList<bool>, failed);
    QFETCH(int, lastGoodAge);
    QFETCH(bool, overdue);
    QTemporaryDir out;
    std::unique_ptr<TempDb> db;
    if (inBook) {
        db = std::make_unique<TempDb>();
        VEZA_VERIFY_TEMPDB(*db);
        DMdb().close();
    }
    const BookRef book = inBook ? BookRef::firebird(db->path()) : BookRef::phone(u"127.0.0.1"_s, u"9"_s);
    const QDateTime now(QDate(2026, 3, 20), QTime(12, 0));
    for (int i = 0; i < ages.size(); ++i) {
        if (inBook) {
            BookBackupRecord::Row row = BookBackupRecord::rowHere();
            row.file = u"/başka/masa/yedek-%1.fbk"_s.arg(i); // another desk's file: not looked for here
            row.taken = now.addDays(-ages.at(i));
            row.verifyFailure = failed.at(i) ? u"bozuk"_s : QString();
            QVERIFY(BookBackupRecord::add(book, row));
            continue;
        }
        BackupRecord::Entry e;
        e.file = out.filePath(u"yedek-%1.fbk"_s.arg(i));
        QFile touch(e.file);
        QVERIFY(touch.open(QIODevice::WriteOnly));
        e.bookKey = book.key();
        e.taken = now.addDays(-ages.at(i));
        BackupRecord::add(e);
        if (failed.at(i))
            BackupRecord::markVerified(e.file, false, u"bozuk"_s);
    }
    // This desk's backup of another book does not count, nor one whose file is gone; nor does
    // this desk's record count for a book that keeps its own.
    BackupRecord::Entry other;
    other.file = out.filePath(u"baska.fbk"_s);
    QFile(other.file).open(QIODevice::WriteOnly);
    other.bookKey = inBook ? book.key() : u"yerel:/baska"_s;
    other.taken = now;
    BackupRecord::add(other);
    BackupRecord::Entry gone = other;
    gone.file = out.filePath(u"silindi.fbk"_s);
    gone.bookKey = book.key();
    BackupRecord::add(gone);

    const BackupReminder r = backupReminder(book, now);
    QCOMPARE(r.fromBook, inBook);
    QCOMPARE(r.overdue, overdue);
    QCOMPARE(r.lastGood.has_value(), lastGoodAge >= 0);
    if (r.lastGood)
        QCOMPARE(r.lastGood->daysTo(now), qint64(lastGoodAge));
    QVERIFY(lastGoodBackup(book) == r.lastGood);
    QVERIFY(r.problem.isEmpty());
    QVERIFY(!r.text().isEmpty());
}

// A record this desk cannot read is said to be damaged, and left as it was: nobody takes it for
// an empty one and writes a new one over it.
void TestBackup::damagedDeskRecord()
{
    QFile f(BackupRecord::path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray garbage = "{\"backups\": [ yarım";
    f.write(garbage);
    f.close();
    const BookRef phone = BookRef::phone(u"127.0.0.1"_s, u"9"_s);
    QVERIFY_THROWS_EXCEPTION(BackupRecordError, BackupRecord::entries());
    BackupRecord::Entry e;
    e.file = u"/tmp/x.fbk"_s;
    e.bookKey = phone.key();
    e.taken = QDateTime::currentDateTime();
    try {
        BackupRecord::add(e);
        QFAIL("a damaged record was written over");
    } catch (const BackupRecordError &error) {
        QVERIFY2(error.message().startsWith(u"Bu bilgisayarın yedek kaydı okunamadı, dosya bozuk: "_s),
                 qPrintable(error.message()));
    }
    const BackupReminder r = backupReminder(phone);
    QVERIFY(!r.lastGood);
    QVERIFY2(r.text().contains(u"dosya bozuk"_s), qPrintable(r.text()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), garbage);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString worker = qEnvironmentVariable("VEZA_BACKUP_WORKER");
    if (!worker.isEmpty())
        return FbService::finishProcess(runWorker(worker));
    int rc = 0;
    {
        TestBackup test;
        rc = QTest::qExec(&test, argc, argv);
        DMdb().close();
    }
    TempDb::removeTemplate();
    return FbService::finishProcess(rc);
}

#include "tst_backup.moc"
