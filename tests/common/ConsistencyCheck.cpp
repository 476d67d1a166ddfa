#include "ConsistencyCheck.h"

#include "data/DMdb.h"
#include "data/ResultSet.h"
#include "posting/IslemKodlari.h"

#include <QSet>

namespace {

struct Ledger
{
    const char *kart;
    const char *hrk;
    const char *islem;
    const char *kod;
    IslemModulu modul;
};

constexpr Ledger kLedgers[] = {
    {"carkart", "carhrk", "carislem", "carkod", IslemModulu::Cari},
    {"kaskart", "kashrk", "kasislem", "kaskod", IslemModulu::Kasa},
    {"bankart", "banhrk", "banislem", "bankod", IslemModulu::Banka},
};

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// (module, record id) of an operation: ids are unique across tables, the module keeps a
// movement from being matched with a record of another kind.
qint64 key(IslemModulu modul, qint64 id)
{
    return id * 4 + qint64(modul);
}

} // namespace

QStringList consistencyFaults()
{
    QStringList faults;
    QSet<qint64> records;   // every operation record
    QSet<qint64> moved;     // every record some movement names
    QList<QString> orphans; // movements whose record is missing, checked once all records are known
    QList<qint64> orphanKeys;
    for (const Ledger &l : kLedgers) {
        ResultSet rs;
        DMdb().select(u"select k.%1, k.bakiye, (select sum(h.borc - h.alck) from %2 h where h.%1 = k.%1) "
                      u"from %3 k"_qs.arg(s(l.kod), s(l.hrk), s(l.kart)),
                      rs);
        for (int r = 0; r < rs.rowCount(); ++r) {
            const Money stored = rs.money(r, 1);
            const Money sum = rs.isNull(r, 2) ? Money() : rs.money(r, 2);
            if (stored != sum)
                faults << u"%1 %2: BAKIYE %3, hareketlerin toplamı %4"_qs.arg(s(l.kart), rs.text(r, 0),
                                                                              stored.toSql(), sum.toSql());
        }
        DMdb().select(u"select id, ikod from %1"_qs.arg(s(l.islem)), rs);
        for (int r = 0; r < rs.rowCount(); ++r) {
            if (islemModulu(int(rs.integer(r, 1))) != l.modul)
                faults << u"%1 %2: işlem kodu %3 bu tabloya ait değil"_qs.arg(s(l.islem), rs.text(r, 0),
                                                                              rs.text(r, 1));
            records.insert(key(l.modul, rs.integer(r, 0)));
        }
    }
    for (const Ledger &l : kLedgers) {
        ResultSet rs;
        DMdb().select(u"select id, srcmdl, srcid from %1"_qs.arg(s(l.hrk)), rs);
        for (int r = 0; r < rs.rowCount(); ++r) {
            const qint64 k = key(islemModulu(int(rs.integer(r, 1))), rs.integer(r, 2));
            moved.insert(k);
            orphanKeys << k;
            orphans << u"%1 %2: işlem kaydı yok (srcmdl %3, srcid %4)"_qs.arg(s(l.hrk), rs.text(r, 0),
                                                                              rs.text(r, 1), rs.text(r, 2));
        }
    }
    for (int i = 0; i < orphanKeys.size(); ++i) {
        if (!records.contains(orphanKeys.at(i)))
            faults << orphans.at(i);
    }
    for (const Ledger &l : kLedgers) {
        ResultSet rs;
        DMdb().select(u"select id, ikod from %1"_qs.arg(s(l.islem)), rs);
        for (int r = 0; r < rs.rowCount(); ++r) {
            if (!moved.contains(key(l.modul, rs.integer(r, 0))))
                faults << u"%1 %2: hareketi yok"_qs.arg(s(l.islem), rs.text(r, 0));
        }
    }
    return faults;
}
