/*
 * Tests the ledger reports by building small books through the card and posting classes, running
 * the report functions on them and comparing their figures with sums the test takes itself through
 * raw queries. The static helpers build the data (post, smallBook) and read it back apart from the
 * report code (sql, sumOf, dayEnd). checkPositionBars and checkAgingStacks tie each chart to the
 * rows and totals of its own table. The rules for amounts in words, aging buckets, valuing at a
 * rate and csv output are table-driven and need no database. The database tests take a back-end
 * per data row, call CurrencyRules::refreshLocal before any report, and end by requiring that the
 * MessageRecorder caught no errors.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/DM.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "data/TdsHelper.h"
#include "ledger/CurrencyRules.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/DemoData.h"
#include "posting/IslemKaydi.h"
#include "rates/RateBook.h"
#include "report/LedgerReports.h"
#include "report/TurkishWords.h"

#include <QTest>
#include <tuple>

using namespace LedgerReports;
using ReportRules::Hareket;
// QTest::addColumn<QList<Hareket>> in aging_data needs Hareket known to the meta-type system.
Q_DECLARE_METATYPE(ReportRules::Hareket)

// The reports' figures on both back-ends, each checked against sums the test takes itself with
// plain queries over the movement tables: a small book whose answers are plain to see, and
// sample data. The aging and valuing rules and the amounts in words as tables of cases.
class TestReportModels : public QObject
{
    Q_OBJECT

    static Money m(const char *text) { return *Money::parseSql(QString::fromLatin1(text)); }
    // Whole units, so w(60) is 60.00; most expected figures below are whole and are written this
    // way.
    static Money w(qint64 whole) { return Money::fromWhole(whole); }
    // Every book is dated relative to the run day, so offsets such as addDays(-31) keep the
    // buckets and rate dates the same on whatever day the tests run.
    static QDate today() { return QDate::currentDate(); }

    // A read that does not go through the report code.
    static ResultSet sql(const QString &text)
    {
        // The query text goes straight to a TdsHelper named "Test" with no parameters, so the
        // figures never pass through the report code under test; callers splice values in with
        // quoteSql.
        TdsHelper q(u"Test"_s, QStringList());
        q.query(u"Test"_s, text);
        // The result set is handed back by value, so it outlives the helper q.
        return *q.DataSet();
    }
    static Money sumOf(const QString &text)
    {
        const ResultSet rs = sql(text);
        // Only the first cell of the first row is read, and a query with no rows gives a zero
        // Money; the range sums below wrap each sum in coalesce so an empty range also reads as 0.
        return rs.rowCount() > 0 ? rs.money(0, 0) : Money();
    }
    // The last second of the day, quoted, so a condition "zaman <= dayEnd(d)" takes in every
    // movement of d itself.
    static QString dayEnd(const QDate &d) { return quoteSql(d.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s); }

    // Posts one movement through islemKaydet and returns its result; callers treat a value above 0
    // as success. khk and kht name the counter account and its kind, e.g. box code "TL" with
    // KarsiHesapTuru::Kasa for a cash collection; left empty and 0 the movement has none.
    static qint64 post(int code, const QString &kod, Money amount, const QDate &day, const QString &khk = {},
                       int kht = 0)
    {
        IslemKaydi k;
        k.posting.IKod = code;
        k.posting.ATutar = amount;
        k.posting.ASonuc = amount;
        k.posting.ACarKod = kod;
        k.posting.AAck = u"deneme"_s;
        k.posting.edKhk = khk;
        k.posting.edKht = kht;
        k.kht = kht;
        k.tarih = day;
        // A fixed 10:00 puts every movement after midnight, so a range starting on its day,
        // compared as "zaman < from" against the day's start, shows the movement instead of
        // carrying it.
        k.saat = QTime(10, 0);
        return islemKaydet(k);
    }

    // C1 (TL) owes 100 from 31 days ago and paid 40 in cash; C2 (USD) owes 200 from 10 days
    // ago; C3 (TL) is owed 70. The TL box holds 40 - 15, the USD box 50, bank B1 300.
    // USD rates from a week ago: buying 30, selling 31.
    static bool smallBook()
    {
        // Builds the book step by step and returns false at the first card or post that fails; the
        // && chain at the end also stops posting at its first failure.
        TOdmCariKartlar cari;
        if (cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, u"0532"_s, u"TL"_s) <= 0 ||
            cari.KayitEkle(u"C2"_s, u"Işık Ltd"_s, {}, {}, u"USD"_s) <= 0 ||
            cari.KayitEkle(u"C3"_s, u"Öz Gıda"_s, {}, {}, u"TL"_s) <= 0)
            return false;
        TOdmBankaKartlar banka;
        if (banka.KayitEkle(u"B1"_s, u"Ziraat"_s, u"TL"_s, u"TR01"_s) <= 0)
            return false;
        const QDate t = today();
        // The seed rates of a new book go, so that the USD has no rate before last week.
        for (const DailyRate &r : RateBook::ratesBetween(QDate(1900, 1, 1), t, u"USD"_s))
            RateBook::removeRate(r.code, r.date);
        // The only USD rate is seven days old: reports dated t use it (buying 30 makes the 50 USD
        // box 1500 and C2's 200 USD 6000), while reports dated t-8 find none.
        RateBook::setRate(u"USD"_s, t.addDays(-7), w(30), w(31));
        // C1's 40 is a collection into the TL box (khk "TL", kind Kasa), so it moves both: C1
        // falls to 60 and the box rises to 40, before the 15 paid out leaves 25.
        return post(IslemKodu::Borclandir, u"C1"_s, w(100), t.addDays(-31)) > 0 &&
               post(IslemKodu::CariTahsilat, u"C1"_s, w(40), t.addDays(-5), u"TL"_s, KarsiHesapTuru::Kasa) >
                   0 &&
               post(IslemKodu::Borclandir, u"C2"_s, w(200), t.addDays(-10)) > 0 &&
               post(IslemKodu::Alacaklandir, u"C3"_s, w(70), t.addDays(-3)) > 0 &&
               post(IslemKodu::KasaOdeme, u"TL"_s, w(15), t.addDays(-2)) > 0 &&
               post(IslemKodu::KasaTahsilat, u"USD"_s, w(50), t.addDays(-40)) > 0 &&
               post(IslemKodu::BankaYatan, u"B1"_s, w(300), t.addDays(-20)) > 0;
    }

    // Gives the first item of this kind and currency, or null when the position has none; the
    // figure checks dereference the result at once, so they look up only items the book is sure to
    // produce.
    static const GenelDurumKalemi *item(const GenelDurum &g, const QString &tur, const QString &pb)
    {
        for (const GenelDurumKalemi &k : g.kalemler)
            if (k.tur == tur && k.deger.pb == pb)
                return &k;
        return nullptr;
    }

    // The general position's bars against the table's own rows: each kind's local amounts summed,
    // and all of them the net position.
    static void checkPositionBars(const ReportTable &t)
    {
        // One series of bars; in each row column 0 holds the kind and column 5 the local-currency
        // amount, as the sums below assume.
        QCOMPARE(t.chart.kind, ReportChart::Bars);
        QCOMPARE(t.chart.series.size(), 1);
        QHash<QString, Money> perKind;
        // Rows summed by kind: in the small book "Kasa" gathers 25 from the TL box and 1500 from
        // the USD box, the 1525 bar.
        for (const ReportRow &r : t.sections.at(0).rows)
            perKind[std::get<QString>(r.cells.at(0))] += std::get<Money>(r.cells.at(5));
        Money all;
        // Each bar must equal its kind's sum, and all bars together the net in column 5 of the
        // last totals row: 1525 + 300 + 6060 - 70 = 7815 in the small book.
        for (int i = 0; i < t.chart.categories.size(); ++i) {
            QCOMPARE(t.chart.series.at(0).values.at(i), perKind.value(t.chart.categories.at(i)));
            all += t.chart.series.at(0).values.at(i);
        }
        QCOMPARE(all, std::get<Money>(t.totals.last().cells.at(5)));
    }

    // The aging chart against the table: at most ten accounts, most owed first; the stacks of an
    // account in the local currency are its buckets, and add up to its aged total.
    static void checkAgingStacks(const ReportTable &t)
    {
        // One stacked series per aging bucket, with one to ten accounts as categories.
        QCOMPARE(t.chart.kind, ReportChart::StackedBars);
        QCOMPARE(t.chart.series.size(), ReportRules::BucketCount);
        QVERIFY(!t.chart.categories.isEmpty() && t.chart.categories.size() <= 10);
        // previous is compared only from the second account on; no stack may be taller than the
        // one before, which orders the accounts most owed first.
        Money previous;
        for (int i = 0; i < t.chart.categories.size(); ++i) {
            Money stack;
            for (const ReportChart::Series &s : t.chart.series)
                stack += s.values.at(i);
            if (i > 0)
                QVERIFY(stack <= previous);
            previous = stack;
            // Only this account's row in the chart's own unit is matched: a USD account such as C2
            // has no TL row, so only its place in the order is checked, while C1's row must show
            // its 60 in the second bucket and 60 as its total.
            for (const ReportRow &r : t.sections.at(0).rows) {
                if (r.cells.at(0) != ReportValue(t.chart.categories.at(i)) ||
                    r.cells.at(2) != ReportValue(t.chart.unit))
                    continue;
                // Columns 3 to 3 + BucketCount - 1 hold the buckets in order; the next column
                // holds the aged total.
                for (int b = 0; b < ReportRules::BucketCount; ++b)
                    QCOMPARE(t.chart.series.at(b).values.at(i), std::get<Money>(r.cells.at(3 + b)));
                QCOMPARE(stack, std::get<Money>(r.cells.at(3 + ReportRules::BucketCount)));
            }
        }
    }

private slots:
    // The expected texts below, such as decimal commas and dates in the csv, are written for this
    // Turkish display locale, set once for all tests.
    void initTestCase() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // Amounts come as SQL decimal text. The cases pin the wording: "yüz" and "bin" stand alone for
    // one (2101, 1000) while "on bir bin" and "bir milyon" keep it, a zero part is left out unless
    // the whole amount is zero, and "eksi" reads the minus sign.
    void words_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("words");
        QTest::newRow("receipt") << "176.82"
                                 << "TL"
                                 << "yüz yetmiş altı TL seksen iki kuruş";
        // Zero alone still names its currency.
        QTest::newRow("zero") << "0"
                              << "TL"
                              << "sıfır TL";
        // With no whole part the currency word drops too and only the kuruş are read.
        QTest::newRow("kuruş only") << "0.05"
                                    << "TL"
                                    << "beş kuruş";
        QTest::newRow("one thousand") << "1000"
                                      << "TL"
                                      << "bin TL";
        QTest::newRow("thousands") << "2101"
                                   << "TL"
                                   << "iki bin yüz bir TL";
        // The .10 is ten kuruş, not one.
        QTest::newRow("eleven thousand") << "11000.10"
                                         << "TL"
                                         << "on bir bin TL on kuruş";
        QTest::newRow("million") << "1000000"
                                 << "TL"
                                 << "bir milyon TL";
        QTest::newRow("large")
            << "123456789.99"
            << "TL"
            << "yüz yirmi üç milyon dört yüz elli altı bin yedi yüz seksen dokuz TL doksan "
               "dokuz kuruş";
        // TRY prints its own code but keeps kuruş for the fraction; USD names its fraction "sent".
        QTest::newRow("lira by its other code") << "12.50"
                                                << "TRY"
                                                << "on iki TRY elli kuruş";
        QTest::newRow("dollar") << "12.50"
                                << "USD"
                                << "on iki USD elli sent";
        QTest::newRow("negative") << "-60"
                                  << "TL"
                                  << "eksi altmış TL";
    }
    void words()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(QString, words);
        QCOMPARE(TurkishWords::amount(*Money::parseSql(amount), currency), words);
    }

    // The csv file: a header, amounts with the decimal comma and no grouping, and a text that
    // looks like a formula kept as text.
    void csvFile()
    {
        // One column of each kind whose csv form is checked: text, amount and date.
        ReportTable t;
        t.columns = {{u"ADI"_s, ReportColumn::Text, 10},
                     {u"TUTAR"_s, ReportColumn::Amount, 10},
                     {u"TARİH"_s, ReportColumn::Date, 10}};
        ReportSection s;
        // A text starting with "=" must come out as text, and -1234.5 must gain its second
        // decimal.
        s.rows << ReportRow{ReportRow::Normal, {u"=HYPERLINK(\"x\")"_s, m("-1234.5"), QDate(2024, 3, 1)}};
        // A text holding the separator, a zero amount and an empty date cell.
        s.rows << ReportRow{ReportRow::Normal, {u"Öz; Gıda"_s, m("0"), {}}};
        t.sections << s;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"r.csv"_s);
        QVERIFY(t.writeCsv(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Expected bytes: a three-byte prefix, then ";" between fields and "\r\n" after each line;
        // the formula gets a leading apostrophe and, being quoted, its inner quotes doubled;
        // -1234.5 reads -1234,50 with no grouping, the date 01.03.2024, and the empty date leaves
        // nothing after the last separator.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                         "ADI;TUTAR;TARİH\r\n"
                                         "\"'=HYPERLINK(\"\"x\"\")\";-1234,50;01.03.2024\r\n"
                                         "\"Öz; Gıda\";0,00;\r\n"));
        // A path under a folder that does not exist makes writeCsv return false.
        QVERIFY(!t.writeCsv(dir.filePath(u"no/such/folder/r.csv"_s)));
    }

    // Each case gives movements as {date, debit, credit}, whether the account is aged as a
    // payable, the expected buckets in whole units and the balance, all aged at 2026-06-30.
    void aging_data()
    {
        QTest::addColumn<QList<Hareket>>("moves");
        QTest::addColumn<bool>("payables");
        QTest::addColumn<QList<qint64>>("buckets"); // whole units
        QTest::addColumn<qint64>("balance");
        const QDate at(2026, 6, 30);
        // 100 owed from day -31 less the 40 paid leaves 60 in the 31-60 bucket.
        QTest::newRow("100 owed 31 days, 40 paid")
            << QList<Hareket>{{at.addDays(-31), w(100), {}}, {at.addDays(-5), {}, w(40)}} << false
            << QList<qint64>{0, 60, 0, 0} << qint64(60);
        // Payments go to the oldest debt first: the 120 clears the 100-day 100 and 20 of the
        // 45-day 80, leaving 60 in the 31-60 bucket and the 10-day 50 in the newest; balance 230 -
        // 120 = 110.
        QTest::newRow("payment larger than the oldest debt")
            << QList<Hareket>{{at.addDays(-100), w(100), {}},
                              {at.addDays(-45), w(80), {}},
                              {at.addDays(-10), w(50), {}},
                              {at.addDays(-1), {}, w(120)}}
            << false << QList<qint64>{50, 60, 0, 0} << qint64(110);
        // The 30 paid on day -70 still comes off the 100 owed from day -65, leaving 70 in the
        // 61-90 bucket.
        QTest::newRow("paid before the debt still pays it")
            << QList<Hareket>{{at.addDays(-70), {}, w(30)}, {at.addDays(-65), w(100), {}}} << false
            << QList<qint64>{0, 0, 70, 0} << qint64(70);
        // 50 owed and 80 paid give a balance of -30, and as a receivable no bucket holds anything.
        QTest::newRow("credit balance: nothing owed")
            << QList<Hareket>{{at.addDays(-20), w(50), {}}, {at.addDays(-2), {}, w(80)}} << false
            << QList<qint64>{0, 0, 0, 0} << qint64(-30);
        // The same account as a payable: the 30 the business owes is dated by the 80 paid two days
        // back, so it sits in the newest bucket.
        QTest::newRow("credit balance as a payable")
            << QList<Hareket>{{at.addDays(-20), w(50), {}}, {at.addDays(-2), {}, w(80)}} << true
            << QList<qint64>{30, 0, 0, 0} << qint64(-30);
        // Each bucket keeps its last day: 30 days is still the newest, 91 the first of the oldest;
        // amounts 1, 2, 4 and 8 show where each went.
        QTest::newRow("bucket edges 30 60 90 91") << QList<Hareket>{{at.addDays(-30), w(1), {}},
                                                                    {at.addDays(-60), w(2), {}},
                                                                    {at.addDays(-90), w(4), {}},
                                                                    {at.addDays(-91), w(8), {}}}
                                                  << false << QList<qint64>{1, 2, 4, 8} << qint64(15);
        // Movements after the aging date count neither in the buckets nor in the balance.
        QTest::newRow("after the date not counted") << QList<Hareket>{{at.addDays(-3), w(10), {}},
                                                                      {at.addDays(1), w(500), {}},
                                                                      {at.addDays(2), {}, w(9)}}
                                                    << false << QList<qint64>{10, 0, 0, 0} << qint64(10);
    }
    void aging()
    {
        QFETCH(QList<Hareket>, moves);
        QFETCH(bool, payables);
        QFETCH(QList<qint64>, buckets);
        QFETCH(qint64, balance);
        // The third argument is true for receivables, hence the negation.
        const auto y = ReportRules::yaslandir(moves, QDate(2026, 6, 30), !payables);
        for (int b = 0; b < ReportRules::BucketCount; ++b)
            QCOMPARE(y.dilim[size_t(b)], w(buckets.at(b)));
        QCOMPARE(y.bakiye, w(balance));
        // What is aged is the balance whenever the account owes on that side.
        const Money owed = payables ? -y.bakiye : y.bakiye;
        // Otherwise the aged total is zero: the credit case gives owed -30 as a receivable, so
        // toplam() is 0, while as a payable owed is 30.
        QCOMPARE(y.toplam(), owed > Money() ? owed : Money());
    }

    // Each case: currency, amount, rate or empty, the rate side the amount's sign selects, and the
    // local value or empty when there is none. 50 at 30.1234 gives 1506.17 on the buying side; -10
    // at 31.0050 gives -310.05 on the selling side.
    void valuing_data()
    {
        QTest::addColumn<QString>("pb");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate"); // "" when none is known
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("local"); // "" when it cannot be valued
        // The local currency needs no rate and keeps its amount.
        QTest::newRow("local currency") << "TL"
                                        << "125.40"
                                        << "" << int(KurYonu::Alis) << "125.40";
        QTest::newRow("USD held, buying rate") << "USD"
                                               << "50"
                                               << "30.1234" << int(KurYonu::Alis) << "1506.17";
        QTest::newRow("USD owed, selling rate") << "USD"
                                                << "-10"
                                                << "31.0050" << int(KurYonu::Satis) << "-310.05";
        // The exact product is rounded once to kuruş, half away from zero: 42331.48495 is below
        // the half and stays 42331.48, although its nearest four decimals (42331.4850) would round up.
        QTest::newRow("USD held, just below half a kuruş") << "USD"
                                                           << "1234.55"
                                                           << "34.2890" << int(KurYonu::Alis) << "42331.48";
        // 1234.55 × 34.2945 is 42338.274975, under the half, so the owed value stays -42338.27.
        QTest::newRow("USD owed, just below half a kuruş") << "USD"
                                                           << "-1234.55"
                                                           << "34.2945" << int(KurYonu::Satis) << "-42338.27";
        // 1.01 × 0.5 is exactly 0.505, and half away from zero makes it 0.51.
        QTest::newRow("USD held, exactly half a kuruş") << "USD"
                                                        << "1.01"
                                                        << "0.5000" << int(KurYonu::Alis) << "0.51";
        // With no rate there is no local value, and the result must hold no rate either.
        QTest::newRow("USD without a rate") << "USD"
                                            << "50"
                                            << "" << int(KurYonu::Alis) << "";
    }
    void valuing()
    {
        QFETCH(QString, pb);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(int, side);
        QFETCH(QString, local);
        const Money a = *Money::parseSql(amount);
        // The side follows the amount's sign alone; the TL row with a positive amount expects the
        // buying side too.
        QCOMPARE(int(ReportRules::kurYonuOf(a)), side);
        const std::optional<Money> r = rate.isEmpty() ? std::nullopt : Money::parseSql(rate);
        // Values the amount into TL; for a TL amount the empty rate is enough.
        const auto d = ReportRules::degerle(pb, a, u"TL"_s, r);
        QCOMPARE(d.yerel.has_value(), !local.isEmpty());
        // An expected local value must match to the kuruş; when none is expected the result must
        // not carry a rate either.
        if (d.yerel)
            QCOMPARE(*d.yerel, *Money::parseSql(local));
        else
            QVERIFY(!d.kur);
    }

    // One run per back-end row, each on the small book.
    void smallBookFigures_data()
    {
        addBackendColumn();
        addBackendRows("small");
    }
    void smallBookFigures()
    {
        VEZA_BACKEND(be);
        // Messages raised during the test are recorded; the last check requires that none was an
        // error.
        MessageRecorder rec;
        QVERIFY(smallBook());
        // Refreshed after the book exists and before any report reads the local currency, which
        // g.yerelPb below expects to be TL.
        CurrencyRules::refreshLocal();
        const QDate t = today();

        // Aging: 60 of C1 is 31-60 days old, the 200 USD of C2 is recent, C3 owes nothing.
        const QList<YasSatiri> yas = yaslandirma(t);
        // Only accounts that owe are listed, C1 before C2, so C3 appears only among the payables.
        QCOMPARE(yas.size(), 2);
        QCOMPARE(yas.at(0).kart.kod, u"C1"_s);
        QCOMPARE(yas.at(0).yas.dilim[1], w(60));
        QCOMPARE(yas.at(0).yas.toplam(), w(60));
        QCOMPARE(yas.at(1).kart.kod, u"C2"_s);
        QCOMPARE(yas.at(1).yas.dilim[0], w(200));
        const QList<YasSatiri> borclar = yaslandirma(t, true);
        QCOMPARE(borclar.size(), 1);
        QCOMPARE(borclar.at(0).kart.kod, u"C3"_s);
        QCOMPARE(borclar.at(0).yas.dilim[0], w(70));
        // An account's aged total must equal its whole balance summed from its movements: 100 - 40
        // = 60 for C1.
        for (const YasSatiri &y : yas)
            QCOMPARE(y.yas.toplam(),
                     sumOf(u"select sum(borc) - sum(alck) from carhrk where carkod = %1"_s.arg(
                         quoteSql(y.kart.kod))));

        // General position today: USD valued at the week-old rate, buying side.
        const GenelDurum g = genelDurum(t);
        QCOMPARE(g.yerelPb, u"TL"_s);
        QVERIFY(g.kursuz().isEmpty());
        // The TL box is taken in its own currency: 40 in, 15 out.
        QCOMPARE(item(g, u"Kasa"_s, u"TL"_s)->deger.tutar, w(25));
        // 50 USD at the buying 30; the rate's date is the day it was set, seven days back.
        QCOMPARE(*item(g, u"Kasa"_s, u"USD"_s)->deger.yerel, w(1500));
        QCOMPARE(item(g, u"Kasa"_s, u"USD"_s)->deger.kurTarihi, t.addDays(-7));
        QCOMPARE(*item(g, u"Banka"_s, u"TL"_s)->deger.yerel, w(300));
        QCOMPARE(*item(g, u"Alacaklar"_s, u"TL"_s)->deger.yerel, w(60));
        QCOMPARE(*item(g, u"Alacaklar"_s, u"USD"_s)->deger.yerel, w(6000));
        // What the business owes stands negative in the position.
        QCOMPARE(*item(g, u"Borçlar"_s, u"TL"_s)->deger.yerel, w(-70));
        QCOMPARE(g.net, w(25 + 1500 + 300 + 60 + 6000 - 70));

        // The charts: bars per kind in TL, the aging stacks of the accounts that owe most.
        Kosullar bugun;
        // Both ends at t, the date these reports are taken at.
        bugun.from = bugun.to = t;
        const ReportTable genel = tablo(u"genel-durum"_s, bugun);
        checkPositionBars(genel);
        // The bars are 25 + 1500, 300, 60 + 6000 and -70, one per kind.
        QCOMPARE(genel.chart.series.at(0).values, (QList<Money>{w(1525), w(300), w(6060), w(-70)}));
        const ReportTable yasT = tablo(u"cari-yaslandirma"_s, bugun);
        checkAgingStacks(yasT);
        // C2's 200 USD counts 6000 at the buying rate, so in the chart it stacks above C1's 60 and
        // comes first, though the aging list has C1 first.
        QCOMPARE(yasT.chart.categories, (QStringList{u"C2"_s, u"C1"_s}));
        QCOMPARE(yasT.chart.series.at(0).values, (QList<Money>{w(6000), Money()})); // 200 USD at 30
        // C1's 60 sits in the second bucket, 31-60 days.
        QCOMPARE(yasT.chart.series.at(1).values, (QList<Money>{Money(), w(60)}));
        // The payables chart holds C3's 70 in the newest bucket.
        bugun.borclar = true;
        const ReportTable borcT = tablo(u"cari-yaslandirma"_s, bugun);
        checkAgingStacks(borcT);
        QCOMPARE(borcT.chart.categories, QStringList{u"C3"_s});
        QCOMPARE(borcT.chart.series.at(0).values, QList<Money>{w(70)});
        Kosullar erken;
        // At t-8 the only USD rate, from t-7, is not yet in force, so C2 cannot be valued.
        erken.from = erken.to = t.addDays(-8);
        const ReportTable yasErken = tablo(u"cari-yaslandirma"_s, erken);
        QCOMPARE(yasErken.chart.categories, QStringList{u"C1"_s}); // no USD rate yet
        // The table still lists C2; the note counts the one account the chart leaves out.
        QVERIFY(yasErken.notes.contains(u"Kuru olmayan 1 hesap grafikte yoktur."_s));

        // Before the first USD rate the USD items stand apart and out of the net position.
        const GenelDurum early = genelDurum(t.addDays(-8));
        // Two USD items lack a rate: the box's 50 from day -40 and C2's 200 from day -10.
        QCOMPARE(early.kursuz().size(), 2);
        QVERIFY(!item(early, u"Kasa"_s, u"USD"_s)->deger.yerel);
        QVERIFY(!item(early, u"Alacaklar"_s, u"USD"_s)->deger.yerel);
        QCOMPARE(early.net, w(300 + 100)); // the bank and C1's debt; the TL box was still empty

        // Cash book of this month and the 40 days before: carried balance, days, closing.
        Kosullar k;
        k.from = t.addDays(-6);
        k.to = t;
        k.kod = u"TL"_s;
        // The TL box from t-6 to t: nothing before, the collection on day -5 and the payment on
        // day -2 inside.
        const QList<Defter> d = defterler(LedgerReports::HesapTuru::Kasa, k);
        QCOMPARE(d.size(), 1);
        QCOMPARE(d.at(0).devir, Money());
        QCOMPARE(d.at(0).satirlar.size(), 2);
        QCOMPARE(d.at(0).gunler.size(), 2);
        // Rows carry a running balance: 0 + 40 after the collection, 40 - 15 = 25 at the close.
        QCOMPARE(d.at(0).satirlar.at(0).bakiye, w(40));
        QCOMPARE(d.at(0).kapanis(), w(25));
        // One box's balance as a line: the carried balance on the first day, each day's close,
        // held to the last day; none for all boxes at once.
        const ReportTable defter = tablo(u"kasa-defteri"_s, k);
        QCOMPARE(defter.chart.kind, ReportChart::Line);
        QCOMPARE(defter.chart.unit, u"TL"_s);
        // Points fall on the range's first day, on each day with movements and on its last day: 0,
        // 40, 25, and 25 held to t.
        QCOMPARE(defter.chart.days, (QList<QDate>{k.from, t.addDays(-5), t.addDays(-2), t}));
        QCOMPARE(defter.chart.series.at(0).values, (QList<Money>{Money(), w(40), w(25), w(25)}));
        Kosullar tumKasalar = k;
        // With no box code the book covers every box.
        tumKasalar.kod.clear();
        QVERIFY(tablo(u"kasa-defteri"_s, tumKasalar).chart.isEmpty());
        k.from = t.addDays(-3);
        const Defter later = defterler(LedgerReports::HesapTuru::Kasa, k).at(0);
        // From t-3 the 40 collected on day -5 is carried, and the close must match the box's
        // stored balance.
        QCOMPARE(later.devir, w(40));
        QCOMPARE(later.kapanis(), sumOf(u"select bakiye from kaskart where kaskod = 'TL'"_s));
        // A range that starts on a day with a movement shows it, and does not carry it.
        for (const auto &[first, devir, rows] : {std::tuple{-5, 0, 2}, std::tuple{-2, 40, 1}}) {
            k.from = t.addDays(first);
            const Defter d0 = defterler(LedgerReports::HesapTuru::Kasa, k).at(0);
            QCOMPARE(d0.devir, w(devir));
            QCOMPARE(d0.devir, sumOf(u"select coalesce(sum(borc), 0) - coalesce(sum(alck), 0) from kashrk "
                                     "where kaskod = 'TL' and zaman < %1"_s.arg(
                                         quoteSql(k.from.toString(u"yyyy-MM-dd"_s)))));
            QCOMPARE(d0.satirlar.size(), rows);
            // The first row falls on the range's first day itself.
            QCOMPARE(d0.satirlar.at(0).zaman.date(), k.from);
            QCOMPARE(d0.kapanis(), w(25));
            const ReportTable firstDay = tablo(u"kasa-defteri"_s, k);
            // The table opens with the carried balance in column 5.
            QCOMPARE(firstDay.sections.at(0).rows.at(0).cells.at(5), ReportValue(w(devir))); // "Devir"
            // The line's first point is the first day's balance after its movement, not the
            // carried figure.
            QCOMPARE(firstDay.chart.series.at(0).values.first(), d0.satirlar.at(0).bakiye);
        }

        // Statements of every account over the last four days: C1 and C2 moved only before
        // the range and carry their balance, C3 has one row; a chosen list keeps its accounts.
        Kosullar e;
        e.from = t.addDays(-4);
        e.to = t;
        // With no selection every account is listed, in the order C1, C2, C3 the checks below rely
        // on.
        const QList<Defter> extre = defterler(LedgerReports::HesapTuru::Cari, e);
        QCOMPARE(extre.size(), 3);
        for (const Defter &x : extre) {
            QCOMPARE(x.devir,
                     sumOf(u"select coalesce(sum(borc), 0) - coalesce(sum(alck), 0) from carhrk where "
                           "carkod = %1 and zaman < %2"_s.arg(quoteSql(x.kart.kod),
                                                              quoteSql(e.from.toString(u"yyyy-MM-dd"_s)))));
            // The closing balance must match the balance stored on the card.
            QCOMPARE(x.kapanis(),
                     sumOf(u"select bakiye from carkart where carkod = %1"_s.arg(quoteSql(x.kart.kod))));
        }
        // C1 carries 100 - 40 = 60, both moves before t-4; C2 carries 200; C3's 70 of day -3 is
        // its one row.
        QCOMPARE(extre.at(0).devir, w(60));
        QVERIFY(extre.at(0).satirlar.isEmpty());
        QCOMPARE(extre.at(1).devir, w(200));
        QCOMPARE(extre.at(2).satirlar.size(), 1);
        QCOMPARE(extre.at(2).satirlar.at(0).bakiye, w(-70));
        const ReportTable hepsi = tablo(u"cari-hesap-extreleri"_s, e);
        QCOMPARE(hepsi.sections.size(), 3);
        QCOMPARE(hepsi.sections.at(0).rows.size(), 2); // carried and closing balance only
        // The closing row's column 5 holds the balance.
        QCOMPARE(hepsi.sections.at(0).rows.at(1).cells.at(5), ReportValue(w(60)));
        // A list selection keeps only the accounts named in secili.
        e.secim = Kosullar::Secim::Liste;
        e.secili = QStringList{u"C2"_s};
        const ReportTable secili = tablo(u"cari-hesap-extreleri"_s, e);
        QCOMPARE(secili.sections.size(), 1);
        // The section opens with C2's carried 200.
        QCOMPARE(secili.sections.at(0).rows.at(0).cells.at(5), ReportValue(w(200)));
        // From the day C1 paid: the payment is the range's first row, the debt alone carried.
        e.from = t.addDays(-5);
        e.secili = QStringList{u"C1"_s};
        const Defter c1 = defterler(LedgerReports::HesapTuru::Cari, e).at(0);
        QCOMPARE(c1.kart.kod, u"C1"_s);
        // Only the debt of day -31 lies before t-5; the 40 of day -5 is inside the range.
        QCOMPARE(c1.devir, w(100));
        QCOMPARE(c1.satirlar.size(), 1);
        QCOMPARE(c1.satirlar.at(0).alck, w(40));
        QCOMPARE(c1.satirlar.at(0).bakiye, w(60));
        const ReportTable c1T = tablo(u"cari-hesap-extreleri"_s, e);
        QCOMPARE(c1T.sections.at(0).rows.size(), 3); // carried, the payment, closing
        QCOMPARE(c1T.sections.at(0).rows.at(0).cells.at(5), ReportValue(w(100)));

        // Balances at a date with their conversion; "kur yok" rather than a guess.
        const QList<BakiyeSatiri> kasalar = bakiyeler(LedgerReports::HesapTuru::Kasa, t.addDays(-8));
        for (const BakiyeSatiri &b : kasalar) {
            if (b.kart.kod == u"USD") {
                QCOMPARE(b.bakiye, w(50));
                // The USD box keeps its 50 but gets no local value.
                QVERIFY(!b.deger.yerel);
            }
        }
        Kosullar eight;
        eight.from = eight.to = t.addDays(-8);
        const ReportTable durum = tablo(u"kasa-durumlari"_s, eight);
        bool sawNoRate = false;
        // Column 2 holds the currency and column 6 the text shown where a local value would stand.
        for (const ReportRow &r : durum.sections.at(0).rows)
            sawNoRate |= r.cells.at(2) == ReportValue(u"USD"_s) && r.cells.at(6) == ReportValue(u"kur yok"_s);
        QVERIFY(sawNoRate);

        // Collections and payments: the one collection, with its cash box.
        Kosullar c;
        c.from = t.addDays(-40);
        c.to = t;
        // Within the 40 days only C1's payment into the TL box is a collection or payment, and its
        // counter account reads "Kasa TL".
        QList<TahsilatSatiri> tahsilat = tahsilatOdeme(c);
        QCOMPARE(tahsilat.size(), 1);
        QCOMPARE(tahsilat.at(0).alck, w(40));
        QCOMPARE(tahsilat.at(0).arac, u"Kasa TL"_s);
        c.dekontlar = true;
        // With notes included the three debit and credit notes join it: C1's 100, C2's 200 and
        // C3's 70.
        QCOMPARE(tahsilatOdeme(c).size(), 4);

        // Current-account list filters and their per-currency totals.
        Kosullar f;
        // The debtors are C1 and C2, whose totals stay apart per currency.
        f.filtre = Kosullar::CariFiltre::Borclular;
        ReportTable liste = tablo(u"cari-hesaplar-listesi"_s, f);
        QCOMPARE(liste.rowCount(), 2);
        QCOMPARE(liste.totals.size(), 2); // TL and USD apart
        f.filtre = Kosullar::CariFiltre::Alacaklilar;
        liste = tablo(u"cari-hesaplar-listesi"_s, f);
        // C3 alone is a creditor, totalling 70.
        QCOMPARE(liste.rowCount(), 1);
        QCOMPARE(liste.totals.at(0).cells.at(5), ReportValue(w(70)));
        f.filtre = Kosullar::CariFiltre::Hepsi;
        // The lower-case text must find exactly one account; only C2's name holds it, in capitals.
        f.icerir = u"ışık"_s;
        QCOMPARE(tablo(u"cari-hesaplar-listesi"_s, f).rowCount(), 1);
        // None of the reports above may have raised an error message.
        QVERIFY(rec.errors.isEmpty());
    }

    // The aging chart values a whole account by one side: what is owed to the business at the
    // buying rate, what it owes at the selling one, as the general position does. A currency
    // that has only the other side stays out of the chart, never out of the table.
    void agingChartRateSide_data()
    {
        // A rate of 0 stands for the side the book lacks. The account's 100 USD valued at 30 gives
        // 3000, at 31 gives 3100; -1 means the chart must leave it out.
        QTest::addColumn<bool>("payables");
        QTest::addColumn<qint64>("alis");
        QTest::addColumn<qint64>("satis");
        QTest::addColumn<qint64>("local"); // -1: left out of the chart
        QTest::newRow("receivable, both rates") << false << qint64(30) << qint64(31) << qint64(3000);
        QTest::newRow("receivable, buying only") << false << qint64(30) << qint64(0) << qint64(3000);
        QTest::newRow("receivable, selling only") << false << qint64(0) << qint64(31) << qint64(-1);
        QTest::newRow("payable, both rates") << true << qint64(30) << qint64(31) << qint64(3100);
        QTest::newRow("payable, selling only") << true << qint64(0) << qint64(31) << qint64(3100);
        QTest::newRow("payable, buying only") << true << qint64(30) << qint64(0) << qint64(-1);
    }
    void agingChartRateSide()
    {
        QFETCH(bool, payables);
        QFETCH(qint64, alis);
        QFETCH(qint64, satis);
        QFETCH(qint64, local);
        // Runs on the Firebird back-end only and is skipped when that back-end cannot be set up.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        MessageRecorder rec;
        CurrencyRules::refreshLocal();
        const QDate t = today();
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"D1"_s, u"Doğan Dış Ticaret"_s, {}, {}, u"USD"_s) > 0);
        // Clears the book's USD rates, so the one set three days back is the only one.
        for (const DailyRate &r : RateBook::ratesBetween(QDate(1900, 1, 1), t, u"USD"_s))
            RateBook::removeRate(r.code, r.date);
        RateBook::setRate(u"USD"_s, t.addDays(-3), w(alis), w(satis));
        // 100 USD, 40 days old: one bucket holds it, the others are empty.
        QVERIFY(post(payables ? IslemKodu::Alacaklandir : IslemKodu::Borclandir, u"D1"_s, w(100),
                     t.addDays(-40)) > 0);

        Kosullar k;
        k.from = k.to = t;
        k.borclar = payables;
        const ReportTable yasT = tablo(u"cari-yaslandirma"_s, k);
        // The table keeps its one row whatever the rates.
        QCOMPARE(yasT.sections.size(), 1);
        QCOMPARE(yasT.sections.at(0).rows.size(), 1);
        QVERIFY(yasT.sections.at(0).rows.at(0).cells.at(0) == ReportValue(u"D1"_s));
        // Without the needed side the chart is empty and a note counts the account left out; the
        // notes are joined into the failure message.
        if (local < 0) {
            QVERIFY(yasT.chart.isEmpty());
            QVERIFY2(yasT.notes.contains(u"Kuru olmayan 1 hesap grafikte yoktur."_s),
                     qPrintable(yasT.notes.join(u'|')));
            return;
        }
        checkAgingStacks(yasT);
        QCOMPARE(yasT.chart.categories, QStringList{u"D1"_s});
        // 40 days old falls in the second bucket, 31-60 days.
        QCOMPARE(yasT.chart.series.at(1).values, QList<Money>{w(local)});
        for (int b : {0, 2, 3})
            QCOMPARE(yasT.chart.series.at(b).values, QList<Money>{Money()});
        // No such note when the account could be valued.
        QVERIFY(!yasT.notes.join(u'|').contains(u"Kuru olmayan"_s));
    }

    // The rate in force on a report's date is that day's own rate when the book holds one:
    // never an earlier day's, never a later one's. Both sides, fetched together.
    void rateOnTheReportsDay_data()
    {
        addBackendColumn();
        addBackendRows("rate of the day");
    }
    void rateOnTheReportsDay()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        CurrencyRules::refreshLocal();
        // The report day is t-3; rates stand four days before it, on it and on the day after, each
        // pair a different size so the one used can be told apart.
        const QDate day = today().addDays(-3);
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"D1"_s, u"Doğan Dış Ticaret"_s, {}, {}, u"USD"_s) > 0);
        for (const DailyRate &r : RateBook::ratesBetween(QDate(1900, 1, 1), today(), u"USD"_s))
            RateBook::removeRate(r.code, r.date);
        RateBook::setRate(u"USD"_s, day.addDays(-4), w(30), w(31));
        RateBook::setRate(u"USD"_s, day, w(40), w(41));
        RateBook::setRate(u"USD"_s, day.addDays(1), w(50), w(51));
        // 50 USD in the box, 10 USD owed to D1: held at the buying rate, owed at the selling one.
        QVERIFY(post(IslemKodu::KasaTahsilat, u"USD"_s, w(50), day.addDays(-10)) > 0);
        QVERIFY(post(IslemKodu::Alacaklandir, u"D1"_s, w(10), day.addDays(-10)) > 0);

        const GenelDurum g = genelDurum(day);
        // 50 USD at the day's own buying 40: 2000, not 1500 from before nor 2500 from after.
        QCOMPARE(*item(g, u"Kasa"_s, u"USD"_s)->deger.yerel, w(2000));
        QCOMPARE(item(g, u"Kasa"_s, u"USD"_s)->deger.kurTarihi, day);
        // 10 USD owed at the day's selling 41.
        QCOMPARE(*item(g, u"Borçlar"_s, u"USD"_s)->deger.yerel, w(-410));
        QCOMPARE(item(g, u"Borçlar"_s, u"USD"_s)->deger.kurTarihi, day);
        bool seen = false;
        for (const BakiyeSatiri &b : bakiyeler(HesapTuru::Kasa, day)) {
            if (b.kart.kod != u"USD")
                continue;
            seen = true;
            // The box's balance line shows the day's buying rate and that day as its date.
            QCOMPARE(*b.deger.kur, w(40));
            QCOMPARE(b.deger.kurTarihi, day);
        }
        QVERIFY(seen);
        // The day before: the latest rate before it.
        const GenelDurum before = genelDurum(day.addDays(-1));
        // 50 at the buying 30 of day -4 gives 1500.
        QCOMPARE(*item(before, u"Kasa"_s, u"USD"_s)->deger.yerel, w(1500));
        QCOMPARE(item(before, u"Kasa"_s, u"USD"_s)->deger.kurTarihi, day.addDays(-4));
        QVERIFY(rec.errors.isEmpty());
    }

    // With its options ticked the collections/payments report lists debit and credit notes and
    // transfers too: each kind in columns of its own, whose totals are that kind's movements
    // and nothing else, so no total adds a debit note to the payments.
    void collectionKindsApart_data()
    {
        addBackendColumn();
        addBackendRows("kinds");
    }
    void collectionKindsApart()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        CurrencyRules::refreshLocal();
        const QDate t = today();
        TOdmCariKartlar cari;
        QVERIFY(cari.KayitEkle(u"C1"_s, u"Ayşe Çınar"_s, {}, {}, u"TL"_s) > 0);
        QVERIFY(cari.KayitEkle(u"C2"_s, u"Öz Gıda"_s, {}, {}, u"TL"_s) > 0);
        // The collection and the payment go through the TL box; the two notes have no counter
        // account.
        QVERIFY(post(IslemKodu::CariTahsilat, u"C1"_s, w(40), t, u"TL"_s, KarsiHesapTuru::Kasa) > 0);
        QVERIFY(post(IslemKodu::CariOdeme, u"C2"_s, w(15), t, u"TL"_s, KarsiHesapTuru::Kasa) > 0);
        QVERIFY(post(IslemKodu::Borclandir, u"C1"_s, w(100), t) > 0);
        QVERIFY(post(IslemKodu::Alacaklandir, u"C2"_s, w(70), t) > 0);
        // A transfer from C1 to C2, which the report lists as two rows.
        QVERIFY(post(IslemKodu::CariVirman, u"C1"_s, w(25), t, u"C2"_s, KarsiHesapTuru::Virman) > 0);

        // A kind with its two column titles and the codes whose movements fill them. asked() says
        // whether the options show it: collections and payments always, notes with dekontlar,
        // transfers with virmanlar.
        struct Kind
        {
            QString credit, debit; // column titles
            QList<int> codes;
            bool asked(const Kosullar &k) const
            {
                return codes.contains(IslemKodu::CariTahsilat) ||
                       (codes.contains(IslemKodu::CariVirman) ? k.virmanlar : k.dekontlar);
            }
        };
        const QList<Kind> kinds{
            {u"TAHSİLAT"_s, u"ÖDEME"_s, {IslemKodu::CariTahsilat, IslemKodu::CariOdeme}},
            {u"ALACAK DEKONTU"_s, u"BORÇ DEKONTU"_s, {IslemKodu::Alacaklandir, IslemKodu::Borclandir}},
            {u"VİRMAN ALACAK"_s, u"VİRMAN BORÇ"_s, {IslemKodu::CariVirman}},
        };
        // The codes as a comma list for an "in (...)" condition.
        const auto codesIn = [](const QList<int> &codes) {
            QStringList out;
            for (int c : codes)
                out << QString::number(c);
            return out.join(u',');
        };
        // All four combinations of the two options.
        for (const auto &[dekontlar, virmanlar] : {std::pair{false, false}, std::pair{true, false},
                                                   std::pair{false, true}, std::pair{true, true}}) {
            Kosullar k;
            k.from = k.to = t;
            k.dekontlar = dekontlar;
            k.virmanlar = virmanlar;
            // Appended to each compared text and failure message, so a mismatch names its
            // combination.
            const QString when = u"notes %1, transfers %2"_s.arg(dekontlar).arg(virmanlar);
            const ReportTable table = tablo(u"tahsilat-odeme-raporlari"_s, k);
            QStringList titles;
            for (const ReportColumn &c : table.columns)
                titles << c.title;
            QCOMPARE(table.totals.size(), 1); // TL only
            const ReportRow &total = table.totals.at(0);
            QHash<QString, int> kindOfColumn;
            for (int i = 0; i < kinds.size(); ++i) {
                const Kind &kind = kinds.at(i);
                for (const auto &[title, side] :
                     {std::pair{kind.credit, u"alck"_s}, std::pair{kind.debit, u"borc"_s}}) {
                    const int col = int(titles.indexOf(title));
                    // A kind's column must exist exactly when the options ask for the kind.
                    QVERIFY2((col >= 0) == kind.asked(k), qPrintable(when + u": "_s + titles.join(u'|')));
                    if (col < 0)
                        continue;
                    kindOfColumn.insert(title, i);
                    QVERIFY(table.columns.at(col).kind == ReportColumn::Amount);
                    // Compared as displayed text with the case appended, so a failure prints both
                    // figures and the combination. The expected sum takes all of carhrk for the
                    // kind's codes; every post above is dated t, the report's one day.
                    QCOMPARE(ReportTable::display(total.cells.at(col), ReportColumn::Amount) + u' ' + when,
                             ReportTable::display(
                                 sumOf(u"select coalesce(sum(%1), 0) from carhrk where srcmdl in (%2)"_s.arg(
                                     side, codesIn(kind.codes))),
                                 ReportColumn::Amount) +
                                 u' ' + when);
                }
            }
            // A row's amounts stand only in its own kind's columns.
            const int islem = int(titles.indexOf(u"İŞLEM"_s));
            int rows = 0;
            for (const ReportSection &sec : table.sections) {
                for (const ReportRow &r : sec.rows) {
                    ++rows;
                    // own is the kind whose codes include the operation named in the row's İŞLEM
                    // column; a row of no listed kind fails.
                    int own = -1;
                    for (int i = 0; i < kinds.size(); ++i)
                        for (int code : kinds.at(i).codes)
                            if (r.cells.at(islem) == ReportValue(IslemTuruAdi(code)))
                                own = i;
                    QVERIFY(own >= 0);
                    for (int c = 0; c < titles.size(); ++c) {
                        // Columns of no kind and the row's own columns are skipped; every other
                        // kind's column must be empty or zero.
                        if (!kindOfColumn.contains(titles.at(c)) || kindOfColumn.value(titles.at(c)) == own)
                            continue;
                        const ReportValue &v = r.cells.at(c);
                        QVERIFY2(std::holds_alternative<std::monostate>(v) ||
                                     (std::holds_alternative<Money>(v) && std::get<Money>(v).isZero()),
                                 qPrintable(when + u": "_s + titles.at(c)));
                    }
                }
            }
            // Two rows for the collection and payment, two more for the notes when asked, and two
            // for the transfer.
            QCOMPARE(rows, 2 + (dekontlar ? 2 : 0) + (virmanlar ? 2 : 0));
        }
        QVERIFY(rec.errors.isEmpty());
    }

    void sampleDataFigures_data()
    {
        addBackendColumn();
        addBackendRows("demo");
    }
    void sampleDataFigures()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        DemoData::Options o;
        // A fixed seed with 12 customers and 250 operations sets up the sample book.
        o.customers = 12;
        o.operations = 250;
        o.seed = 7;
        DemoData demo(o);
        QVERIFY(demo.run());
        CurrencyRules::refreshLocal();
        // 31 August of the sample year kYear.
        const QDate at(DemoData::kYear, 8, 31);

        // Balances at a date: each card's movements up to that day.
        for (auto tur : {HesapTuru::Kasa, HesapTuru::Banka, HesapTuru::Cari}) {
            // Each kind's movement table and its code column.
            const QString hrk = tur == HesapTuru::Kasa    ? u"kashrk"_s
                                : tur == HesapTuru::Banka ? u"banhrk"_s
                                                          : u"carhrk"_s;
            const QString kod = tur == HesapTuru::Kasa    ? u"kaskod"_s
                                : tur == HesapTuru::Banka ? u"bankod"_s
                                                          : u"carkod"_s;
            const QList<BakiyeSatiri> rows = bakiyeler(tur, at);
            QVERIFY(!rows.isEmpty());
            // Each balance must equal the card's debits less credits up to the end of the day.
            for (const BakiyeSatiri &b : rows)
                QCOMPARE(b.bakiye,
                         sumOf(u"select coalesce(sum(borc), 0) - coalesce(sum(alck), 0) from %1 where "
                               "%2 = %3 and zaman <= %4"_s.arg(hrk, kod, quoteSql(b.kart.kod), dayEnd(at))));
        }

        // The cash book over a range reaching today closes on every box's stored balance, and
        // its carried balance is the sum before the range.
        Kosullar k;
        k.from = QDate(DemoData::kYear, 6, 1);
        k.to = today();
        // Over a range reaching today each box closes on its stored balance.
        for (const Defter &d : defterler(HesapTuru::Kasa, k)) {
            QCOMPARE(d.kapanis(),
                     sumOf(u"select bakiye from kaskart where kaskod = %1"_s.arg(quoteSql(d.kart.kod))));
            QCOMPARE(d.devir,
                     sumOf(u"select coalesce(sum(borc), 0) - coalesce(sum(alck), 0) from kashrk where "
                           "kaskod = %1 and zaman < %2"_s.arg(quoteSql(d.kart.kod),
                                                              quoteSql(k.from.toString(u"yyyy-MM-dd"_s)))));
            // The days' debits must add up to the book's debit total.
            Money borc;
            for (const GunToplami &g : d.gunler)
                borc += g.borc;
            QCOMPARE(borc, d.borc);
        }

        // Aging: every account's aged total is its balance at the date.
        const QList<YasSatiri> yas = yaslandirma(at);
        QVERIFY(!yas.isEmpty());
        // Each listed account's aged total is its full balance on the date, whatever its age.
        for (const YasSatiri &y : yas)
            QCOMPARE(
                y.yas.toplam(),
                sumOf(u"select sum(borc) - sum(alck) from carhrk where carkod = %1 and zaman <= %2"_s.arg(
                    quoteSql(y.kart.kod), dayEnd(at))));

        // General position per currency, against sums taken here.
        const GenelDurum g = genelDurum(at);
        // Each currency used by any account is checked apart.
        const ResultSet pbs = sql(u"select distinct pb from carkart"_s);
        for (int r = 0; r < pbs.rowCount(); ++r) {
            const QString pb = pbs.text(r, 0);
            const ResultSet per =
                sql(u"select c.carkod, (select coalesce(sum(h.borc), 0) - coalesce(sum(h.alck), 0) "
                    "from carhrk h where h.carkod = c.carkod and h.zaman <= %1) from carkart c where "
                    "c.pb = %2"_s.arg(dayEnd(at), quoteSql(pb)));
            // Each account's balance at the date goes to the payables when negative and to the
            // receivables otherwise.
            Money alacak, borc;
            for (int i = 0; i < per.rowCount(); ++i) {
                const Money b = per.money(i, 1);
                (b.isNegative() ? borc : alacak) += b;
            }
            const GenelDurumKalemi *a = item(g, u"Alacaklar"_s, pb);
            // A currency with no item of that kind must sum to zero.
            QCOMPARE(a ? a->deger.tutar : Money(), alacak);
            const GenelDurumKalemi *o2 = item(g, u"Borçlar"_s, pb);
            QCOMPARE(o2 ? o2->deger.tutar : Money(), borc);
        }
        // The net position is the sum of the local values present; items without a rate stay out.
        Money net;
        for (const GenelDurumKalemi &i : g.kalemler)
            if (i.deger.yerel)
                net += *i.deger.yerel;
        QCOMPARE(g.net, net);

        // Collections and payments of the range: the totals of their movements.
        Kosullar c;
        c.from = QDate(DemoData::kYear, 1, 1);
        c.to = QDate(DemoData::kYear, 12, 31);
        Money tahsil, odeme;
        for (const TahsilatSatiri &s : tahsilatOdeme(c)) {
            tahsil += s.alck;
            odeme += s.borc;
        }
        // All collection and payment movements, with no date condition, must equal the report's
        // totals over the sample year.
        QCOMPARE(tahsil, sumOf(u"select coalesce(sum(alck), 0) from carhrk where srcmdl in (%1, %2)"_s
                                   .arg(IslemKodu::CariTahsilat)
                                   .arg(IslemKodu::CariOdeme)));
        QCOMPARE(odeme, sumOf(u"select coalesce(sum(borc), 0) from carhrk where srcmdl in (%1, %2)"_s
                                  .arg(IslemKodu::CariTahsilat)
                                  .arg(IslemKodu::CariOdeme)));

        // The charts hold the reports' own figures.
        Kosullar gun;
        gun.from = gun.to = at;
        // The position chart and both aging charts of the date pass the same table checks as the
        // small book.
        checkPositionBars(tablo(u"genel-durum"_s, gun));
        checkAgingStacks(tablo(u"cari-yaslandirma"_s, gun));
        gun.borclar = true;
        checkAgingStacks(tablo(u"cari-yaslandirma"_s, gun));
        Kosullar kasa;
        kasa.from = QDate(DemoData::kYear, 6, 1);
        kasa.to = QDate(DemoData::kYear, 8, 31);
        kasa.kod = u"TL"_s;
        const ReportTable defter = tablo(u"kasa-defteri"_s, kasa);
        const Defter tl = defterler(HesapTuru::Kasa, kasa).at(0);
        // The cash line starts at the carried balance and ends at the close on the range's last
        // day, with its days in order.
        QCOMPARE(defter.chart.series.at(0).values.first(), tl.devir);
        QCOMPARE(defter.chart.series.at(0).values.last(), tl.kapanis());
        QCOMPARE(defter.chart.days.last(), kasa.to);
        QVERIFY(std::is_sorted(defter.chart.days.begin(), defter.chart.days.end()));

        // Every report builds, with its title and owner, and says so when it has no rows.
        for (const ReportInfo &i : all()) {
            const ReportTable t = tablo(i.name, c);
            QCOMPARE(t.name, i.name);
            QVERIFY(!t.title.isEmpty());
            QVERIFY(!t.columns.isEmpty());
        }
        Kosullar none;
        none.from = none.to = QDate(2001, 1, 1);
        // A day in 2001 with no movements gives an empty collections table.
        QVERIFY(tablo(u"tahsilat-odeme-raporlari"_s, none).isEmpty());
        QVERIFY(rec.errors.isEmpty());
    }
};

// The class is declared in this .cpp, so its moc output is included right after.
VEZA_TEST_GUILESS_MAIN(TestReportModels)
#include "tst_models.moc"
