#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"

#include <QProcess>
#include <QTest>
#include <cstdio>

// Two desktops posting (and deleting) operations on the same cards of one server at once: no
// balance update may be lost, a lock conflict is retried or reported, and nothing is left half
// done. The second desktop is this program run again as a worker
// (VEZA_POSTING_WORKER=db;count;seed;deletes).
static int runWorker(const QString &plan)
{
    const QStringList p = plan.split(u';');
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(p.value(0));
    const int count = p.value(1).toInt();
    const int seed = p.value(2).toInt();
    const bool deletes = p.value(3) == u"1"_s;
    MessageRecorder rec; // failures are counted, not shown
    int posted = 0, postFailed = 0, deleted = 0, deleteFailed = 0;
    QList<QPair<int, qint64>> mine;
    for (int i = 0; i < count; ++i) {
        PostingArgs a;
        // Four decimals on purpose: the ledgers hold hundredths, and a balance must move by
        // exactly what its row holds.
        a.ATutar = Money::fromUnits((seed * 7919 + i * 104729) % 1000000 + 100);
        a.ASonuc = a.ATutar;
        a.ACarKod = u"C1"_s;
        a.ACarAd = u"Ortak Müşteri"_s;
        a.AAck = u"eşzamanlı %1/%2"_s.arg(seed).arg(i);
        a.edKhk = u"TL"_s;
        a.edKht = 0;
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
        if (deletes && i % 2 == 1 && !mine.isEmpty()) {
            const auto victim = mine.takeFirst();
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
    return 0;
}

class TestConcurrency : public QObject
{
    Q_OBJECT

    struct Counts
    {
        int posted = 0, postFailed = 0, deleted = 0, deleteFailed = 0, errors = 0;
    };

    // A book on the server with the one card both desktops use.
    static bool prepareBook(const QString &db)
    {
        createDatabase(db, u"plok"_s, u"plok"_s);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        TOdmCariKartlar cari;
        const bool ok = cari.KayitEkle(u"C1"_s, u"Ortak Müşteri"_s, {}, {}, u"TL"_s) > 0;
        DMdb().close();
        return ok;
    }

    // Runs two workers at once and collects what each reports; empty when one hung or failed.
    QList<Counts> runWorkers(const QString &db, int perWorker, bool deletes)
    {
        QList<QProcess *> workers;
        for (int seed : {1, 2}) {
            auto *w = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"VEZA_POSTING_WORKER"_s, db + u';' + QString::number(perWorker) + u';' +
                                                     QString::number(seed) + (deletes ? u";1"_s : u";0"_s));
            w->setProcessEnvironment(env);
            w->start(QCoreApplication::applicationFilePath(), {});
            workers << w;
        }
        static const QRegularExpression report(
            u"posted (\\d+) postfailed (\\d+) deleted (\\d+) deletefailed (\\d+) errors (\\d+)"_s);
        QList<Counts> result;
        for (QProcess *w : workers) {
            if (!w->waitForFinished(240000) || w->exitCode() != 0) {
                qWarning("a worker hung or failed: %s", w->readAllStandardError().constData());
                return {};
            }
            const QString out = QString::fromUtf8(w->readAllStandardOutput());
            const QRegularExpressionMatch m = report.match(out);
            if (!m.hasMatch()) {
                qWarning("no worker report: %s", qPrintable(out));
                return {};
            }
            result << Counts{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                             m.captured(4).toInt(), m.captured(5).toInt()};
        }
        return result;
    }

private slots:
    void twoDesktopsOneCard()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        MessageRecorder rec;
        const QString db = server.databasePath(u"ortak.fdb"_s);
        QVERIFY(prepareBook(db));

        constexpr int perWorker = 500;
        const QList<Counts> counts = runWorkers(db, perWorker, false);
        QCOMPARE(counts.size(), 2);
        int saved = 0;
        for (const Counts &c : counts) {
            saved += c.posted;
            // A conflict that outlasts the retries is reported, never silent.
            QCOMPARE(c.posted + c.postFailed, perWorker);
            QVERIFY(c.errors >= c.postFailed);
        }
        QVERIFY2(saved > perWorker, qPrintable(QString::number(saved)));

        DMdb().setDatabaseName(db);
        TOdmCariIslem islem;
        islem.GetAll();
        QCOMPARE(islem.RecordCount(), saved);
        TOdmCariKartHrk car;
        car.GetAll(u"C1"_s);
        QCOMPARE(car.RecordCount(), saved);
        const Money carSum = car.GetHrkList();
        TOdmCariKartlar cari;
        QVERIFY(cari.GetByKod(u"C1"_s));
        QCOMPARE(cari.Bakiye(), carSum);
        TOdmKasaKartHrk kas;
        kas.GetAll(u"TL"_s);
        const Money kasSum = kas.GetHrkList();
        TOdmKasaKartlar kasa;
        QVERIFY(kasa.GetByKod(u"TL"_s));
        QCOMPARE(kasa.Bakiye(), kasSum);
        QCOMPARE(kasSum, -carSum);
        DMdb().close();
        DMdb().setDatabaseName(QString());
    }

    void postAndDeleteOnOneServer()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        MessageRecorder rec;
        const QString db = server.databasePath(u"silme.fdb"_s);
        QVERIFY(prepareBook(db));

        constexpr int perWorker = 80;
        const QList<Counts> counts = runWorkers(db, perWorker, true);
        QCOMPARE(counts.size(), 2);
        int kept = 0;
        for (const Counts &c : counts) {
            QCOMPARE(c.posted + c.postFailed, perWorker);
            QCOMPARE(c.deleted + c.deleteFailed, perWorker / 2);
            // A failure that outlasts the retries is reported to the user, never silent.
            QVERIFY(c.errors >= c.postFailed + c.deleteFailed);
            QVERIFY(c.posted > perWorker / 2);
            kept += c.posted - c.deleted;
        }

        DMdb().setDatabaseName(db);
        TOdmCariIslem islem;
        islem.GetAll();
        QCOMPARE(islem.RecordCount(), kept);
        const QStringList faults = consistencyFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        DMdb().close();
        DMdb().setDatabaseName(QString());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString worker = qEnvironmentVariable("VEZA_POSTING_WORKER");
    if (!worker.isEmpty())
        return runWorker(worker);
    TestConcurrency t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrency.moc"

using namespace Qt::StringLiterals;
