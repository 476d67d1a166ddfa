#include "ConsistencyCheck.h"
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TcpRelay.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "convert/MetaMetni.h"
#include "convert/PanelCevirici.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/K.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/IslemKaydi.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace savetoken {

Money money(const char *text)
{
    return Money::parseSql(QString::fromLatin1(text)).value();
}

// A collection into the cash box `kasa` on C1 (a TL account), converted as the panel does.
IslemKaydi collection(const QString &kasa, const char *amount, const char *rate)
{
    const PanelCevrimi c = panelCevrimi(kasa, u"TL"_s, u"TL"_s, money(amount), money(rate), Money());
    IslemKaydi k;
    k.posting.IKod = IslemKodu::CariTahsilat;
    k.posting.ATutar = money(amount);
    k.posting.ASonuc = c.sonuc;
    k.posting.ACarKod = u"C1"_s;
    k.posting.ACarAd = u"Ayşe Çınar"_s;
    k.posting.AAck = c.ack;
    k.posting.edKhk = kasa;
    k.posting.edKht = KarsiHesapTuru::Kasa;
    k.kht = KarsiHesapTuru::Kasa;
    k.meta = c.meta;
    k.tarih = QDate(2013, 1, 5);
    k.saat = QTime(9, 7, 3);
    return k;
}

void addCards()
{
    TOdmCariKartlar cari;
    QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
    TOdmKasaKartlar kasa;
    QVERIFY(kasa.GetByKod(u"USD"_s)); // a seed cash box
}

QString storedMeta(qint64 id)
{
    TOdmCariIslem islem;
    return islem.GetById(id) ? islem.Meta() : u"<yok>"_s;
}

QString idColumn(const TestBackend &be)
{
    return be.kind() == TestBackend::Phone ? u"_id"_s : u"id"_s;
}

} // namespace savetoken

// Every operation carries the save token its first save made; the conversion readers pass it over.
class TestSaveToken : public QObject
{
    Q_OBJECT

private slots:
    // A record whose meta text holds the token besides (or instead of) a conversion is read as
    // the conversion alone: the operation's posting, the half-operation finder and the check see
    // what was posted. The token alone once read as a conversion to 0.
    void readersPassTheTokenOver_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("kasa");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("sonuc");
        for (int backend : {0, 1}) {
            const QByteArray at = '@' + TestBackend::kindName(TestBackend::Kind(backend)).toLatin1();
            QTest::newRow(("token alone" + at).constData()) << backend << u"TL"_s << u"alone"_s << u"250"_s;
            QTest::newRow(("conversion, then token" + at).constData())
                << backend << u"USD"_s << u"last"_s << u"176.82"_s;
            QTest::newRow(("token first, then conversion" + at).constData())
                << backend << u"USD"_s << u"first"_s << u"176.82"_s;
        }
    }
    void readersPassTheTokenOver()
    {
        VEZA_BACKEND(be);
        QFETCH(QString, kasa);
        QFETCH(QString, form);
        QFETCH(QString, sonuc);
        MessageRecorder rec;
        savetoken::addCards();
        const IslemKaydi k = savetoken::collection(kasa, kasa == u"TL"_s ? "250" : "100", "1.7682");
        const qint64 id = islemKaydet(k);
        QVERIFY2(id > 0, qPrintable(rec.errors.join(u'|')));
        const QString jeton = yeniJeton();
        const QString member = u"\"kimlik\":\""_s + jeton + u'"';
        QString meta;
        if (form == u"alone"_s)
            meta = u'{' + member + u'}';
        else if (form == u"last"_s)
            meta = k.meta.chopped(1) + u',' + member + u'}';
        else
            meta = u'{' + member + u',' + k.meta.mid(1);
        be.exec(u"UPDATE carislem SET meta = "_s + quoteSql(meta) + u" WHERE "_s + savetoken::idColumn(be) +
                u" = "_s + QString::number(id));

        TOdmCariIslem islem;
        QVERIFY(islem.GetById(id));
        bool amountsKnown = false;
        const PostingArgs a = kayittakiPosting(islem, &amountsKnown);
        QVERIFY(amountsKnown);
        QCOMPARE(a.ASonuc, savetoken::money(qPrintable(sonuc)));
        QCOMPARE(wholeBookFaults(), QString());
        // Saved again unchanged, it keeps the token and posts the same.
        QVERIFY(islem.GetById(id));
        const KayitliIslem stored = kayittakiIslem(islem);
        IslemKaydi again = k;
        again.meta = stored.alanlar.meta;
        QCOMPARE(islemKaydet(again, id), id);
        QCOMPARE(metaMetniOku(savetoken::storedMeta(id)).jeton, jeton);
        QCOMPARE(wholeBookFaults(), QString());
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }

    // Each new operation gets a token of its own; a change keeps it, whether or not the one who
    // changes it knew it, and the conversion beside it is the new one.
    void tokenStaysWhenChanged_data()
    {
        addBackendColumn();
        QTest::addColumn<bool>("known"); // the changer kept the first save's state
        for (int backend : {0, 1}) {
            const QByteArray at = '@' + TestBackend::kindName(TestBackend::Kind(backend)).toLatin1();
            QTest::newRow(("state kept" + at).constData()) << backend << true;
            QTest::newRow(("nothing kept" + at).constData()) << backend << false;
        }
    }
    void tokenStaysWhenChanged()
    {
        VEZA_BACKEND(be);
        QFETCH(bool, known);
        MessageRecorder rec;
        savetoken::addCards();
        KayitDurumu durum;
        const qint64 first = islemKaydet(savetoken::collection(u"USD"_s, "100", "1.7682"), 0, &durum);
        QVERIFY2(first > 0, qPrintable(rec.errors.join(u'|')));
        IslemKaydi plain = savetoken::collection(u"TL"_s, "40", "0");
        plain.meta.clear(); // written without a panel
        const qint64 second = islemKaydet(plain);
        QVERIFY(second > 0);
        const MetaMetni before = metaMetniOku(savetoken::storedMeta(first));
        QVERIFY2(jetonBicimi(before.jeton), qPrintable(savetoken::storedMeta(first)));
        QVERIFY(jetonBicimi(metaMetniOku(savetoken::storedMeta(second)).jeton));
        QVERIFY(metaMetniOku(savetoken::storedMeta(second)).jeton != before.jeton);
        QCOMPARE(metaMetniOku(savetoken::storedMeta(second)).cevrim, QString());

        const IslemKaydi changed = savetoken::collection(u"USD"_s, "120", "1.8");
        KayitDurumu again;
        if (known)
            again.jeton = before.jeton;
        QCOMPARE(islemKaydet(changed, first, &again), first);
        const MetaMetni after = metaMetniOku(savetoken::storedMeta(first));
        QCOMPARE(after.jeton, before.jeton);
        QCOMPARE(after.cevrim, changed.meta);
        QCOMPARE(wholeBookFaults(), QString());
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }

    // A commit on a server cut off before its answer came: the book is asked on a new connection
    // whether the operation's token is there, and the user is told which it is. What could not be
    // told is looked up by the token at the next save: never twice, never lost.
    void commitCutOffIsAnswered_data()
    {
        QTest::addColumn<int>("cut");     // TcpRelay::Cut
        QTest::addColumn<int>("after");   // TcpRelay::NewConnections: what a new connection meets
        QTest::addColumn<bool>("cancel"); // "İptal" pressed while the commit waits
        QTest::addColumn<QString>("told");
        const int request = int(TcpRelay::Cut::DropRequest);
        const int answer = int(TcpRelay::Cut::DropAnswer);
        const int forward = int(TcpRelay::NewConnections::Forward);
        const int gone = int(TcpRelay::NewConnections::Refuse);
        const int frozen = int(TcpRelay::NewConnections::Hold);
        QTest::newRow("answer lost") << answer << forward << false << u"kaydedilmiş"_s;
        QTest::newRow("commit lost") << request << forward << false << u"kaydedilmedi"_s;
        QTest::newRow("commit lost, İptal") << request << forward << true << u"kaydedilmedi"_s;
        QTest::newRow("commit lost, server gone") << request << gone << false << u"bilinmiyor"_s;
        QTest::newRow("answer lost, server gone") << answer << gone << false << u"bilinmiyor"_s;
        // Connecting again waits no longer than the commit did.
        QTest::newRow("answer lost, server frozen") << answer << frozen << false << u"bilinmiyor"_s;
    }
    void commitCutOffIsAnswered()
    {
        QFETCH(int, cut);
        QFETCH(int, after);
        QFETCH(bool, cancel);
        QFETCH(QString, told);
        // One server for the rows, a book of its own for each.
        if (!m_server)
            m_server = std::make_unique<FbTestServer>();
        FbTestServer &server = *m_server;
        VEZA_REQUIRE_FB_SERVER(server);
        const QString book = u"kesik%1.fdb"_s.arg(++m_books);
        RelayedServerBook served(server, book);
        QVERIFY(served.isReady());
        TcpRelay &relay = served.relay();
        MessageRecorder rec;
        DM().YPB = u"TL"_s;
        savetoken::addCards();
        const auto records = [] {
            TOdmCariIslem islem;
            islem.GetAll();
            return islem.RecordCount();
        };

        // Without the bound the commit would wait for ever.
        QSettings(settingsPath(), QSettings::IniFormat)
            .setValue(u"Database/CommitTimeoutMs"_s, cancel ? 120000 : 1000);
        if (cancel) {
            rec.cancelWaitsAfterMs = 300;
            rec.cancelWaitsCaptioned = u"Kayıt veritabanı sunucusunda tamamlanıyor…"_s;
        }
        DMdb().setBeforeCommit([&] {
            relay.cutAtNextRequest(TcpRelay::Cut(cut));
            relay.setNewConnections(TcpRelay::NewConnections(after));
        });
        const IslemKaydi k = savetoken::collection(u"TL"_s, "250", "0");
        KayitDurumu durum;
        QElapsedTimer waited;
        waited.start();
        const qint64 id = islemKaydet(k, 0, &durum);
        QVERIFY2(waited.elapsed() < 30000, "the save waited without bound");
        rec.cancelWaitsAfterMs = -1;
        relay.setNewConnections(TcpRelay::NewConnections::Forward);
        const QString said = (rec.infos + rec.errors).join(u'|');
        QCOMPARE(rec.infos.size() + rec.errors.size(), 1);
        QVERIFY2(said.contains(u"bağlantı kesildi"_s) && said.contains(told), qPrintable(said));
        QCOMPARE(id > 0, told == u"kaydedilmiş"_s);
        // Unless saved, the next save looks the operation up first.
        QCOMPARE(durum.belirsizEkleme, id <= 0);
        if (id > 0) {
            QVERIFY(rec.errors.isEmpty());
        } else {
            // The voucher stays open: saving again completes it, once.
            // The server committed when it had the commit, whatever the program could learn.
            QCOMPARE(records(), cut == int(TcpRelay::Cut::DropAnswer) ? 1 : 0);
            // Until the server notices the cut connection, its transaction holds the cards.
            QVERIFY(waitUntilAloneOnServer());
            rec.clear();
            QVERIFY2(islemKaydet(k, 0, &durum) > 0, qPrintable(rec.errors.join(u'|')));
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
        }
        QCOMPARE(records(), 1);
        TOdmCariKartlar cari;
        QVERIFY(cari.GetByKod(u"C1"_s));
        QCOMPARE(cari.Bakiye(), -savetoken::money("250"));
        QCOMPARE(wholeBookFaults(), QString());
    }

    void cleanupTestCase() { m_server.reset(); }

private:
    std::unique_ptr<FbTestServer> m_server;
    int m_books = 0;
};

VEZA_TEST_GUILESS_MAIN(TestSaveToken)
#include "tst_savetoken.moc"
