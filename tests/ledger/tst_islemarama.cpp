/*
 * Tests TOdmIslemArama, the search over operations of every module. arrange posts five operations
 * through islemKaydet, and search runs a table of conditions on both back-ends, comparing the rows
 * rendered by found in the order the search returns them. Further tests run the same search on a
 * Firebird server, check gecersiz's refusal texts, check the SQL that kosulSql builds, and check
 * how tutarPB picks an amount's currency. Conditions are carried in an IslemAramaKosullari. Dates
 * and amounts not given stay unset, so only the bounds that are given filter.
 */
#include "FbTestServer.h"
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmIslemArama.h"
#include "posting/IslemKaydi.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Money m(const char *text)
{
    // The parse result is unwrapped directly, so only valid SQL amount literals are passed here.
    return Money::parseSql(QString::fromLatin1(text)).value();
}

// One operation as a voucher saves it, at the given day.
qint64 post(int code, const QString &kod, const QString &ad, const QString &ack, const char *amount,
            const QDate &day, const QString &khk = {}, int kht = 0, const QString &meta = {})
{
    // The amount goes to both ATutar and ASonuc, and kht to both the posting and the record
    // itself.
    IslemKaydi k;
    k.posting.IKod = code;
    k.posting.ATutar = m(amount);
    k.posting.ASonuc = m(amount);
    k.posting.ACarKod = kod;
    k.posting.ACarAd = ad;
    k.posting.AAck = ack;
    k.posting.edKhk = khk;
    k.posting.edKht = kht;
    k.kht = kht;
    k.meta = meta;
    k.tarih = day;
    k.saat = QTime(10, 0, 0);
    // Returns the saved id; callers treat a value above 0 as saved.
    return islemKaydet(k);
}

// The found rows as "code|kind|amount|currency|description", in the order found.
QStringList found(const TOdmIslemArama &a)
{
    const ResultSet &rs = a.sonuc();
    QStringList out;
    // Amounts are rendered in toSql form, as '250.5' or '1000' appear in the expected rows.
    for (int r = 0; r < rs.rowCount(); ++r)
        out << rs.text(r, TOdmIslemArama::fKOD) + u'|' + rs.text(r, TOdmIslemArama::fTURU) + u'|' +
                   rs.money(r, TOdmIslemArama::fTUTAR).toSql() + u'|' + rs.text(r, TOdmIslemArama::fPB) +
                   u'|' + rs.text(r, TOdmIslemArama::fACK);
    return out;
}

} // namespace

// "İşlem Ara" finds operations of every module by date, amount, description and kind, alike on
// each back-end.
class TestIslemArama : public QObject
{
    Q_OBJECT

    // A small book: two customers, a bank, operations of the three modules over three months.
    void arrange()
    {
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Şükrü Öztürk"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(cari.KayitEkle(u"C2"_s, u"Güneş Dış Ticaret"_s, {}, {}, u"USD"_s) > 0);
        TOdmBankaKartlar banka;
        QVERIFY(banka.KayitEkle(u"B1"_s, u"Ziraat Şişli"_s, u"TL"_s, u"TR01"_s) > 0);
        // TL is set as the local currency before posting; the USD conversion below names TL as its
        // target.
        DM().YPB = u"TL"_s;
        // Conversion metadata with f set to USD. The search reports this operation's currency as
        // USD even though C1 is a TL account.
        const QString usdMeta =
            uR"({"f":"USD","t":"TL","y":"TL","k":"100","fk":"1.7682","ys":"0","tk":"0","s":"176.82","mr":"false","v":"1","m":"1"})"_s;
        QVERIFY(post(IslemKodu::CariTahsilat, u"C1"_s, u"Şükrü Öztürk"_s, u"Ocak tahsilatı"_s, "100",
                     QDate(2024, 1, 15), u"USD"_s, KarsiHesapTuru::Kasa, usdMeta) > 0);
        QVERIFY(post(IslemKodu::Borclandir, u"C1"_s, u"Şükrü Öztürk"_s, u"ŞUBAT KİRA farkı"_s, "250.5",
                     QDate(2024, 2, 1)) > 0);
        QVERIFY(post(IslemKodu::Alacaklandir, u"C2"_s, u"Güneş Dış Ticaret"_s, u"iade"_s, "250.5",
                     QDate(2024, 2, 29)) > 0);
        // The cash operation's code and name are both TL, and TL is what the expected row shows in
        // the code position.
        QVERIFY(post(IslemKodu::KasaTahsilat, u"TL"_s, u"TL"_s, u"Şubat kira"_s, "1000", QDate(2024, 3, 1)) >
                0);
        QVERIFY(post(IslemKodu::BankaYatan, u"B1"_s, u"Ziraat Şişli"_s, u"Nakit yatan"_s, "75.25",
                     QDate(2024, 3, 31)) > 0);
    }

private slots:
    void cleanup() { resetDM(); }

    void search_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("least");
        QTest::addColumn<QString>("most");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ikod");
        QTest::addColumn<QStringList>("expected");
        // Newest first: 31 March, 1 March, 29 February, 1 February, 15 January. Each case picks
        // its expected rows from this list by index.
        const QStringList all{u"B1|Yatırılan|75.25|TL|Nakit yatan"_s,
                              u"TL|Kasa Tahsilat|1000|TL|Şubat kira"_s, u"C2|Alacaklandır|250.5|USD|iade"_s,
                              u"C1|Borçlandır|250.5|TL|ŞUBAT KİRA farkı"_s,
                              u"C1|Cari Tahsilat|100|USD|Ocak tahsilatı"_s};
        // Every common case is added for both back-ends, with @firebird or @phone appended to its
        // name.
        for (const int b : {int(TestBackend::Firebird), int(TestBackend::Phone)}) {
            const QByteArray on = b == TestBackend::Firebird ? "@firebird" : "@phone";
            QTest::newRow("everything, newest first" + on)
                << b << QDate() << QDate() << QString() << QString() << QString() << 0 << all;
            // Both 1 and 29 February match, so the last day counts in full.
            QTest::newRow("February, both ends counted" + on)
                << b << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QString() << QString() << QString() << 0
                << QStringList{all[2], all[3]};
            QTest::newRow("from a day on" + on) << b << QDate(2024, 3, 1) << QDate() << QString() << QString()
                                                << QString() << 0 << QStringList{all[0], all[1]};
            // With least equal to most, 250.5 selects equal amounts; conditionsAsSql shows the
            // narrow window that makes this hold.
            QTest::newRow("exact amount" + on) << b << QDate() << QDate() << u"250.5"_s << u"250.5"_s
                                               << QString() << 0 << QStringList{all[2], all[3]};
            // 75.25 and 100 both match, so both bounds are inclusive.
            QTest::newRow("amount range" + on) << b << QDate() << QDate() << u"75.25"_s << u"100"_s
                                               << QString() << 0 << QStringList{all[0], all[4]};
            // 99.99 leaves out 100 and keeps only 75.25.
            QTest::newRow("at most" + on) << b << QDate() << QDate() << QString() << u"99.99"_s << QString()
                                          << 0 << QStringList{all[0]};
            QTest::newRow("one kind" + on) << b << QDate() << QDate() << QString() << QString() << QString()
                                           << IslemKodu::Borclandir << QStringList{all[3]};
            QTest::newRow("kind and amount" + on)
                << b << QDate() << QDate() << u"250.5"_s << u"250.5"_s << QString() << IslemKodu::Alacaklandir
                << QStringList{all[2]};
            QTest::newRow("nothing" + on) << b << QDate(2025, 1, 1) << QDate() << QString() << QString()
                                          << QString() << 0 << QStringList();
            // The quoted text must be treated as data: it matches no description, and the query
            // still runs.
            QTest::newRow("a quote in the text finds nothing and breaks nothing" + on)
                << b << QDate() << QDate() << QString() << QString() << u"x' or '1'='1"_s << 0
                << QStringList();
            // % and _ must be matched literally, and no description contains '%a_'.
            QTest::newRow("\"%\" and \"_\" are letters, not patterns" + on)
                << b << QDate() << QDate() << QString() << QString() << u"%a_"_s << 0 << QStringList();
        }
        // Firebird's collation folds Turkish letters; the phone's own folding is the phone's.
        const int fb = TestBackend::Firebird;
        // Lower-case 'şubat kira' finds both 'Şubat kira' and 'ŞUBAT KİRA farkı', which relies on
        // the collation folding Turkish case.
        QTest::newRow("description, Turkish case@firebird")
            << fb << QDate() << QDate() << QString() << QString() << u"şubat kira"_s << 0
            << QStringList{all[1], all[3]};
        QTest::newRow("description, dotted capital@firebird")
            << fb << QDate() << QDate() << QString() << QString() << u"İADE"_s << 0 << QStringList{all[2]};
        // On the phone back-end, only a description with the same ASCII casing is checked.
        QTest::newRow("description@phone") << int(TestBackend::Phone) << QDate() << QDate() << QString()
                                           << QString() << u"Nakit"_s << 0 << QStringList{all[0]};
    }
    void search()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, least);
        QFETCH(QString, most);
        QFETCH(QString, text);
        QFETCH(int, ikod);
        QFETCH(QStringList, expected);
        VEZA_BACKEND(be);
        MessageRecorder rec;
        arrange();
        // A failed check inside arrange only returns from arrange, so the test must stop here
        // itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));

        IslemAramaKosullari k;
        // Invalid dates and empty amounts leave the condition unset, so that bound does not
        // filter.
        if (from.isValid())
            k.ilkTarih = from;
        if (to.isValid())
            k.sonTarih = to;
        if (!least.isEmpty())
            k.enAzTutar = Money::parseSql(least);
        if (!most.isEmpty())
            k.enCokTutar = Money::parseSql(most);
        k.aciklama = text;
        k.ikod = ikod;
        TOdmIslemArama arama;
        arama.Ara(k);
        QCOMPARE(found(arama), expected);
        QVERIFY(!arama.eksik());
        // Each row carries what opens it: the kind and the record's id.
        for (int r = 0; r < arama.sonuc().rowCount(); ++r) {
            QVERIFY(islemTanimi(int(arama.sonuc().integer(r, TOdmIslemArama::fIKOD))));
            QVERIFY(arama.sonuc().integer(r, TOdmIslemArama::fID) > 0);
        }
        // The names of the accounts come along.
        if (expected == QStringList{u"B1|Yatırılan|75.25|TL|Nakit yatan"_s})
            QCOMPARE(arama.sonuc().text(0, TOdmIslemArama::fADI), u"Ziraat Şişli"_s);
    }

    // On a Firebird server the same search, each query waiting off the calling thread.
    void searchOnAServer()
    {
        FbTestServer server;
        VEZA_REQUIRE_FB_SERVER(server);
        // VEZA_HOME points at a temporary directory, and the guard clears it and the database name
        // however the test ends.
        QTemporaryDir home;
        qputenv("VEZA_HOME", QFile::encodeName(home.path()));
        const auto restore = qScopeGuard([] {
            DMdb().setDatabaseName(QString());
            qunsetenv("VEZA_HOME");
        });
        const QString db = server.databasePath(u"arama.fdb"_s);
        // The database is created first; then DM is reset and pointed at it as a Firebird book.
        createDatabase(db, u"plok"_s, u"plok"_s);
        resetDM();
        DM().DbType = Backend::Firebird;
        DMdb().setDatabaseName(db);
        MessageRecorder rec;
        arrange();
        if (QTest::currentTestFailed())
            return;
        // Waits recorded while arranging are dropped, so the check below sees only those made by
        // the search.
        rec.waits.clear();
        IslemAramaKosullari k;
        k.aciklama = u"şubat kira"_s;
        TOdmIslemArama arama;
        arama.Ara(k);
        QCOMPARE(found(arama), (QStringList{u"TL|Kasa Tahsilat|1000|TL|Şubat kira"_s,
                                            u"C1|Borçlandır|250.5|TL|ŞUBAT KİRA farkı"_s}));
        // At least one wait recorded during Ara shows the query waited off the calling thread.
        QVERIFY(!rec.waits.isEmpty());
    }

    void refusedConditions_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("least");
        QTest::addColumn<QString>("most");
        QTest::addColumn<int>("ikod");
        QTest::addColumn<QString>("reason");
        QTest::newRow("dates the wrong way") << QDate(2024, 2, 2) << QDate(2024, 2, 1) << QString()
                                             << QString() << 0 << u"İlk tarih son tarihten sonra olamaz."_s;
        QTest::newRow("amounts the wrong way") << QDate() << QDate() << u"10"_s << u"9.99"_s << 0
                                               << u"En az tutar en çok tutardan büyük olamaz."_s;
        QTest::newRow("unknown kind")
            << QDate() << QDate() << QString() << QString() << 12345 << u"Bilinmeyen işlem türü: 12345"_s;
        // A single day, with first equal to last, is accepted: the reason is empty.
        QTest::newRow("one day") << QDate(2024, 2, 1) << QDate(2024, 2, 1) << QString() << QString() << 0
                                 << QString();
    }
    void refusedConditions()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, least);
        QFETCH(QString, most);
        QFETCH(int, ikod);
        QFETCH(QString, reason);
        IslemAramaKosullari k;
        if (from.isValid())
            k.ilkTarih = from;
        if (to.isValid())
            k.sonTarih = to;
        if (!least.isEmpty())
            k.enAzTutar = Money::parseSql(least);
        if (!most.isEmpty())
            k.enCokTutar = Money::parseSql(most);
        k.ikod = ikod;
        // gecersiz is static and is called here without any database.
        QCOMPARE(TOdmIslemArama::gecersiz(k), reason);
    }

    void conditionsAsSql()
    {
        IslemAramaKosullari k;
        k.ilkTarih = QDate(2024, 2, 1);
        k.sonTarih = QDate(2024, 2, 29);
        k.enAzTutar = m("250.5");
        k.enCokTutar = m("250.5");
        k.aciklama = u"kira"_s;
        k.ikod = IslemKodu::Borclandir;
        // Worked example: 29 February becomes '< 1 March 00:00', so the last day counts whole.
        // 250.5 becomes the window 250.495 to just below 250.505. Borclandir appears as 65538. The
        // text is wrapped in % and both sides are upper-cased under PXW_turk.
        QCOMPARE(TOdmIslemArama::kosulSql(k, Backend::Firebird),
                 u" (i.zaman >= '2024-02-01 00:00:00') and (i.zaman < '2024-03-01 00:00:00') and "
                 "(i.tutar >= 250.495) and (i.tutar < 250.505) and (i.ikod = 65538) and "
                 "(upper(i.ack COLLATE PXW_turk) like upper('%kira%' COLLATE PXW_turk)) "_s);
        // No conditions give an empty string, so no filter is added.
        QCOMPARE(TOdmIslemArama::kosulSql(IslemAramaKosullari{}, Backend::Phone), QString());
    }

    void currencyOfTheAmount_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expected");
        // The f key of the conversion metadata gives the amount's currency; without it, the
        // account's currency is used.
        QTest::newRow("from the conversion") << uR"({"f":"EUR","t":"TL"})"_s << u"TL"_s << u"EUR"_s;
        QTest::newRow("no conversion") << QString() << u"USD"_s << u"USD"_s;
        // Unreadable metadata, or an empty f, falls back to the account's currency.
        QTest::newRow("unreadable text") << u"{bozuk"_s << u"TL"_s << u"TL"_s;
        QTest::newRow("empty from") << uR"({"f":""})"_s << u"TL"_s << u"TL"_s;
        // The save token beside a conversion, or alone (no conversion).
        QTest::newRow("conversion and token")
            << uR"({"f":"EUR","t":"TL","kimlik":"0123456789abcdef0123456789abcdef"})"_s << u"TL"_s
            << u"EUR"_s;
        // A token with no f key is no conversion, so the account's currency is used.
        QTest::newRow("token alone") << uR"({"kimlik":"0123456789abcdef0123456789abcdef"})"_s << u"USD"_s
                                     << u"USD"_s;
    }
    void currencyOfTheAmount()
    {
        QFETCH(QString, meta);
        QFETCH(QString, account);
        QFETCH(QString, expected);
        QCOMPARE(TOdmIslemArama::tutarPB(meta, account), expected);
    }
};

VEZA_TEST_GUILESS_MAIN(TestIslemArama)
#include "tst_islemarama.moc"
