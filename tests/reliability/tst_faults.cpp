#include "../accounts/AccountsTestSupport.h"
#include "BadInput.h"
#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "PostingSupport.h"
#include "TempDb.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "accounts/ActCari.h"
#include "accounts/ActKasa.h"
#include "accounts/ExtreGridModel.h"
#include "accounts/KartSilme.h"
#include "accounts/TfCariExtre.h"
#include "accounts/TfCariKart.h"
#include "accounts/TfKasaExtre.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/BalanceCheck.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/WriteUnit.h"
#include "posting/YarimIslemler.h"
#include "shell/Guard.h"
#include "shell/IpAddressEdit.h"
#include "shell/TfWorkspace.h"
#include "tools/OptionalDateEdit.h"
#include "tools/TfExcelImport.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QTableView>
#include <QTcpServer>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// Faults of the back-ends while the program works: a phone that misbehaves, a Firebird server
// that dies in the middle of postings, a database that cannot be written. Each is told to the
// user in Turkish, the program stays usable, and on Firebird the ledgers stay whole.
namespace {

PostingArgs collection(const QString &ack, qint64 cents = 10000)
{
    PostingArgs a;
    a.ATutar = Money::fromUnits(cents * 100);
    a.ASonuc = a.ATutar;
    a.ACarKod = u"C1"_s;
    a.ACarAd = u"Ali Şahin"_s;
    a.AAck = ack;
    a.edKhk = u"TL"_s;
    return a;
}

bool writeSheet(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sayfa1");
    worksheet_write_string(sheet, 2, 0, "C1", nullptr);
    worksheet_write_string(sheet, 2, 2, "aktarım", nullptr);
    worksheet_write_number(sheet, 2, 3, 40, nullptr);
    worksheet_write_string(sheet, 3, 0, "C1", nullptr);
    worksheet_write_number(sheet, 3, 3, 2, nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

// The child of serverKilledMidPosting: posts until the server is gone, one line per result.
int runPostingWorker(const QString &db)
{
    DM().DbType = Backend::Firebird;
    DMdb().setDatabaseName(db);
    MessageRecorder rec;
    int saved = 0, failed = 0;
    for (int i = 0; i < 5000 && failed < 3; ++i) {
        const int shown = int(rec.errors.size());
        if (save(i % 2 ? IslemKodu::CariOdeme : IslemKodu::CariTahsilat,
                 collection(u"iş %1"_s.arg(i), i + 1)) > 0) {
            ++saved;
            std::printf("ok %d\n", saved);
        } else {
            ++failed;
            // A failure is told, never silent.
            std::printf("failed %d shown %d\n", failed, int(rec.errors.size()) - shown);
            for (qsizetype e = shown; e < rec.errors.size(); ++e)
                std::printf("error %s\n", rec.errors.at(e).simplified().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    std::printf("done saved %d failed %d\n", saved, failed);
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void phoneFault_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("action");
        // "cancel": the phone sits on its answer and the user presses "İptal".
        const QStringList faults{u"no-greeting"_s, u"close-mid-answer"_s, u"delay:2000"_s, u"garbage"_s,
                                 u"cancel"_s};
        const QStringList actions{u"query"_s, u"card save"_s, u"posting"_s, u"deletion"_s, u"import"_s};
        for (const QString &f : faults) {
            for (const QString &a : actions)
                QTest::newRow(qPrintable(f + u" during "_s + a)) << f << a;
        }
    }
    void phoneFault()
    {
        QFETCH(QString, fault);
        QFETCH(QString, action);
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 500);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        const qint64 existing = save(IslemKodu::CariTahsilat, collection(u"önceki"_s));
        QVERIFY(existing > 0);
        QTemporaryDir dir;
        const QString sheet = dir.filePath(u"a.xlsx"_s);
        QVERIFY(writeSheet(sheet));
        QVERIFY(rec.errors.isEmpty());

        int attempt = 0;
        // One run of the action; true when it went through.
        auto run = [&]() -> bool {
            ++attempt;
            // As the screens run them: a failure is shown once, at their boundary.
            if (action == u"query"_s) {
                return guarded([&] {
                    TOdmCariKartlar m;
                    m.GetAll();
                    return m.RecordCount() == 1;
                });
            }
            if (action == u"card save"_s) {
                return guarded([&] {
                    TOdmCariKartlar m;
                    return m.KayitEkle(u"Y%1"_s.arg(attempt), u"Yeni"_s, {}, {}, u"TL"_s) > 0;
                });
            }
            if (action == u"posting"_s)
                return save(IslemKodu::CariOdeme, collection(u"deneme %1"_s.arg(attempt))) > 0;
            if (action == u"deletion"_s) {
                rec.answers.push_back(true);
                return deleteOperation(IslemKodu::CariTahsilat, existing, {});
            }
            TfExcelImport w;
            w.JvFilenameEdit1->setText(sheet);
            w.edTarih->setValue(QDate(2013, 1, 5));
            w.Button1Click();
            if (w.qTmp().rowCount() != 2)
                return false;
            const qsizetype infos = rec.infos.size();
            w.Button2Click();
            return rec.infos.size() > infos;
        };

        const bool cancel = fault == u"cancel"_s;
        QVERIFY(be.phone()->setFault(cancel ? u"delay:5000"_s : fault));
        if (cancel) {
            QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 30000);
            rec.cancelWaitsAfterMs = 200;
        }
        const bool wentThrough = run();
        rec.cancelWaitsAfterMs = -1;
        QVERIFY(be.phone()->setFault(u"none"_s));
        const QStringList told = rec.errors;
        if (cancel) {
            QVERIFY(rec.cancelledWaits >= 1);
            QVERIFY2(told.join(u'|').contains(u"iptal edildi"_s), qPrintable(told.join(u'|')));
        }
        // Every request that did not go through is told, an unreadable answer to a query too.
        QVERIFY(!wentThrough);
        QVERIFY2(!told.isEmpty(), "a failure was not told");
        QVERIFY2(onlyTurkishMessages(told), qPrintable(told.join(u'|')));
        // Usable again once the phone behaves: the same action succeeds.
        rec.clear();
        QVERIFY2(run(), qPrintable(rec.errors.join(u'|')));
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }

    void serverKilledMidPosting()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        MessageRecorder rec;
        const QString db = server.databasePath(u"olum.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        {
            TOdmCariKartlar cari;
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        }
        DMdb().close();

        QProcess worker;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VEZA_FAULT_WORKER"_s, db);
        worker.setProcessEnvironment(env);
        worker.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(worker.waitForStarted(10000));
        QString out;
        // Let it post a while, then take the server away without warning.
        while (out.count(u"ok "_s) < 30 && worker.state() == QProcess::Running) {
            worker.waitForReadyRead(5000);
            out += QString::fromUtf8(worker.readAllStandardOutput());
        }
        QVERIFY2(out.count(u"ok "_s) >= 30, qPrintable(out));
        QVERIFY(server.processId() > 0);
        QCOMPARE(::kill(pid_t(server.processId()), SIGKILL), 0);
        QVERIFY2(worker.waitForFinished(120000), "the worker hung after the server died");
        out += QString::fromUtf8(worker.readAllStandardOutput());
        const QRegularExpressionMatch done =
            QRegularExpression(u"done saved (\\d+) failed (\\d+)"_s).match(out);
        QVERIFY2(done.hasMatch(), qPrintable(out));
        QCOMPARE(done.captured(2).toInt(), 3);
        QVERIFY2(!out.contains(u"shown 0"_s), qPrintable(out));
        const QStringList errorLines = out.split(u'\n').filter(QRegularExpression(u"^error "_s));
        QVERIFY(!errorLines.isEmpty());
        QVERIFY2(onlyTurkishMessages(errorLines), qPrintable(errorLines.join(u'\n')));

        QVERIFY(server.restart());
        DMdb().setDatabaseName(db);
        const QStringList faults = consistencyFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        TOdmCariIslem islem;
        islem.GetAll();
        // The operation in flight when the server died is either wholly there or wholly gone.
        const int saved = done.captured(1).toInt();
        QVERIFY2(islem.RecordCount() == saved || islem.RecordCount() == saved + 1,
                 qPrintable(QString::number(islem.RecordCount())));
        // And the books take new work again.
        QVERIFY(save(IslemKodu::CariTahsilat, collection(u"sonra"_s)) > 0);
        QVERIFY(consistencyFaults().isEmpty());
        DMdb().close();
        DMdb().setDatabaseName(QString());
    }

    // A server that stops answering without closing the connection (its process frozen, a cable
    // cut without a reset) never reads the cancel: "İptal" still ends the wait, and once the
    // server is back the book is used again.
    void frozenServerCancelled()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        MessageRecorder rec;
        const QString db = server.databasePath(u"donuk.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        const auto count = [] {
            TOdmCariKartlar m;
            m.GetAll();
            return m.RecordCount();
        };
        {
            TOdmCariKartlar cari;
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        }
        QCOMPARE(count(), 1);
        const pid_t pid = pid_t(server.processId());
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        rec.cancelWaitsAfterMs = 300;
        const bool read = guarded([&] { return count() == 1; });
        rec.cancelWaitsAfterMs = -1;
        resume.dismiss();
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY(!read);
        QCOMPARE(rec.cancelledWaits, 1);
        QVERIFY2(!rec.errors.isEmpty(), "the broken read was not told");
        QVERIFY2(onlyTurkishMessages(rec.errors), qPrintable(rec.errors.join(u'|')));
        rec.clear();
        int after = 0;
        QVERIFY2(guarded([&] { after = count(); }), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(after, 1);
        DMdb().close();
        DMdb().setDatabaseName(QString());
    }

    // Something listens at the server's address but never answers (a frozen server, a machine
    // that takes the connection and nothing more): "İptal" ends the attempt at once, without it
    // the time limit of veza.ini does, and a server that answers is reached afterwards.
    void connectingToAServerThatNeverAnswers_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("İptal") << true << 120000;
        QTest::newRow("time limit") << false << 1000;
    }
    void connectingToAServerThatNeverAnswers()
    {
        QFETCH(bool, cancel);
        QFETCH(int, limitMs);
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("VEZA_HOME");
        qputenv("VEZA_HOME", QFile::encodeName(home.path()));
        const auto restoreHome = qScopeGuard([&] {
            DMdb().close();
            DMdb().setDatabaseName(QString());
            if (oldHome.isEmpty())
                qunsetenv("VEZA_HOME");
            else
                qputenv("VEZA_HOME", oldHome);
        });
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Database/ConnectTimeoutMs"_s, limitMs);
        MessageRecorder rec;
        const QString db = server.databasePath(u"cevapli.fdb"_s);
        createDatabase(db, u"plok"_s, u"plok"_s);
        const auto count = [] {
            TOdmCariKartlar m;
            m.GetAll();
            return m.RecordCount();
        };
        {
            // The kernel takes the connection into the queue; nobody ever reads or answers it.
            QTcpServer silent;
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            silent.pauseAccepting();
            DM().DbType = Backend::Firebird;
            DMdb().setDatabaseName(u"127.0.0.1/%1:/veza/VEZAMOBIL.GDB"_s.arg(silent.serverPort()));
            rec.cancelWaitsAfterMs = cancel ? 300 : -1;
            QElapsedTimer clock;
            clock.start();
            const bool read = guarded([&] { count(); });
            const qint64 took = clock.elapsed();
            rec.cancelWaitsAfterMs = -1;
            QVERIFY(!read);
            // Ended by İptal or by the limit, long before the engine's own three minutes.
            QVERIFY2(took < 20000, qPrintable(QString::number(took)));
            QCOMPARE(rec.cancelledWaits, cancel ? 1 : 0);
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY2(rec.errors.at(0).contains(cancel ? u"iptal edildi"_s : u"1 saniye"_s),
                     qPrintable(rec.errors.at(0)));
            QVERIFY2(onlyTurkishMessages(rec.errors), qPrintable(rec.errors.join(u'|')));
        }
        // The attempt given up is no hindrance: a server that answers is used at once.
        rec.clear();
        DMdb().setDatabaseName(db);
        int rows = -1;
        QVERIFY2(guarded([&] { rows = count(); }), qPrintable(rec.errors.join(u'|')));
        QCOMPARE(rows, 0);
    }

    void readOnlyDatabase()
    {
        TempDb db;
        VEZA_VERIFY_TEMPDB(db);
        MessageRecorder rec;
        DM().DbType = Backend::Firebird;
        {
            TOdmCariKartlar cari;
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s) > 0);
        }
        DMdb().close();
        if (::geteuid() == 0) {
            // The file mode does not stop root: make the database itself read-only.
            QProcess gfix;
            gfix.start(u"gfix"_s, {u"-user"_s, u"SYSDBA"_s, u"-mode"_s, u"read_only"_s, db.path()});
            QVERIFY(gfix.waitForFinished(30000));
            QVERIFY2(gfix.exitCode() == 0, gfix.readAll().constData());
        } else {
            QVERIFY(QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ReadOther));
        }
        DMdb().setDatabaseName(db.path());
        TOdmCariKartlar cari;
        // Saved as the card editor does, with the database's error shown at the screen's boundary.
        QVERIFY(!guarded([&] { return cari.KayitEkle(u"C2"_s, u"Veli"_s, {}, {}, u"TL"_s) > 0; }));
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY2(onlyTurkishMessages(rec.errors), qPrintable(rec.errors.join(u'|')));
        rec.clear();
        QCOMPARE(save(IslemKodu::CariTahsilat, collection(u"salt okunur"_s)), -1);
        QVERIFY(!rec.errors.isEmpty());
        QVERIFY2(onlyTurkishMessages(rec.errors), qPrintable(rec.errors.join(u'|')));
        // Reading still works and shows the books as they were.
        cari.GetAll();
        QCOMPARE(cari.RecordCount(), 1);
        QVERIFY(cari.GetByKod(u"C1"_s));
        QVERIFY(cari.Bakiye().isZero());
        DMdb().close();
    }

    // The screens on a phone whose answers break: nothing is taken for zero, empty or success,
    // every failure is told, and the screens show what the book holds once the phone answers.
    void phoneScreensAfterFaults()
    {
        Desk d(TestBackend::Phone);
        QVERIFY(d.ready());
        PhoneEmulator *phone = d.backend.phone();
        if (!phone->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/ReadTimeoutMs"_s, 500);
        const qint64 id = addCari(u"C1"_s, u"Ali Şahin"_s);
        const qint64 op = save(IslemKodu::CariTahsilat, collection(u"tahsilat"_s));
        QVERIFY(op > 0);

        // A card editor whose movement count fails keeps code and currency locked.
        QVERIFY(phone->setFault(u"garbage"_s, 2)); // the card and the currencies come, the count not
        ActCari::KartEdit(id, {});
        auto *kart = d.top<TfCariKart>();
        QVERIFY(kart);
        QVERIFY(!d.rec.errors.isEmpty());
        QVERIFY(!kart->edKod->isEnabled());
        QVERIFY(!kart->edPB->isEnabled());
        QVERIFY(phone->setFault(u"none"_s));
        d.back();
        d.rec.clear();

        // Deleting an account whose count fails is refused; the card stays.
        QVERIFY(phone->setFault(u"close-mid-answer"_s, 1));
        QVERIFY(!guarded([&] {
            TOdmCariKartlar m;
            KartSilme::calistir(m, id, {});
        }));
        QVERIFY(phone->setFault(u"none"_s));
        QVERIFY2(d.rec.errors.join(u'|').contains(u"hesap silinmedi"_s), qPrintable(d.rec.errors.join(u'|')));
        TOdmCariKartlar still;
        QVERIFY(still.GetById(id));
        d.rec.clear();

        // A statement whose first read fails keeps its columns and reloads once the phone answers.
        QVERIFY(phone->setFault(u"garbage"_s, 1));
        ActCari::Extre(id, {});
        auto *e = d.top<TfCariExtre>();
        QVERIFY(e);
        QVERIFY(!d.rec.errors.isEmpty());
        QVERIFY(phone->setFault(u"none"_s));
        e->acFindExecute();
        QCOMPARE(e->gridModel->rowCount(), 1);
        for (const char *name : {"BORC", "ALCK", "ACK", "ISLEMTURU", "SRCID"})
            QVERIFY2(e->gridModel->list()->indexOf(QString::fromLatin1(name)) >= 0, name);
        d.rec.clear();

        // A deletion that breaks: the statement shows what is left, and deleting again finishes it.
        e->grid->setCurrentIndex(e->gridModel->index(0, TfExtre::ColTs));
        QVERIFY(phone->setFault(u"close-mid-answer"_s, 3));
        d.rec.answers.push_back(true);
        e->acDelete->trigger();
        QVERIFY(phone->setFault(u"none"_s));
        QVERIFY2(d.rec.errors.join(u'|').contains(u"yeniden silmek"_s), qPrintable(d.rec.errors.join(u'|')));
        // The statement reloaded at once (the phone was still breaking then); F5 shows what is left.
        e->acFindExecute();
        const int left = e->gridModel->rowCount();
        QVERIFY(left <= 1);
        if (left == 1) {
            d.rec.answers.push_back(true);
            e->grid->setCurrentIndex(e->gridModel->index(0, TfExtre::ColTs));
            e->acDelete->trigger();
        }
        QCOMPARE(e->gridModel->rowCount(), 0);
        d.back();
        // What the break left in the cash ledger shows in the cash box's statement: deleting it
        // there finishes the deletion too.
        TOdmKasaKartlar kasa;
        QVERIFY(kasa.GetByKod(u"TL"_s));
        ActKasa::Extre(kasa.Id(), {});
        auto *k = d.top<TfKasaExtre>();
        QVERIFY(k);
        if (k->gridModel->rowCount() == 1) {
            d.rec.answers.push_back(true);
            k->grid->setCurrentIndex(k->gridModel->index(0, TfExtre::ColTs));
            k->acDelete->trigger();
        }
        QCOMPARE(k->gridModel->rowCount(), 0);
        d.back();
        // Whatever the break hit, the book agrees with itself afterwards, the record included.
        if (!yarimIslemleriBul().empty()) {
            QVERIFY(runUnit([] {
                for (const YarimIslem &y : yarimIslemleriBul())
                    yarimIslemiKaldir(y);
            }));
        }
        BalanceCheck check;
        check.run();
        QVERIFY2(check.isConsistent(), qPrintable(check.faultLines().join(u'|')));
    }

    // Connecting to a phone whose answer cannot be read says so, naming the address.
    void connectingToAnUnreadablePhone()
    {
        TestBackend be(TestBackend::Phone);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        if (!be.phone()->canInjectFaults())
            VEZA_SKIP_DECLARED("an external phone server cannot inject faults");
        MessageRecorder rec;
        QSettings(settingsPath(), QSettings::IniFormat).setValue(u"Phone/SqlPort"_s, be.phone()->sqlPort());
        for (const QString &fault : {u"garbage"_s, u"close-mid-answer"_s}) {
            rec.clear();
            QVERIFY(be.phone()->setFault(fault));
            TfWorkspace ws;
            ws.JvIPAddress2->setText(u"127.0.0.1"_s);
            ws.btTelefon->click();
            QVERIFY(ws.isChoosing());
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY2(rec.errors.first().contains(u"127.0.0.1:"_s + QString::number(be.phone()->sqlPort())),
                     qPrintable(rec.errors.first()));
        }
    }

private:
    static bool onlyTurkishMessages(const QStringList &messages)
    {
        for (const QString &m : messages) {
            if (!looksTurkish(m))
                return false;
        }
        return true;
    }
};

int main(int argc, char *argv[])
{
    const QString worker = qEnvironmentVariable("VEZA_FAULT_WORKER");
    if (!worker.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runPostingWorker(worker);
    }
    QApplication app(argc, argv);
    TestFaults t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_faults.moc"
