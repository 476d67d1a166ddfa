#include "ledger/TOdmDoviz.h"

#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/K.h"
#include "ledger/TOdmHrkCount.h"

using namespace Qt::StringLiterals;

TOdmDoviz::TOdmDoviz() : TdsHelper(u"TOdmDoviz"_s, EDovizHEMembers())
{
    TBLNM = u"doviz"_s;
}

QString TOdmDoviz::dayStart(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s;
}

QString TOdmDoviz::dayEnd(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s;
}

void TOdmDoviz::GetAll()
{
    query(u"Döviz Kurları"_s, u"select * from "_s + TBLNM + u" order by zaman desc, pb"_s);
}

void TOdmDoviz::GetBetween(const QString &pb, const QDate &from, const QDate &to)
{
    QString where = u"zaman >= "_s + quoteSql(dayStart(from)) + u" and zaman <= "_s + quoteSql(dayEnd(to));
    if (!pb.isEmpty())
        where = u"pb = "_s + quoteSql(pb) + u" and "_s + where;
    query(u"Döviz Kurları"_s,
          u"select * from "_s + TBLNM + u" where "_s + where + u" order by zaman desc, pb"_s);
}

void TOdmDoviz::GetInForce(const QString &pb, const QDate &date, const QString &side)
{
    // A side that is null or zero is not known; the inner condition keeps such days out.
    const QString known = side.isEmpty() ? QString() : u" and "_s + side + u" > 0"_s;
    const QString code = quoteSql(pb);
    query(u"Geçerli Döviz Kuru"_s, u"select * from "_s + TBLNM + u" where pb = "_s + code + known +
                                       u" and zaman = (select max(zaman) from "_s + TBLNM +
                                       u" where pb = "_s + code + u" and zaman <= "_s +
                                       quoteSql(dayEnd(date)) + known + u')');
}

ResultSet TOdmDoviz::GetOverview(const QDate &date)
{
    const QString end = quoteSql(dayEnd(date));
    // The id comes first: the phone's answer puts it there.
    const auto part = [&](int kind, const QString &side) {
        const QString known =
            side.isEmpty() ? QString() : u" and x."_s + side + u" > 0 and x.zaman <= "_s + end;
        return u"select d.%1 id, %2 kind, d.pb, d.zaman, d.alis, d.satis from %3 d where %4d.zaman = "
               "(select max(x.zaman) from %3 x where x.pb = d.pb%5)"_s.arg(
                   idColumn, QString::number(kind), TBLNM,
                   side.isEmpty() ? QString() : u"d."_s + side + u" > 0 and "_s, known);
    };
    // Its columns are not the table's: it runs on a helper of its own.
    TdsHelper q(u"TOdmDoviz"_s, QStringList());
    q.query(u"Döviz Kurları Özeti"_s,
            part(0, {}) + u" union all "_s + part(1, u"alis"_s) + u" union all "_s + part(2, u"satis"_s));
    return *q.DataSet();
}

void TOdmDoviz::GetLatest()
{
    query(u"Son Döviz Kurları"_s, u"select * from "_s + TBLNM +
                                      u" d where d.zaman = (select max(x.zaman) from "_s + TBLNM +
                                      u" x where x.pb = d.pb) order by d.pb"_s);
}

void TOdmDoviz::GetOnDay(const QString &pb, const QDate &date)
{
    query(u"Günün Döviz Kuru"_s, u"select * from "_s + TBLNM + u" where pb = "_s + quoteSql(pb) +
                                     u" and zaman >= "_s + quoteSql(dayStart(date)) + u" and zaman <= "_s +
                                     quoteSql(dayEnd(date)));
}

int TOdmDoviz::countFor(const QString &pb)
{
    TOdmHrkCount count;
    return count.GetHrkCount(TBLNM, u"pb"_s, pb);
}

namespace {

// A rate in SQL: its number, or null for a side that is not known.
QString rateSql(const std::optional<Money> &value)
{
    return value ? ParaSql(*value) : u"null"_s;
}

// A book of an older version keeps rates with two decimals and the engine rounds a longer one
// without a word: such a rate is refused until the book is upgraded.
void requireRateDecimals(const std::optional<Money> &alis, const std::optional<Money> &satis)
{
    const auto twoDecimals = [](const std::optional<Money> &v) { return !v || v->units() % 100 == 0; };
    if (DM().DbType != Backend::Firebird || (twoDecimals(alis) && twoDecimals(satis)))
        return;
    if (!CreateScript::fourDecimalRates(DMdb().connection(), DMdb().transaction()))
        throw DbError(u"Bu defter programın eski bir sürümünün: kurlar iki ondalıkla saklanıyor, dört "
                      "ondalıklı kur yuvarlanırdı. Defteri her programda kapatıp \"veza-admin upgrade-db\" "
                      "ile güncelleyin; kur kaydedilmedi."_s);
}

} // namespace

qint64 TOdmDoviz::KayitEkle(const QString &pb, const QString &zaman, const std::optional<Money> &alis,
                            const std::optional<Money> &satis)
{
    requireRateDecimals(alis, satis);
    ContentValues v;
    v.put(u"PB"_s, pb);
    v.put(u"ZAMAN"_s, zaman);
    // A side left out of the insert stays null.
    if (alis)
        v.put(u"ALIS"_s, ParaSql(*alis));
    if (satis)
        v.put(u"SATIS"_s, ParaSql(*satis));
    return ins(u"Döviz Kuru Ekle"_s, v);
}

bool TOdmDoviz::KayitDuzelt(qint64 id, const std::optional<Money> &alis, const std::optional<Money> &satis)
{
    requireRateDecimals(alis, satis);
    // Both sides in one statement (a quoted value cannot carry null); the values are numbers the
    // program formats itself.
    return execute(u"Döviz Kuru Değiştir"_s, u"update "_s + TBLNM + u" set alis = "_s + rateSql(alis) +
                                                 u", satis = "_s + rateSql(satis) + u" where "_s + idColumn +
                                                 u" = "_s + QString::number(id)) != 0;
}

bool TOdmDoviz::deleteById(qint64 id)
{
    return del(u"Döviz Kuru Sil"_s, idColumn + u" = "_s + QString::number(id)) != 0;
}

QDate TOdmDoviz::Tarih()
{
    return QDate::fromString(Zaman().left(10), u"yyyy-MM-dd"_s);
}
