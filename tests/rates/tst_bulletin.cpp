/*
 * Tests reading a central-bank rate bulletin from a stored fixture and planning what the book
 * keeps of it. parseBulletin turns the XML into dated forex rates per one unit, or refuses it with
 * a reason. BulletinImport::plan then compares those rates with the book's currencies and kept
 * rates and marks each line Ayni, Farkli, Yeni or Tanimsiz. defaultChoice picks the lines stored
 * without asking, store writes the chosen lines, and divide's four-place rounding is checked on
 * its own. The static helpers load the fixture, parse it, supply the seed currencies and find a
 * plan line by code, and the last two slots run on each back-end against a real rate book.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/K.h"
#include "ledger/CurrencyRules.h"
#include "rates/BulletinFetcher.h"
#include "rates/BulletinImport.h"

#include <QFile>
#include <QTest>

// Reading the central bank's bulletin (the fixture in its layout, with its traps) and planning
// what the book keeps of it, through the lira for another local currency.
class TestBulletin : public QObject
{
    Q_OBJECT

    static Money m(const char *text) { return *Money::parseSql(QString::fromLatin1(text)); }

    // Returns empty data when the file cannot be opened, which parseBulletin refuses like any
    // empty input.
    static QByteArray fixture()
    {
        QFile f(vezatest::fixtureFolder(u"rates"_s) + u"/bulletin-2026-12-11.xml"_s);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // A parse failure gives a default Bulletin instead of an error, so the tests using it fail at
    // their own checks on the rates they expect.
    static Bulletin parsed()
    {
        QString error;
        const std::optional<Bulletin> b = parseBulletin(fixture(), &error);
        return b.value_or(Bulletin{});
    }

    // Built once, on the first call. TL being first matters to planThroughTheLira, which drops the
    // first entry to take the lira out of the book.
    static const QList<std::pair<QString, QString>> &seedCurrencies()
    {
        static const QList<std::pair<QString, QString>> c{{u"TL"_s, u"TÜRK LİRASI"_s},
                                                          {u"USD"_s, u"ABD DOLARI"_s},
                                                          {u"EUR"_s, u"AVRUPA PARA BİRİMİ"_s},
                                                          {u"ALT"_s, u"ALTIN (24 AYAR)"_s}};
        return c;
    }

    // A linear search by code that returns null when the plan has no such line. The pointer points
    // into p.lines, so it is valid only while that plan lives unchanged.
    static const ImportLine *line(const ImportPlan &p, const QString &code)
    {
        for (const ImportLine &l : p.lines) {
            if (l.code == code)
                return &l;
        }
        return nullptr;
    }

private slots:
    void readsTheFixture()
    {
        QString error;
        const std::optional<Bulletin> b = parseBulletin(fixture(), &error);
        QVERIFY2(b, qPrintable(error));
        QCOMPARE(b->date, QDate(2026, 12, 11));
        QCOMPARE(b->number, u"2026/234"_s);
        QVERIFY(b->notes.isEmpty());
        QStringList codes;
        for (const BulletinRate &r : b->rates)
            codes << r.code;
        QVERIFY(codes.contains(u"USD"_s) && codes.contains(u"JPY"_s) && codes.contains(u"XDR"_s));
        QVERIFY(!codes.contains(u"ALT"_s)); // no gold in the bulletin
    }

    // Forex only, per one unit, empty rates zero, blanks trimmed.
    void currencies_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("buying");
        QTest::addColumn<QString>("selling");
        // ForexBuying, not BanknoteBuying (42.6571).
        QTest::newRow("USD forex, not banknote")
            << u"USD"_s << u"ABD DOLARI"_s << 1 << u"42.687"_s << u"42.7639"_s;
        // 27.3917 and 27.5733 for 100 yen: 0.273917 → 0.2739, 0.275733 → 0.2757.
        QTest::newRow("JPY per 100") << u"JPY"_s << u"JAPON YENİ"_s << 100 << u"0.2739"_s << u"0.2757"_s;
        // The bulletin has no selling rate for XDR, so selling reads zero. The name comes back
        // without its surrounding blanks.
        QTest::newRow("XDR without selling, name trimmed")
            << u"XDR"_s << u"ÖZEL ÇEKME HAKKI (SDR)"_s << 1 << u"58.0123"_s << u"0"_s;
        QTest::newRow("RUB without banknote rates")
            << u"RUB"_s << u"RUS RUBLESİ"_s << 1 << u"0.5361"_s << u"0.5431"_s;
    }
    void currencies()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(int, unit);
        QFETCH(QString, buying);
        QFETCH(QString, selling);
        const Bulletin b = parsed();
        // QVERIFY returns from the slot when the code is missing, before r is dereferenced.
        const BulletinRate *r = b.find(code);
        QVERIFY(r);
        QCOMPARE(r->name, name);
        QCOMPARE(r->unit, unit);
        QCOMPARE(r->forexBuying, SqlPara(buying));
        QCOMPARE(r->forexSelling, SqlPara(selling));
    }

    // What is not the bulletin is refused with a reason, whatever it looks like.
    void notABulletin_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Every shape here, from empty input to well-formed XML lacking the date or every rate,
        // must fail with the same opening of the error text.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an HTML error page") << QByteArray("<html><head><title>Hata</title></head><body>Sayfa "
                                                          "bulunamadı</body></html>");
        QTest::newRow("plain text") << QByteArray("Service Unavailable");
        QTest::newRow("broken XML") << QByteArray(
            "<Tarih_Date Tarih=\"11.12.2026\"><Currency CurrencyCode=\"USD\">");
        QTest::newRow("no date") << QByteArray("<Tarih_Date><Currency CurrencyCode=\"USD\"><Unit>1</Unit>"
                                               "<ForexBuying>1.0</ForexBuying></Currency></Tarih_Date>");
        QTest::newRow("no rates") << QByteArray(
            "<Tarih_Date Tarih=\"11.12.2026\"><Currency CurrencyCode=\"USD\">"
            "<Unit>1</Unit><ForexBuying/></Currency></Tarih_Date>");
        QTest::newRow("JSON") << QByteArray("{\"USD\": 42.68}");
    }
    void notABulletin()
    {
        QFETCH(QByteArray, text);
        QString error;
        QVERIFY(!parseBulletin(text, &error));
        QVERIFY2(error.startsWith(u"Gelen sayfa bir kur bülteni değil"_s), qPrintable(error));
    }

    // A rate that is no number is left empty and said so; the rest of the bulletin stands.
    void badNumberIsNoted()
    {
        QByteArray text = fixture();
        // Writes USD's selling rate with a comma as the decimal mark, which is not read as a
        // number.
        text.replace("<ForexSelling>42.7639</ForexSelling>", "<ForexSelling>42,7639</ForexSelling>");
        QString error;
        const std::optional<Bulletin> b = parseBulletin(text, &error);
        QVERIFY(b);
        // The bad rate becomes an empty Money, while the same currency's buying rate stays as
        // parsed. One note, naming USD, reports it.
        QCOMPARE(b->find(u"USD"_s)->forexSelling, Money());
        QCOMPARE(b->find(u"USD"_s)->forexBuying, m("42.687"));
        QCOMPARE(b->notes.size(), 1);
        QVERIFY(b->notes.first().startsWith(u"USD"_s));
    }

    void planInLira()
    {
        // The kept USD rate equals the bulletin's, so USD is Ayni. The kept EUR buying rate of 49
        // differs, so EUR is Farkli. GBP and XDR are not among the seed currencies, so they are
        // Tanimsiz, and TL, the local currency, gets no line.
        const std::optional<DailyRate> usdKept =
            DailyRate{u"USD"_s, QDate(2026, 12, 11), m("42.687"), m("42.7639")};
        const ImportPlan p =
            BulletinImport::plan(parsed(), seedCurrencies(), u"TL"_s,
                                 {*usdKept, DailyRate{u"EUR"_s, QDate(2026, 12, 11), m("49"), m("50.0603")}});
        QVERIFY(p.error.isEmpty());
        QVERIFY(!p.converted);
        QVERIFY(p.note().isEmpty());
        QCOMPARE(p.date, QDate(2026, 12, 11));
        QCOMPARE(line(p, u"USD"_s)->durum, ImportLine::Durum::Ayni);
        QCOMPARE(line(p, u"EUR"_s)->durum, ImportLine::Durum::Farkli);
        QCOMPARE(line(p, u"GBP"_s)->durum, ImportLine::Durum::Tanimsiz);
        QCOMPARE(line(p, u"XDR"_s)->durum, ImportLine::Durum::Tanimsiz);
        QVERIFY(!line(p, u"TL"_s));
        // Only the differing EUR is chosen by default; USD, already the same, is not.
        QCOMPARE(BulletinImport::defaultChoice(p), QSet<QString>{u"EUR"_s});
        // Undefined currencies are never in the plain choice: they are only offered.
        const ImportPlan fresh = BulletinImport::plan(parsed(), seedCurrencies(), u"TL"_s, {});
        // With no rates kept, both defined currencies lack a rate and are chosen.
        QCOMPARE(BulletinImport::defaultChoice(fresh), (QSet<QString>{u"USD"_s, u"EUR"_s}));
    }

    void planThroughTheLira()
    {
        QList<std::pair<QString, QString>> book = seedCurrencies();
        // With EUR as the local currency, every rate is converted through the lira, and the plan's
        // note says so.
        const ImportPlan p = BulletinImport::plan(parsed(), book, u"EUR"_s, {});
        QVERIFY2(p.error.isEmpty(), qPrintable(p.error));
        QVERIFY(p.converted);
        QVERIFY(p.note().contains(u"TL üzerinden EUR"_s));
        QVERIFY(!line(p, u"EUR"_s)); // the local currency has no rate
        // USD in euro: 42.6870 ÷ 50.0603 (EUR selling) and 42.7639 ÷ 49.9702 (EUR buying).
        QCOMPARE(line(p, u"USD"_s)->alis, m("0.8527"));
        QCOMPARE(line(p, u"USD"_s)->satis, m("0.8558"));
        // The lira is foreign here: 1 ÷ 50.0603 and 1 ÷ 49.9702.
        QCOMPARE(line(p, u"TL"_s)->alis, m("0.02"));
        QCOMPARE(line(p, u"TL"_s)->satis, m("0.0200"));
        // The lira now needs a rate of its own and has none kept, so it is Yeni and carries the
        // seed name.
        QCOMPARE(line(p, u"TL"_s)->durum, ImportLine::Durum::Yeni);
        QCOMPARE(line(p, u"TL"_s)->name, u"TÜRK LİRASI"_s);

        // Without the lira in the book the conversion is refused.
        book.removeFirst();
        const ImportPlan noLira = BulletinImport::plan(parsed(), book, u"EUR"_s, {});
        QVERIFY(noLira.error.contains(u"TL tanımlı değil"_s));
        // A local currency the bulletin lacks cannot be reached either.
        const ImportPlan gold = BulletinImport::plan(parsed(), seedCurrencies(), u"ALT"_s, {});
        QVERIFY(gold.error.contains(u"bültende yok"_s));
    }

    void divide_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("q");
        // divide keeps four decimal places. 1 ÷ 8 = 0.125 fits as it is, 0.0001 ÷ 2 = 0.00005
        // rounds half away from zero to 0.0001, and 1 ÷ 3 and 2 ÷ 3 round to 0.3333 and 0.6667. A
        // zero divisor gives zero rather than failing.
        QTest::newRow("exact") << u"10"_s << u"4"_s << u"2.5"_s;
        QTest::newRow("half up") << u"1"_s << u"8"_s << u"0.125"_s;
        QTest::newRow("rounds half away") << u"0.0001"_s << u"2"_s << u"0.0001"_s;
        QTest::newRow("rounds down") << u"1"_s << u"3"_s << u"0.3333"_s;
        QTest::newRow("rounds up") << u"2"_s << u"3"_s << u"0.6667"_s;
        QTest::newRow("by zero") << u"1"_s << u"0"_s << u"0"_s;
    }
    void divide()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, q);
        QCOMPARE(BulletinImport::divide(SqlPara(a), SqlPara(b)), SqlPara(q));
    }

    void archiveAddress_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("url");
        // YYYY, MM and DD are replaced in the path. For 5 December 2026, YYYYMM becomes 202612 and
        // DDMMYYYY becomes 05122026.
        QTest::newRow("the bank's") << u"https://www.tcmb.gov.tr/kurlar/YYYYMM/DDMMYYYY.xml"_s
                                    << u"https://www.tcmb.gov.tr/kurlar/202612/05122026.xml"_s;
        // Placeholder letters in the host are not replaced, and the host comes back in lower case
        // in the URL's string.
        QTest::newRow("letters of the host stay")
            << u"http://DDMM.example/k/YYYY-MM-DD.xml"_s << u"http://ddmm.example/k/2026-12-05.xml"_s;
    }
    void archiveAddress()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, url);
        QCOMPARE(BulletinFetcher::archiveUrlFor(pattern, QDate(2026, 12, 5)).toString(), url);
    }

    // Storing a plan: the ticked defined currencies; an undefined one only when asked, and then
    // it is defined first; a side the bulletin lacks keeps the book's.
    void store_data()
    {
        addBackendColumn();
        addBackendRows("store");
    }
    void store()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        // Writes an XDR rate while XDR is not yet a defined currency; storing the default choice
        // must leave it alone.
        RateBook::setRate(u"XDR"_s, QDate(2026, 12, 11), m("1"), m("58.5")); // not defined: a stray row
        const Bulletin b = parsed();
        ImportPlan p = BulletinImport::plan(b);
        QCOMPARE(line(p, u"XDR"_s)->durum, ImportLine::Durum::Tanimsiz);
        // The default choice here holds USD and EUR, so two currencies are stored. GBP, undefined
        // and not asked for, gets no rate.
        QCOMPARE(BulletinImport::store(p, BulletinImport::defaultChoice(p)), 2);
        QCOMPARE(RateBook::rateOn(u"USD"_s, QDate(2026, 12, 11))->alis, m("42.687"));
        QCOMPARE(RateBook::rateOn(u"EUR"_s, QDate(2026, 12, 11))->satis, m("50.0603"));
        QCOMPARE(RateBook::rateOn(u"XDR"_s, QDate(2026, 12, 11))->alis, m("1")); // untouched
        QVERIFY(!RateBook::rateOn(u"GBP"_s, QDate(2026, 12, 11)));

        p = BulletinImport::plan(b);
        QCOMPARE(line(p, u"USD"_s)->durum, ImportLine::Durum::Ayni);
        // Nothing is ticked and XDR is asked for explicitly, so the one stored currency is XDR,
        // defined first. Its buying rate becomes the bulletin's 58.0123.
        QCOMPARE(BulletinImport::store(p, {}, {u"XDR"_s}), 1);
        const std::optional<DailyRate> xdr = RateBook::rateOn(u"XDR"_s, QDate(2026, 12, 11));
        QCOMPARE(xdr->alis, m("58.0123"));
        QCOMPARE(xdr->satis, m("58.5")); // the bulletin has no selling rate: the book's stays
        p = BulletinImport::plan(b);
        // On a fresh plan, the now-defined XDR matches what was stored.
        QCOMPARE(line(p, u"XDR"_s)->durum, ImportLine::Durum::Ayni);
        QVERIFY(rec.errors.isEmpty());
    }

    // A currency the user added typed in lower case is the bulletin's: its rates are stored
    // under it, and no second currency is defined.
    void lowerCaseCodeMeetsTheBulletin_data()
    {
        addBackendColumn();
        addBackendRows("inr");
    }
    void lowerCaseCodeMeetsTheBulletin()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        // add returns an empty string on success, and the code is typed in lower case here.
        QVERIFY(CurrencyRules::add(u"inr"_s, u"HİNDİSTAN RUPİSİ"_s, 5, false).isEmpty());
        QString error;
        // A one-currency bulletin in the fixture's layout, with INR in upper case.
        const std::optional<Bulletin> b = parseBulletin(
            "<Tarih_Date Tarih=\"11.12.2026\" Bulten_No=\"2026/234\"><Currency Kod=\"INR\" "
            "CurrencyCode=\"INR\"><Unit>1</Unit><Isim>HİNDİSTAN RUPİSİ</Isim><ForexBuying>0.4710"
            "</ForexBuying><ForexSelling>0.4745</ForexSelling></Currency></Tarih_Date>",
            &error);
        QVERIFY2(b, qPrintable(error));
        const ImportPlan p = BulletinImport::plan(*b);
        QVERIFY(line(p, u"INR"_s));
        // The lower-case currency is matched as INR, a defined currency with no rate kept, so it
        // is Yeni rather than Tanimsiz.
        QCOMPARE(line(p, u"INR"_s)->durum, ImportLine::Durum::Yeni);
        QCOMPARE(BulletinImport::store(p, BulletinImport::defaultChoice(p)), 1);
        QCOMPARE(RateBook::rateOn(u"INR"_s, QDate(2026, 12, 11))->alis, m("0.471"));
        QStringList codes;
        for (const CurrencyRow &r : CurrencyRules::all())
            codes << r.kod;
        // The list holds the four seed currencies plus a single INR, with no second entry for the
        // bulletin's code.
        QCOMPARE(codes, (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s, u"INR"_s}));
        QVERIFY(rec.errors.isEmpty());
    }
};

VEZA_TEST_GUILESS_MAIN(TestBulletin)
#include "tst_bulletin.moc"
