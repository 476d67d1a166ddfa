/*
 * Tests the text conversions of money, dates and SQL filter pieces, the Turkish sort order and the
 * message helpers. Money is held as integer units, ten thousand to a whole unit, so 12345000 units
 * is 1234.5. The tests check round trips between units, SQL text and localized display text, as
 * well as cent rounding and an overflow-checked multiply-then-divide. TurkishOrder is checked
 * through both compare and sortKey, which must agree. Messages, logs and scripted yes/no answers
 * are captured by a MessageRecorder.
 */
#include "MessageRecorder.h"
#include "TestMain.h"
#include "data/DbError.h"
#include "data/K.h"
#include "data/Money.h"
#include "data/TurkishOrder.h"

#include <QLocale>
#include <QTest>

class TestLiterals : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so formatting that uses the default locale always sees a
    // decimal comma and dot grouping.
    void init() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // SQL text is the shortest exact form: dot decimal separator, no grouping and trailing zeros
    // dropped, so 12345000 units gives "1234.5" and 100000 gives "10".
    void paraSql_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("sql");
        QTest::newRow("1234.50") << qint64(12345000) << u"1234.5"_s;
        QTest::newRow("10") << qint64(100000) << u"10"_s;
        QTest::newRow("-0.0025") << qint64(-25) << u"-0.0025"_s;
        QTest::newRow("zero") << qint64(0) << u"0"_s;
        QTest::newRow("-3") << qint64(-30000) << u"-3"_s;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"922337203685477.5807"_s;
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << u"-922337203685477.5808"_s;
    }
    void paraSql()
    {
        QFETCH(qint64, units);
        QFETCH(QString, sql);
        QCOMPARE(ParaSql(Money::fromUnits(units)), sql);
        if (units != std::numeric_limits<qint64>::min()) // the one value whose text overflows on the way back
            QCOMPARE(SqlPara(sql), Money::fromUnits(units));
    }

    // Text that is not a plain dot-decimal number with at most four decimals reads as zero units
    // rather than failing: this covers a comma, letters, empty text and five decimals.
    void sqlPara_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::newRow("plain") << u"12.50"_s << qint64(125000);
        QTest::newRow("negative") << u"-0.0025"_s << qint64(-25);
        QTest::newRow("comma is not a number") << u"12,5"_s << qint64(0);
        QTest::newRow("garbage") << u"abc"_s << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("five decimals") << u"1.00001"_s << qint64(0);
    }
    void sqlPara()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QCOMPARE(SqlPara(text).units(), units);
    }

    // Columns hold the ungrouped two-decimal Turkish text, then aPara under the default Turkish
    // locale and under US English. aPara shows zero as empty text.
    void displayForms_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("trParaYazF");
        QTest::addColumn<QString>("trAPara");
        QTest::addColumn<QString>("enAPara");
        QTest::newRow("1234.5") << qint64(12345000) << u"1234,50"_s << u"1.234,50"_s << u"1,234.50"_s;
        QTest::newRow("-3") << qint64(-30000) << u"-3,00"_s << u"-3,00"_s << u"-3.00"_s;
        QTest::newRow("zero is empty") << qint64(0) << u"0,00"_s << QString() << QString();
        QTest::newRow("million") << qint64(12345678900) << u"1234567,89"_s << u"1.234.567,89"_s
                                 << u"1,234,567.89"_s;
        // -12345 units is -1.2345, which rounds to -1.23, while 50 units is 0.005, which rounds
        // away from zero to 0.01.
        QTest::newRow("rounds half away") << qint64(-12345) << u"-1,23"_s << u"-1,23"_s << u"-1.23"_s;
        QTest::newRow("half cent") << qint64(50) << u"0,01"_s << u"0,01"_s << u"0.01"_s;
    }
    void displayForms()
    {
        QFETCH(qint64, units);
        QFETCH(QString, trParaYazF);
        QFETCH(QString, trAPara);
        QFETCH(QString, enAPara);
        const Money m = Money::fromUnits(units);
        QCOMPARE(K::ParaYazF(m), trParaYazF);
        QCOMPARE(aPara(m), trAPara);
        QCOMPARE(aPara(m, QLocale(QLocale::English, QLocale::UnitedStates)), enAPara);
    }

    // Under the Turkish locale a dot may only separate groups of three digits and a comma marks
    // the decimals, with at most four of them. Failure gives an empty optional.
    void parseLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::newRow("grouped") << u"1.234,56"_s << true << qint64(12345600);
        QTest::newRow("plain") << u"1234,56"_s << true << qint64(12345600);
        // A dot followed by two digits is not a valid group, so English-style input is rejected.
        QTest::newRow("dot typed as in english") << u"1234.56"_s << false << qint64(0);
        QTest::newRow("misplaced group") << u"12.34,5"_s << false << qint64(0);
        // 1234567 whole units times 10000 gives 12345670000 units.
        QTest::newRow("two groups") << u"1.234.567"_s << true << qint64(12345670000);
        QTest::newRow("too many decimals") << u"1,23456"_s << false << qint64(0);
        QTest::newRow("negative") << u"-5"_s << true << qint64(-50000);
        QTest::newRow("letters") << u"12a"_s << false << qint64(0);
    }
    void parseLocale()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, units);
        const auto m = Money::parseLocale(text, QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE(m.has_value(), ok);
        if (ok)
            QCOMPARE(m->units(), units);
    }

    // Rounding to cents means rounding to a multiple of 100 units, with ties going away from zero:
    // 123456 gives 123500, 123449 gives 123400 and the tie -123450 gives -123500. Truncation cuts
    // toward zero, so -123456 gives -123400.
    void cents()
    {
        QCOMPARE(Money::fromUnits(123456).roundedToCents(), Money::fromUnits(123500));
        QCOMPARE(Money::fromUnits(123449).roundedToCents(), Money::fromUnits(123400));
        QCOMPARE(Money::fromUnits(-123450).roundedToCents(), Money::fromUnits(-123500));
        QCOMPARE(Money::fromUnits(-123449).roundedToCents(), Money::fromUnits(-123400));
        QCOMPARE(Money::fromUnits(-123456).truncatedToCents(), Money::fromUnits(-123400));
    }

    // mulDiv computes a*b/c with the chosen rounding. It gives an empty result when c is zero or
    // the quotient does not fit in qint64, even though a*b itself may exceed 64 bits.
    void mulDiv_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("c");
        QTest::addColumn<bool>("halfEven");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<qint64>("result");
        QTest::newRow("exact") << qint64(10) << qint64(6) << qint64(4) << true << true << qint64(15);
        QTest::newRow("below half") << qint64(7) << qint64(1) << qint64(5) << true << true << qint64(1);
        QTest::newRow("above half") << qint64(8) << qint64(1) << qint64(5) << true << true << qint64(2);
        // Ties go to the even neighbour: 3/2 = 1.5 becomes 2, and 5/2 = 2.5 also becomes 2.
        QTest::newRow("tie to even up") << qint64(3) << qint64(1) << qint64(2) << true << true << qint64(2);
        QTest::newRow("tie to even down") << qint64(5) << qint64(1) << qint64(2) << true << true << qint64(2);
        QTest::newRow("negative tie") << qint64(-3) << qint64(1) << qint64(2) << true << true << qint64(-2);
        // A negative divisor behaves like a negative dividend: -1.5 becomes -2.
        QTest::newRow("negative divisor")
            << qint64(3) << qint64(1) << qint64(-2) << true << true << qint64(-2);
        // Toward zero, -19/10 = -1.9 becomes -1.
        QTest::newRow("cut") << qint64(-19) << qint64(1) << qint64(10) << false << true << qint64(-1);
        // 39.99 / 200 as counts: 399900 x 10000 / 2000000 = 1999.5 exactly, a tie.
        QTest::newRow("39.99 / 200") << qint64(399900) << qint64(10000) << qint64(2000000) << true << true
                                     << qint64(2000);
        // The product needs more than 64 bits; the quotient fits.
        QTest::newRow("wide product") << qint64(9000000000000000000) << qint64(3) << qint64(6) << true << true
                                      << qint64(4500000000000000000);
        // 9e18 x 3 = 2.7e19 exceeds the qint64 maximum of about 9.22e18.
        QTest::newRow("too large") << qint64(9000000000000000000) << qint64(3) << qint64(1) << true << false
                                   << qint64(0);
        QTest::newRow("zero divisor") << qint64(1) << qint64(1) << qint64(0) << true << false << qint64(0);
    }
    void mulDiv()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, c);
        QFETCH(bool, halfEven);
        QFETCH(bool, fits);
        QFETCH(qint64, result);
        const auto got =
            Money::mulDiv(a, b, c, halfEven ? Money::Rounding::HalfEven : Money::Rounding::TowardZero);
        QCOMPARE(got.has_value(), fits);
        if (fits)
            QCOMPARE(*got, result);
    }

    // Both operands are money values with four decimals, and results are rounded back to four
    // decimals. 39.99 / 200 = 0.19995 is a tie and goes to even, giving 0.2. 39.99 x 1.7682 =
    // 70.710318, which gives 70.7103.
    void rateOperations()
    {
        const Money amount = *Money::parseSql(u"39.99"_s);
        QCOMPARE(amount.dividedBy(*Money::parseSql(u"200"_s)), Money::parseSql(u"0.2"_s));
        QCOMPARE(amount.multipliedBy(*Money::parseSql(u"1.7682"_s)), Money::parseSql(u"70.7103"_s));
        const Money small = *Money::parseSql(u"0.0003"_s); // x 0.5 = 0.00015: a tie
        QCOMPARE(small.multipliedBy(*Money::parseSql(u"0.5"_s)), Money::parseSql(u"0.0002"_s));
        QCOMPARE(small.multipliedBy(*Money::parseSql(u"0.5"_s), Money::Rounding::TowardZero),
                 Money::parseSql(u"0.0001"_s));
        QCOMPARE(amount.multipliedAndDividedBy(*Money::parseSql(u"2"_s), *Money::parseSql(u"4"_s)),
                 Money::parseSql(u"19.995"_s));
        // Dividing by a zero amount gives no value rather than throwing.
        QVERIFY(!amount.dividedBy(Money()).has_value());
    }

    void turkishOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("C before Ç") << u"Cem"_s << u"Çetin"_s << -1;
        QTest::newRow("Ç before D") << u"Çetin"_s << u"Deniz"_s << -1;
        QTest::newRow("G before Ğ") << u"Gül"_s << u"Ğ"_s << -1;
        QTest::newRow("I before İ") << u"Irmak"_s << u"İnci"_s << -1;
        QTest::newRow("ı before i") << u"ılık"_s << u"ilk"_s << -1;
        QTest::newRow("H before I") << u"Hasan"_s << u"Irmak"_s << -1;
        QTest::newRow("O before Ö before P") << u"Ömer"_s << u"Pelin"_s << -1;
        QTest::newRow("S before Ş before T") << u"Şahin"_s << u"Tekin"_s << -1;
        QTest::newRow("U before Ü before V") << u"Ümit"_s << u"Veli"_s << -1;
        QTest::newRow("case: I is ı") << u"IRMAK"_s << u"ırmak"_s << 0;
        QTest::newRow("case: İ is i") << u"İNCİ"_s << u"inci"_s << 0;
        QTest::newRow("case: Ş is ş") << u"ŞAHİN"_s << u"şahin"_s << 0;
        QTest::newRow("digits first") << u"9 Eylül"_s << u"Ali"_s << -1;
        QTest::newRow("shorter first") << u"Ali"_s << u"Ali Veli"_s << -1;
        QTest::newRow("Z last") << u"Zeki"_s << u"Üzüm"_s << 1;
    }
    void turkishOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // Checking both directions enforces antisymmetry, and the sortKey ordering must match, so
        // keys can stand in for compare when sorting.
        QCOMPARE(TurkishOrder::compare(a, b), order);
        QCOMPARE(TurkishOrder::compare(b, a), -order);
        const int byKey = TurkishOrder::sortKey(a) < TurkishOrder::sortKey(b)   ? -1
                          : TurkishOrder::sortKey(b) < TurkishOrder::sortKey(a) ? 1
                                                                                : 0;
        QCOMPARE(byKey, order);
    }

    // Timestamp text is "yyyy-MM-dd hh:mm:ss" with milliseconds dropped. Empty text reads as
    // kZeroDate and midnight, while an invalid month or day, non-date text or an unpadded time
    // throws ConversionError.
    void timestamps()
    {
        QCOMPARE(K::DateSql(QDateTime(QDate(2013, 1, 5), QTime(9, 7, 3, 250))), u"2013-01-05 09:07:03"_s);
        QCOMPARE(K::TarihSaatSql(QDate(2012, 12, 31), QTime(23, 59, 59)), u"2012-12-31 23:59:59"_s);
        QCOMPARE(SqlTarih(u"2013-01-05 09:07:03"_s), QDate(2013, 1, 5));
        QCOMPARE(SqlSaat(u"2013-01-05 09:07:03"_s), QTime(9, 7, 3));
        QCOMPARE(SqlTarih(QString()), kZeroDate);
        QCOMPARE(SqlSaat(QString()), QTime(0, 0));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlTarih(u"2013-13-05 09:07:03"_s));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlTarih(u"2013-01-32 09:07:03"_s));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlTarih(u"dün"_s));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlSaat(u"2013-01-05 9:7"_s));
    }

    // quoteSql doubles embedded single quotes. LikeSql matches anywhere in the column, uppercasing
    // both sides under PXW_turk, inverts the match when the third argument is true and gives empty
    // text for an empty pattern.
    void filters()
    {
        QCOMPARE(quoteSql(u"Şube'nin"_s), u"'Şube''nin'"_s);
        QCOMPARE(LikeSql(u"adi"_s, u"tic"_s),
                 u"upper(adi COLLATE PXW_turk) like upper('%tic%' COLLATE PXW_turk)"_s);
        QCOMPARE(LikeSql(u"adi"_s, u"Şube'nin"_s),
                 u"upper(adi COLLATE PXW_turk) like upper('%Şube''nin%' COLLATE PXW_turk)"_s);
        QCOMPARE(LikeSql(u"adi"_s, u"x"_s, true),
                 u"upper(adi COLLATE PXW_turk)  NOT like upper('%x%' COLLATE PXW_turk)"_s);
        QCOMPARE(LikeSql(u"adi"_s, QString()), QString());
        // The phone's SQLite folds ASCII only: Turkish capitals are folded first, on both sides.
        const QString folded =
            u"lower(replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(adi,"
            u"'İ','i'),'I','ı'),'Ş','ş'),'Ğ','ğ'),'Ü','ü'),'Ö','ö'),'Ç','ç'),'Â','â'),'Î','î'),'Û','û'))"_s;
        // The pattern is lowercased the Turkish way before it is embedded, so "TİC" becomes "tic"
        // and "ŞUBE'NİN" becomes "şube''nin".
        QCOMPARE(LikeSqlLite(u"adi"_s, u"tic"_s), folded + u" like '%tic%'"_s);
        QCOMPARE(LikeSqlLite(u"adi"_s, u"TİC"_s, true), folded + u" NOT like '%tic%'"_s);
        QCOMPARE(LikeSqlLite(u"adi"_s, u"ŞUBE'NİN"_s), folded + u" like '%şube''nin%'"_s);
        // AndSql skips empty and "1=1" entries, even with surrounding spaces, and parenthesizes
        // the rest joined by "and". If nothing is left it returns empty text.
        QCOMPARE(AndSql({}), QString());
        QCOMPARE(AndSql({QString(), u" 1=1 "_s, u"1=1"_s}), QString());
        QCOMPARE(AndSql({u"a=1"_s}), u" (a=1) "_s);
        QCOMPARE(AndSql({u"a=1"_s, QString(), u"b=2"_s}), u" (a=1) and (b=2) "_s);
        QCOMPARE(K::BoolSql(true), u"1"_s);
        QCOMPARE(K::BoolSql(false), u"0"_s);
    }

    // K::Error returns false, records the message and writes one log line stamped as [dd.MM.yyyy
    // hh:mm:ss:zzz] followed by the HATA label.
    void errorShortcutLogs()
    {
        MessageRecorder rec;
        QCOMPARE(K::Error(u"Şifre yanlış."_s), false);
        QCOMPARE(rec.errors, QStringList{u"Şifre yanlış."_s});
        QCOMPARE(rec.log.size(), 1);
        const QRegularExpression line(
            uR"(^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:\d{3}\] HATA: Şifre yanlış\.$)"_s);
        QVERIFY2(line.match(rec.log.first()).hasMatch(), qPrintable(rec.log.first()));
        // ShowInfo is recorded under infos, yet its log line is expected to carry the same HATA
        // label.
        ShowInfo(u"Kaydedildi"_s);
        QCOMPARE(rec.infos, QStringList{u"Kaydedildi"_s});
        QVERIFY(rec.log.last().endsWith(u"] HATA: Kaydedildi"_s));
        // AskYesNo takes scripted answers from rec.answers in order.
        QVERIFY(!AskYesNo(u"Silinsin mi?"_s)); // unscripted: No
        rec.answers.push_back(true);
        QVERIFY(AskYesNo(u"Silinsin mi?"_s));
        QCOMPARE(rec.log.size(), 2); // questions are not logged
    }
};

VEZA_TEST_GUILESS_MAIN(TestLiterals)
#include "tst_literals.moc"

using namespace Qt::StringLiterals;
