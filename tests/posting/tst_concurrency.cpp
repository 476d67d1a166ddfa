#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/IslemKodlari.h"

#include <QProcess>
#include <QtTest>
#include <cstdio>

// Two desktops posting to the same cards on one server must never lose a balance update.
// The second desktop is this program run again as a worker (VEZA_POSTING_WORKER=db;count;seed).
static int runWorker(const QString &plan)
{
    const QStringList p = plan.split(u';');
    DM().DbType = 0;
    DMdb().setDatabaseName(p.value(0));
    const int count = p.value(1).toInt();
    const int seed = p.value(2).toInt();
    MessageRecorder rec; // failures are counted, not shown
    int saved = 0;
    for (int i = 0; i < count; ++i) {
        PostingArgs a;
        a.ATutar = Money::fromUnits((seed * 7919 + i * 104729) % 1000000 + 100);
        a.ASonuc = a.ATutar;
        a.ACarKod = QStringLiteral("C1");
        a.ACarAd = QStringLiteral("Ortak Müşteri");
        a.AAck = QStringLiteral("eşzamanlı %1/%2").arg(seed).arg(i);
        a.edKhk = QStringLiteral("TL");
        a.edKht = 0;
        const int code = i % 2 ? IslemKodu::CariOdeme : IslemKodu::CariTahsilat;
        if (save(code, a) > 0)
            ++saved;
    }
    std::printf("saved %d errors %d\n", saved, int(rec.errors.size()));
    for (const QString &e : rec.errors)
        std::fprintf(stderr, "worker error: %s\n", qPrintable(e));
    DMdb().close();
    return 0;
}

class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void twoDesktopsOneCard()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        MessageRecorder rec;
        const QString db = server.databasePath(QStringLiteral("ortak.fdb"));
        createDatabase(db, QStringLiteral("plok"), QStringLiteral("plok"));
        DM().DbType = 0;
        DMdb().setDatabaseName(db);
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_qs, u"Ortak Müşteri"_qs, {}, {}, u"TL"_qs) > 0);
        DMdb().close();

        constexpr int perWorker = 500;
        QList<QProcess *> workers;
        for (int seed : {1, 2}) {
            auto *w = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"VEZA_POSTING_WORKER"_qs,
                       db + u';' + QString::number(perWorker) + u';' + QString::number(seed));
            w->setProcessEnvironment(env);
            w->start(QCoreApplication::applicationFilePath(), {});
            workers << w;
        }
        int saved = 0;
        for (QProcess *w : workers) {
            QVERIFY2(w->waitForFinished(240000), "a worker hung");
            QCOMPARE(w->exitCode(), 0);
            const QString out = QString::fromUtf8(w->readAllStandardOutput());
            const QRegularExpressionMatch mt =
                QRegularExpression(u"saved (\\d+) errors (\\d+)"_qs).match(out);
            QVERIFY2(mt.hasMatch(), qPrintable(out));
            saved += mt.captured(1).toInt();
            // A conflict that outlasts the retries is reported, never silent.
            QCOMPARE(mt.captured(1).toInt() + mt.captured(2).toInt(), perWorker);
        }
        QVERIFY2(saved > perWorker, qPrintable(QString::number(saved)));

        DMdb().setDatabaseName(db);
        TOdmCariIslem islem;
        islem.GetAll();
        QCOMPARE(islem.RecordCount(), saved);
        TOdmCariKartHrk car;
        car.GetAll(u"C1"_qs);
        QCOMPARE(car.RecordCount(), saved);
        const Money carSum = car.GetHrkList();
        QVERIFY(cari.GetByKod(u"C1"_qs));
        QCOMPARE(cari.Bakiye(), carSum);
        TOdmKasaKartHrk kas;
        kas.GetAll(u"TL"_qs);
        const Money kasSum = kas.GetHrkList();
        TOdmKasaKartlar kasa;
        QVERIFY(kasa.GetByKod(u"TL"_qs));
        QCOMPARE(kasa.Bakiye(), kasSum);
        QCOMPARE(kasSum, -carSum);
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
