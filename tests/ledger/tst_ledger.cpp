/*
 * Runs the ledger's card, movement, operation, currency and database-info classes through Qt Test
 * cases, checking both their results and the SQL they log. Most cases are data-driven: the _data
 * slot supplies the back-end rows, and VEZA_BACKEND(be) names the back-end as be. A few
 * Firebird-only cases build a TestBackend themselves and skip when it is not ready. A
 * MessageRecorder created at the start of a case collects the log, status and error messages that
 * the case inspects, and most cases end by requiring that no error was recorded. pinnedConstants
 * needs no back-end and checks stored names and codes.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/K.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmDbInfo.h"
#include "ledger/TOdmHrkCount.h"
#include "ledger/TOdmKasaIslem.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "ledger/TOdmParaBirimKartlar.h"

#include <QTest>
#include <algorithm>

// The same cases run on an embedded Firebird database and on the phone emulator.
class TestLedger : public QObject
{
    Q_OBJECT

    static QStringList codes(TOdmKartlar &m)
    {
        // Walks the cursor from First until NotEof turns false, so the codes come in the order of
        // the last query, leaving the cursor at the end.
        QStringList out;
        for (m.First(); m.NotEof(); m.Next())
            out << m.Kodu();
        return out;
    }

private slots:
    // The back-end column and its rows come from the shared helpers, so the case runs once for
    // each back-end row.
    void cards_data()
    {
        addBackendColumn();
        addBackendRows("cards");
    }
    void cards()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        // The code and the name carry an apostrophe and Turkish letters, so the round trip below
        // checks quoting and text encoding; KayitEkle returns the new row's id, positive on
        // success.
        const qint64 id = cari.KayitEkle(u"C'1"_s, u"Şube'nin Ticaret"_s, u"a@b.c"_s, u"0532"_s, u"TL"_s);
        QVERIFY(id > 0);
        // The exact id is pinned only on Firebird, where the seed rows come first; the phone
        // back-end only has to give a positive id.
        if (be.kind() == TestBackend::Firebird)
            QCOMPARE(id, 12); // the first id after the seed rows
        QVERIFY(cari.GetByKod(u"C'1"_s));
        QCOMPARE(cari.Id(), id);
        QCOMPARE(cari.Adi(), u"Şube'nin Ticaret"_s);
        QCOMPARE(cari.Bakiye(), Money()); // no balance written yet
        QCOMPARE(cari.ParaBirimi(), u"TL"_s);
        QCOMPARE(cari.Telefon(), u"0532"_s);
        // An unknown code makes GetByKod return false.
        QVERIFY(!cari.GetByKod(u"YOK"_s));

        // A second card with the same code is accepted, so code uniqueness is not enforced on
        // insert.
        const qint64 id2 = cari.KayitEkle(u"C'1"_s, u"İkinci"_s, QString(), QString(), u"USD"_s);
        QVERIFY(!cari.GetByKod(u"C'1"_s)); // a code on two cards counts as not found
        // The failed lookup still leaves both matching rows in the model.
        QCOMPARE(cari.RecordCount(), 2);

        // KayitDuzelt rewrites every field of the card chosen by id, here moving it to code C2 so
        // the codes are unique again.
        QVERIFY(cari.KayitDuzelt(id2, u"C2"_s, u"İkinci"_s, u"x@y.z"_s, u"1"_s, u"EUR"_s));
        QVERIFY(cari.GetById(id2));
        QCOMPARE(cari.CariKodu(), u"C2"_s);
        QCOMPARE(cari.ParaBirimi(), u"EUR"_s);

        // Money::fromUnits counts ten-thousandths: -1234500 units reaches the SQL as '-123.45',
        // and zero is written as '0' with no decimals.
        QVERIFY(cari.BakiyeDuzelt(id2, Money::fromUnits(-1234500)));
        QVERIFY(rec.log.last().contains(u"BAKIYE='-123.45'"_s));
        QVERIFY(cari.GetById(id2));
        QCOMPARE(cari.Bakiye(), Money::fromUnits(-1234500));
        QVERIFY(cari.BakiyeDuzelt(id2, Money()));
        QVERIFY(rec.log.last().contains(u"BAKIYE='0'"_s));
        QVERIFY(cari.GetById(id2));
        QCOMPARE(cari.Bakiye(), Money());

        // After deletion GetById finds nothing, and no step of the case may have logged an error.
        cari.deleteById(id2);
        QVERIFY(!cari.GetById(id2));
        QVERIFY(rec.errors.isEmpty());
    }

    void searchByName_data()
    {
        addBackendColumn();
        addBackendRows("search");
    }
    void searchByName()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        // Three names in different letter cases, including dotless ı and dotted İ, test
        // case-insensitive search.
        cari.KayitEkle(u"A1"_s, u"ışık ticaret"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"A2"_s, u"İSTANBUL TİCARET"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"A3"_s, u"Ankara Gıda"_s, {}, {}, u"TL"_s);
        // An empty filter lists every card in code order.
        cari.GetByFilter(QString());
        QCOMPARE(codes(cari), (QStringList{u"A1"_s, u"A2"_s, u"A3"_s}));
        QVERIFY(rec.log.last().contains(u"select * from carkart  order by carkod"_s)); // two blanks, no where
        // Lower-case gıda finds the mixed-case name Ankara Gıda.
        cari.GetByFilter(u"gıda"_s);
        QCOMPARE(codes(cari), QStringList{u"A3"_s});
        // Turkish case rules on both back-ends: i/İ and ı/I are different letters.
        cari.GetByFilter(u"tic"_s);
        // tic matches both ticaret and TİCARET because Turkish upper-casing turns i into İ.
        QCOMPARE(codes(cari), (QStringList{u"A1"_s, u"A2"_s}));
        // istanbul upper-cases to İSTANBUL and so finds A2.
        cari.GetByFilter(u"istanbul"_s);
        QCOMPARE(codes(cari), QStringList{u"A2"_s});
        // ıstanbul upper-cases to ISTANBUL, which is a different word, so nothing is found.
        cari.GetByFilter(u"ıstanbul"_s);
        QCOMPARE(codes(cari), QStringList());
        // On Firebird the filter is one clause comparing both the code and the name, upper-cased
        // under the PXW_turk collation, with the text wrapped in %.
        if (be.kind() == TestBackend::Firebird)
            QVERIFY(rec.log.last().contains(
                u"where  (upper(carkod COLLATE PXW_turk) like upper('%ıstanbul%' COLLATE PXW_turk) or "
                "upper(adi COLLATE PXW_turk) like upper('%ıstanbul%' COLLATE PXW_turk)) "_s));
        // The code is searched too.
        cari.GetByFilter(u"a2"_s);
        QCOMPARE(codes(cari), QStringList{u"A2"_s});
        // Mixed case in the search text: "şUBE" finds "Şube'nin", as on the database book.
        cari.KayitEkle(u"A4"_s, u"Şube'nin Deposu"_s, {}, {}, u"TL"_s);
        cari.GetByFilter(u"şUBE"_s);
        QCOMPARE(codes(cari), QStringList{u"A4"_s});
        // The whole name in upper case, with its apostrophe and dotted İ, matches too.
        cari.GetByFilter(u"ŞUBE'NİN DEPO"_s);
        QCOMPARE(codes(cari), QStringList{u"A4"_s});
        cari.GetByFilter(u"x' or '1'='1"_s); // stays a search text
        // Nothing matches, so the quotes were kept inside the search text.
        QCOMPARE(codes(cari), QStringList());
        QVERIFY(rec.errors.isEmpty());
    }

    // What is typed is searched as it is: "%" and "_" are letters like any other, not patterns,
    // and the circumflexed letters fold as on the database book.
    void searchTextAsTyped_data()
    {
        // The rows are built here rather than by the helpers because each also carries a search
        // text and the expected codes; the tag ends in @firebird or @phone.
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        for (const int b : {int(TestBackend::Firebird), int(TestBackend::Phone)}) {
            const QByteArray on = b == TestBackend::Firebird ? "@firebird" : "@phone";
            // A_1 must not also find AB1, which a LIKE underscore wildcard would match.
            QTest::newRow("underscore" + on) << b << u"A_1"_s << QStringList{u"A_1"_s};
            // %20 must find only B2, not B1, whose name also holds 20.
            QTest::newRow("percent" + on) << b << u"%20"_s << QStringList{u"B2"_s};
            // !% finds only B3, so ! is not taken as an escape letter either.
            QTest::newRow("escape letter" + on) << b << u"!%"_s << QStringList{u"B3"_s};
            // A lone _ would match every card as a wildcard; as a letter, only A_1 has it.
            QTest::newRow("underscore alone" + on) << b << u"_"_s << QStringList{u"A_1"_s};
            // Lower-case kâğıt finds the upper-case KÂĞIT, so the circumflexed letter folds across
            // case.
            QTest::newRow("circumflex" + on) << b << u"kâğıt"_s << QStringList{u"B4"_s};
        }
    }
    void searchTextAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        // AB1 and B1 are decoys that a wildcard reading of _ or % would add to the result.
        cari.KayitEkle(u"A_1"_s, u"Birinci"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"AB1"_s, u"İkinci"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"B1"_s, u"İskonto 20 gün"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"B2"_s, u"İskonto %20"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"B3"_s, u"Dikkat!%"_s, {}, {}, u"TL"_s);
        cari.KayitEkle(u"B4"_s, u"KÂĞIT FABRİKASI"_s, {}, {}, u"TL"_s);
        cari.GetByFilter(text);
        QCOMPARE(codes(cari), expected);
        QVERIFY(rec.errors.isEmpty());
    }

    // Lists come in the Turkish alphabet's order whatever the case, on the phone as on the
    // database book: "Ç" between "C" and "D", "b" between "A" and "C", "I" before "İ".
    void cardsInTurkishOrder_data()
    {
        addBackendColumn();
        addBackendRows("order");
    }
    void cardsInTurkishOrder()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        // Codes go in out of order and in mixed case, and each insert must return an id.
        for (const QString &kod :
             {u"D1"_s, u"Ç1"_s, u"C1"_s, u"b1"_s, u"A1"_s, u"ş2"_s, u"Z1"_s, u"İ1"_s, u"I1"_s})
            QVERIFY(cari.KayitEkle(kod, u"Kart "_s + kod, {}, {}, u"TL"_s) > 0);
        const QStringList alphabetical{u"A1"_s, u"b1"_s, u"C1"_s, u"Ç1"_s, u"D1"_s,
                                       u"I1"_s, u"İ1"_s, u"ş2"_s, u"Z1"_s};
        // GetAll and a filter that matches every card both use the Turkish order.
        cari.GetAll();
        QCOMPARE(codes(cari), alphabetical);
        cari.GetByFilter(u"kart"_s);
        QCOMPARE(codes(cari), alphabetical);
        // Cash boxes by their order number first, then by code.
        TOdmKasaKartlar kasa;
        QVERIFY(kasa.KayitEkle(u"Z"_s, u"Kasa Z"_s, u"TL"_s, u"2"_s) > 0);
        QVERIFY(kasa.KayitEkle(u"Ş"_s, u"Kasa Ş"_s, u"TL"_s, u"2"_s) > 0);
        QStringList items;
        // The seeded boxes TL, USD, EUR and ALT surround the two new ones, which share order
        // number 2 and so fall back on code: Ş before Z.
        addItemsOnSpinner2Kasa(&items);
        QCOMPARE(items, (QStringList{u"TL"_s, u"Ş"_s, u"Z"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
        QVERIFY(rec.errors.isEmpty());
    }

    void cashOrderAndCounts_data()
    {
        addBackendColumn();
        addBackendRows("cash");
    }
    void cashOrderAndCounts()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmKasaKartlar kasa;
        // B is inserted before A, yet the list puts A first, because boxes with one order number
        // sort by code.
        kasa.KayitEkle(u"B"_s, u"Kasa B"_s, u"TL"_s, u"2"_s);
        kasa.KayitEkle(u"A"_s, u"Kasa A"_s, u"TL"_s, u"2"_s);
        kasa.GetAll();
        QCOMPARE(codes(kasa), (QStringList{u"TL"_s, u"A"_s, u"B"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
        QStringList items{u"önceki"_s};
        // The helper appends after the existing items instead of clearing the list, and returns an
        // empty string here.
        QCOMPARE(addItemsOnSpinner2Kasa(&items), QString());
        QCOMPARE(items, (QStringList{u"önceki"_s, u"TL"_s, u"A"_s, u"B"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
        QStringList banks;
        // With no bank cards the list stays empty and the helper again returns an empty string.
        QCOMPARE(addItemsOnSpinner2Banka(&banks), QString());
        QVERIFY(banks.isEmpty());

        // GetHrkCount counts the movements of the current card, so a card must be loaded first.
        QVERIFY(kasa.GetByKod(u"TL"_s));
        QCOMPARE(kasa.GetHrkCount(), 0);
        TOdmKasaKartHrk hrk;
        // One movement goes on TL and one on the code O'K, so the count for TL rises only to 1.
        QVERIFY(hrk.KayitEkle(IslemKodu::KasaTahsilat, 50, u"2013-01-05 09:07:03"_s, u"TL"_s, u"a"_s,
                              Money::fromWhole(5), Money()) > 0);
        QVERIFY(hrk.KayitEkle(IslemKodu::KasaTahsilat, 51, u"2013-01-05 09:07:03"_s, u"O'K"_s, u"a"_s,
                              Money::fromWhole(5), Money()) > 0);
        QCOMPARE(kasa.GetHrkCount(), 1);
        TOdmHrkCount count;
        // TOdmHrkCount takes the table, its code column and the code; the quoted code O'K is
        // counted correctly and a status text names the table.
        QCOMPARE(count.GetHrkCount(u"kashrk"_s, u"kaskod"_s, u"O'K"_s), 1);
        QVERIFY(rec.statuses.contains(u"kashrk Hareketler Sayısı"_s));
        QVERIFY(rec.errors.isEmpty());
    }

    void currencies_data()
    {
        addBackendColumn();
        addBackendRows("currencies");
    }
    void currencies()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        QStringList items;
        // The return value is the local currency's code, and the list gets all four currencies in
        // display order.
        QCOMPARE(addItemsOnSpinner2ParaBirim(&items), u"TL"_s);
        QCOMPARE(items, (QStringList{u"TL"_s, u"USD"_s, u"EUR"_s, u"ALT"_s}));
        TOdmParaBirimKartlar pb;
        // GetYPB loads the rows marked local; in the seed only TL is.
        pb.GetYPB();
        QCOMPARE(pb.RecordCount(), 1);
        QCOMPARE(pb.Adi(), u"TÜRK LİRASI"_s);
        QVERIFY(pb.Yerel());

        be.exec(u"update pb set yerel=1 where pbkod='EUR'"_s);
        // With two local currencies the helper returns EUR, which comes after TL in display order;
        // nullptr means no list is filled.
        QCOMPARE(addItemsOnSpinner2ParaBirim(nullptr), u"EUR"_s); // the later one in display order
        pb.GetYPB();
        QCOMPARE(pb.RecordCount(), 2);

        be.exec(u"update pb set yerel=0"_s);
        // With none marked local the helper returns an empty string and GetYPB loads nothing.
        QCOMPARE(addItemsOnSpinner2ParaBirim(nullptr), QString());
        pb.GetYPB();
        QCOMPARE(pb.RecordCount(), 0);
        QVERIFY(rec.errors.isEmpty());
    }

    void statement_data()
    {
        addBackendColumn();
        addBackendRows("statement");
    }
    void statement()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariKartHrk hrk;
        const QString kod = u"C1"_s;
        // Three movements of C1 are added out of time order, plus one of another card that must
        // not count: debits 5+100=105, credit 30, balance 75.
        hrk.KayitEkle(IslemKodu::Borclandir, 100, u"2013-01-05 12:00:00"_s, kod, u"üç"_s, Money::fromWhole(5),
                      {});
        hrk.KayitEkle(IslemKodu::Borclandir, 101, u"2013-01-05 10:00:00"_s, kod, u"bir"_s,
                      Money::fromWhole(100), {});
        hrk.KayitEkle(IslemKodu::Alacaklandir, 102, u"2013-01-05 11:00:00"_s, kod, u"iki"_s, {},
                      Money::fromWhole(30));
        hrk.KayitEkle(IslemKodu::Borclandir, 103, u"2013-01-05 11:00:00"_s, u"BAŞKA"_s, u"x"_s,
                      Money::fromWhole(7), {});

        for (int build = 0; build < 2; ++build) { // a second build restarts the totals
            // GetAll loads the card's movements, then GetHrkList builds the statement and returns
            // the closing balance.
            hrk.GetAll(kod);
            QCOMPARE(hrk.GetHrkList(), Money::fromWhole(75));
            QCOMPARE(hrk.tBorc, Money::fromWhole(105));
            QCOMPARE(hrk.tAlck, Money::fromWhole(30));
            ResultSet *list = hrk.HrkList();
            QCOMPARE(list->rowCount(), 3);
            const int fKalan = list->indexOf(u"KALAN"_s), fSira = list->indexOf(u"xSIRA"_s),
                      fAck = list->indexOf(u"ACK"_s), fTs = list->indexOf(u"TS"_s),
                      fTur = list->indexOf(u"ISLEMTURU"_s);
            // The column layout is SELECTED, TS, KALAN, ISLEMTURU, xSIRA, then ID.
            QCOMPARE(list->field(0).name, u"SELECTED"_s);
            QCOMPARE(fTs, 1);
            QCOMPARE(fKalan, 2);
            QCOMPARE(fTur, 3);
            QCOMPARE(fSira, 4);
            QCOMPARE(list->field(5).name, u"ID"_s);
            // Rows come newest first, and KALAN is the running balance counted from the oldest:
            // bir 100, iki 100-30=70, üç 70+5=75; xSIRA numbers the rows in that counting order.
            const QList<int> kalan{75, 70, 100}, sira{3, 2, 1};
            const QStringList ack{u"üç"_s, u"iki"_s, u"bir"_s};
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(list->money(r, fKalan), Money::fromWhole(kalan[r]));
                QCOMPARE(list->integer(r, fSira), sira[r]);
                QCOMPARE(list->text(r, fAck), ack[r]);
                // The selection column starts empty.
                QVERIFY(list->isNull(r, 0));
            }
            QCOMPARE(list->dateTime(0, fTs), QDateTime(QDate(2013, 1, 5), QTime(12, 0)));
            QCOMPARE(list->text(1, fTur), u"Alacaklandır"_s);
            // The list's position is back on the first row after each build.
            QCOMPARE(list->pos(), 0);
            list->setInteger(0, 0, 1); // ticking leaves the running balance alone
            QCOMPARE(list->money(0, fKalan), Money::fromWhole(75));
        }

        // An unknown operation code on the oldest day lands in the last row and shows as ****.
        hrk.KayitEkle(12345, 104, u"2013-01-04 08:00:00"_s, kod, u"eski"_s, {}, {});
        hrk.GetAll(kod);
        hrk.GetHrkList();
        ResultSet *list = hrk.HrkList();
        QCOMPARE(list->text(3, list->indexOf(u"ISLEMTURU"_s)), u"****"_s);

        // A card with no movements gives a zero balance and an empty list.
        TOdmCariKartHrk empty;
        empty.GetAll(u"HİÇ"_s);
        QCOMPARE(empty.GetHrkList(), Money());
        QCOMPARE(empty.HrkList()->rowCount(), 0);
        QVERIFY(rec.errors.isEmpty());
    }

    void equalTimesNewestFirst()
    {
        // Rows of one time are counted in query order and shown in reverse, so the top row is
        // the last one counted and carries the final balance.
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        TOdmCariKartHrk hrk;
        hrk.KayitEkle(IslemKodu::Borclandir, 9, u"2013-01-04 10:00:00"_s, u"C"_s, u"0"_s, Money::fromWhole(9),
                      {});
        // Five movements share one time after an older one, so only the query fixes their order.
        for (int i = 1; i <= 5; ++i)
            hrk.KayitEkle(IslemKodu::Borclandir, i, u"2013-01-05 10:00:00"_s, u"C"_s, QString::number(i),
                          Money::fromWhole(i), {});
        hrk.GetAll(u"C"_s);
        QStringList queryOrder;
        for (hrk.First(); hrk.NotEof(); hrk.Next())
            queryOrder << hrk.Ack();
        // The total is 9+1+2+3+4+5 = 24.
        const Money total = hrk.GetHrkList();
        QCOMPARE(total, Money::fromWhole(24));
        ResultSet *list = hrk.HrkList();
        QStringList listOrder;
        for (int r = 0; r < list->rowCount(); ++r) {
            listOrder << list->text(r, list->indexOf(u"ACK"_s));
            // xSIRA is the row's position in query order, counted from 1.
            QCOMPARE(list->integer(r, list->indexOf(u"xSIRA"_s)), queryOrder.indexOf(listOrder.last()) + 1);
        }
        std::reverse(queryOrder.begin(), queryOrder.end());
        QCOMPARE(listOrder, queryOrder);
        // The top row carries the final balance, and the older movement 0 sits at the bottom.
        QCOMPARE(list->money(0, list->indexOf(u"KALAN"_s)), total);
        QCOMPARE(list->text(list->rowCount() - 1, list->indexOf(u"ACK"_s)), u"0"_s);
    }

    // A dated statement: what lies before its first day is carried into one "Devir" row, what
    // lies after its last day is left out; the movements of the first and the last day are shown.
    void statementOverARange_data()
    {
        QTest::addColumn<QDate>("from"); // invalid: open
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows"); // newest first, the carried row as "Devir"
        QTest::addColumn<qint64>("carried");
        QTest::addColumn<qint64>("balance"); // after the last row shown
        QTest::addColumn<qint64>("after");   // tSonra
        const QDate d4(2013, 1, 4), d5(2013, 1, 5), d6(2013, 1, 6);
        // a (100) lies before 5 January and is carried, while b, c and d are shown: 100-30+5+20 =
        // 95, with nothing after.
        QTest::newRow("from a day with movements")
            << d5 << QDate() << QStringList{u"d"_s, u"c"_s, u"b"_s, u"Devir"_s} << qint64(100) << qint64(95)
            << qint64(0);
        // There is no movement on the 6th, so a, b and c are carried as 100-30+5 = 75 and only d
        // is shown.
        QTest::newRow("from a day without movements")
            << d6 << QDate() << QStringList{u"d"_s, u"Devir"_s} << qint64(75) << qint64(95) << qint64(0);
        // With no start there is no Devir row; d comes after the 5th, so it is left out and
        // counted into tSonra as 20, leaving 75.
        QTest::newRow("to a day with movements")
            << QDate() << d5 << QStringList{u"c"_s, u"b"_s, u"a"_s} << qint64(0) << qint64(75) << qint64(20);
        // A one-day range carries a and holds back d: 100-30+5 = 75.
        QTest::newRow("one day with movements")
            << d5 << d5 << QStringList{u"c"_s, u"b"_s, u"Devir"_s} << qint64(100) << qint64(75) << qint64(20);
        // Nothing lies before the 4th, so there is no Devir row; the later movements, -30+5+20 =
        // -5, go into tSonra.
        QTest::newRow("from the first day")
            << d4 << d4 << QStringList{u"a"_s} << qint64(0) << qint64(100) << qint64(-5);
    }
    void statementOverARange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        QFETCH(qint64, carried);
        QFETCH(qint64, balance);
        QFETCH(qint64, after);
        TestBackend be(TestBackend::Firebird);
        if (!be.isReady())
            VEZA_SKIP(qPrintable(be.errorString()));
        MessageRecorder rec;
        TOdmCariKartHrk hrk;
        hrk.KayitEkle(IslemKodu::Borclandir, 1, u"2013-01-04 10:00:00"_s, u"C"_s, u"a"_s,
                      Money::fromWhole(100), {});
        hrk.KayitEkle(IslemKodu::Alacaklandir, 2, u"2013-01-05 09:00:00"_s, u"C"_s, u"b"_s, {},
                      Money::fromWhole(30));
        hrk.KayitEkle(IslemKodu::Borclandir, 3, u"2013-01-05 15:00:00"_s, u"C"_s, u"c"_s, Money::fromWhole(5),
                      {});
        hrk.KayitEkle(IslemKodu::Borclandir, 4, u"2013-01-07 10:00:00"_s, u"C"_s, u"d"_s,
                      Money::fromWhole(20), {});
        hrk.GetAll(u"C"_s);
        // An invalid QDate stands for an open end and is passed on as std::nullopt.
        const auto day = [](const QDate &d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        QCOMPARE(hrk.GetHrkList(day(from), day(to)), Money::fromWhole(balance));
        QCOMPARE(hrk.tSonra, Money::fromWhole(after));
        const ResultSet *list = hrk.HrkList();
        const int fAck = list->indexOf(u"ACK"_s), fKalan = list->indexOf(u"KALAN"_s);
        QStringList shown;
        for (int r = 0; r < list->rowCount(); ++r)
            shown << (TOdmHrk::isDevir(*list, r) ? TOdmHrk::devirText() : list->text(r, fAck));
        QCOMPARE(shown, rows);
        QCOMPARE(list->money(0, fKalan), Money::fromWhole(balance));
        const int last = list->rowCount() - 1;
        // When a Devir row exists it is last, and both its KALAN and its BORC equal the carried
        // sum.
        if (rows.last() == TOdmHrk::devirText()) {
            QCOMPARE(list->money(last, fKalan), Money::fromWhole(carried));
            QCOMPARE(list->money(last, list->indexOf(u"BORC"_s)), Money::fromWhole(carried));
        }
        QVERIFY(rec.errors.isEmpty());
    }

    void movementsByOperation_data()
    {
        addBackendColumn();
        addBackendRows("bysrc");
    }
    void movementsByOperation()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariKartHrk car;
        TOdmKasaKartHrk kas;
        const QString ts = u"2013-01-05 09:07:03"_s;
        // Three cari movements share source id 77: two from CariTahsilat on cards C and D, and one
        // from CariOdeme; a kasa movement reuses the same operation and id.
        car.KayitEkle(IslemKodu::CariTahsilat, 77, ts, u"C"_s, u"a"_s, {}, Money::fromWhole(1));
        car.KayitEkle(IslemKodu::CariTahsilat, 77, ts, u"D"_s, u"b"_s, {}, Money::fromWhole(2));
        car.KayitEkle(IslemKodu::CariOdeme, 77, ts, u"C"_s, u"c"_s, {}, Money::fromWhole(3));
        kas.KayitEkle(IslemKodu::CariTahsilat, 77, ts, u"TL"_s, u"d"_s, Money::fromWhole(1), {});
        // getBySrcMdlId succeeds only for exactly one row, though it leaves both rows loaded.
        QVERIFY(!car.getBySrcMdlId(IslemKodu::CariTahsilat, 77)); // two rows: not "exactly one"
        QCOMPARE(car.RecordCount(), 2);
        QVERIFY(car.deleteBySrcMdlId(IslemKodu::CariTahsilat, 77) > 0);
        // The delete matches only the source id and the operation code, so both CariTahsilat rows
        // go; its SQL shows the code as 65537.
        QVERIFY(rec.log.last().endsWith(u"delete from carhrk where  srcid = 77 and srcmdl = 65537"_s));
        car.GetAll();
        QCOMPARE(car.RecordCount(), 1);
        QCOMPARE(car.SrcMdl(), IslemKodu::CariOdeme);
        // The kasa table is separate, so its row survives the cari delete.
        QVERIFY(kas.getBySrcMdlId(IslemKodu::CariTahsilat, 77));
        QCOMPARE(kas.Borc(), Money::fromWhole(1));
    }

    void operations_data()
    {
        addBackendColumn();
        addBackendRows("operations");
    }
    void operations()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        TOdmCariIslem islem;
        QString meta;
        // Eighty JSON objects with Turkish letters give a Meta text between 3000 and 4096
        // characters, which must round-trip unchanged.
        for (int i = 0; i < 80; ++i)
            meta += u"{\"f\":\"USD\",\"t\":\"TL\",\"k\":\"1.7682\",\"ç\":\"ğüşöı\"},"_s;
        meta.chop(1);
        QVERIFY(meta.size() > 3000 && meta.size() <= 4096);
        const qint64 id =
            islem.KayitEkle(IslemKodu::CariTahsilat, 0, u"C'1"_s, u"açıklama"_s, QString(), meta,
                            QDate(2013, 1, 5), QTime(9, 7, 3, 250), Money::fromUnits(1768200));
        QVERIFY(id > 0);
        QVERIFY(islem.GetById(id));
        QCOMPARE(islem.Zaman(), u"2013-01-05 09:07:03"_s);
        QCOMPARE(islem.getDate(), QDate(2013, 1, 5));
        QCOMPARE(islem.getTime(), QTime(9, 7, 3));
        QCOMPARE(islem.IKod(), IslemKodu::CariTahsilat);
        QCOMPARE(islem.Kodu(), u"C'1"_s);
        QCOMPARE(islem.Tutar(), Money::fromUnits(1768200));
        QCOMPARE(islem.Meta(), meta);
        QVERIFY(!islem.IsNull(6)); // no counter-account: an empty text, not a missing value
        QCOMPARE(islem.KarsiHesapKodu(), QString());

        // The second argument here is the counter-account type, read back as 1; the update SQL
        // leaves out the operation code, so IKod stays CariTahsilat.
        QVERIFY(islem.KayitDuzelt(id, 1, u"C2"_s, u"yeni"_s, u"B1"_s, u"{}"_s, QDate(2014, 2, 3),
                                  QTime(23, 59, 59), Money::fromWhole(80)));
        QVERIFY(!rec.log.last().contains(u"ikod"_s, Qt::CaseInsensitive));
        QVERIFY(islem.GetById(id));
        QCOMPARE(islem.Id(), id);
        QCOMPARE(islem.IKod(), IslemKodu::CariTahsilat);
        QCOMPARE(islem.Zaman(), u"2014-02-03 23:59:59"_s);
        QCOMPARE(islem.KarsiHesapTuru(), 1);
        QCOMPARE(islem.KarsiHesapKodu(), u"B1"_s);
        islem.deleteById(id);
        QVERIFY(!islem.GetById(id));

        TOdmDbInfo info;
        // Row 1 of dbinfo comes from the seed with a placeholder name and no password required.
        QVERIFY(info.GetById(1));
        QCOMPARE(info.Adi(), u"Buraya Adınızı Yazın"_s);
        QVERIFY(!info.PassReq());
        // The password holds an apostrophe and a Turkish letter; it must be stored but never
        // written into the activity log.
        QVERIFY(info.KayitDuzelt(1, u"Öz Ticaret"_s, u"e@p.com"_s, u"0212"_s, u"Gizli'Şifre1"_s, true));
        QVERIFY2(!rec.log.join(u'\n').contains(u"Gizli"_s), "the password reached the activity log");
        QVERIFY(info.GetById(1));
        QCOMPARE(info.Password(), u"Gizli'Şifre1"_s);
        QVERIFY(info.PassReq());
        QVERIFY(rec.errors.isEmpty());
    }

    // Stored data depends on these names and numbers: a change here breaks existing books.
    void pinnedConstants()
    {
        // columnNameOfMember strips a member's prefix: CK_iCARKOD gives CARKOD and XSAY gives SAY.
        QCOMPARE(columnNameOfMember(u"CK_iCARKOD"_s), u"CARKOD"_s);
        QCOMPARE(columnNameOfMember(u"XSAY"_s), u"SAY"_s);
        const QList<QPair<QString, QStringList>> tables{
            {u"carkart"_s, ECarKartHEMembers()},     {u"kaskart"_s, EKasKartHEMembers()},
            {u"bankart"_s, EBanKartHEMembers()},     {u"carhrk"_s, ECarKartHrkHEMembers()},
            {u"kashrk"_s, EKasKartHrkHEMembers()},   {u"banhrk"_s, EBanKartHrkHEMembers()},
            {u"carislem"_s, ECariIslemHEMembers()},  {u"kasislem"_s, EKasaIslemHEMembers()},
            {u"banislem"_s, EBankaIslemHEMembers()}, {u"pb"_s, EPBKartHEMembers()},
            {u"dbinfo"_s, EDbInfoHEMembers()},       {u"count"_s, EHrkCountHEMembers()}};
        const QMap<QString, QString> expected{
            {u"carkart"_s, u"ID CARKOD ADI BAKIYE PB TELEFON EPOSTA"_s},
            {u"kaskart"_s, u"ID KASKOD ADI BAKIYE PB SIRA"_s},
            {u"bankart"_s, u"ID BANKOD ADI BAKIYE PB HSNO"_s},
            {u"carhrk"_s, u"ID SRCMDL SRCTUR SRCID ZAMAN CARKOD BORC ALCK ACK"_s},
            {u"kashrk"_s, u"ID SRCMDL SRCTUR SRCID ZAMAN KASKOD BORC ALCK ACK"_s},
            {u"banhrk"_s, u"ID SRCMDL SRCTUR SRCID ZAMAN BANKOD BORC ALCK ACK"_s},
            {u"carislem"_s, u"ID IKOD ZAMAN CARKOD TUTAR KHT KHK ACK META"_s},
            {u"kasislem"_s, u"ID IKOD ZAMAN KASKOD TUTAR KHT KHK ACK META"_s},
            {u"banislem"_s, u"ID IKOD ZAMAN BANKOD TUTAR KHT KHK ACK META"_s},
            {u"pb"_s, u"ID PBKOD ACK SIRA YEREL"_s},
            {u"dbinfo"_s, u"ID DBID ADI TELEFON EPOSTA ZAMAN PASSREQ PASSWORD META"_s},
            {u"count"_s, u"SAY"_s}};
        // Each table's member list must map to exactly these column names, in this order.
        for (const auto &[table, members] : tables) {
            QStringList names;
            for (const QString &m : members)
                names << columnNameOfMember(m);
            QCOMPARE(names.join(u' '), expected.value(table));
        }

        // These codes and display names are fixed here, and IslemKodu::All must list the same
        // eleven codes in the same order; 65541 and 66051 share the name Virman.
        const QList<QPair<int, QString>> codes{
            {65537, u"Cari Tahsilat"_s}, {65538, u"Borçlandır"_s}, {65539, u"Alacaklandır"_s},
            {65540, u"Cari Ödeme"_s},    {65541, u"Virman"_s},     {65793, u"Kasa Tahsilat"_s},
            {65794, u"Kasa Ödeme"_s},    {65795, u"Değişim"_s},    {66049, u"Yatırılan"_s},
            {66050, u"Çekilen"_s},       {66051, u"Virman"_s}};
        QCOMPARE(std::size(IslemKodu::All), size_t(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(IslemKodu::All[i], codes[i].first);
            QCOMPARE(IslemTuruAdi(codes[i].first), codes[i].second);
        }
        // Values next to the valid codes are not codes and show as ****.
        for (int other : {0, 65536, 65542, 65792, 65796, 66048, 66052})
            QCOMPARE(IslemTuruAdi(other), u"****"_s);
        // The header word for 65795 is Aktarım rather than its type name Değişim.
        QCOMPARE(islemBaslikKelimesi(65795), u"Aktarım"_s);
        QCOMPARE(islemBaslikKelimesi(65537), u"Tahsilat"_s);
        QCOMPARE(islemBaslikKelimesi(65540), u"Ödeme"_s);
        // islemModulu maps a code to its module, and to Yok for a value that is not a code.
        QCOMPARE(int(islemModulu(65541)), int(IslemModulu::Cari));
        QCOMPARE(int(islemModulu(65795)), int(IslemModulu::Kasa));
        QCOMPARE(int(islemModulu(66051)), int(IslemModulu::Banka));
        QCOMPARE(int(islemModulu(65542)), int(IslemModulu::Yok));
        // The counter-account type values are pinned as numbers.
        QCOMPARE(KarsiHesapTuru::Kasa, 0);
        QCOMPARE(KarsiHesapTuru::Banka, 1);
        QCOMPARE(KarsiHesapTuru::Virman, 21);
    }
};

// A Q_OBJECT class declared in a .cpp needs its moc output included at the end of the file, as
// below.
VEZA_TEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"

using namespace Qt::StringLiterals;
