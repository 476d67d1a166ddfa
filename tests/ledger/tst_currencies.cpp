/*
 * Tests CurrencyRules on both back-ends. It covers adding and renaming codes, refusing duplicate
 * or malformed codes, and refusing to delete or recode a currency still used by cards, daily rates
 * or operation metadata. It also covers writing cards in a currency no longer defined, and keeping
 * exactly one local currency mirrored in DM().YPB. init calls resetDM before each test function.
 * Each case arranges rows through the models or by raw SQL, then checks both the returned refusal
 * text and the table contents, so a refused call must also leave the data unchanged. The static
 * helpers read the currency table back: idOf, allCodes with the local code starred, and locals.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
#include "data/DM.h"
#include "ledger/CurrencyRules.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmHrkCount.h"
#include "ledger/TOdmKasaKartlar.h"
#include "ledger/TOdmParaBirimKartlar.h"
#include "posting/WriteUnit.h"
#include "rates/RateBook.h"

#include <QTest>

// The currency table's rules on both back-ends: codes, uniqueness, what keeps a currency in
// use, and the one local currency.
class TestCurrencies : public QObject
{
    Q_OBJECT

    static qint64 idOf(const QString &kod)
    {
        TOdmParaBirimKartlar pb;
        // Returns -1 when GetByKod finds no row, so a missing currency never equals a real id.
        return pb.GetByKod(kod) ? pb.Id() : -1;
    }

    static QStringList allCodes()
    {
        QStringList out;
        for (const CurrencyRow &r : CurrencyRules::all())
            out << r.kod + (r.yerel ? u"*"_s : QString());
        return out;
    }

    static int locals()
    {
        TOdmHrkCount c;
        // Counts rows with yerel = 1; the rule checked throughout is that this stays 1 after any
        // accepted change.
        return c.GetCountWhere(u"pb"_s, u"yerel = 1"_s);
    }

    // The key column is named _id on the phone back-end and id otherwise, so raw INSERTs
    // substitute it.
    static QString key(const TestBackend &be) { return be.kind() == TestBackend::Phone ? u"_id"_s : u"id"_s; }

private slots:
    void init() { resetDM(); }

    void codeRules_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("message");
        struct Row
        {
            const char *name;
            QString typed, stored, message;
        };
        // A refusal row's message need only be contained in the returned text. Accepted rows show
        // the input trimmed and upper-cased, with ASCII i kept as I.
        const Row rows[] = {
            {"upper case kept", u"GBP"_s, u"GBP"_s, {}},
            {"lower case stored upper", u" chf "_s, u"CHF"_s, {}},
            // An ISO code keeps ASCII letters: "inr" is the bulletin's INR, never "İNR".
            {"ASCII i stays ASCII", u"inr"_s, u"INR"_s, {}},
            {"Turkish ı becomes I", u"ırk"_s, u"IRK"_s, {}},
            {"other letters by the Turkish rules", u"çşğ"_s, u"ÇŞĞ"_s, {}},
            {"fifteen characters", u"ABCDEFGHIJKLMNO"_s, u"ABCDEFGHIJKLMNO"_s, {}},
            {"duplicate", u"USD"_s, {}, u"USD kodlu bir para birimi zaten var."_s},
            {"duplicate in lower case", u"usd"_s, {}, u"USD kodlu bir para birimi zaten var."_s},
            {"empty", u"  "_s, {}, u"Para birimi kodu boş olamaz."_s},
            {"sixteen characters", u"ABCDEFGHIJKLMNOP"_s, {}, u"en çok 15 karakter"_s},
            {"a blank inside", u"U SD"_s, {}, u"yalnızca harf, rakam"_s},
            {"a quote", u"US'D"_s, {}, u"yalnızca harf, rakam"_s},
        };
        // Every row is added once for back-end kind 0 and once for kind 1, with the kind's name
        // appended so row names stay unique.
        for (int k : {0, 1}) {
            for (const Row &r : rows) {
                const QByteArray name =
                    QByteArray(r.name) + '@' + TestBackend::kindName(TestBackend::Kind(k)).toLatin1();
                QTest::newRow(name.constData()) << k << r.typed << r.stored << r.message;
            }
        }
    }
    void codeRules()
    {
        VEZA_BACKEND(be);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        MessageRecorder rec;
        const QStringList before = allCodes();
        qint64 id = 0;
        // add returns an empty string on success and writes the new id through the last argument;
        // any other return is the refusal.
        const QString refusal = CurrencyRules::add(typed, u"Yeni Para"_s, 9, false, &id);
        if (stored.isEmpty()) {
            QVERIFY2(refusal.contains(message), qPrintable(refusal));
            // A refused add must leave the whole table as it was.
            QCOMPARE(allCodes(), before);
        } else {
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            QCOMPARE(idOf(stored), id);
            // A success appends exactly the stored code at the end, unstarred because it was added
            // as not local.
            QCOMPARE(allCodes(), before + QStringList{stored});
        }
        QVERIFY(rec.errors.isEmpty());
    }

    // A currency in use is neither deleted nor renamed; the message names where it is used.
    void inUse_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("where");
        for (int k : {0, 1}) {
            const QString be = TestBackend::kindName(TestBackend::Kind(k));
            const QList<std::pair<QString, QString>> rows{
                {u"cari"_s, u"1 cari hesap kartı"_s},
                {u"kasa"_s, u"1 kasa kartı"_s},
                {u"banka"_s, u"1 banka hesabı kartı"_s},
                {u"kur"_s, u"1 günlük kur"_s},
                {u"meta f"_s, u"1 işlemin döviz çevrim bilgisi"_s},
                {u"meta t"_s, u"1 işlemin döviz çevrim bilgisi"_s},
                {u"meta y"_s, u"1 işlemin döviz çevrim bilgisi"_s},
                {u"meta with a blank"_s, u"1 işlemin döviz çevrim bilgisi"_s},
            };
            for (const auto &[use, where] : rows)
                QTest::newRow(qPrintable(use + u'@' + be)) << k << use << where;
        }
    }
    void inUse()
    {
        VEZA_BACKEND(be);
        QFETCH(QString, use);
        QFETCH(QString, where);
        MessageRecorder rec;
        // GBP is the currency whose uses are checked; it is added as not local.
        QVERIFY(CurrencyRules::add(u"GBP"_s, u"İNGİLİZ STERLİNİ"_s, 5, false).isEmpty());
        // A code that merely contains the letters, and a near one, never count.
        QVERIFY(CurrencyRules::add(u"GB_"_s, u"Benzer"_s, 6, false).isEmpty());
        const QString ops =
            u"INSERT INTO carislem (%1, ikod, zaman, carkod, tutar, kht, khk, ack, meta) VALUES "
            "(%2, 65537, '2026-12-11 10:00:00', 'C1', 100, 0, 'TL', 'x', '%3')"_s;
        // Row 800 names GBPX in its conversion metadata in every case. It must not count as a use
        // of GBP, so each expected text names exactly one use.
        be.exec(ops.arg(key(be), u"800"_s,
                        u"{\"f\":\"GBPX\",\"t\":\"TL\",\"y\":\"TL\",\"k\":\"1\",\"s\":\"1\",\"m\":\"1\"}"_s));
        // Each case adds exactly one reference to GBP, through a model, by raw SQL, or through the
        // rate book.
        if (use == u"cari"_s) {
            TOdmCariKartlar c;
            c.KayitEkle(u"C9"_s, u"Londra"_s, {}, {}, u"GBP"_s);
        } else if (use == u"kasa"_s) {
            be.exec(
                u"INSERT INTO kaskart (%1, kaskod, adi, pb, bakiye, sira) VALUES (801, 'K9', 'Sterlin', 'GBP', 0, 9)"_s
                    .arg(key(be)));
        } else if (use == u"banka"_s) {
            TOdmBankaKartlar b;
            b.KayitEkle(u"B9"_s, u"Lloyds"_s, u"GBP"_s, u"GB1"_s);
        } else if (use == u"kur"_s) {
            RateBook::setRate(u"GBP"_s, QDate(2026, 12, 11), *Money::parseSql(u"57.1201"_s), Money());
        } else {
            // The variants put GBP under f, t or y, or under f with blanks after the colons. Each
            // must be found as one use.
            const QString meta = use == u"meta f"_s   ? u"{\"f\":\"GBP\",\"t\":\"TL\",\"y\":\"TL\"}"_s
                                 : use == u"meta t"_s ? u"{\"f\":\"TL\",\"t\":\"GBP\",\"y\":\"TL\"}"_s
                                 : use == u"meta y"_s ? u"{\"f\":\"USD\",\"t\":\"EUR\",\"y\":\"GBP\"}"_s
                                                      : u"{\"f\": \"GBP\", \"t\": \"TL\"}"_s;
            be.exec(ops.arg(key(be), u"802"_s, meta));
        }
        const qint64 id = idOf(u"GBP"_s);
        // The usage text names the single use, and the same text is expected inside both refusals
        // below.
        QCOMPARE(CurrencyRules::usage(u"GBP"_s).describe(), where);
        // Removing a used currency is refused, and the row must still exist afterwards.
        const QString refusal = CurrencyRules::remove(id);
        QCOMPARE(refusal, u"GBP kullanımda, silinemez: %1."_s.arg(where));
        QVERIFY(idOf(u"GBP"_s) > 0);
        // Changing the code to GBX is refused with the same usage text.
        const QString rename = CurrencyRules::change(id, u"GBX"_s, u"İNGİLİZ STERLİNİ"_s, 5, false);
        QCOMPARE(rename, u"GBP kullanımda, kodu değiştirilemez: %1."_s.arg(where));
        // The name and the order may change all the same.
        QVERIFY(CurrencyRules::change(id, u"gbp"_s, u"STERLİN"_s, 7, false).isEmpty());
        // With its order raised from 5 to 7, past GB_'s 6, GBP is expected as the last row of
        // all(); the new name is read there. Lower-case gbp is stored as GBP, so the code itself
        // does not change.
        QCOMPARE(CurrencyRules::all().last().ack, u"STERLİN"_s);
        // The near code is used by nothing: it goes.
        QVERIFY(!CurrencyRules::usage(u"GB_"_s).any());
        // GB_ is removed cleanly, and idOf then reports it gone.
        QVERIFY(CurrencyRules::remove(idOf(u"GB_"_s)).isEmpty());
        QCOMPARE(idOf(u"GB_"_s), -1);
        QVERIFY(rec.errors.isEmpty());
    }

    void unusedIsRenamedAndDeleted_data()
    {
        addBackendColumn();
        addBackendRows("unused");
    }
    void unusedIsRenamedAndDeleted()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        qint64 id = 0;
        QVERIFY(CurrencyRules::add(u"CHF"_s, u"İSVİÇRE FRANGI"_s, 5, false, &id).isEmpty());
        // Lower-case chf2 is stored as CHF2; the rename is accepted because nothing uses CHF.
        QVERIFY(CurrencyRules::change(id, u"chf2"_s, u"FRANK"_s, 5, false).isEmpty());
        QCOMPARE(idOf(u"CHF2"_s), id);
        // Renaming onto an existing code gives the same duplicate message as add.
        QCOMPARE(CurrencyRules::change(id, u"USD"_s, u"FRANK"_s, 5, false),
                 u"USD kodlu bir para birimi zaten var."_s);
        QVERIFY(CurrencyRules::remove(id).isEmpty());
        QCOMPARE(idOf(u"CHF2"_s), -1);
        // The local currency is never deleted.
        QCOMPARE(CurrencyRules::remove(idOf(u"TL"_s)), u"TL yerel para birimi, silinemez."_s);
        QVERIFY(rec.errors.isEmpty());
    }

    // A card is written only in a currency the book defines, looked up as it is written: one
    // deleted (here or at another desk) after a card screen listed it is refused. A card that
    // keeps an undefined currency an older book gave it keeps it.
    void cardNeedsItsCurrency_data()
    {
        QTest::addColumn<int>("backend");
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("refused");
        for (int k : {0, 1}) {
            const QString be = TestBackend::kindName(TestBackend::Kind(k));
            const QList<std::pair<QString, bool>> rows{
                {u"new current account"_s, true},
                {u"new cash box"_s, true},
                {u"new bank account"_s, true},
                {u"card moved into it"_s, true},
                {u"card kept in an undefined one"_s, false},
            };
            for (const auto &[write, refused] : rows)
                QTest::newRow(qPrintable(write + u'@' + be)) << k << write << refused;
        }
    }
    void cardNeedsItsCurrency()
    {
        VEZA_BACKEND(be);
        QFETCH(QString, write);
        QFETCH(bool, refused);
        MessageRecorder rec;
        TOdmCariKartlar cari;
        // C1 in TL is the card that must stay as it is when a refused write tries to move it to
        // GBP.
        const qint64 c1 = cari.KayitEkle(u"C1"_s, u"Ali Şahin"_s, {}, {}, u"TL"_s);
        QVERIFY(c1 > 0);
        // GBP was there when the screen was opened, and is gone when the card is saved.
        QVERIFY(CurrencyRules::add(u"GBP"_s, u"İNGİLİZ STERLİNİ"_s, 5, false).isEmpty());
        // GBP is defined and then removed, like a currency deleted after a card screen listed it.
        QVERIFY(CurrencyRules::remove(idOf(u"GBP"_s)).isEmpty());
        // Row 700 is inserted by raw SQL, since the models would refuse GBP. It stands for a card
        // an older book left in an undefined currency.
        if (write == u"card kept in an undefined one"_s)
            be.exec(
                u"INSERT INTO carkart (%1, carkod, adi, pb, bakiye) VALUES (700, 'C9', 'Eski', 'GBP', 0)"_s
                    .arg(key(be)));
        // done is expected to be false exactly when the card write is refused.
        const bool done = runUnit([&] {
            if (write == u"new current account"_s) {
                cari.KayitEkle(u"C9"_s, u"Londra"_s, {}, {}, u"GBP"_s);
            } else if (write == u"new cash box"_s) {
                TOdmKasaKartlar kasa;
                kasa.KayitEkle(u"K9"_s, u"Sterlin"_s, u"GBP"_s, u"9"_s);
            } else if (write == u"new bank account"_s) {
                TOdmBankaKartlar banka;
                banka.KayitEkle(u"B9"_s, u"Lloyds"_s, u"GBP"_s, u"GB1"_s);
            } else if (write == u"card moved into it"_s) {
                cari.KayitDuzelt(c1, u"C1"_s, u"Ali Şahin"_s, {}, {}, u"GBP"_s);
            } else {
                cari.KayitDuzelt(700, u"C9"_s, u"Eski Müşteri"_s, {}, {}, u"GBP"_s);
            }
        });
        QCOMPARE(done, !refused);
        TOdmHrkCount count;
        int inGbp = 0;
        for (const QString &table : {u"carkart"_s, u"kaskart"_s, u"bankart"_s})
            inGbp += count.GetCountWhere(table, u"pb = 'GBP'"_s);
        if (refused) {
            QCOMPARE(rec.errors,
                     QStringList{u"GBP para birimi tanımlı değil (başka bir bilgisayarda silinmiş ya da "
                                 "kodu değiştirilmiş olabilir); kart kaydedilmedi."_s});
            QCOMPARE(inGbp, 0);
            // The card a refused move targeted still holds TL.
            QCOMPARE(count.GetCountWhere(u"carkart"_s, u"carkod = 'C1' and pb = 'TL'"_s), 1);
        } else {
            QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
            // Editing a card that already holds GBP keeps the currency and saves the new name.
            QCOMPARE(count.GetCountWhere(u"carkart"_s, u"adi = 'Eski Müşteri' and pb = 'GBP'"_s), 1);
        }
    }

    // Exactly one local currency; which one changes only while the book holds no operations, and
    // DM().YPB follows at once.
    void local_data()
    {
        addBackendColumn();
        addBackendRows("local");
    }
    void local()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        // YPB is refreshed from the table first, so the checks start from TL as the local
        // currency.
        CurrencyRules::refreshLocal();
        QCOMPARE(DM().YPB, u"TL"_s);
        const qint64 eur = idOf(u"EUR"_s);
        const qint64 tl = idOf(u"TL"_s);
        QVERIFY(!CurrencyRules::bookHasOperations());

        // Unticking the local one alone would leave none.
        QVERIFY(CurrencyRules::change(tl, u"TL"_s, u"TÜRK LİRASI"_s, 1, false)
                    .contains(u"Her zaman bir yerel"_s));
        // The refused untick leaves exactly one local currency.
        QCOMPARE(locals(), 1);

        // Ticking EUR moves the flag: allCodes shows only EUR starred, so TL lost it in the same
        // change, and YPB follows.
        QVERIFY(CurrencyRules::change(eur, u"EUR"_s, u"AVRO"_s, 3, true).isEmpty());
        QCOMPARE(allCodes(), (QStringList{u"TL"_s, u"USD"_s, u"EUR*"_s, u"ALT"_s}));
        QCOMPARE(locals(), 1);
        QCOMPARE(DM().YPB, u"EUR"_s);
        // A new currency may be made local too.
        qint64 chf = 0;
        // Adding a new local currency takes the flag from EUR in the same way.
        QVERIFY(CurrencyRules::add(u"CHF"_s, u"FRANK"_s, 5, true, &chf).isEmpty());
        QCOMPARE(locals(), 1);
        QCOMPARE(DM().YPB, u"CHF"_s);
        QVERIFY(CurrencyRules::change(tl, u"TL"_s, u"TÜRK LİRASI"_s, 1, true).isEmpty());
        QCOMPARE(DM().YPB, u"TL"_s);

        // Once an operation is in the book, the local currency stays.
        be.exec(u"INSERT INTO kasislem (%1, ikod, zaman, kaskod, tutar, kht, khk, ack, meta) VALUES "
                "(900, 65793, '2026-12-11 10:00:00', 'TL', 5, 21, '', 'x', '')"_s.arg(key(be)));
        // The kasislem row inserted just above counts as an operation; from here any change of
        // which currency is local is refused.
        QVERIFY(CurrencyRules::bookHasOperations());
        const QString refused = CurrencyRules::change(eur, u"EUR"_s, u"AVRO"_s, 3, true);
        QVERIFY2(refused.contains(u"işlemler varken yerel para birimi değiştirilemez"_s),
                 qPrintable(refused));
        // The add is refused as a whole, so JPY is not created even as a non-local currency.
        QVERIFY(CurrencyRules::add(u"JPY"_s, u"YEN"_s, 6, true).contains(u"işlemler varken"_s));
        QCOMPARE(idOf(u"JPY"_s), -1);
        QCOMPARE(DM().YPB, u"TL"_s);
        QCOMPARE(locals(), 1);

        // A book with two local currencies (written by another program) may be put right.
        be.exec(u"UPDATE pb SET yerel = 1 WHERE pbkod = 'USD'"_s);
        // Two locals, set by raw SQL, is the state the next change repairs.
        QCOMPARE(locals(), 2);
        // Ticking TL again is accepted with operations in the book, because TL stays local. The
        // change clears the extra flag on USD.
        QVERIFY(CurrencyRules::change(tl, u"TL"_s, u"TÜRK LİRASI"_s, 1, true).isEmpty());
        QCOMPARE(locals(), 1);
        QCOMPARE(DM().YPB, u"TL"_s);
        QVERIFY(rec.errors.isEmpty());
    }
};

VEZA_TEST_GUILESS_MAIN(TestCurrencies)
#include "tst_currencies.moc"
