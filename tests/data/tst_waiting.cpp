#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/ResultSet.h"
#include "data/TSQLiteHelper.h"
#include "data/Waiting.h"
#include "ledger/TOdmCariKartlar.h"

#include <QTcpServer>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// VEZA_HOME in a folder of its own for one case: the defaults of veza.ini (user plok).
class Home
{
public:
    Home() { qputenv("VEZA_HOME", QFile::encodeName(m_dir.path())); }
    ~Home() { qunsetenv("VEZA_HOME"); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// Requests that wait run off the calling thread and can be cancelled; a cancelled request
// fails as that request would fail (the window side is in tests/shell/tst_waitbox.cpp).
class TestWaiting : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        DMdb().setDatabaseName(QString());
        resetDM();
    }

    void workRunsOffTheCallingThread()
    {
        MessageRecorder rec;
        QThread *caller = QThread::currentThread();
        QThread *worker = nullptr;
        const int answer = runWaiting(u"Deneme"_s, [&](const WaitJob &) {
            worker = QThread::currentThread();
            return 42;
        });
        QCOMPARE(answer, 42);
        QVERIFY(worker && worker != caller);
        QCOMPARE(rec.waits, QStringList{u"Deneme"_s});
        QCOMPARE(waiting::depth(), 0);
    }

    void workErrorReachesTheCaller()
    {
        MessageRecorder rec;
        try {
            runWaiting(u"Deneme"_s, [](const WaitJob &) -> int { throw DbError(u"olmadı"_s); });
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), u"olmadı"_s);
        }
    }

    void cancelHookRunsOnTheWaitingThread()
    {
        MessageRecorder rec;
        rec.cancelWaitsAfterMs = 50;
        QThread *hookThread = nullptr;
        const bool sawCancel = runWaiting(
            u"Uzun"_s,
            [](const WaitJob &job) {
                // Polls as the phone link does; would run 20 s if never cancelled.
                for (int i = 0; i < 2000; ++i) {
                    if (job.isCancelled())
                        return true;
                    QThread::msleep(10);
                }
                return false;
            },
            [&] { hookThread = QThread::currentThread(); });
        QVERIFY(sawCancel);
        QCOMPARE(rec.cancelledWaits, 1);
        QCOMPARE(hookThread, QThread::currentThread());
    }

    void longWorkStopsAtTheCancelledStep()
    {
        MessageRecorder rec;
        rec.cancelWorkAtStep = 3;
        int done = 0;
        try {
            LongWork work(u"Aktarım"_s, 10);
            for (int i = 1; i <= 10; ++i) {
                QThread::msleep(30); // steps further apart than the service is asked
                work.step(i, u"durdu"_s);
                done = i;
            }
            QFAIL("not cancelled");
        } catch (const WaitCancelled &e) {
            QCOMPARE(e.message(), u"durdu"_s);
        }
        QCOMPARE(done, 2);
        QCOMPARE(rec.workSteps, (QList<int>{1, 2, 3}));
    }

    // "İptal" while the phone sits on its answer: the request fails as a lost answer does, and
    // it may have run, since the phone had it.
    void phoneAnswerCancelled()
    {
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali"_s, {}, {}, u"TL"_s) > 0);
        cari.GetAll();
        QCOMPARE(cari.RecordCount(), 1);

        QVERIFY(be.phone()->setFault(u"delay:5000"_s));
        rec.cancelWaitsAfterMs = 300;
        try {
            cari.GetByKod(u"YOK"_s);
            QFAIL("a cancelled request went through");
        } catch (const LinkError &e) {
            QVERIFY(e.mayHaveRun());
            QCOMPARE(e.message(), TSQLiteHelper::cancelledText(true));
        }
        QCOMPARE(rec.cancelledWaits, 1);
        // A failed query keeps the rows it had.
        QCOMPARE(cari.RecordCount(), 1);

        // The next request, not cancelled, is answered.
        QVERIFY(be.phone()->setFault(u"none"_s));
        rec.cancelWaitsAfterMs = -1;
        cari.GetAll();
        QCOMPARE(cari.RecordCount(), 1);
    }

    // Cancelled before any greeting came: nothing was sent, so nothing can have run.
    void phoneConnectionCancelledBeforeSending()
    {
        // Accepted by the system's backlog, never greeted: the test thread does not serve it.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        DM().DbType = Backend::Phone;
        DM().gServerIP = u"127.0.0.1"_s;
        DM().gServerPort = QString::number(silent.serverPort());
        MessageRecorder rec;
        rec.cancelWaitsAfterMs = 200;
        TOdmCariKartlar cari;
        try {
            cari.GetAll();
            QFAIL("a cancelled request went through");
        } catch (const LinkError &e) {
            QVERIFY(!e.mayHaveRun());
            QCOMPARE(e.message(), TSQLiteHelper::cancelledText(false));
        }
    }

    // On a server every statement waits off the calling thread; "İptal" cancels the one under
    // way, which fails like a failed statement, and the connection goes on working.
    void serverStatementCancelled()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        Home home;
        const QString db = server.databasePath(u"bekle.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        QVERIFY(DMdb().isOnServer());

        MessageRecorder rec;
        ResultSet rs;
        DMdb().select(u"select 1 as X from rdb$database"_s, rs);
        QCOMPARE(rs.integer(0, 0), 1);
        QVERIFY(!rec.waits.isEmpty());

        rec.cancelWaitsAfterMs = 300;
        try {
            // Tens of seconds of work for the server.
            DMdb().select(u"select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d"_s,
                          rs);
            QFAIL("a cancelled statement went through");
        } catch (const DbError &e) {
            QVERIFY2(e.message().startsWith(u"İstek iptal edildi"_s), qPrintable(e.message()));
        }
        QCOMPARE(rs.integer(0, 0), 1); // the rows it had

        rec.cancelWaitsAfterMs = -1;
        DMdb().select(u"select 2 as X from rdb$database"_s, rs);
        QCOMPARE(rs.integer(0, 0), 2);
        QVERIFY(DMdb().isConnected());
    }

    void embeddedNeedsNoWait()
    {
        QVERIFY(!FbConnection::isServerName(u"/tmp/a/VEZAMOBIL.GDB"_s));
        QVERIFY(!FbConnection::isServerName(u"C:\\Veza\\Data\\VEZAMOBIL.GDB"_s));
        QVERIFY(FbConnection::isServerName(u"127.0.0.1/3051:/var/lib/veza/VEZAMOBIL.GDB"_s));
        QVERIFY(FbConnection::isServerName(u"sunucu:veza-demo"_s));
    }
};

VEZA_TEST_GUILESS_MAIN(TestWaiting)
#include "tst_waiting.moc"
