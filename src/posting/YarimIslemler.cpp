/*
 * Finds operations whose movement rows no longer match what posting their record would write.
 * readMovements reads the movement tables of the three ledgers into one hash keyed by source id
 * and source code, turning each movement into a text line. check then rebuilds the expected lines
 * for each record and compares the two sorted lists, looking only at accounts and sides when the
 * amounts cannot be worked out. yarimIslemleriBul has to fill the hash before any record is
 * checked, because check only reads it.
 */
#include "posting/YarimIslemler.h"

#include "codes/IslemKodlari.h"
#include "data/K.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmKasaIslem.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "posting/IslemKaydi.h"
#include "posting/IslemlerCRUD.h"
#include "posting/TBundle.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

QString YarimIslem::tarif() const
{
    const QDate d = SqlTarih(zaman);
    // zaman is one SQL value that SqlTarih and SqlSaat split into a date and a time.
    return u"%1 %2 %3, %4, %5"_s.arg(d.toString(u"dd.MM.yyyy"_s), SqlSaat(zaman).toString(u"HH:mm:ss"_s),
                                     IslemTuruAdi(ikod), kod, ParaSql(tutar));
}

namespace {

// One movement as posting writes it: its ledger, account, debit and credit in hundredths.
QString line(const QString &ledger, const QString &kod, Money borc, Money alck)
{
    // Amounts are rounded to cents before they become text, so a stored amount and a recomputed
    // one that differ below a cent still give the same line; the '|' separators let sides() split
    // the line back into its fields by position.
    return ledger + u'|' + kod + u'|' + borc.roundedToCents().toSql() + u'|' + alck.roundedToCents().toSql();
}

using Key = QPair<qint64, int>; // srcid, srcmdl

void readMovements(TOdmHrk &&hrk, QHash<Key, QStringList> &rows)
{
    // Every movement of the table is loaded; the ledger name in each line keeps the three ledgers
    // apart inside the shared hash.
    hrk.GetAll();
    const QString ledger = hrk.tablo().table;
    for (hrk.First(); hrk.NotEof(); hrk.Next())
        rows[{hrk.SrcId(), hrk.SrcMdl()}] << line(ledger, hrk.Kodu(), hrk.Borc(), hrk.Alck());
}

// What posting the record writes; when its conversion text cannot be read only the accounts
// and sides are compared.
QStringList expected(TOdmIslem &islem, bool *amountsKnown)
{
    QStringList rows;
    // kayittakiPosting receives amountsKnown, so the caller finds out whether the rebuilt lines
    // carry real amounts.
    for (const auto &bundle : bundlesFor(kayittakiPosting(islem, amountsKnown)))
        for (const TBundle::Item &item : bundle->items())
            rows << line(bundle->ledgerTable(), item.kod, item.borc, item.alck);
    return rows;
}

// Accounts and sides only, for a record whose amounts are not known.
QStringList sides(const QStringList &rows)
{
    QStringList out;
    for (const QString &r : rows) {
        const QStringList f = r.split(u'|');
        // Field 2 is the debit: a line whose debit text is anything but "0" is marked B, otherwise
        // A.
        out << f.value(0) + u'|' + f.value(1) + u'|' + (f.value(2) != u"0"_s ? u"B"_s : u"A"_s);
    }
    // Sorted, so the order in which movements were written does not matter.
    std::sort(out.begin(), out.end());
    return out;
}

void check(TOdmIslem &&islem, const QHash<Key, QStringList> &rows, std::vector<YarimIslem> &found)
{
    islem.GetAll();
    for (islem.First(); islem.NotEof(); islem.Next()) {
        // A code with no definition is skipped, so it is never reported or removed.
        if (!islemTanimi(islem.IKod()))
            continue;
        bool amountsKnown = true;
        QStringList want = expected(islem, &amountsKnown);
        // The hash key pairs the record's id with its code, matching the srcid and srcmdl of its
        // movements; a record with no movements gets an empty list, which later sets hareketYok.
        QStringList have = rows.value({islem.Id(), islem.IKod()});
        // Both lists are sorted because posting order and read order can differ.
        std::sort(want.begin(), want.end());
        std::sort(have.begin(), have.end());
        const bool same = amountsKnown ? want == have : sides(want) == sides(have);
        if (same)
            continue;
        found.push_back({islem.tablo().table, islem.Id(), islem.IKod(), islem.Zaman(), islem.Kodu(),
                         islem.Tutar(), have.isEmpty()});
    }
}

} // namespace

std::vector<YarimIslem> yarimIslemleriBul()
{
    QHash<Key, QStringList> rows;
    // All movements are read first, because check only looks them up.
    readMovements(TOdmCariKartHrk(), rows);
    readMovements(TOdmKasaKartHrk(), rows);
    readMovements(TOdmBankaKartHrk(), rows);
    std::vector<YarimIslem> found;
    check(TOdmCariIslem(), rows, found);
    check(TOdmKasaIslem(), rows, found);
    check(TOdmBankaIslem(), rows, found);
    return found;
}

void yarimIslemiKaldir(const YarimIslem &islem)
{
    // The operation is reversed by its code and id, the same pair that identified its movements.
    reverseOperation(islem.ikod, islem.id);
}
