/*
 * Tests RateBook and rate proposals on both back-ends, picked per data row by VEZA_BACKEND, on top
 * of the 2012 seed rows a new book holds. week() adds three USD days with a weekend gap and a
 * Monday that has no buying rate. The tests check that four decimals are kept and that the rate in
 * force is the latest on or before a date. With a side given, that lookup passes over days where
 * the side is unknown. They also check one row per currency per day, removal, counting and the
 * latest rate of each currency. proposeRate must take its side from the operation code, refuse the
 * local currency, unknown codes and rates older than seven weekdays. MessageRecorder catches
 * messages so each test can assert that no error was reported.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/DbError.h"
#include "data/K.h"
#include "ledger/TOdmDoviz.h"
#include "rates/RateBook.h"
#include "rates/RateProposal.h"

#include <QTest>

// The rate book on both back-ends: four decimals kept, one row a day, the rate in force on a
// date (the latest on or before it), and the side a voucher proposes by the operation table.
class TestRateBook : public QObject
{
    Q_OBJECT

    static Money m(const char *text) { return *Money::parseSql(QString::fromLatin1(text)); }
    static QDate d(int y, int mo, int day) { return QDate(y, mo, day); }

    // A week of USD rates: Thursday 10 and Friday 11 December 2026 (no weekend bulletin), then
    // Monday 14 with only a selling rate.
    static void week()
    {
        // Monday's buying rate is given as an empty Money, which the book keeps as unknown (null),
        // as oneRowADay checks.
        RateBook::setRate(u"USD"_s, d(2026, 12, 10), m("42.5000"), m("42.6000"));
        RateBook::setRate(u"USD"_s, d(2026, 12, 11), m("42.6870"), m("42.7639"));
        RateBook::setRate(u"USD"_s, d(2026, 12, 14), Money(), m("42.9000"));
    }

private slots:
    void fourDecimalsAreKept_data()
    {
        addBackendColumn();
        addBackendRows("1.7682");
    }
    void fourDecimalsAreKept()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        RateBook::setRate(u"EUR"_s, d(2026, 12, 11), m("49.9702"), m("50.0603"));
        const std::optional<DailyRate> r = RateBook::rateOn(u"EUR"_s, d(2026, 12, 11));
        QVERIFY(r);
        QCOMPARE(r->alis, m("49.9702"));
        QCOMPARE(r->satis, m("50.0603"));
        // The seed rates of a new book are the creation script's values, four decimals each.
        const std::optional<DailyRate> seed = RateBook::rateOn(u"USD"_s, d(2012, 11, 7));
        QVERIFY(seed);
        QCOMPARE(seed->alis, m("1.7682"));
        QCOMPARE(seed->satis, m("1.7767"));
        QVERIFY(rec.errors.isEmpty());
    }

    void rateInForce_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("side"); // -1 both, else KurYonu
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("alis");
        QTest::addColumn<QString>("satis");
        // Side -1 calls rateInForce without a side; otherwise the KurYonu value is passed.
        const int both = -1, alis = int(KurYonu::Alis), satis = int(KurYonu::Satis);
        struct Row
        {
            const char *name;
            QDate on;
            int side;
            QDate day;
            const char *alis, *satis;
        };
        // Expected rates are SQL text without trailing zeros, as toSql gives them: 42.6870 is
        // "42.687". An unknown side reads as "0". An invalid day means no rate is expected. Monday
        // asked for both sides returns Monday's row with buying "0", but asked for buying passes
        // over to Friday's row.
        const Row rows[] = {
            {"exact day", d(2026, 12, 11), both, d(2026, 12, 11), "42.687", "42.7639"},
            {"exact earlier day", d(2026, 12, 10), both, d(2026, 12, 10), "42.5", "42.6"},
            {"saturday takes friday", d(2026, 12, 12), both, d(2026, 12, 11), "42.687", "42.7639"},
            {"sunday buying takes friday", d(2026, 12, 13), alis, d(2026, 12, 11), "42.687", "42.7639"},
            {"monday as kept (no buying)", d(2026, 12, 14), both, d(2026, 12, 14), "0", "42.9"},
            {"monday buying passes over to friday", d(2026, 12, 14), alis, d(2026, 12, 11), "42.687",
             "42.7639"},
            {"monday selling is monday's", d(2026, 12, 14), satis, d(2026, 12, 14), "0", "42.9"},
            {"a later day takes the last", d(2027, 1, 5), satis, d(2026, 12, 14), "0", "42.9"},
            // The seed row of 2012 is the only one before the week.
            {"before the week: the seed", d(2026, 12, 9), both, d(2012, 11, 7), "1.7682", "1.7767"},
            {"before the first rate: none", d(2012, 11, 6), both, QDate(), "", ""},
        };
        // Every row runs on back-end kinds 0 and 1, with the kind's name appended so the row names
        // stay distinct.
        for (int k : {0, 1}) {
            for (const Row &r : rows) {
                const QByteArray name =
                    QByteArray(r.name) + '@' + TestBackend::kindName(TestBackend::Kind(k)).toLatin1();
                QTest::newRow(name.constData()) << k << r.on << r.side << r.day << QString::fromLatin1(r.alis)
                                                << QString::fromLatin1(r.satis);
            }
        }
    }
    void rateInForce()
    {
        VEZA_BACKEND(be);
        QFETCH(QDate, on);
        QFETCH(int, side);
        QFETCH(QDate, day);
        QFETCH(QString, alis);
        QFETCH(QString, satis);
        MessageRecorder rec;
        week();
        const std::optional<DailyRate> r = side < 0 ? RateBook::rateInForce(u"USD"_s, on)
                                                    : RateBook::rateInForce(u"USD"_s, on, KurYonu(side));
        // The main menu's one request for all currencies gives the same rates.
        const RateOverview overview = RateBook::overview(on);
        QCOMPARE(overview.latest, RateBook::latestRates());
        // Only with a side, since inForce on the overview takes one.
        if (side >= 0)
            QCOMPARE(overview.inForce(u"USD"_s, KurYonu(side)), r);
        if (!day.isValid()) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->code, u"USD"_s);
        QCOMPARE(r->date, day);
        QCOMPARE(r->alis, SqlPara(alis));
        QCOMPARE(r->satis, SqlPara(satis));
        QVERIFY(rec.errors.isEmpty());
    }

    void oneRowADay_data()
    {
        addBackendColumn();
        addBackendRows("one row");
    }
    void oneRowADay()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        week();
        // Correcting a day changes its row; a side left zero becomes unknown (null).
        RateBook::setRate(u"USD"_s, d(2026, 12, 11), m("42.7000"), Money());
        RateBook::setRateSide(u"USD"_s, d(2026, 12, 11), KurYonu::Satis, m("42.8000"));
        TOdmDoviz rows;
        rows.GetOnDay(u"USD"_s, d(2026, 12, 11));
        QCOMPARE(rows.RecordCount(), 1);
        rows.First();
        QCOMPARE(rows.Alis(), m("42.7"));
        QCOMPARE(rows.Satis(), m("42.8"));
        // The day is stored with a midnight time.
        QCOMPARE(rows.Zaman(), u"2026-12-11 00:00:00"_s);
        RateBook::setRate(u"USD"_s, d(2026, 12, 10), Money(), m("1"));
        rows.GetOnDay(u"USD"_s, d(2026, 12, 10));
        rows.First();
        // An empty buying rate is stored as null, not zero, and AlisBilinir reports it unknown.
        QVERIFY(!rows.AlisBilinir());
        QVERIFY(rows.IsNull(int(EDovizHE::CK_iALIS)));

        // Two rows of one day (another writer): the next write leaves one, the newer one.
        be.exec(
            u"INSERT INTO doviz (%1, pb, zaman, alis, satis) VALUES (900, 'USD', '2026-12-11 15:30:00', 1, 2)"_s
                .arg(be.kind() == TestBackend::Phone ? u"_id"_s : u"id"_s));
        // With the row of 15:30 inserted directly beside the midnight one, rateOn reads the later
        // row's buying rate of 1.
        QCOMPARE(RateBook::rateOn(u"USD"_s, d(2026, 12, 11))->alis, m("1"));
        // The next write for the day leaves one row.
        RateBook::setRate(u"USD"_s, d(2026, 12, 11), m("42.6870"), m("42.7639"));
        rows.GetOnDay(u"USD"_s, d(2026, 12, 11));
        QCOMPARE(rows.RecordCount(), 1);

        // Removing a day succeeds once; the second call finds nothing and returns false.
        QVERIFY(RateBook::removeRate(u"USD"_s, d(2026, 12, 14)));
        QVERIFY(!RateBook::removeRate(u"USD"_s, d(2026, 12, 14)));
        QCOMPARE(RateBook::countFor(u"USD"_s), 3); // the seed, 10 and 11 December

        const QList<DailyRate> latest = RateBook::latestRates();
        QStringList text;
        for (const DailyRate &r : latest)
            text << r.code + u' ' + r.date.toString(Qt::ISODate) + u' ' + r.alis.toSql();
        QCOMPARE(text, (QStringList{u"ALT 2012-11-07 97.697"_s, u"EUR 2012-11-07 2.2615"_s,
                                    u"USD 2026-12-11 42.687"_s}));
        // A negative rate is refused with DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, RateBook::setRate(u"USD"_s, d(2026, 12, 1), m("-1"), Money()));
        QVERIFY(rec.errors.isEmpty());
    }

    // The side of each operation code, from the operation table: in for buying, out for
    // selling; a transfer buys what it gives and sells what it takes.
    void proposedSides_data()
    {
        // proposedSide is asked with true for the from side and false for the to side of each
        // operation.
        QTest::addColumn<int>("ikod");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        const int A = int(KurYonu::Alis), S = int(KurYonu::Satis);
        QTest::newRow("Cari Tahsilat") << IslemKodu::CariTahsilat << A << A;
        QTest::newRow("Borçlandır") << IslemKodu::Borclandir << A << A;
        QTest::newRow("Alacaklandır") << IslemKodu::Alacaklandir << S << S;
        QTest::newRow("Cari Ödeme") << IslemKodu::CariOdeme << S << S;
        QTest::newRow("Cari Virman") << IslemKodu::CariVirman << A << S;
        QTest::newRow("Kasa Tahsilat") << IslemKodu::KasaTahsilat << A << A;
        QTest::newRow("Kasa Ödeme") << IslemKodu::KasaOdeme << S << S;
        QTest::newRow("Değişim") << IslemKodu::KasaDegisim << A << S;
        QTest::newRow("Yatırılan") << IslemKodu::BankaYatan << A << A;
        QTest::newRow("Çekilen") << IslemKodu::BankaCekilen << S << S;
        QTest::newRow("Banka Virman") << IslemKodu::BankaVirman << A << S;
    }
    void proposedSides()
    {
        QFETCH(int, ikod);
        QFETCH(int, from);
        QFETCH(int, to);
        QCOMPARE(int(proposedSide(ikod, true)), from);
        QCOMPARE(int(proposedSide(ikod, false)), to);
    }

    void proposal_data()
    {
        addBackendColumn();
        addBackendRows("proposal");
    }
    void proposal()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        week();
        // CariOdeme sells, so for Sunday 13 December the proposal is Friday 11's selling rate,
        // 42.7639, carrying Friday's date.
        const auto p = proposeRate(IslemKodu::CariOdeme, u"USD"_s, true, d(2026, 12, 13), u"TL"_s);
        QVERIFY(p);
        QCOMPARE(p->side, KurYonu::Satis);
        QCOMPARE(p->value, m("42.7639"));
        QCOMPARE(p->date, d(2026, 12, 11));
        QVERIFY(!proposeRate(IslemKodu::CariOdeme, u"TL"_s, true, d(2026, 12, 13), u"TL"_s)); // the local one
        QVERIFY(!proposeRate(IslemKodu::CariOdeme, u"GBP"_s, true, d(2026, 12, 13), u"TL"_s)); // no rate
        // Zero is not an operation code, so nothing is proposed.
        QVERIFY(!proposeRate(0, u"USD"_s, true, d(2026, 12, 13), u"TL"_s));                    // no such code
    }

    // A rate is proposed up to seven weekdays (Monday to Friday) before the operation's date;
    // an older one, such as the sample rates of 2012 in a new book, never is.
    void proposalAge_data()
    {
        QTest::addColumn<QDate>("operation");
        QTest::addColumn<QDate>("rate");
        QTest::addColumn<bool>("proposed");
        // Weekdays are counted back from the operation's date. From Wednesday 16: 15, 14, 11, 10,
        // 9, 8 and 7 December are the seven. From Monday 14 or Sunday 13: 11, 10, 9, 8, 7, 4 and 3
        // December.
        const QDate wednesday = d(2026, 12, 16), monday = d(2026, 12, 14), sunday = d(2026, 12, 13);
        QTest::newRow("the same day") << wednesday << wednesday << true;
        QTest::newRow("the seventh weekday before a Wednesday") << wednesday << d(2026, 12, 7) << true;
        QTest::newRow("the Sunday before it") << wednesday << d(2026, 12, 6) << false;
        QTest::newRow("the seventh weekday before a Monday") << monday << d(2026, 12, 3) << true;
        QTest::newRow("the eighth weekday before a Monday") << monday << d(2026, 12, 2) << false;
        QTest::newRow("a Sunday's operation, seven weekdays") << sunday << d(2026, 12, 3) << true;
        QTest::newRow("a Sunday's operation, eight weekdays") << sunday << d(2026, 12, 2) << false;
        QTest::newRow("the seed of 2012") << wednesday << QDate() << false;
    }
    void proposalAge()
    {
        QFETCH(QDate, operation);
        QFETCH(QDate, rate);
        QFETCH(bool, proposed);
        // Runs on the Firebird back-end only, and is skipped when it cannot be reached.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        MessageRecorder rec;
        if (rate.isValid()) {
            // The table is emptied so the one written row is the only rate. With no date given,
            // the seed rows stay and are the rate in force.
            be.exec(u"delete from doviz"_s);
            RateBook::setRate(u"USD"_s, rate, m("42.6870"), m("42.7639"));
        }
        // The book must know some rate, so a missing proposal comes from the rate's age and not
        // from its absence.
        QVERIFY(RateBook::rateInForce(u"USD"_s, operation)); // the book knows a rate in force
        const auto p = proposeRate(IslemKodu::CariTahsilat, u"USD"_s, true, operation, u"TL"_s);
        QCOMPARE(bool(p), proposed);
        if (p)
            QCOMPARE(p->date, rate);
        QVERIFY(rec.errors.isEmpty());
    }

    void staleness_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("previousWeekday");
        QTest::newRow("monday") << d(2026, 12, 14) << d(2026, 12, 11);
        QTest::newRow("tuesday") << d(2026, 12, 15) << d(2026, 12, 14);
        QTest::newRow("saturday") << d(2026, 12, 12) << d(2026, 12, 11);
        QTest::newRow("sunday") << d(2026, 12, 13) << d(2026, 12, 11);
    }
    void staleness()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, previousWeekday);
        // Monday, Saturday and Sunday step back to Friday, Tuesday to Monday. A rate dated the
        // previous weekday or today is not stale; one day older is, e.g. Thursday 10 December on
        // Monday 14.
        QCOMPARE(RateBook::previousWeekday(today), previousWeekday);
        QVERIFY(!RateBook::isStale(previousWeekday, today));
        QVERIFY(!RateBook::isStale(today, today));
        QVERIFY(RateBook::isStale(previousWeekday.addDays(-1), today));
    }
};

VEZA_TEST_GUILESS_MAIN(TestRateBook)
#include "tst_ratebook.moc"
