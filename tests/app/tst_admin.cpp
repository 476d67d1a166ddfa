/*
 * Tests the veza-admin command-line tool by running it as a child process with QProcess and
 * checking its exit code, its standard output and error text, and what it leaves in the book.
 * create-db is run on a local file under two locales, against a file that already exists, under a
 * file-size limit that cuts creation short, and on a Firebird test server. reset-password is run
 * on a local file, a server book and a phone emulator. Results are read back through FbConnection
 * and ResultSet, or through TOdmDbInfo for the phone. serverRoundTrip points the shared DMdb() at
 * a server book and then back at its former name, so later tests still find the local book.
 */
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PhoneEmulator.h"
#include "TempDb.h"
#include "TestSupport.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "ledger/TOdmDbInfo.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QString adminExe()
{
    // The executable path is a compile-time macro, read as UTF-8 so a non-ASCII build path
    // survives.
    return QString::fromUtf8(VEZA_ADMIN_EXE);
}

// Every row of a result as "a|b|c" lines; null as <null>.
QStringList rowsText(const ResultSet &rs)
{
    QStringList lines;
    // Rows come out in result order, cells in field order; an empty result gives an empty list.
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << (rs.isNull(r, c) ? u"<null>"_s : rs.text(r, c));
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace

// veza-admin create-db: a new book by the command line, on this computer and on a server.
class TestAdmin : public QObject
{
    Q_OBJECT

    MessageRecorder m_messages;
    // Created in initTestCase and released in cleanupTestCase, so it lives across every test
    // function in the class.
    std::unique_ptr<TempDb> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TempDb>();
        VEZA_VERIFY_TEMPDB(*m_db);
    }
    void cleanupTestCase() { m_db.reset(); }

    // Folder and file names in Turkish work whatever the locale says about the terminal.
    void adminCreatesDatabase_data()
    {
        // Each row runs the test once with LC_ALL set to its value; the plain "C" row gives the
        // child a locale whose name says nothing of UTF-8.
        QTest::addColumn<QString>("locale");
        QTest::newRow("C.UTF-8") << u"C.UTF-8"_s;
        QTest::newRow("C") << u"C"_s;
    }

    void adminCreatesDatabase()
    {
        QFETCH(QString, locale);
        QTemporaryDir dir;
        // Only the folder is made here, so create-db itself has to create the file inside a
        // non-ASCII directory.
        QVERIFY(QDir(dir.path()).mkpath(u"Muhasebe İşleri"_s));
        const QString path = dir.filePath(u"Muhasebe İşleri/Ağaç.fdb"_s);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides LANG and every LC_* variable in the child.
        env.insert(u"LC_ALL"_s, locale);
        p.setProcessEnvironment(env);
        p.start(adminExe(), {u"create-db"_s, path});
        // A false return means the 60 s timeout ran out, which fails the test instead of letting
        // it hang.
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QVERIFY(out.contains(path));
        // The tool reports the generator value; the query below checks the same value in the book
        // itself.
        QVERIFY(out.contains(u"IDG = 11"_s));
        QVERIFY(QFileInfo::exists(path));

        FbConnection db;
        db.attach(path, u"plok"_s, u"plok"_s);
        FbTransaction tr(db);
        ResultSet rs;
        // GEN_ID(IDG, 0) reads the generator without advancing it; RDB$DATABASE has exactly one
        // row, so the subselect gives a single value.
        db.select(tr, u"SELECT COUNT(*), (SELECT GEN_ID(IDG, 0) FROM RDB$DATABASE) FROM pb"_s, rs);
        // create-db is expected to leave 4 rows in pb.
        QCOMPARE(rs.integer(0, 0), 4);
        QCOMPARE(rs.integer(0, 1), 11);
    }

    void adminRefusesExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"var.fdb"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Known content lets the later read prove the file was neither overwritten nor truncated.
        f.write("kullanıcının dosyası");
        f.close();
        QProcess p;
        p.start(adminExe(), {u"create-db"_s, path});
        QVERIFY(p.waitForFinished(60000));
        // Exit code 1 marks a refused operation; 2 is kept for usage errors, as
        // adminUnknownCommand checks.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u"zaten var"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kullanıcının dosyası"));
    }

    // A creation that breaks off part way (here: the file may not grow to a whole book, as on a
    // full disk) leaves no half-made book behind, says so, and the next attempt creates it.
    void adminCreationBrokenOffLeavesNoFile()
    {
        // The engine maps its lock table (1 MB) into a file of its own: that must still fit, the
        // book must not.
        constexpr qint64 kLimit = 1024 * 1024 + 64 * 1024;
        QTemporaryDir dir;
        const QString whole = dir.filePath(u"tam.fdb"_s);
        // A reference book made in this process shows how big a whole book is. kLimit is 1048576 +
        // 65536 = 1114112 bytes, so the check below needs more than 1179648 bytes and the limit
        // surely cuts creation off.
        createDatabase(whole, VezaSettings::dbUser(), VezaSettings::dbPassword());
        QVERIFY(QFileInfo(whole).size() > kLimit + 64 * 1024);
        const QString path = dir.filePath(u"Yarım Kalan.fdb"_s);
        QProcess p;
        // The modifier runs in the child after fork and before exec. With SIGXFSZ ignored, a write
        // past the limit fails with EFBIG instead of killing the process, so the tool can report
        // it and exit normally.
        p.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are equal, so the child cannot raise its own limit.
            const rlimit r{rlim_t(kLimit), rlim_t(kLimit)};
            ::setrlimit(RLIMIT_FSIZE, &r);
        });
        p.start(adminExe(), {u"create-db"_s, path});
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Checking NormalExit tells a reported failure apart from a crash or signal that also
        // gives a nonzero code.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 1,
                 qPrintable(u"%1 %2 %3"_s.arg(int(p.exitStatus())).arg(p.exitCode()).arg(err)));
        QVERIFY2(err.startsWith(u"Hata: Veritabanı oluşturulamadı: %1\n"_s.arg(path)), qPrintable(err));
        // No partial file may remain; otherwise the next run would meet the existing-file refusal.
        QVERIFY2(!QFileInfo::exists(path), qPrintable(err));

        // The same path without the limit must now succeed.
        QProcess again;
        again.start(adminExe(), {u"create-db"_s, path});
        QVERIFY(again.waitForFinished(60000));
        QVERIFY2(again.exitCode() == 0, qPrintable(QString::fromUtf8(again.readAllStandardError())));
        QVERIFY(QString::fromUtf8(again.readAllStandardOutput()).contains(u"IDG = 11"_s));
    }

    void adminUnknownCommand()
    {
        QProcess p;
        p.start(adminExe(), {u"yok-boyle-komut"_s});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        // An unknown command exits with 2 and the usage text naming create-db.
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u"create-db"_s));
    }

    // The same schema on a Firebird server reached over the loopback network.
    void serverRoundTrip()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        const QString path = server.databasePath(u"sunucu.fdb"_s);
        QProcess p;
        p.start(adminExe(), {u"create-db"_s, path});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(u"IDG = 11"_s));

        // Saved so the shared connection can be pointed back at the local book at the end.
        const QString localPath = DMdb().databaseName();
        DMdb().setDatabaseName(path);
        // create-db leaves IDG at 11, so the first id taken is 12.
        const qint64 id = DMdb().nextId();
        QCOMPARE(id, 12);
        QCOMPARE(DMdb().execute(u"INSERT INTO carkart (id, carkod, adi, bakiye, pb) VALUES (%1, 'S1', "
                                "'Şahin Ağaç İşleri', 1234.56, 'TL')"_s.arg(id)),
                 1);
        ResultSet rs;
        // MON$REMOTE_PROTOCOL for the current attachment shows the connection really went over the
        // network.
        DMdb().select(u"SELECT c.carkod, c.adi, c.bakiye, (SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                      "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION) FROM carkart c WHERE "_s +
                          LikeSql(u"adi"_s, u"AĞAÇ"_s),
                      rs);
        // The uppercase pattern AĞAÇ must find the mixed-case name, and bakiye must come back as
        // 1234.56.
        QCOMPARE(rowsText(rs), QStringList{u"S1|Şahin Ağaç İşleri|1234.56|TCPv4"_s});

        // The server checks the password, unlike the embedded engine.
        FbConnection wrong;
        QVERIFY_THROWS_EXCEPTION(DbError, wrong.attach(path, u"plok"_s, u"yanlis"_s));

        // A server that goes away: the call fails and the next one connects afresh.
        server.stop();
        // After the server stops, the call throws and the connection is marked as dropped.
        QVERIFY_THROWS_EXCEPTION(DbError, DMdb().select(u"SELECT 1 FROM RDB$DATABASE"_s, rs));
        QVERIFY(!DMdb().isConnected());
        DMdb().setDatabaseName(localPath);
        // The next call reconnects by itself, to the local book with its 4 pb rows.
        DMdb().select(u"SELECT COUNT(*) FROM pb"_s, rs);
        QCOMPARE(rs.integer(0, 0), 4);
    }

    // A forgotten login password: whoever may open the book takes it off; the owner row keeps
    // everything else.
    void resetPassword_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("file") << u"file"_s;
        QTest::newRow("server") << u"server"_s;
        QTest::newRow("phone") << u"phone"_s;
    }
    void resetPassword()
    {
        QFETCH(QString, where);
        QTemporaryDir dir;
        // Set only in the server branch; serverHolder owns the object, so it lives until the end
        // of the test.
        FbTestServer *server = nullptr;
        std::unique_ptr<FbTestServer> serverHolder;
        std::unique_ptr<PhoneEmulator> phone;
        QString book;
        if (where == u"phone"_s) {
            phone = std::make_unique<PhoneEmulator>();
            // Without a working emulator the phone row is skipped, not failed.
            if (!phone->isReady())
                VEZA_SKIP(qPrintable(phone->errorString()));
            const QByteArray set =
                "q;UPDATE dbinfo SET adi = 'Şifreli Şirket', passreq = 1, password = 'unutuldu'";
            QVERIFY(phone->request(set).connected);
            // This "phone:host:port" string is what reset-password receives in place of a file
            // path.
            book = u"phone:%1:%2"_s.arg(phone->host()).arg(phone->sqlPort());
        } else {
            if (where == u"server"_s) {
                serverHolder = std::make_unique<FbTestServer>();
                server = serverHolder.get();
                VEZA_REQUIRE_FB_SERVER(*server);
                book = server->databasePath(u"sifre.fdb"_s);
            } else {
                book = dir.filePath(u"Şifreli.fdb"_s);
            }
            QProcess create;
            create.start(adminExe(), {u"create-db"_s, book});
            QVERIFY(create.waitForFinished(60000));
            QCOMPARE(create.exitCode(), 0);
            FbConnection db;
            db.attach(book, u"plok"_s, u"plok"_s);
            FbTransaction tr(db);
            db.execute(tr, u"UPDATE dbinfo SET adi = 'Şifreli Şirket', passreq = 1, password = 'unutuldu'"_s);
            // Commit makes the change visible to the separate reset-password process.
            tr.commit();
        }
        QProcess p;
        p.start(adminExe(), {u"reset-password"_s, book});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromUtf8(p.readAllStandardError())));
        // The output names the book that was changed.
        QVERIFY2(out.startsWith(u"Giriş şifresi kaldırıldı: "_s + book), qPrintable(out));

        QString owner;
        // -1 can never match the expected 0, so a value that was never read still fails.
        qint64 passreq = -1;
        QString password;
        if (phone) {
            // DM() is global; its copy is put back afterwards so later tests keep their backend
            // settings.
            const TDM saved = DM();
            DM().DbType = Backend::Phone;
            DM().gServerIP = phone->host();
            DM().gServerPort = QString::number(phone->sqlPort());
            TOdmDbInfo dbi;
            // GetAll loads the dbinfo rows and First moves to the first of them.
            dbi.GetAll();
            dbi.First();
            owner = dbi.Adi();
            passreq = dbi.PassReq() ? 1 : 0;
            password = dbi.Password();
            DM() = saved;
        } else {
            FbConnection db;
            db.attach(book, u"plok"_s, u"plok"_s);
            FbTransaction tr(db);
            ResultSet rs;
            db.select(tr, u"SELECT adi, passreq, password FROM dbinfo"_s, rs);
            owner = rs.text(0, 0);
            passreq = rs.integer(0, 1);
            password = rs.text(0, 2);
        }
        QCOMPARE(owner, u"Şifreli Şirket"_s);
        QCOMPARE(passreq, 0);
        // Only the password and passreq are cleared; the owner name checked above stays.
        QCOMPARE(password, QString());

        // Again: nothing left to take off, and it says so.
        QProcess again;
        again.start(adminExe(), {u"reset-password"_s, book});
        QVERIFY(again.waitForFinished(60000));
        // A book with no password left is not an error: the exit code is still 0.
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(QString::fromUtf8(again.readAllStandardOutput())
                    .startsWith(u"Bu defterde giriş şifresi yoktu"_s));
    }

    void resetPasswordUsage()
    {
        QProcess p;
        p.start(adminExe(), {u"reset-password"_s});
        QVERIFY(p.waitForFinished(30000));
        // A missing path argument is a usage error (2); a path that does not exist is a refusal
        // (1).
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(u"reset-password YOL"_s));
        QProcess missing;
        missing.start(adminExe(), {u"reset-password"_s, u"/yok/boyle/bir/defter.fdb"_s});
        QVERIFY(missing.waitForFinished(30000));
        QCOMPARE(missing.exitCode(), 1);
        QVERIFY(QString::fromUtf8(missing.readAllStandardError()).contains(u"bulunamadı"_s));
    }
};

VEZA_TEST_GUILESS_MAIN(TestAdmin)
#include "tst_admin.moc"
