/*
 * Searches the operation records of the current-account, cash and bank modules and returns one
 * list, newest first. Ara first checks the conditions with gecersiz. For each module that can hold
 * the asked kind, it builds the WHERE text with kosulSql, runs one capped query through a helper
 * bound to that module's operation table, and fills a scratch result set that copies m_sonuc's
 * layout. The rows of all modules are then ordered together, cut to kEnCokSatir and copied into a
 * second set. That set replaces m_sonuc only at the end, and m_eksik tells whether rows were left
 * out.
 */
#include "ledger/TOdmIslemArama.h"

#include "codes/IslemKodlari.h"
#include "data/DbError.h"
#include "data/K.h"

#include <QDateTime>

#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One module's names: the operation table is joined to the card table on the code column, which
// has the same name in both.
struct ModulTablosu
{
    IslemModulu modul;
    QString islem; // operation table
    QString kart;  // card table
    QString kod;   // code column of both
};

// Ara walks these in this order; a search for one operation kind skips every module the kind does
// not belong to.
const ModulTablosu kModuller[] = {
    {IslemModulu::Cari, u"carislem"_s, u"carkart"_s, u"carkod"_s},
    {IslemModulu::Kasa, u"kasislem"_s, u"kaskart"_s, u"kaskod"_s},
    {IslemModulu::Banka, u"banislem"_s, u"bankart"_s, u"bankod"_s},
};

// A table helper pointed at one module's operation table; the select in Ara names its columns in
// the same order as EIslemAramaHE, through which each row is read.
class AramaHelper : public TdsHelper
{
public:
    explicit AramaHelper(const QString &table) : TdsHelper(u"TOdmIslemArama"_s, EIslemAramaHEMembers())
    {
        TBLNM = table;
    }
};

// Money in SQL as a bare number: it is ours, never the user's text.
QString sayi(Money m)
{
    return ParaSql(m);
}

// Turns a stored time stamp into the displayed form; text that SqlTarih or SqlSaat cannot read
// comes back unchanged, so a malformed row is still listed.
QString gosterilenZaman(const QString &zaman)
{
    try {
        return QDateTime(SqlTarih(zaman), SqlSaat(zaman)).toString(u"dd.MM.yyyy HH:mm:ss"_s);
    } catch (const ConversionError &) {
        return zaman;
    }
}

} // namespace

// Fields are added in the order of the Alan enumeration, whose values serve as field indexes in
// Ara and for callers; a field added, removed or moved here must be matched there.
TOdmIslemArama::TOdmIslemArama()
{
    m_sonuc.addField(u"MODUL"_s, FieldType::Integer);
    m_sonuc.addField(u"ID"_s, FieldType::Integer);
    m_sonuc.addField(u"IKOD"_s, FieldType::Integer);
    m_sonuc.addField(u"TURU"_s, FieldType::Text);
    m_sonuc.addField(u"ZAMAN"_s, FieldType::Text);
    m_sonuc.addField(u"TARIH"_s, FieldType::Text);
    m_sonuc.addField(u"KOD"_s, FieldType::Text);
    m_sonuc.addField(u"ADI"_s, FieldType::Text);
    m_sonuc.addField(u"TUTAR"_s, FieldType::Money);
    m_sonuc.addField(u"PB"_s, FieldType::Text);
    m_sonuc.addField(u"ACK"_s, FieldType::Text);
    m_sonuc.setOpen(true);
}

// Checks only what the query cannot express: reversed date bounds, reversed amount bounds and an
// operation code with no definition.
QString TOdmIslemArama::gecersiz(const IslemAramaKosullari &k)
{
    if (k.ilkTarih && k.sonTarih && *k.ilkTarih > *k.sonTarih)
        return u"İlk tarih son tarihten sonra olamaz."_s;
    if (k.enAzTutar && k.enCokTutar && *k.enAzTutar > *k.enCokTutar)
        return u"En az tutar en çok tutardan büyük olamaz."_s;
    if (k.ikod != 0 && !islemTanimi(k.ikod))
        return u"Bilinmeyen işlem türü: %1"_s.arg(k.ikod);
    return {};
}

QString TOdmIslemArama::kosulSql(const IslemAramaKosullari &k, Backend backend)
{
    QStringList c;
    // Time stamps are "yyyy-MM-dd HH:mm:ss" texts: they sort as the moments they stand for.
    if (k.ilkTarih)
        c << u"i.zaman >= "_s + quoteSql(K::TarihSaatSql(*k.ilkTarih, QTime(0, 0)));
    // The last day is kept by an exclusive bound at midnight of the following day, so every time
    // of that day matches, up to 23:59:59.
    if (k.sonTarih)
        c << u"i.zaman < "_s + quoteSql(K::TarihSaatSql(k.sonTarih->addDays(1), QTime(0, 0)));
    // The database keeps whole cents, the phone may return float noise: half a cent either side
    // finds exactly the cents asked for.
    const Money halfCent = Money::fromUnits(50);
    // With both bounds at 12.34, the range runs from 12.335 up to but not including 12.345, so a
    // stored 12.34 or 12.3400001 matches and 12.35 does not.
    if (k.enAzTutar)
        c << u"i.tutar >= "_s + sayi(*k.enAzTutar - halfCent);
    if (k.enCokTutar)
        c << u"i.tutar < "_s + sayi(*k.enCokTutar + halfCent);
    if (k.ikod != 0)
        c << u"i.ikod = "_s + QString::number(k.ikod);
    if (!k.aciklama.isEmpty())
        c << (backend == Backend::Firebird ? LikeSql(u"i.ack"_s, k.aciklama)
                                           : LikeSqlLite(u"i.ack"_s, k.aciklama));
    return AndSql(c);
}

// Reads the "f" member of the meta JSON. Parsing runs with exceptions turned off, so malformed
// text gives a discarded value, which is not an object. That value, an empty meta, a missing or
// non-string "f", or one that is blank after trimming all fall back to the account's currency.
QString TOdmIslemArama::tutarPB(const QString &meta, const QString &hesapPB)
{
    if (!meta.trimmed().isEmpty()) {
        const nlohmann::json doc = nlohmann::json::parse(meta.toStdString(), nullptr, false);
        if (doc.is_object() && doc.contains("f") && doc["f"].is_string()) {
            const QString from = QString::fromStdString(doc["f"].get<std::string>()).trimmed();
            if (!from.isEmpty())
                return from;
        }
    }
    return hesapPB;
}

void TOdmIslemArama::Ara(const IslemAramaKosullari &k)
{
    // Nothing is read before the conditions pass; a refusal is raised as DbError like a failed
    // query, and m_sonuc keeps the last search.
    const QString neden = gecersiz(k);
    if (!neden.isEmpty())
        throw DbError(neden);
    // A given kind maps to its one module; 0 leaves istenen at Yok, and every module is searched.
    const IslemModulu istenen = k.ikod != 0 ? islemModulu(k.ikod) : IslemModulu::Yok;

    // The copy of m_sonuc only gives the field layout; m_sonuc itself changes only after every
    // query has succeeded.
    ResultSet rows = m_sonuc;
    rows.clearRows();
    bool eksik = false;
    for (const ModulTablosu &m : kModuller) {
        if (istenen != IslemModulu::Yok && istenen != m.modul)
            continue;
        AramaHelper h(m.islem);
        // The back-end decides both the LIKE builder and where the row cap goes: Firebird takes
        // "first n" after select, the others "limit n" at the end.
        const Backend backend = h.DbType();
        const QString where = kosulSql(k, backend);
        const bool firebird = backend == Backend::Firebird;
        // One more row than is shown tells whether there were more.
        const QString sql = u"select "_s + (firebird ? u"first %1 "_s.arg(kEnCokSatir + 1) : QString()) +
                            u"i."_s + h.idColumn + u" as ID, i.ikod as IKOD, i.zaman as ZAMAN, i."_s + m.kod +
                            u" as KOD, k.adi as ADI, k.pb as PB, "_s +
                            u"i.tutar as TUTAR, i.ack as ACK, i.meta as META from "_s + m.islem +
                            u" i left join "_s + m.kart + u" k on k."_s + m.kod + u" = i."_s + m.kod +
                            (where.isEmpty() ? QString() : u" where"_s + where) +
                            u" order by i.zaman desc, i."_s + h.idColumn + u" desc"_s +
                            (firebird ? QString() : u" limit %1"_s.arg(kEnCokSatir + 1));
        h.query(u"İşlem Ara"_s, sql);
        // The row past kEnCokSatir is not stored but sets eksik: with kEnCokSatir at 1000, a
        // module returning 1001 rows stores 1000 and marks the list incomplete.
        int n = 0;
        for (h.First(); h.NotEof(); h.Next()) {
            if (++n > kEnCokSatir) {
                eksik = true;
                break;
            }
            const int r = rows.appendRow();
            const int ikod = int(h.GetInteger(EIslemAramaHE::CK_iIKOD));
            rows.setInteger(r, fMODUL, int(m.modul));
            rows.setInteger(r, fID, h.GetInteger(EIslemAramaHE::CK_iID));
            rows.setInteger(r, fIKOD, ikod);
            rows.setText(r, fTURU, IslemTuruAdi(ikod));
            const QString zaman = h.GetString(EIslemAramaHE::CK_iZAMAN);
            rows.setText(r, fZAMAN, zaman);
            // ZAMAN keeps the stored text, which the merge below sorts on; TARIH is only for
            // display.
            rows.setText(r, fTARIH, gosterilenZaman(zaman));
            rows.setText(r, fKOD, h.GetString(EIslemAramaHE::CK_iKOD));
            rows.setText(r, fADI, h.GetString(EIslemAramaHE::CK_iADI));
            rows.setMoney(r, fTUTAR, h.GetCurrency(EIslemAramaHE::CK_iTUTAR));
            // The currency shown is the one named in the meta when it names one, otherwise the
            // joined card's.
            rows.setText(r, fPB,
                         tutarPB(h.GetString(EIslemAramaHE::CK_iMETA), h.GetString(EIslemAramaHE::CK_iPB)));
            rows.setText(r, fACK, h.GetString(EIslemAramaHE::CK_iACK));
        }
    }

    // Newest first across the modules; the same moment keeps the later record first.
    std::vector<int> order(size_t(rows.rowCount()));
    // Sorting indices instead of rows lets each cell be copied once afterwards.
    std::iota(order.begin(), order.end(), 0);
    // Stored times compare as text in time order. Equal times put the larger ID first, compared
    // across modules as plain numbers; stable_sort keeps the gathering order when the IDs are
    // equal too.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QString za = rows.text(a, fZAMAN), zb = rows.text(b, fZAMAN);
        if (za != zb)
            return za > zb;
        return rows.integer(a, fID) > rows.integer(b, fID);
    });
    // Each module may bring up to kEnCokSatir rows, so the merged list can be longer: 600 cash and
    // 500 bank rows give 1100, cut to the newest 1000, and the list is marked incomplete.
    if (int(order.size()) > kEnCokSatir) {
        order.resize(size_t(kEnCokSatir));
        eksik = true;
    }
    ResultSet sorted = m_sonuc;
    sorted.clearRows();
    // Cells are copied into a fresh set in sorted order; a null cell is skipped, so it stays null
    // in the copy.
    for (const int from : order) {
        const int r = sorted.appendRow();
        for (int f = 0; f < rows.fieldCount(); ++f) {
            const Cell cell = rows.cell(from, f);
            if (cell.null)
                continue;
            switch (rows.field(f).type) {
            case FieldType::Integer:
                sorted.setInteger(r, f, cell.number);
                break;
            case FieldType::Money:
                // A Money cell holds its value as units in cell.number and is rebuilt from them.
                sorted.setMoney(r, f, Money::fromUnits(cell.number));
                break;
            default:
                sorted.setText(r, f, cell.text);
                break;
            }
        }
    }
    // The new set is opened and put on its first row before it replaces m_sonuc, so sonuc() can be
    // read at once.
    sorted.setOpen(true);
    sorted.first();
    m_sonuc = std::move(sorted);
    m_eksik = eksik;
}
