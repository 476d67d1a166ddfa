#include "MessageRecorder.h"
#include "data/DbError.h"
#include "data/K.h"
#include "data/Money.h"

#include <QLocale>
#include <QtTest>

class TestLiterals : public QObject
{
    Q_OBJECT

private slots:
    void init() { setDisplayLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void paraSql_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("sql");
        QTest::newRow("1234.50") << qint64(12345000) << u"1234.5"_qs;
        QTest::newRow("10") << qint64(100000) << u"10"_qs;
        QTest::newRow("-0.0025") << qint64(-25) << u"-0.0025"_qs;
        QTest::newRow("zero") << qint64(0) << u"0"_qs;
        QTest::newRow("-3") << qint64(-30000) << u"-3"_qs;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"922337203685477.5807"_qs;
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << u"-922337203685477.5808"_qs;
    }
    void paraSql()
    {
        QFETCH(qint64, units);
        QFETCH(QString, sql);
        QCOMPARE(ParaSql(Money::fromUnits(units)), sql);
        if (units != std::numeric_limits<qint64>::min()) // the one value whose text overflows on the way back
            QCOMPARE(SqlPara(sql), Money::fromUnits(units));
    }

    void sqlPara_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("units");
        QTest::newRow("plain") << u"12.50"_qs << qint64(125000);
        QTest::newRow("negative") << u"-0.0025"_qs << qint64(-25);
        QTest::newRow("comma is not a number") << u"12,5"_qs << qint64(0);
        QTest::newRow("garbage") << u"abc"_qs << qint64(0);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("five decimals") << u"1.00001"_qs << qint64(0);
    }
    void sqlPara()
    {
        QFETCH(QString, text);
        QFETCH(qint64, units);
        QCOMPARE(SqlPara(text).units(), units);
    }

    void displayForms_data()
    {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("trParaYazF");
        QTest::addColumn<QString>("trAPara");
        QTest::addColumn<QString>("enAPara");
        QTest::newRow("1234.5") << qint64(12345000) << u"1234,50"_qs << u"1.234,50"_qs << u"1,234.50"_qs;
        QTest::newRow("-3") << qint64(-30000) << u"-3,00"_qs << u"-3,00"_qs << u"-3.00"_qs;
        QTest::newRow("zero is empty") << qint64(0) << u"0,00"_qs << QString() << QString();
        QTest::newRow("million") << qint64(12345678900) << u"1234567,89"_qs << u"1.234.567,89"_qs
                                 << u"1,234,567.89"_qs;
        QTest::newRow("rounds half away") << qint64(-12345) << u"-1,23"_qs << u"-1,23"_qs << u"-1.23"_qs;
        QTest::newRow("half cent") << qint64(50) << u"0,01"_qs << u"0,01"_qs << u"0.01"_qs;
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

    void parseLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::newRow("grouped") << u"1.234,56"_qs << true << qint64(12345600);
        QTest::newRow("plain") << u"1234,56"_qs << true << qint64(12345600);
        QTest::newRow("dot typed as in english") << u"1234.56"_qs << false << qint64(0);
        QTest::newRow("misplaced group") << u"12.34,5"_qs << false << qint64(0);
        QTest::newRow("two groups") << u"1.234.567"_qs << true << qint64(12345670000);
        QTest::newRow("too many decimals") << u"1,23456"_qs << false << qint64(0);
        QTest::newRow("negative") << u"-5"_qs << true << qint64(-50000);
        QTest::newRow("letters") << u"12a"_qs << false << qint64(0);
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

    void cents()
    {
        QCOMPARE(Money::fromUnits(123456).roundedToCents(), Money::fromUnits(123500));
        QCOMPARE(Money::fromUnits(123449).roundedToCents(), Money::fromUnits(123400));
        QCOMPARE(Money::fromUnits(-123450).roundedToCents(), Money::fromUnits(-123500));
        QCOMPARE(Money::fromUnits(-123449).roundedToCents(), Money::fromUnits(-123400));
        QCOMPARE(Money::fromUnits(-123456).truncatedToCents(), Money::fromUnits(-123400));
    }

    void timestamps()
    {
        QCOMPARE(K::DateSql(QDateTime(QDate(2013, 1, 5), QTime(9, 7, 3, 250))), u"2013-01-05 09:07:03"_qs);
        QCOMPARE(K::TarihSaatSql(QDate(2012, 12, 31), QTime(23, 59, 59)), u"2012-12-31 23:59:59"_qs);
        QCOMPARE(SqlTarih(u"2013-01-05 09:07:03"_qs), QDate(2013, 1, 5));
        QCOMPARE(SqlSaat(u"2013-01-05 09:07:03"_qs), QTime(9, 7, 3));
        QCOMPARE(SqlTarih(QString()), kZeroDate);
        QCOMPARE(SqlSaat(QString()), QTime(0, 0));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlTarih(u"2013-13-05 09:07:03"_qs));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlTarih(u"2013-01-32 09:07:03"_qs));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlTarih(u"dün"_qs));
        QVERIFY_THROWS_EXCEPTION(ConversionError, SqlSaat(u"2013-01-05 9:7"_qs));
    }

    void filters()
    {
        QCOMPARE(quoteSql(u"Şube'nin"_qs), u"'Şube''nin'"_qs);
        QCOMPARE(LikeSql(u"adi"_qs, u"tic"_qs),
                 u"upper(adi COLLATE PXW_turk) like upper('%tic%' COLLATE PXW_turk)"_qs);
        QCOMPARE(LikeSql(u"adi"_qs, u"Şube'nin"_qs),
                 u"upper(adi COLLATE PXW_turk) like upper('%Şube''nin%' COLLATE PXW_turk)"_qs);
        QCOMPARE(LikeSql(u"adi"_qs, u"x"_qs, true),
                 u"upper(adi COLLATE PXW_turk)  NOT like upper('%x%' COLLATE PXW_turk)"_qs);
        QCOMPARE(LikeSql(u"adi"_qs, QString()), QString());
        QCOMPARE(LikeSqlLite(u"adi"_qs, u"tic"_qs), u"adi like '%tic%'"_qs);
        QCOMPARE(LikeSqlLite(u"adi"_qs, u"tic"_qs, true), u"adi NOT like '%tic%'"_qs);
        QCOMPARE(AndSql({}), QString());
        QCOMPARE(AndSql({QString(), u" 1=1 "_qs, u"1=1"_qs}), QString());
        QCOMPARE(AndSql({u"a=1"_qs}), u" (a=1) "_qs);
        QCOMPARE(AndSql({u"a=1"_qs, QString(), u"b=2"_qs}), u" (a=1) and (b=2) "_qs);
        QCOMPARE(K::BoolSql(true), u"1"_qs);
        QCOMPARE(K::BoolSql(false), u"0"_qs);
    }

    void errorShortcutLogs()
    {
        MessageRecorder rec;
        QCOMPARE(K::Error(u"Şifre yanlış."_qs), false);
        QCOMPARE(rec.errors, QStringList{u"Şifre yanlış."_qs});
        QCOMPARE(rec.log.size(), 1);
        const QRegularExpression line(
            uR"(^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:\d{3}\] HATA: Şifre yanlış\.$)"_qs);
        QVERIFY2(line.match(rec.log.first()).hasMatch(), qPrintable(rec.log.first()));
        ShowInfo(u"Kaydedildi"_qs);
        QCOMPARE(rec.infos, QStringList{u"Kaydedildi"_qs});
        QVERIFY(rec.log.last().endsWith(u"] HATA: Kaydedildi"_qs));
        QVERIFY(!AskYesNo(u"Silinsin mi?"_qs)); // unscripted: No
        rec.answers.push_back(true);
        QVERIFY(AskYesNo(u"Silinsin mi?"_qs));
        QCOMPARE(rec.log.size(), 2); // questions are not logged
    }
};

QTEST_GUILESS_MAIN(TestLiterals)
#include "tst_literals.moc"
