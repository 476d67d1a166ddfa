/*
 * Loads a collection or payment receipt for one current-account transaction and derives its title
 * and amount in words. oku reads the transaction row through the helper's id column and rejects
 * other transaction codes. It then reads the account card and sums the account movements sourced
 * from that row. Next it sums the matching cash or bank movements and reads that card's currency,
 * then adds the owner's name.
 */
#include "report/Makbuz.h"

#include "codes/IslemKodlari.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "data/TdsHelper.h"
#include "report/LedgerReports.h"
#include "report/TurkishWords.h"

using namespace Qt::StringLiterals;

namespace {

// Runs one query through a new TdsHelper and returns its data set.
ResultSet oku(const QString &sql)
{
    TdsHelper q(u"Makbuz"_s, QStringList());
    q.query(u"Makbuz"_s, sql);
    return *q.DataSet();
}

} // namespace

bool Makbuz::tahsilat() const
{
    return islem == IslemKodu::CariTahsilat;
}

QString Makbuz::baslik() const
{
    return tahsilat() ? u"TAHSİLAT MAKBUZU"_s : u"ÖDEME MAKBUZU"_s;
}

QString Makbuz::yaziyla() const
{
    return TurkishWords::amount(tutar, pb);
}

std::optional<Makbuz> Makbuz::oku(qint64 id)
{
    // The id column's name comes from the helper rather than being fixed in the SQL.
    TdsHelper probe(u"Makbuz"_s, QStringList());
    const QString idCol = probe.idColumn;
    const ResultSet rec =
        ::oku(u"select ikod, zaman, carkod, kht, khk, ack from carislem where %1 = %2"_s.arg(idCol).arg(id));
    if (rec.rowCount() == 0)
        return std::nullopt;
    Makbuz m;
    m.islem = int(rec.integer(0, 0));
    // Only collection and payment transactions make receipts; any other code gives no receipt.
    if (m.islem != IslemKodu::CariTahsilat && m.islem != IslemKodu::CariOdeme)
        return std::nullopt;
    const QString zaman = rec.text(0, 1);
    // Only the first 19 characters are parsed, so anything after the seconds, such as a fraction,
    // is dropped.
    m.zaman = QDateTime::fromString(zaman.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    m.hesapKod = rec.text(0, 2);
    const int kht = int(rec.integer(0, 3));
    const QString khk = rec.text(0, 4);
    m.ack = rec.text(0, 5);
    const QString ikod = QString::number(m.islem);
    const ResultSet kart =
        ::oku(u"select adi, pb from carkart where carkod = %1"_s.arg(quoteSql(m.hesapKod)));
    if (kart.rowCount() > 0) {
        m.hesapAdi = kart.text(0, 0);
        m.pb = kart.text(0, 1);
    }
    // Movements are matched by source id and transaction code. Adding borc and alck gives the
    // amount on whichever side it was booked, and 0 when there are none.
    const ResultSet hrk =
        ::oku(u"select coalesce(sum(borc), 0) + coalesce(sum(alck), 0) from carhrk where srcid = %1 "
              "and srcmdl = %2"_s.arg(id)
                  .arg(ikod));
    m.tutar = hrk.rowCount() > 0 ? hrk.money(0, 0) : Money();
    // Any counter-account type other than Banka is read from the cash tables.
    const bool banka = kht == KarsiHesapTuru::Banka;
    const QString hrkTable = banka ? u"banhrk"_s : u"kashrk"_s;
    const QString kartTable = banka ? u"bankart"_s : u"kaskart"_s;
    const QString kodCol = banka ? u"bankod"_s : u"kaskod"_s;
    m.karsiHesap = (banka ? u"Banka "_s : u"Kasa "_s) + khk;
    const ResultSet karsi =
        ::oku(u"select coalesce(sum(borc), 0) + coalesce(sum(alck), 0) from %1 where srcid = %2 "
              "and srcmdl = %3"_s.arg(hrkTable)
                  .arg(id)
                  .arg(ikod));
    m.karsiTutar = karsi.rowCount() > 0 ? karsi.money(0, 0) : Money();
    const ResultSet karsiKart =
        ::oku(u"select pb from %1 where %2 = %3"_s.arg(kartTable, kodCol, quoteSql(khk)));
    m.karsiPb = karsiKart.rowCount() > 0 ? karsiKart.text(0, 0) : QString();
    m.sahip = LedgerReports::sahipAdi();
    return m;
}
