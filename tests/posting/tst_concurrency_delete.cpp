/*
 * Stress-tests posting and deleting on one Firebird test server from two processes at once. When
 * VEZA_POSTDEL_WORKER is set, main runs runWorker instead of the test. runWorker posts collections
 * and payments on card C1, deletes its own oldest surviving operation on every odd step, and
 * prints a summary line. Otherwise the test creates the database and card, starts two copies of
 * this program as workers, and parses their summaries. It then checks that the stored operation
 * count matches what survived and that the book is consistent. The printf format and the regular
 * expression that parses it must stay in step.
 */
#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/IslemKodlari.h"

#include <QProcess>
#include <QtTest>
#include <cstdio>

// Two desktops that post and delete operations on the same cards of one server at once: no
// balance update may be lost, a lock conflict is retried or reported, and nothing is left half
// done. The second desktop is this program run again (VEZA_POSTDEL_WORKER=db;count;seed).
static int runWorker(const QString &plan)
{
    // Plan fields are database path, count and seed; a missing field reads as 0, so a count of 0
    // posts nothing.
    const QStringList p = plan.split(u';');
    DM().DbType = 0;
    DMdb().setDatabaseName(p.value(0));
    const int count = p.value(1).toInt();
    const int seed = p.value(2).toInt();
    MessageRecorder rec;
    int posted = 0, postFailed = 0, deleted = 0, deleteFailed = 0;
    QList<QPair<int, qint64>> mine;
    for (int i = 0; i < count; ++i) {
        PostingArgs a;
        // The amount is never zero: for seed 1 and i 0 it is (7919 % 100000 + 1) * 100 = 792000
        // units, and the two seeds give the workers different amounts.
        a.ATutar = Money::fromUnits(((seed * 7919 + i * 104729) % 100000 + 1) * 100);
        a.ASonuc = a.ATutar;
        a.ACarKod = QStringLiteral("C1");
        a.ACarAd = QStringLiteral("Ortak Müşteri");
        a.AAck = QStringLiteral("sil/kaydet %1/%2").arg(seed).arg(i);
        a.edKhk = QStringLiteral("TL");
        // Even steps post a collection and odd steps a payment, so both kinds hit C1 concurrently.
        const int code = i % 2 ? IslemKodu::CariOdeme : IslemKodu::CariTahsilat;
        const qint64 id = save(code, a);
        if (id > 0) {
            ++posted;
            mine << qMakePair(code, id);
        } else {
            ++postFailed;
        }
        // Every second operation deletes an earlier one of this desktop, so deletions overlap
        // the other desktop's postings on the same cards.
        if (i % 2 == 1 && !mine.isEmpty()) {
            // The oldest own operation is deleted first, so the other worker's later postings on
            // C1 overlap the deletion.
            const auto victim = mine.takeFirst();
            // Each deletion gets one queued true answer in the recorder.
            rec.answers.push_back(true);
            if (deleteOperation(victim.first, victim.second, {}))
                ++deleted;
            else
                ++deleteFailed;
        }
    }
    std::printf("posted %d postfailed %d deleted %d deletefailed %d errors %d\n", posted, postFailed, deleted,
                deleteFailed, int(rec.errors.size()));
    for (const QString &e : rec.errors)
        std::fprintf(stderr, "worker error: %s\n", qPrintable(e));
    DMdb().close();
    // The exit code is always 0; failures are reported only through the counts, which the parent
    // checks.
    return 0;
}

class TestConcurrencyDelete : public QObject
{
    Q_OBJECT

private slots:
    void postAndDeleteOnOneServer()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        MessageRecorder rec;
        const QString db = server.databasePath(QStringLiteral("silme.fdb"));
        createDatabase(db, QStringLiteral("plok"), QStringLiteral("plok"));
        DM().DbType = 0;
        DMdb().setDatabaseName(db);
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_qs, u"Ortak Müşteri"_qs, {}, {}, u"TL"_qs) > 0);
        // The parent closes its connection before the workers start and reopens it only after both
        // have finished.
        DMdb().close();

        // Each worker makes 80 post attempts and 40 delete attempts (one per odd step).
        constexpr int perWorker = 80;
        QList<QProcess *> workers;
        for (int seed : {1, 2}) {
            auto *w = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"VEZA_POSTDEL_WORKER"_qs,
                       db + u';' + QString::number(perWorker) + u';' + QString::number(seed));
            w->setProcessEnvironment(env);
            w->start(QCoreApplication::applicationFilePath(), {});
            workers << w;
        }
        int kept = 0;
        for (QProcess *w : workers) {
            // Each worker gets up to 240000 ms (four minutes) to finish.
            QVERIFY2(w->waitForFinished(240000), "a worker hung");
            QCOMPARE(w->exitCode(), 0);
            const QString out = QString::fromUtf8(w->readAllStandardOutput());
            const QRegularExpressionMatch m =
                QRegularExpression(
                    u"posted (\\d+) postfailed (\\d+) deleted (\\d+) deletefailed (\\d+) errors (\\d+)"_qs)
                    .match(out);
            QVERIFY2(m.hasMatch(), qPrintable(out));
            const int posted = m.captured(1).toInt(), postFailed = m.captured(2).toInt();
            const int deleted = m.captured(3).toInt(), deleteFailed = m.captured(4).toInt();
            QCOMPARE(posted + postFailed, perWorker);
            QCOMPARE(deleted + deleteFailed, perWorker / 2);
            // A failure that outlasts the retries is reported to the user, never silent.
            QVERIFY2(m.captured(5).toInt() >= postFailed + deleteFailed,
                     qPrintable(out + QString::fromUtf8(w->readAllStandardError())));
            // More than half of each worker's postings must succeed despite lock conflicts.
            QVERIFY2(posted > perWorker / 2, qPrintable(out));
            // An operation survives if it was posted and not deleted; the total over both workers
            // must equal the rows read back below.
            kept += posted - deleted;
        }

        DMdb().setDatabaseName(db);
        TOdmCariIslem islem;
        islem.GetAll();
        QCOMPARE(islem.RecordCount(), kept);
        const QStringList faults = consistencyFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        DMdb().close();
        // Clearing the database name leaves no connection target for whatever runs next.
        DMdb().setDatabaseName(QString());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Worker mode is chosen before QTest sees the arguments, so a worker never runs the test
    // slots.
    const QString worker = qEnvironmentVariable("VEZA_POSTDEL_WORKER");
    if (!worker.isEmpty())
        return runWorker(worker);
    TestConcurrencyDelete t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency_delete.moc"
