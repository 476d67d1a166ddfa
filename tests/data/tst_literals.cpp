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

    void parseLocale_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("units");
        QTest::newRow("grouped") << u"1.234,56"_s << true << qint64(12345600);
        QTest::newRow("plain") << u"1234,56"_s << true << qint64(12345600);
        QTest::newRow("dot typed as in english") << u"1234.56"_s << false << qint64(0);
        QTest::newRow("misplaced group") << u"12.34,5"_s << false << qint64(0);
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
            u"lower(replace(replace(replace(replace(replace(replace(replace(adi,'İ','i'),'I',"
            u"'ı'),'Ş','ş'),'Ğ','ğ'),'Ü','ü'),'Ö','ö'),'Ç','ç'))"_s;
        QCOMPARE(LikeSqlLite(u"adi"_s, u"tic"_s), folded + u" like '%tic%'"_s);
        QCOMPARE(LikeSqlLite(u"adi"_s, u"TİC"_s, true), folded + u" NOT like '%tic%'"_s);
        QCOMPARE(LikeSqlLite(u"adi"_s, u"ŞUBE'NİN"_s), folded + u" like '%şube''nin%'"_s);
        QCOMPARE(AndSql({}), QString());
        QCOMPARE(AndSql({QString(), u" 1=1 "_s, u"1=1"_s}), QString());
        QCOMPARE(AndSql({u"a=1"_s}), u" (a=1) "_s);
        QCOMPARE(AndSql({u"a=1"_s, QString(), u"b=2"_s}), u" (a=1) and (b=2) "_s);
        QCOMPARE(K::BoolSql(true), u"1"_s);
        QCOMPARE(K::BoolSql(false), u"0"_s);
    }

    void errorShortcutLogs()
    {
        MessageRecorder rec;
        QCOMPARE(K::Error(u"Şifre yanlış."_s), false);
        QCOMPARE(rec.errors, QStringList{u"Şifre yanlış."_s});
        QCOMPARE(rec.log.size(), 1);
        const QRegularExpression line(
            uR"(^\[\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d:\d{3}\] HATA: Şifre yanlış\.$)"_s);
        QVERIFY2(line.match(rec.log.first()).hasMatch(), qPrintable(rec.log.first()));
        ShowInfo(u"Kaydedildi"_s);
        QCOMPARE(rec.infos, QStringList{u"Kaydedildi"_s});
        QVERIFY(rec.log.last().endsWith(u"] HATA: Kaydedildi"_s));
        QVERIFY(!AskYesNo(u"Silinsin mi?"_s)); // unscripted: No
        rec.answers.push_back(true);
        QVERIFY(AskYesNo(u"Silinsin mi?"_s));
        QCOMPARE(rec.log.size(), 2); // questions are not logged
    }
};

QTEST_GUILESS_MAIN(TestLiterals)
#include "tst_literals.moc"

using namespace Qt::StringLiterals;
