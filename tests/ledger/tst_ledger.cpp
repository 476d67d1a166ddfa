#include "MessageRecorder.h"
#include "TestBackend.h"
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
#include "posting/IslemKodlari.h"

#include <QtTest>
#include <algorithm>

// The same cases run on an embedded Firebird database and on the phone emulator.
class TestLedger : public QObject
{
    Q_OBJECT

    static QStringList codes(TOdmKartlar &m)
    {
        QStringList out;
        for (m.First(); m.NotEof(); m.Next())
            out << m.Kodu();
        return out;
    }

private slots:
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
        const qint64 id =
            cari.KayitEkle(u"C'1"_qs, u"Şube'nin Ticaret"_qs, u"a@b.c"_qs, u"0532"_qs, u"TL"_qs);
        QVERIFY(id > 0);
        if (be.kind() == TestBackend::Firebird)
            QCOMPARE(id, 12); // the first id after the seed rows
        QVERIFY(cari.GetByKod(u"C'1"_qs));
        QCOMPARE(cari.Id(), id);
        QCOMPARE(cari.Adi(), u"Şube'nin Ticaret"_qs);
        QCOMPARE(cari.Bakiye(), Money()); // no balance written yet
        QCOMPARE(cari.ParaBirimi(), u"TL"_qs);
        QCOMPARE(cari.Telefon(), u"0532"_qs);
        QVERIFY(!cari.GetByKod(u"YOK"_qs));

        const qint64 id2 = cari.KayitEkle(u"C'1"_qs, u"İkinci"_qs, QString(), QString(), u"USD"_qs);
        QVERIFY(!cari.GetByKod(u"C'1"_qs)); // a code on two cards counts as not found
        QCOMPARE(cari.RecordCount(), 2);

        QVERIFY(cari.KayitDuzelt(id2, u"C2"_qs, u"İkinci"_qs, u"x@y.z"_qs, u"1"_qs, u"EUR"_qs));
        QVERIFY(cari.GetById(id2));
        QCOMPARE(cari.CariKodu(), u"C2"_qs);
        QCOMPARE(cari.ParaBirimi(), u"EUR"_qs);

        QVERIFY(cari.BakiyeDuzelt(id2, Money::fromUnits(-1234500)));
        QVERIFY(rec.log.last().contains(u"BAKIYE='-123.45'"_qs));
        QVERIFY(cari.GetById(id2));
        QCOMPARE(cari.Bakiye(), Money::fromUnits(-1234500));
        QVERIFY(cari.BakiyeDuzelt(id2, Money()));
        QVERIFY(rec.log.last().contains(u"BAKIYE='0'"_qs));
        QVERIFY(cari.GetById(id2));
        QCOMPARE(cari.Bakiye(), Money());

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
        cari.KayitEkle(u"A1"_qs, u"ışık ticaret"_qs, {}, {}, u"TL"_qs);
        cari.KayitEkle(u"A2"_qs, u"İSTANBUL TİCARET"_qs, {}, {}, u"TL"_qs);
        cari.KayitEkle(u"A3"_qs, u"Ankara Gıda"_qs, {}, {}, u"TL"_qs);
        cari.GetByFilter(QString());
        QCOMPARE(codes(cari), (QStringList{u"A1"_qs, u"A2"_qs, u"A3"_qs}));
        QVERIFY(
            rec.log.last().contains(u"select * from carkart  order by carkod"_qs)); // two blanks, no where
        cari.GetByFilter(u"gıda"_qs);
        QCOMPARE(codes(cari), QStringList{u"A3"_qs});
        if (be.kind() == TestBackend::Firebird) {
            // Turkish case rules: i/İ and ı/I are different letters.
            cari.GetByFilter(u"tic"_qs);
            QCOMPARE(codes(cari), (QStringList{u"A1"_qs, u"A2"_qs}));
            cari.GetByFilter(u"istanbul"_qs);
            QCOMPARE(codes(cari), QStringList{u"A2"_qs});
            cari.GetByFilter(u"ıstanbul"_qs);
            QCOMPARE(codes(cari), QStringList());
            QVERIFY(rec.log.last().contains(
                u"where  (upper(adi COLLATE PXW_turk) like upper('%ıstanbul%' COLLATE PXW_turk)) "_qs));
        } else {
            cari.GetByFilter(u"ticaret"_qs);
            QCOMPARE(codes(cari), QStringList{u"A1"_qs});
            QVERIFY(rec.log.last().contains(u"where  (adi like '%ticaret%') "_qs));
        }
        cari.GetByFilter(u"x' or '1'='1"_qs); // stays a search text
        QCOMPARE(codes(cari), QStringList());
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
        kasa.KayitEkle(u"B"_qs, u"Kasa B"_qs, u"TL"_qs, u"2"_qs);
        kasa.KayitEkle(u"A"_qs, u"Kasa A"_qs, u"TL"_qs, u"2"_qs);
        kasa.GetAll();
        QCOMPARE(codes(kasa), (QStringList{u"TL"_qs, u"A"_qs, u"B"_qs, u"USD"_qs, u"EUR"_qs, u"ALT"_qs}));
        QStringList items{u"önceki"_qs};
        QCOMPARE(addItemsOnSpinner2Kasa(&items), QString());
        QCOMPARE(items,
                 (QStringList{u"önceki"_qs, u"TL"_qs, u"A"_qs, u"B"_qs, u"USD"_qs, u"EUR"_qs, u"ALT"_qs}));
        QStringList banks;
        QCOMPARE(addItemsOnSpinner2Banka(&banks), QString());
        QVERIFY(banks.isEmpty());

        QVERIFY(kasa.GetByKod(u"TL"_qs));
        QCOMPARE(kasa.GetHrkCount(), 0);
        TOdmKasaKartHrk hrk;
        QVERIFY(hrk.KayitEkle(IslemKodu::KasaTahsilat, 50, u"2013-01-05 09:07:03"_qs, u"TL"_qs, u"a"_qs,
                              Money::fromWhole(5), Money()) > 0);
        QVERIFY(hrk.KayitEkle(IslemKodu::KasaTahsilat, 51, u"2013-01-05 09:07:03"_qs, u"O'K"_qs, u"a"_qs,
                              Money::fromWhole(5), Money()) > 0);
        QCOMPARE(kasa.GetHrkCount(), 1);
        TOdmHrkCount count;
        QCOMPARE(count.GetHrkCount(u"kashrk"_qs, u"kaskod"_qs, u"O'K"_qs), 1);
        QVERIFY(rec.statuses.contains(u"kashrk Hareketler Sayısı"_qs));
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
        QCOMPARE(addItemsOnSpinner2ParaBirim(&items), u"TL"_qs);
        QCOMPARE(items, (QStringList{u"TL"_qs, u"USD"_qs, u"EUR"_qs, u"ALT"_qs}));
        TOdmParaBirimKartlar pb;
        pb.GetYPB();
        QCOMPARE(pb.RecordCount(), 1);
        QCOMPARE(pb.Adi(), u"TÜRK LİRASI"_qs);
        QVERIFY(pb.Yerel());

        be.exec(u"update pb set yerel=1 where pbkod='EUR'"_qs);
        QCOMPARE(addItemsOnSpinner2ParaBirim(nullptr), u"EUR"_qs); // the later one in display order
        pb.GetYPB();
        QCOMPARE(pb.RecordCount(), 2);

        be.exec(u"update pb set yerel=0"_qs);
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
        const QString kod = u"C1"_qs;
        hrk.KayitEkle(IslemKodu::Borclandir, 100, u"2013-01-05 12:00:00"_qs, kod, u"üç"_qs,
                      Money::fromWhole(5), {});
        hrk.KayitEkle(IslemKodu::Borclandir, 101, u"2013-01-05 10:00:00"_qs, kod, u"bir"_qs,
                      Money::fromWhole(100), {});
        hrk.KayitEkle(IslemKodu::Alacaklandir, 102, u"2013-01-05 11:00:00"_qs, kod, u"iki"_qs, {},
                      Money::fromWhole(30));
        hrk.KayitEkle(IslemKodu::Borclandir, 103, u"2013-01-05 11:00:00"_qs, u"BAŞKA"_qs, u"x"_qs,
                      Money::fromWhole(7), {});

        for (int build = 0; build < 2; ++build) { // a second build restarts the totals
            hrk.GetAll(kod);
            QCOMPARE(hrk.GetHrkList(), Money::fromWhole(75));
            QCOMPARE(hrk.tBorc, Money::fromWhole(105));
            QCOMPARE(hrk.tAlck, Money::fromWhole(30));
            ResultSet *list = hrk.HrkList();
            QCOMPARE(list->rowCount(), 3);
            const int fKalan = list->indexOf(u"KALAN"_qs), fSira = list->indexOf(u"xSIRA"_qs),
                      fAck = list->indexOf(u"ACK"_qs), fTs = list->indexOf(u"TS"_qs),
                      fTur = list->indexOf(u"ISLEMTURU"_qs);
            QCOMPARE(list->field(0).name, u"SELECTED"_qs);
            QCOMPARE(fTs, 1);
            QCOMPARE(fKalan, 2);
            QCOMPARE(fTur, 3);
            QCOMPARE(fSira, 4);
            QCOMPARE(list->field(5).name, u"ID"_qs);
            const QList<int> kalan{75, 70, 100}, sira{3, 2, 1};
            const QStringList ack{u"üç"_qs, u"iki"_qs, u"bir"_qs};
            for (int r = 0; r < 3; ++r) {
                QCOMPARE(list->money(r, fKalan), Money::fromWhole(kalan[r]));
                QCOMPARE(list->integer(r, fSira), sira[r]);
                QCOMPARE(list->text(r, fAck), ack[r]);
                QVERIFY(list->isNull(r, 0));
            }
            QCOMPARE(list->dateTime(0, fTs), QDateTime(QDate(2013, 1, 5), QTime(12, 0)));
            QCOMPARE(list->text(1, fTur), u"Alacaklandır"_qs);
            QCOMPARE(list->pos(), 0);
            list->setInteger(0, 0, 1); // ticking leaves the running balance alone
            QCOMPARE(list->money(0, fKalan), Money::fromWhole(75));
        }

        hrk.KayitEkle(12345, 104, u"2013-01-04 08:00:00"_qs, kod, u"eski"_qs, {}, {});
        hrk.GetAll(kod);
        hrk.GetHrkList();
        ResultSet *list = hrk.HrkList();
        QCOMPARE(list->text(3, list->indexOf(u"ISLEMTURU"_qs)), u"****"_qs);

        TOdmCariKartHrk empty;
        empty.GetAll(u"HİÇ"_qs);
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
            QSKIP(qPrintable(be.errorString()));
        TOdmCariKartHrk hrk;
        hrk.KayitEkle(IslemKodu::Borclandir, 9, u"2013-01-04 10:00:00"_qs, u"C"_qs, u"0"_qs,
                      Money::fromWhole(9), {});
        for (int i = 1; i <= 5; ++i)
            hrk.KayitEkle(IslemKodu::Borclandir, i, u"2013-01-05 10:00:00"_qs, u"C"_qs, QString::number(i),
                          Money::fromWhole(i), {});
        hrk.GetAll(u"C"_qs);
        QStringList queryOrder;
        for (hrk.First(); hrk.NotEof(); hrk.Next())
            queryOrder << hrk.Ack();
        const Money total = hrk.GetHrkList();
        QCOMPARE(total, Money::fromWhole(24));
        ResultSet *list = hrk.HrkList();
        QStringList listOrder;
        for (int r = 0; r < list->rowCount(); ++r) {
            listOrder << list->text(r, list->indexOf(u"ACK"_qs));
            QCOMPARE(list->integer(r, list->indexOf(u"xSIRA"_qs)), queryOrder.indexOf(listOrder.last()) + 1);
        }
        std::reverse(queryOrder.begin(), queryOrder.end());
        QCOMPARE(listOrder, queryOrder);
        QCOMPARE(list->money(0, list->indexOf(u"KALAN"_qs)), total);
        QCOMPARE(list->text(list->rowCount() - 1, list->indexOf(u"ACK"_qs)), u"0"_qs);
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
        const QString ts = u"2013-01-05 09:07:03"_qs;
        car.KayitEkle(IslemKodu::CariTahsilat, 77, ts, u"C"_qs, u"a"_qs, {}, Money::fromWhole(1));
        car.KayitEkle(IslemKodu::CariTahsilat, 77, ts, u"D"_qs, u"b"_qs, {}, Money::fromWhole(2));
        car.KayitEkle(IslemKodu::CariOdeme, 77, ts, u"C"_qs, u"c"_qs, {}, Money::fromWhole(3));
        kas.KayitEkle(IslemKodu::CariTahsilat, 77, ts, u"TL"_qs, u"d"_qs, Money::fromWhole(1), {});
        QVERIFY(!car.getBySrcMdlId(IslemKodu::CariTahsilat, 77)); // two rows: not "exactly one"
        QCOMPARE(car.RecordCount(), 2);
        QVERIFY(car.deleteBySrcMdlId(IslemKodu::CariTahsilat, 77) > 0);
        QVERIFY(rec.log.last().endsWith(u"delete from carhrk where  srcid = 77 and srcmdl = 65537"_qs));
        car.GetAll();
        QCOMPARE(car.RecordCount(), 1);
        QCOMPARE(car.SrcMdl(), IslemKodu::CariOdeme);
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
        for (int i = 0; i < 80; ++i)
            meta += u"{\"f\":\"USD\",\"t\":\"TL\",\"k\":\"1.7682\",\"ç\":\"ğüşöı\"},"_qs;
        meta.chop(1);
        QVERIFY(meta.size() > 3000 && meta.size() <= 4096);
        const qint64 id =
            islem.KayitEkle(IslemKodu::CariTahsilat, 0, u"C'1"_qs, u"açıklama"_qs, QString(), meta,
                            QDate(2013, 1, 5), QTime(9, 7, 3, 250), Money::fromUnits(1768200));
        QVERIFY(id > 0);
        QVERIFY(islem.GetById(id));
        QCOMPARE(islem.Zaman(), u"2013-01-05 09:07:03"_qs);
        QCOMPARE(islem.getDate(), QDate(2013, 1, 5));
        QCOMPARE(islem.getTime(), QTime(9, 7, 3));
        QCOMPARE(islem.IKod(), IslemKodu::CariTahsilat);
        QCOMPARE(islem.Kodu(), u"C'1"_qs);
        QCOMPARE(islem.Tutar(), Money::fromUnits(1768200));
        QCOMPARE(islem.Meta(), meta);
        QVERIFY(!islem.IsNull(6)); // no counter-account: an empty text, not a missing value
        QCOMPARE(islem.KarsiHesapKodu(), QString());

        QVERIFY(islem.KayitDuzelt(id, 1, u"C2"_qs, u"yeni"_qs, u"B1"_qs, u"{}"_qs, QDate(2014, 2, 3),
                                  QTime(23, 59, 59), Money::fromWhole(80)));
        QVERIFY(!rec.log.last().contains(u"ikod"_qs, Qt::CaseInsensitive));
        QVERIFY(islem.GetById(id));
        QCOMPARE(islem.Id(), id);
        QCOMPARE(islem.IKod(), IslemKodu::CariTahsilat);
        QCOMPARE(islem.Zaman(), u"2014-02-03 23:59:59"_qs);
        QCOMPARE(islem.KarsiHesapTuru(), 1);
        QCOMPARE(islem.KarsiHesapKodu(), u"B1"_qs);
        islem.deleteById(id);
        QVERIFY(!islem.GetById(id));

        TOdmDbInfo info;
        QVERIFY(info.GetById(1));
        QCOMPARE(info.Adi(), u"Buraya Adınızı Yazın"_qs);
        QVERIFY(!info.PassReq());
        QVERIFY(info.KayitDuzelt(1, u"Öz Ticaret"_qs, u"e@p.com"_qs, u"0212"_qs, u"Gizli'Şifre1"_qs, true));
        QVERIFY2(!rec.log.join(u'\n').contains(u"Gizli"_qs), "the password reached the activity log");
        QVERIFY(info.GetById(1));
        QCOMPARE(info.Password(), u"Gizli'Şifre1"_qs);
        QVERIFY(info.PassReq());
        QVERIFY(rec.errors.isEmpty());
    }

    // Stored data depends on these names and numbers: a change here breaks existing books.
    void pinnedConstants()
    {
        QCOMPARE(columnNameOfMember(u"CK_iCARKOD"_qs), u"CARKOD"_qs);
        QCOMPARE(columnNameOfMember(u"XSAY"_qs), u"SAY"_qs);
        const QList<QPair<QString, QStringList>> tables{
            {u"carkart"_qs, ECarKartHEMembers()},     {u"kaskart"_qs, EKasKartHEMembers()},
            {u"bankart"_qs, EBanKartHEMembers()},     {u"carhrk"_qs, ECarKartHrkHEMembers()},
            {u"kashrk"_qs, EKasKartHrkHEMembers()},   {u"banhrk"_qs, EBanKartHrkHEMembers()},
            {u"carislem"_qs, ECariIslemHEMembers()},  {u"kasislem"_qs, EKasaIslemHEMembers()},
            {u"banislem"_qs, EBankaIslemHEMembers()}, {u"pb"_qs, EPBKartHEMembers()},
            {u"dbinfo"_qs, EDbInfoHEMembers()},       {u"count"_qs, EHrkCountHEMembers()}};
        const QMap<QString, QString> expected{
            {u"carkart"_qs, u"ID CARKOD ADI BAKIYE PB TELEFON EPOSTA"_qs},
            {u"kaskart"_qs, u"ID KASKOD ADI BAKIYE PB SIRA"_qs},
            {u"bankart"_qs, u"ID BANKOD ADI BAKIYE PB HSNO"_qs},
            {u"carhrk"_qs, u"ID SRCMDL SRCTUR SRCID ZAMAN CARKOD BORC ALCK ACK"_qs},
            {u"kashrk"_qs, u"ID SRCMDL SRCTUR SRCID ZAMAN KASKOD BORC ALCK ACK"_qs},
            {u"banhrk"_qs, u"ID SRCMDL SRCTUR SRCID ZAMAN BANKOD BORC ALCK ACK"_qs},
            {u"carislem"_qs, u"ID IKOD ZAMAN CARKOD TUTAR KHT KHK ACK META"_qs},
            {u"kasislem"_qs, u"ID IKOD ZAMAN KASKOD TUTAR KHT KHK ACK META"_qs},
            {u"banislem"_qs, u"ID IKOD ZAMAN BANKOD TUTAR KHT KHK ACK META"_qs},
            {u"pb"_qs, u"ID PBKOD ACK SIRA YEREL"_qs},
            {u"dbinfo"_qs, u"ID DBID ADI TELEFON EPOSTA ZAMAN PASSREQ PASSWORD META"_qs},
            {u"count"_qs, u"SAY"_qs}};
        for (const auto &[table, members] : tables) {
            QStringList names;
            for (const QString &m : members)
                names << columnNameOfMember(m);
            QCOMPARE(names.join(u' '), expected.value(table));
        }

        const QList<QPair<int, QString>> codes{
            {65537, u"Cari Tahsilat"_qs}, {65538, u"Borçlandır"_qs}, {65539, u"Alacaklandır"_qs},
            {65540, u"Cari Ödeme"_qs},    {65541, u"Virman"_qs},     {65793, u"Kasa Tahsilat"_qs},
            {65794, u"Kasa Ödeme"_qs},    {65795, u"Değişim"_qs},    {66049, u"Yatırılan"_qs},
            {66050, u"Çekilen"_qs},       {66051, u"Virman"_qs}};
        QCOMPARE(std::size(IslemKodu::All), size_t(codes.size()));
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(IslemKodu::All[i], codes[i].first);
            QCOMPARE(IslemTuruAdi(codes[i].first), codes[i].second);
        }
        for (int other : {0, 65536, 65542, 65792, 65796, 66048, 66052})
            QCOMPARE(IslemTuruAdi(other), u"****"_qs);
        QCOMPARE(islemBaslikKelimesi(65795), u"Aktarım"_qs);
        QCOMPARE(islemBaslikKelimesi(65537), u"Tahsilat"_qs);
        QCOMPARE(islemBaslikKelimesi(65540), u"Ödeme"_qs);
        QCOMPARE(int(islemModulu(65541)), int(IslemModulu::Cari));
        QCOMPARE(int(islemModulu(65795)), int(IslemModulu::Kasa));
        QCOMPARE(int(islemModulu(66051)), int(IslemModulu::Banka));
        QCOMPARE(int(islemModulu(65542)), int(IslemModulu::Yok));
        QCOMPARE(KarsiHesapTuru::Kasa, 0);
        QCOMPARE(KarsiHesapTuru::Banka, 1);
        QCOMPARE(KarsiHesapTuru::Virman, 21);
    }
};

QTEST_GUILESS_MAIN(TestLedger)
#include "tst_ledger.moc"
