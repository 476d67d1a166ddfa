/*
 * Checks, for every ledger model on both back-ends, that each accessor reads its own column of the
 * current row. Each case adds rows through the model or by raw SQL, opens them with GetAll, and
 * then checkAccessors walks every row and compares each accessor's text with the stored text of
 * the named column. Column pairs a column name with a type-erased reader. The COL macro builds one
 * from an accessor expression, and the text overloads turn each return type into text, so one
 * comparison serves every type. A model must already be open when checkAccessors reads its
 * DataSet.
 */
#include "MessageRecorder.h"
#include "TestBackend.h"
#include "TestSupport.h"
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
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// An accessor's value as text: numbers in their SQL form, flags as 1/0.
QString text(const QString &v)
{
    return v;
}
QString text(qint64 v)
{
    return QString::number(v);
}
QString text(int v)
{
    return QString::number(v);
}
// Money is compared through toSql, so a balance set to '12.34' must read back as the same text the
// column holds.
QString text(Money v)
{
    return v.toSql();
}
// Flags become "1" or "0", so a bool accessor can be compared with an integer column.
QString text(bool v)
{
    return v ? u"1"_s : u"0"_s;
}

// Type-erased reader, so accessors of one model with different return types fit in one list.
template <class M> using Accessor = std::function<QString(M &)>;
template <class M> struct Column
{
    const char *name; // the column the accessor must read
    Accessor<M> read;
};
// COL needs a type alias M in scope at the call site, which is why each block declares `using M`
// first. The lambda captures nothing and applies the expression to the model passed in.
#define COL(name, expr)                                                                                      \
    Column<M>                                                                                                \
    {                                                                                                        \
        name, [](M &m) { return text(m.expr); }                                                              \
    }

// Every accessor of the model's current row gives the value of its named column of the same row.
template <class M> void checkAccessors(M &model, const QList<Column<M>> &columns)
{
    // The result set is read beside the model rather than through it, so a mismatch shows which
    // accessor reads the wrong column.
    const ResultSet &rs = *model.DataSet();
    QVERIFY(rs.isOpen());
    // An empty model would let the loop below pass without checking anything.
    QVERIFY(model.RecordCount() > 0);
    for (model.First(); model.NotEof(); model.Next()) {
        // RecNo is used as the row index into the same result set, so it must agree with the row
        // the model is positioned on.
        const int row = model.RecNo();
        for (const Column<M> &c : columns) {
            const int f = rs.indexOf(QString::fromLatin1(c.name));
            QVERIFY2(f >= 0, c.name);
            // A NULL column is compared as empty text, so the accessor of a NULL column must give
            // empty text too.
            const QString stored = rs.isNull(row, f) ? QString() : rs.text(row, f);
            const QString read = c.read(model);
            // PASSREQ and YEREL are read as integers and compared as booleans: a stored 1 must
            // read true and anything else false.
            if (QString::fromLatin1(c.name) == "PASSREQ"_L1 || QString::fromLatin1(c.name) == "YEREL"_L1)
                QCOMPARE(read, text(rs.integer(row, f) == 1));
            else
                QCOMPARE(read, stored);
        }
    }
}

} // namespace

// Each model's accessors are tied to their columns by name, on both back-ends: a row whose
// columns all hold different values reads back through every accessor from its own column.
class TestColumns : public QObject
{
    Q_OBJECT

private slots:
    void accessors_data()
    {
        addBackendColumn();
        addBackendRows("all models");
    }
    void accessors()
    {
        VEZA_BACKEND(be);
        MessageRecorder rec;
        {
            TOdmCariKartlar cari;
            // Kodu and CariKodu are both checked against CARKOD.
            QVERIFY(cari.KayitEkle(u"C1"_s, u"Ad Bir"_s, u"e@posta"_s, u"0532"_s, u"USD"_s) > 0);
            // KayitEkle takes no balance, so BAKIYE is set by SQL to a non-zero value that a wrong
            // column cannot match by chance.
            be.exec(u"update carkart set bakiye = '12.34'"_s);
            cari.GetAll();
            using M = TOdmCariKartlar;
            checkAccessors<M>(cari, {COL("ID", Id()), COL("CARKOD", Kodu()), COL("CARKOD", CariKodu()),
                                     COL("ADI", Adi()), COL("BAKIYE", Bakiye()), COL("PB", ParaBirimi()),
                                     COL("TELEFON", Telefon()), COL("EPOSTA", Eposta())});
        }
        {
            TOdmKasaKartlar kasa;
            QVERIFY(kasa.KayitEkle(u"K1"_s, u"Kasa Bir"_s, u"EUR"_s, u"7"_s) > 0);
            be.exec(u"update kaskart set bakiye = '56.78'"_s);
            kasa.GetAll();
            using M = TOdmKasaKartlar;
            checkAccessors<M>(kasa, {COL("ID", Id()), COL("KASKOD", Kodu()), COL("KASKOD", KasaKodu()),
                                     COL("ADI", Adi()), COL("BAKIYE", Bakiye()), COL("PB", ParaBirimi()),
                                     COL("SIRA", Sira())});
        }
        {
            TOdmBankaKartlar banka;
            QVERIFY(banka.KayitEkle(u"B1"_s, u"Banka Bir"_s, u"TL"_s, u"TR99"_s) > 0);
            be.exec(u"update bankart set bakiye = '-9.5'"_s);
            banka.GetAll();
            using M = TOdmBankaKartlar;
            checkAccessors<M>(banka, {COL("ID", Id()), COL("BANKOD", Kodu()), COL("BANKOD", BankaKodu()),
                                      COL("ADI", Adi()), COL("BAKIYE", Bakiye()), COL("PB", ParaBirimi()),
                                      COL("HSNO", HesapNo())});
        }
        // Runs the same check over the three movement models. auto&& accepts the temporaries
        // passed below, and M strips const and reference so that COL can name the type.
        const auto movements = [&](auto &&hrk) {
            using M = std::remove_cvref_t<decltype(hrk)>;
            QVERIFY(hrk.KayitEkle(65538, 41, u"2013-01-02 03:04:05"_s, u"X1"_s, u"açıklama"_s,
                                  Money::fromUnits(120000), Money::fromUnits(30000)) > 0);
            hrk.GetAll();
            checkAccessors<M>(hrk, {COL("ID", Id()), COL("SRCMDL", SrcMdl()), COL("SRCID", SrcId()),
                                    COL("ZAMAN", Zaman()),
                                    COL(hrk.tablo().codeColumn == u"carkod"_s
                                            ? "CARKOD"
                                            : (hrk.tablo().codeColumn == u"kaskod"_s ? "KASKOD" : "BANKOD"),
                                        Kodu()),
                                    COL("BORC", Borc()), COL("ALCK", Alck()), COL("ACK", Ack())});
        };
        movements(TOdmCariKartHrk());
        movements(TOdmKasaKartHrk());
        movements(TOdmBankaKartHrk());
        const auto operations = [&](auto &&islem) {
            using M = std::remove_cvref_t<decltype(islem)>;
            QVERIFY(islem.KayitEkle(65540, 1, u"Y1"_s, u"işlem"_s, u"Z9"_s, u"{\"m\":0}"_s, QDate(2014, 5, 6),
                                    QTime(7, 8, 9), Money::fromUnits(4500000)) > 0);
            islem.GetAll();
            // Resolved once and used in a hand-built Column entry, because the code column differs
            // per operation model.
            const char *code = islem.tablo().codeColumn == u"carkod"_s
                                   ? "CARKOD"
                                   : (islem.tablo().codeColumn == u"kaskod"_s ? "KASKOD" : "BANKOD");
            checkAccessors<M>(islem, {COL("ID", Id()),
                                      COL("IKOD", IKod()),
                                      COL("ZAMAN", Zaman()),
                                      {code, [](M &m) { return text(m.Kodu()); }},
                                      COL("TUTAR", Tutar()),
                                      COL("KHT", KarsiHesapTuru()),
                                      COL("KHK", KarsiHesapKodu()),
                                      COL("ACK", Ack()),
                                      COL("META", Meta())});
        };
        operations(TOdmCariIslem());
        operations(TOdmKasaIslem());
        operations(TOdmBankaIslem());
        {
            // DbInfo gets its values by SQL; passreq = 1 makes the flag path read true.
            be.exec(u"update dbinfo set dbid = 'db-1', telefon = '0212', zaman = '2013-01-01 00:00:00', "
                    "passreq = 1, password = 'gizli', meta = 'm'"_s);
            TOdmDbInfo dbi;
            dbi.GetAll();
            using M = TOdmDbInfo;
            checkAccessors<M>(dbi,
                              {COL("ID", Id()), COL("DBID", DbId()), COL("ADI", Adi()),
                               COL("TELEFON", Telefon()), COL("EPOSTA", Eposta()), COL("ZAMAN", Zaman()),
                               COL("PASSREQ", PassReq()), COL("PASSWORD", Password()), COL("META", Meta())});
        }
        {
            TOdmParaBirimKartlar pb;
            // The currency table is checked on the rows it already holds; nothing is added.
            pb.GetAll();
            using M = TOdmParaBirimKartlar;
            checkAccessors<M>(pb, {COL("ID", Id()), COL("PBKOD", ParaBirimi()), COL("ACK", Adi()),
                                   COL("SIRA", Sira()), COL("YEREL", Yerel())});
        }
        {
            TOdmHrkCount count;
            // Exactly one carhrk movement has code X1, the one the cari movement model added
            // above. The count row's SAY column is then checked against Sayi.
            QCOMPARE(count.GetHrkCount(u"carhrk"_s, u"carkod"_s, u"X1"_s), 1);
            using M = TOdmHrkCount;
            checkAccessors<M>(count, {COL("SAY", Sayi())});
        }
        // Any error message recorded in any block fails the test, and the messages are joined into
        // the failure text.
        QVERIFY2(rec.errors.isEmpty(), qPrintable(rec.errors.join(u'|')));
    }
};

VEZA_TEST_GUILESS_MAIN(TestColumns)
#include "tst_columns.moc"
