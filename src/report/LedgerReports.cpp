/*
 * Builds the ledger reports of cash boxes, bank accounts and current accounts: card lists,
 * balances at a date, per-card books with carried balances and day totals, collections and
 * payments, aging, and an overall position. Each report reads its movements once through Okuma.
 * hareketler() packs them into one sorted flat vector with a row range and a carried balance per
 * card, which defterHer() and the aging functions then walk card by card. Foreign amounts are
 * valued through degerle(), after Kurlar::hazirla() has fetched every needed rate in one union
 * statement. tablo() sends a report name to the builder that fills a ReportTable.
 */
#include "report/LedgerReports.h"

#include "data/DM.h"
#include "data/K.h"
#include "data/ResultSet.h"
#include "data/TdsHelper.h"
#include "data/TurkishOrder.h"
#include "ledger/TOdmDoviz.h"
#include "rates/RateBook.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace LedgerReports {

namespace {

// The card table, the movement table and the code column of one account kind.
struct Tablolar
{
    QString kart, hrk, kod;
};

// Cari, and any value the switch does not name, falls through to the current-account tables.
Tablolar tablolar(HesapTuru tur)
{
    switch (tur) {
    case HesapTuru::Kasa:
        return {u"kaskart"_s, u"kashrk"_s, u"kaskod"_s};
    case HesapTuru::Banka:
        return {u"bankart"_s, u"banhrk"_s, u"bankod"_s};
    case HesapTuru::Cari:
        break;
    }
    return {u"carkart"_s, u"carhrk"_s, u"carkod"_s};
}

// One read through the table helper, so the phone answers the same query as Firebird.
struct Okuma
{
    // The helper owns the result set that rs refers into.
    TdsHelper q{u"Rapor"_s, QStringList()};
    // Bound from q by run(), so q must stay declared above rs: members are built in declaration
    // order.
    const ResultSet &rs;
    explicit Okuma(const QString &sql) : rs(run(q, sql)) {}
    static const ResultSet &run(TdsHelper &q, const QString &sql)
    {
        q.query(u"Rapor"_s, sql);
        return *q.DataSet();
    }
    int col(const QString &name) const { return rs.indexOf(name); }
};

// Quoted "yyyy-MM-dd 23:59:59" text, used as the inclusive upper bound of a "zaman <=" condition,
// so every stamp of that day passes.
QString gunSonu(const QDate &d)
{
    return quoteSql(d.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);
}

QString gunBasi(const QDate &d)
{
    return quoteSql(d.toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
}

// The digits at [from, from + n) of a stamp, or -1.
int digits(const QString &z, int from, int n)
{
    // Any position past the end, or any character that is not a digit, makes the whole field -1.
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        if (i >= z.size() || !z.at(i).isDigit())
            return -1;
        v = v * 10 + z.at(i).digitValue();
    }
    return v;
}

// "yyyy-MM-dd HH:mm:ss" read by position: a report reads many thousands of them.
QDate tarihOf(const QString &zaman)
{
    // A text shorter than 10 characters already fails in digits(). The separators are checked
    // afterwards.
    const int y = digits(zaman, 0, 4), m = digits(zaman, 5, 2), d = digits(zaman, 8, 2);
    if (y < 0 || m < 0 || d < 0 || zaman.size() < 10 || zaman.at(4) != u'-' || zaman.at(7) != u'-')
        return {};
    // Fields that are out of range, such as month 13, give an invalid QDate, and callers receive
    // it as such.
    return QDate(y, m, d);
}

// A stamp as the clock showed it; kept in UTC so no time-zone rule moves it.
QDateTime zamanOf(const QString &zaman)
{
    const QDate d = tarihOf(zaman);
    const int h = digits(zaman, 11, 2), mi = digits(zaman, 14, 2), sec = digits(zaman, 17, 2);
    // A time part that is missing or not numeric reads as midnight. So does one out of range, such
    // as hour 25, since QTime is then invalid.
    const QTime t = h >= 0 && mi >= 0 && sec >= 0 ? QTime(h, mi, sec) : QTime(0, 0);
    // UTC has no daylight-saving gap, so a stamp that falls in a local gap keeps its clock time.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0), Qt::UTC);
}

QString yerelPb()
{
    // An empty YPB setting means "TL". Kurlar::hazirla applies the same rule, so both agree on
    // which code is local.
    return DM().YPB.isEmpty() ? u"TL"_s : DM().YPB;
}

// One movement row: its place in the result set, its card's group and what orders it.
struct Hrk
{
    // The engine's id, the last key of the sort within a card.
    qint64 id = 0;
    qint64 an = 0; // the stamp as one number, see anOf()
    // Index into the result set, kept so the description and the stamp text are read only when a
    // report needs them.
    int satir = 0;
    // The card's number in first-seen order. The sort groups by this number, not by code.
    int grup = 0;
    // Read from srcmdl, the operation code of the movement.
    int islem = 0;
    Money borc, alck;
};

// "yyyy-MM-dd HH:mm:ss" as yyyyMMddHHmmss, which orders like the text; -1 for any other form.
qint64 anOf(const QString &z)
{
    // Any length other than 19, or a wrong separator, gives -1. Callers then fall back to
    // comparing the texts.
    if (z.size() != 19 || z.at(4) != u'-' || z.at(7) != u'-' || z.at(10) != u' ' || z.at(13) != u':' ||
        z.at(16) != u':')
        return -1;
    // The 14 digits make yyyyMMddHHmmss. So an / 1000000 is yyyyMMdd, and the last six digits are
    // HHmmss.
    qint64 v = 0;
    for (int i = 0; i < 19; ++i) {
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16)
            continue;
        const char16_t c = z.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The movements of a kind matching `where` (one card or all), kept as the engine sent them and
// ordered in one flat list by card, then time stamp, then entry: no list or text per row
// beyond what a report shows.
struct Hareketler
{
    // Held by pointer, so the result set that rs refers to keeps its address when Hareketler is
    // returned by value.
    std::unique_ptr<Okuma> o;
    std::vector<Hrk> satirlar;
    // Filled after the sort, when each card's rows are contiguous.
    QHash<QString, std::pair<int, int>> araliklar; // card → [first, end) in satirlar
    // Filled only when hareketler() is given a valid first day. A card whose rows all come before
    // it has a balance here but no range.
    QHash<QString, Money> devirler;                // what came before the range, per card
    // Whether column 6 (ack) was selected. Without it, ack() returns an empty text.
    bool aciklamali = false;

    // A card with no rows in the range gets an empty span, not a lookup failure.
    std::span<const Hrk> of(const QString &kod) const
    {
        const auto it = araliklar.constFind(kod);
        if (it == araliklar.constEnd())
            return {};
        return std::span<const Hrk>(satirlar).subspan(size_t(it->first), size_t(it->second - it->first));
    }
    QString ack(const Hrk &h) const { return aciklamali ? o->rs.text(h.satir, 6) : QString(); }
    QDate tarih(const Hrk &h) const
    {
        // Splits yyyyMMdd out of an: an / 10000000000 is the year, then / 100000000 % 100 is the
        // month and / 1000000 % 100 is the day.
        if (h.an >= 0)
            return QDate(int(h.an / 10000000000), int(h.an / 100000000 % 100), int(h.an / 1000000 % 100));
        // A stamp of an unusual form is parsed from its text.
        return tarihOf(o->rs.text(h.satir, 2));
    }
    // As zamanOf() reads the text.
    QDateTime zaman(const Hrk &h) const
    {
        if (h.an < 0)
            return zamanOf(o->rs.text(h.satir, 2));
        // The last six digits of an give hour, minute and second. An invalid time, such as
        // 24:00:00, becomes midnight, as in zamanOf().
        const QTime t(int(h.an / 10000 % 100), int(h.an / 100 % 100), int(h.an % 100));
        return QDateTime(tarih(h), t.isValid() ? t : QTime(0, 0), Qt::UTC);
    }
};

// With `ilkGun` valid, the rows dated before it are only added up per card as the balance
// carried into the range (their description is not even sent).
Hareketler hareketler(HesapTuru tur, const QStringList &where, bool aciklama, const QDate &ilkGun = {})
{
    const Tablolar t = tablolar(tur);
    // Built only to learn the engine's id column name.
    TdsHelper probe(u"Rapor"_s, QStringList());
    const QString ilk = ilkGun.isValid() ? ilkGun.toString(u"yyyy-MM-dd"_s) : QString();
    QString ack;
    // With a first day, the description is selected only for rows on or after it. Earlier rows
    // send a null there, since they only add to the carried balance.
    if (aciklama)
        ack = ilk.isEmpty() ? u", ack"_s : u", case when zaman >= %1 then ack end ack"_s.arg(quoteSql(ilk));
    QString sql =
        u"select %1 id, srcmdl, zaman, %2 kod, borc, alck%3 from %4"_s.arg(probe.idColumn, t.kod, ack, t.hrk);
    if (!where.isEmpty())
        sql += u" where "_s + where.join(u" and "_s);
    Hareketler h;
    h.aciklamali = aciklama;
    h.o = std::make_unique<Okuma>(sql);
    const ResultSet &rs = h.o->rs;
    h.satirlar.reserve(size_t(rs.rowCount()));
    // The first day as yyyyMMdd, the same scale as an / 1000000.
    const qint64 ilkAn =
        ilkGun.isValid() ? qint64(ilkGun.year() * 10000 + ilkGun.month() * 100 + ilkGun.day()) : -1;
    QHash<QString, int> gruplar;
    QStringList kodlar;
    int sonGrup = -1;
    QString sonKod;
    bool sayili = true;
    for (int r = 0; r < rs.rowCount(); ++r) {
        Hrk x;
        x.satir = r;
        x.id = rs.integer(r, 0);
        x.islem = int(rs.integer(r, 1));
        const QString zaman = rs.text(r, 2);
        x.an = anOf(zaman);
        x.borc = rs.money(r, 4);
        x.alck = rs.money(r, 5);
        QString kod = rs.text(r, 3);
        // Before the range when the stamp's date part is, as the engine compares texts.
        if (!ilk.isEmpty() && (x.an >= 0 ? x.an / 1000000 < ilkAn : QStringView(zaman).left(10) < ilk)) {
            h.devirler[kod] += x.borc - x.alck;
            continue;
        }
        // Only kept rows count. One unusual stamp among them switches the whole sort to text
        // comparison.
        sayili = sayili && x.an >= 0;
        // Rows of one card usually arrive together, so the hash is looked up only when the code
        // changes from the previous row.
        if (sonGrup < 0 || kod != sonKod) {
            auto it = gruplar.find(kod);
            if (it == gruplar.end()) {
                it = gruplar.insert(kod, int(kodlar.size()));
                kodlar << kod;
            }
            sonGrup = *it;
            sonKod = std::move(kod);
        }
        x.grup = sonGrup;
        h.satirlar.push_back(x);
    }
    // Within a card by time stamp, by number unless a stamp has an unusual form, then by its
    // text as the engine compares them; then by entry.
    if (sayili)
        std::sort(h.satirlar.begin(), h.satirlar.end(), [](const Hrk &a, const Hrk &b) {
            if (a.grup != b.grup)
                return a.grup < b.grup;
            return a.an != b.an ? a.an < b.an : a.id < b.id;
        });
    else
        std::sort(h.satirlar.begin(), h.satirlar.end(), [&rs](const Hrk &a, const Hrk &b) {
            if (a.grup != b.grup)
                return a.grup < b.grup;
            const int c = rs.compareText(a.satir, b.satir, 2);
            return c != 0 ? c < 0 : a.id < b.id;
        });
    // After the sort, rows of one group are adjacent, so one pass records each card's [first,
    // end). For example, groups 0,0,1 give card 0 [0,2) and card 1 [2,3).
    for (size_t i = 0; i < h.satirlar.size();) {
        size_t j = i;
        while (j < h.satirlar.size() && h.satirlar[j].grup == h.satirlar[i].grup)
            ++j;
        h.araliklar.insert(kodlar.at(h.satirlar[i].grup), {int(i), int(j)});
        i = j;
    }
    return h;
}

// Debit minus credit per card of the movements matching `where`. Added here from the narrow
// rows rather than by the engine: grouping sorts every row by the code's collation, which costs
// more than bringing the rows over, and the phone's sums are floating numbers.
QHash<QString, Money> toplamlar(HesapTuru tur, const QStringList &where)
{
    const Tablolar t = tablolar(tur);
    QString sql = u"select %1 kod, borc, alck from %2"_s.arg(t.kod, t.hrk);
    if (!where.isEmpty())
        sql += u" where "_s + where.join(u" and "_s);
    const Okuma o(sql);
    // Rows are not grouped by the engine, so totals are added here in arrival order.
    QHash<QString, Money> out;
    Money *son = nullptr;
    QString sonKod;
    for (int r = 0; r < o.rs.rowCount(); ++r) {
        QString kod = o.rs.text(r, 0);
        // son is reused only while the code repeats. A new code fetches it again, because
        // inserting into the hash may move its values.
        if (!son || kod != sonKod) {
            son = &out[kod];
            sonKod = std::move(kod);
        }
        *son += o.rs.money(r, 1) - o.rs.money(r, 2);
    }
    return out;
}

// The rates one report reads: the rate in force on its date for every currency and side it
// needs, fetched together in one statement, each by the rule of RateBook::rateInForce.
struct Kurlar
{
    // Key to the rate in force. A stored nullopt means the book has none, so that lookup is not
    // asked again.
    QHash<QString, std::optional<DailyRate>> map;
    static QString key(const QString &pb, const QDate &at, KurYonu yon)
    {
        // Currency code, side number and ISO day, joined with '|'.
        return pb + u'|' + QString::number(int(yon)) + u'|' + at.toString(Qt::ISODate);
    }
    void hazirla(const QList<std::pair<QString, KurYonu>> &istek, const QDate &at)
    {
        const QString yerel = DM().YPB.isEmpty() ? u"TL"_s : DM().YPB;
        // With no requests or an invalid date nothing is fetched. get() then reads each pair from
        // RateBook on demand.
        if (istek.isEmpty() || !at.isValid())
            return;
        TdsHelper probe(u"Rapor"_s, QStringList());
        // The inclusive upper bound on the rate stamps, as TOdmDoviz::dayEnd gives it for the
        // report's day.
        const QString son = quoteSql(TOdmDoviz::dayEnd(at));
        QStringList parcalar;
        QSet<QString> istenen;
        for (const auto &[pb, yon] : istek) {
            const QString k = key(pb, at, yon);
            // Skips the empty code, the local currency (degerle values it at 1), and any pair
            // already cached or already in this statement.
            if (pb.isEmpty() || pb == yerel || map.contains(k) || istenen.contains(k))
                continue;
            istenen.insert(k);
            const QString taraf = yon == KurYonu::Alis ? u"alis"_s : u"satis"_s;
            // Each part returns every row of the currency at the latest stamp up to the bound
            // where the requested side is positive. The side number comes back as a column, so
            // each answer maps to its key.
            parcalar
                << u"select %2 id, %1 yon, pb, zaman, alis, satis from doviz where pb = %3 and %4 > 0 "
                   "and zaman = (select max(zaman) from doviz where pb = %3 and zaman <= %5 and %4 > 0)"_s
                       .arg(QString::number(int(yon)), probe.idColumn, quoteSql(pb), taraf, son);
        }
        if (parcalar.isEmpty())
            return;
        // Marked as none first, so a requested pair that returns no row stays cached as none.
        for (const QString &k : std::as_const(istenen))
            map.insert(k, std::nullopt);
        // The id comes first: the phone's answer puts it there.
        const Okuma o(parcalar.join(u" union all "_s));
        QHash<QString, qint64> enIyiId;
        for (int r = 0; r < o.rs.rowCount(); ++r) {
            // Of several rows, the latest day's and then the one added last, as the rate book.
            const QString zaman = o.rs.text(r, 3);
            // The day is the stamp's first ten characters. A row whose day does not parse is
            // ignored.
            const QDate gun = QDate::fromString(zaman.left(10), u"yyyy-MM-dd"_s);
            if (!gun.isValid())
                continue;
            const KurYonu yon = KurYonu(o.rs.integer(r, 1));
            const QString pb = o.rs.text(r, 2);
            const QString k = key(pb, at, yon);
            const qint64 id = o.rs.integer(r, 0);
            std::optional<DailyRate> &best = map[k];
            // Among several rows for one key, the later day wins, and on the same day the higher
            // id wins. An equal id replaces the kept row.
            if (best && (gun < best->date || (gun == best->date && id < enIyiId.value(k))))
                continue;
            auto taraf = [&](int col) {
                // A null or non-positive side is stored as zero, the book's form for a side that
                // is not known.
                const Money m = o.rs.isNull(r, col) ? Money() : o.rs.money(r, col);
                return m > Money() ? m : Money();
            };
            best = DailyRate{pb, gun, taraf(4), taraf(5)};
            enIyiId.insert(k, id);
        }
    }
    // The returned reference points into map, so it must be used before the next get() or
    // hazirla() inserts.
    const std::optional<DailyRate> &get(const QString &pb, const QDate &at, KurYonu yon)
    {
        const QString k = key(pb, at, yon);
        auto it = map.find(k);
        if (it == map.end())
            it = map.insert(k, RateBook::rateInForce(pb, at, yon));
        // A pair not prepared is read from RateBook and cached, including a result of none.
        return *it;
    }
};

ReportRules::Deger degerle(const QString &pb, Money tutar, const QDate &at, Kurlar &kurlar)
{
    // The local currency is valued at rate 1, with no rate lookup.
    const QString yerel = yerelPb();
    if (pb == yerel)
        return ReportRules::degerle(pb, tutar, yerel, Money::fromWhole(1));
    // The side comes from the amount through ReportRules::kurYonuOf, so balances of opposite sign
    // may use different rates.
    const KurYonu yon = ReportRules::kurYonuOf(tutar);
    const auto &kur = kurlar.get(pb, at, yon);
    // No rate in force: the value is made without a rate, and the cells show "kur yok".
    if (!kur)
        return ReportRules::degerle(pb, tutar, yerel, std::nullopt);
    return ReportRules::degerle(pb, tutar, yerel, kur->side(yon), kur->date);
}

QString tarihText(const QDate &d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

QString aralik(const Kosullar &k)
{
    return u"Tarih Aralığı: %1 - %2"_s.arg(tarihText(k.from), tarihText(k.to));
}

// Per-currency sums, currencies in their first-seen order.
struct PbToplam
{
    QStringList sira;
    QHash<QString, QList<Money>> toplam;
    // Each later add for a currency must pass no more values than its first add did, because the
    // sums list keeps the first length.
    void add(const QString &pb, const QList<Money> &values)
    {
        auto it = toplam.find(pb);
        if (it == toplam.end()) {
            sira << pb;
            // Starts with zero sums, one per value, on the currency's first appearance.
            it = toplam.insert(pb, QList<Money>(values.size()));
        }
        for (int i = 0; i < values.size(); ++i)
            (*it)[i] += values.at(i);
    }
};

ReportValue kurHucresi(const ReportRules::Deger &d)
{
    // "kur yok" also stands in when there is no local value, so the missing rate shows in the
    // cell.
    if (!d.kur)
        return u"kur yok"_s;
    return *d.kur;
}

ReportValue yerelHucresi(const ReportRules::Deger &d)
{
    if (!d.yerel)
        return u"kur yok"_s;
    return *d.yerel;
}

ReportValue kurTarihiHucresi(const ReportRules::Deger &d)
{
    // An invalid rate date leaves the cell empty.
    if (d.kurTarihi.isValid())
        return d.kurTarihi;
    return {};
}

} // namespace

QList<ReportInfo> all()
{
    // These names are the keys tablo() dispatches on. A name added here needs a branch there, or
    // its table stays empty.
    return {
        {u"kasa-defteri"_s, u"Kasa Defteri"_s},
        {u"kasa-durumlari"_s, u"Kasa Durumları"_s},
        {u"kasa-listeleri"_s, u"Kasa Listeleri"_s},
        {u"cari-hesaplar-listesi"_s, u"Cari Hesaplar Listesi"_s},
        {u"cari-hesap-extreleri"_s, u"Cari Hesap Extreleri"_s},
        {u"tahsilat-odeme-raporlari"_s, u"Tahsilat / Ödeme Raporları"_s},
        {u"cari-yaslandirma"_s, u"Cari Hesaplar Yaşlandırma"_s},
        {u"banka-hesaplari"_s, u"Banka Hesapları"_s},
        {u"genel-durum"_s, u"Genel Durum Raporu"_s},
    };
}

std::optional<ReportInfo> find(const QString &name)
{
    for (const ReportInfo &i : all())
        if (i.name == name)
            return i;
    return std::nullopt;
}

Kosullar Kosullar::buAy(const QDate &today)
{
    Kosullar k;
    // From the first of today's month through today, both included.
    k.from = QDate(today.year(), today.month(), 1);
    k.to = today;
    return k;
}

QList<Kart> kartlar(HesapTuru tur)
{
    const Tablolar t = tablolar(tur);
    QString extra;
    // Boxes also read their order number, current accounts their phone. Bank cards read neither.
    if (tur == HesapTuru::Kasa)
        extra = u", sira"_s;
    else if (tur == HesapTuru::Cari)
        extra = u", telefon"_s;
    const Okuma o(u"select %1 kod, adi, pb, bakiye%2 from %3"_s.arg(t.kod, extra, t.kart));
    QList<Kart> out;
    for (int r = 0; r < o.rs.rowCount(); ++r) {
        Kart k;
        k.kod = o.rs.text(r, 0);
        k.adi = o.rs.text(r, 1);
        k.pb = o.rs.text(r, 2);
        k.bakiye = o.rs.money(r, 3);
        if (tur == HesapTuru::Kasa)
            k.sira = int(o.rs.integer(r, 4));
        else if (tur == HesapTuru::Cari)
            k.telefon = o.rs.text(r, 4);
        out << k;
    }
    // By order number, then by code in Turkish order. Where sira is not read, it is the same for
    // every card, so the code decides. stable_sort keeps the engine's order for equal codes.
    std::stable_sort(out.begin(), out.end(), [](const Kart &a, const Kart &b) {
        if (a.sira != b.sira)
            return a.sira < b.sira;
        return TurkishOrder::compare(a.kod, b.kod) < 0;
    });
    return out;
}

namespace {

// Every card of a kind with its balance at the end of `at`, not yet converted.
QList<BakiyeSatiri> bakiyelerKursuz(HesapTuru tur, const QDate &at)
{
    QStringList where;
    // An invalid date puts no bound on the rows, so the balances include every movement.
    if (at.isValid())
        where << u"zaman <= "_s + gunSonu(at);
    // Balances come from the movements, not the card's stored balance column.
    const QHash<QString, Money> toplam = toplamlar(tur, where);
    QList<BakiyeSatiri> out;
    for (const Kart &k : kartlar(tur)) {
        BakiyeSatiri s;
        s.kart = k;
        // A card without movements gets a zero balance. Movements whose code has no card are
        // dropped.
        s.bakiye = toplam.value(k.kod);
        out << s;
    }
    return out;
}

} // namespace

QList<BakiyeSatiri> bakiyeler(HesapTuru tur, const QDate &at)
{
    QList<BakiyeSatiri> out = bakiyelerKursuz(tur, at);
    // One request per card; hazirla() removes duplicates, so many cards of one currency and sign
    // cost one query part.
    QList<std::pair<QString, KurYonu>> istek;
    for (const BakiyeSatiri &s : out)
        istek.push_back({s.kart.pb, ReportRules::kurYonuOf(s.bakiye)});
    Kurlar kurlar;
    // Prepared once for the whole list, so degerle() below rarely reaches RateBook.
    kurlar.hazirla(istek, at);
    for (BakiyeSatiri &s : out)
        s.deger = degerle(s.kart.pb, s.bakiye, at, kurlar);
    return out;
}

namespace {

// The cards' books one after the other, so that a report of many cards never holds more than
// one card's lines besides its own rows.
void defterHer(HesapTuru tur, const Kosullar &k, const std::function<void(const Defter &)> &f)
{
    const Tablolar t = tablolar(tur);
    QStringList where;
    // Only the upper date bound goes into SQL. Rows before k.from are still needed for the carried
    // balance.
    if (!k.kod.isEmpty())
        where << t.kod + u" = "_s + quoteSql(k.kod);
    if (k.to.isValid())
        where << u"zaman <= "_s + gunSonu(k.to);
    // With an invalid k.from, nothing is carried over and every row lands in the book.
    const Hareketler hrk = hareketler(tur, where, true, k.from);
    Defter d;
    // Cards are walked in kartlar() order. Movements whose code has no card are not shown.
    for (const Kart &kart : kartlar(tur)) {
        if (!k.kod.isEmpty() && kart.kod != k.kod)
            continue;
        // d is reset for each card and passed to f by reference, so f must copy anything it keeps.
        d = Defter();
        d.kart = kart;
        d.devir = hrk.devirler.value(kart.kod);
        Money bakiye = d.devir;
        const std::span<const Hrk> satirlar = hrk.of(kart.kod);
        d.satirlar.reserve(qsizetype(satirlar.size()));
        for (const Hrk &h : satirlar) {
            bakiye += h.borc - h.alck;
            d.borc += h.borc;
            d.alck += h.alck;
            d.satirlar << DefterSatiri{hrk.zaman(h), h.islem, hrk.ack(h), h.borc, h.alck, bakiye};
            const QDate gun = d.satirlar.last().zaman.date();
            // Rows are sorted by stamp, so each day gets exactly one entry, opened on its first
            // row.
            if (d.gunler.isEmpty() || d.gunler.last().gun != gun)
                d.gunler << GunToplami{gun, {}, {}, {}};
            d.gunler.last().borc += h.borc;
            d.gunler.last().alck += h.alck;
            d.gunler.last().bakiye = bakiye;
        }
        f(d);
    }
}

} // namespace

QList<Defter> defterler(HesapTuru tur, const Kosullar &k)
{
    QList<Defter> out;
    // Copies every card's book into one list, giving up the one-card-at-a-time memory bound of
    // defterHer().
    defterHer(tur, k, [&](const Defter &d) { out << d; });
    return out;
}

QList<YasSatiri> yaslandirma(const QDate &at, bool borclar)
{
    QStringList where;
    if (at.isValid())
        where << u"zaman <= "_s + gunSonu(at);
    // No description is needed, so column 6 is not selected.
    const Hareketler hrk = hareketler(HesapTuru::Cari, where, false);
    QList<YasSatiri> out;
    QList<ReportRules::Hareket> liste;
    for (const Kart &kart : kartlar(HesapTuru::Cari)) {
        const std::span<const Hrk> satirlar = hrk.of(kart.kod);
        // Cards with no movements up to the date are left out.
        if (satirlar.empty())
            continue;
        liste.clear();
        liste.reserve(qsizetype(satirlar.size()));
        for (const Hrk &h : satirlar)
            liste << ReportRules::Hareket{hrk.tarih(h), h.borc, h.alck};
        const ReportRules::Yaslandirma y = ReportRules::yaslandir(liste, at, !borclar);
        // Payables keep only negative balances. Receivables keep only positive ones, so zero
        // balances never appear.
        if (borclar ? !y.bakiye.isNegative() : (y.bakiye.isNegative() || y.bakiye.isZero()))
            continue;
        out << YasSatiri{kart, y};
    }
    return out;
}

int gecikmisBorclular(const QDate &at)
{
    QStringList where;
    if (at.isValid())
        where << u"zaman <= "_s + gunSonu(at);
    // The movements name their accounts: the cards themselves need not be read for a count.
    const Hareketler hrk = hareketler(HesapTuru::Cari, where, false);
    int out = 0;
    QList<ReportRules::Hareket> liste;
    // Walks only the cards that have movements up to the date.
    for (auto it = hrk.araliklar.cbegin(); it != hrk.araliklar.cend(); ++it) {
        liste.clear();
        for (const Hrk &h : hrk.of(it.key()))
            liste << ReportRules::Hareket{hrk.tarih(h), h.borc, h.alck};
        const ReportRules::Yaslandirma y = ReportRules::yaslandir(liste, at);
        // Counts a card when its balance is positive and the sum of buckets 1 to 3 is non-zero.
        if (y.bakiye > Money() && !(y.dilim[1] + y.dilim[2] + y.dilim[3]).isZero())
            ++out;
    }
    return out;
}

QList<TahsilatSatiri> tahsilatOdeme(const Kosullar &k)
{
    // Collections and payments always; debit and credit notes and transfers only when the
    // conditions ask for them.
    QList<int> kodlar{IslemKodu::CariTahsilat, IslemKodu::CariOdeme};
    if (k.dekontlar)
        kodlar << IslemKodu::Borclandir << IslemKodu::Alacaklandir;
    if (k.virmanlar)
        kodlar << IslemKodu::CariVirman;
    QStringList in;
    for (int c : kodlar)
        in << QString::number(c);
    TdsHelper probe(u"Rapor"_s, QStringList());
    // From the first second of k.from to the last second of k.to, both inclusive.
    QString aralikSql = u" and zaman >= "_s + gunBasi(k.from) + u" and zaman <= "_s + gunSonu(k.to);
    // The means of each operation: its record's counter-account.
    QHash<qint64, QString> arac;
    {
        // The operation records are read first, so each movement can look up its counter-account
        // by srcid.
        const Okuma o(u"select %1 id, kht, khk from carislem where ikod in (%2)%3"_s.arg(
            probe.idColumn, in.join(u','), aralikSql));
        for (int r = 0; r < o.rs.rowCount(); ++r) {
            const int kht = int(o.rs.integer(r, 1));
            const QString khk = o.rs.text(r, 2);
            QString t;
            // A counter-account of any other kind gives an empty label.
            if (kht == KarsiHesapTuru::Kasa)
                t = u"Kasa "_s + khk;
            else if (kht == KarsiHesapTuru::Banka)
                t = u"Banka "_s + khk;
            else if (kht == KarsiHesapTuru::Virman)
                t = u"Virman "_s + khk;
            arac.insert(o.rs.integer(r, 0), t);
        }
    }
    QHash<QString, Kart> kartMap;
    for (const Kart &c : kartlar(HesapTuru::Cari))
        kartMap.insert(c.kod, c);
    const Okuma o(
        u"select %1 id, srcmdl, srcid, zaman, carkod, borc, alck, ack from carhrk where srcmdl in (%2)%3"_s
            .arg(probe.idColumn, in.join(u','), aralikSql));
    QList<std::pair<qint64, TahsilatSatiri>> rows;
    for (int r = 0; r < o.rs.rowCount(); ++r) {
        TahsilatSatiri s;
        s.islem = int(o.rs.integer(r, 1));
        s.zaman = zamanOf(o.rs.text(r, 3));
        const QString kod = o.rs.text(r, 4);
        // A code without a card still shows, with only its code filled.
        s.kart = kartMap.value(kod, Kart{kod, {}, {}, {}, 0, {}});
        // A null srcid leaves the means empty rather than reading id 0.
        s.arac = o.rs.isNull(r, 2) ? QString() : arac.value(o.rs.integer(r, 2));
        s.borc = o.rs.money(r, 5);
        s.alck = o.rs.money(r, 6);
        s.ack = o.rs.text(r, 7);
        rows.push_back({o.rs.integer(r, 0), s});
    }
    // Grouping by account puts codes in Turkish order first, then orders by stamp, then by engine
    // id, so rows with equal stamps keep a fixed order.
    std::sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        if (k.hesabaGore && a.second.kart.kod != b.second.kart.kod)
            return TurkishOrder::compare(a.second.kart.kod, b.second.kart.kod) < 0;
        if (a.second.zaman != b.second.zaman)
            return a.second.zaman < b.second.zaman;
        return a.first < b.first;
    });
    QList<TahsilatSatiri> out;
    for (const auto &r : rows)
        out << r.second;
    return out;
}

QList<GenelDurumKalemi> GenelDurum::kursuz() const
{
    QList<GenelDurumKalemi> out;
    // Items with no local value: those whose currency had no rate in force.
    for (const GenelDurumKalemi &k : kalemler)
        if (!k.deger.yerel)
            out << k;
    return out;
}

GenelDurum genelDurum(const QDate &at)
{
    GenelDurum g;
    g.yerelPb = yerelPb();
    struct Kalem
    {
        QString tur, pb;
        Money tutar;
    };
    QList<Kalem> kalemler;
    // Adds the sums in first-seen currency order and leaves out any that add up to zero.
    auto ekle = [&](const QString &tur, const QStringList &sira, const QHash<QString, Money> &tutar) {
        for (const QString &pb : sira) {
            const Money m = tutar.value(pb);
            if (!m.isZero())
                kalemler << Kalem{tur, pb, m};
        }
    };
    // Box and bank balances are summed per currency with their signs, so overdrawn accounts reduce
    // the item.
    for (HesapTuru tur : {HesapTuru::Kasa, HesapTuru::Banka}) {
        QStringList sira;
        QHash<QString, Money> tutar;
        for (const BakiyeSatiri &s : bakiyelerKursuz(tur, at)) {
            if (!tutar.contains(s.kart.pb))
                sira << s.kart.pb;
            tutar[s.kart.pb] += s.bakiye;
        }
        ekle(tur == HesapTuru::Kasa ? u"Kasa"_s : u"Banka"_s, sira, tutar);
    }
    QStringList alSira, boSira;
    QHash<QString, Money> alacak, borc;
    // Current accounts are split by sign: three USD cards of +100, -40 and +10 give Alacaklar USD
    // 110 and Borçlar USD -40.
    for (const BakiyeSatiri &s : bakiyelerKursuz(HesapTuru::Cari, at)) {
        if (s.bakiye.isNegative()) {
            if (!borc.contains(s.kart.pb))
                boSira << s.kart.pb;
            borc[s.kart.pb] += s.bakiye;
        } else if (!s.bakiye.isZero()) {
            if (!alacak.contains(s.kart.pb))
                alSira << s.kart.pb;
            alacak[s.kart.pb] += s.bakiye;
        }
    }
    ekle(u"Alacaklar"_s, alSira, alacak);
    ekle(u"Borçlar"_s, boSira, borc);
    QList<std::pair<QString, KurYonu>> istek;
    for (const Kalem &k : kalemler)
        istek.push_back({k.pb, ReportRules::kurYonuOf(k.tutar)});
    Kurlar kurlar;
    kurlar.hazirla(istek, at);
    for (const Kalem &k : kalemler) {
        GenelDurumKalemi i{k.tur, degerle(k.pb, k.tutar, at, kurlar)};
        // Items without a rate stay in the list but are left out of the net.
        if (i.deger.yerel)
            g.net += *i.deger.yerel;
        g.kalemler << i;
    }
    return g;
}

QString sahipAdi()
{
    const Okuma o(u"select adi from dbinfo"_s);
    // The first row of dbinfo. An empty table gives an empty name.
    return o.rs.rowCount() > 0 ? o.rs.text(0, 0) : QString();
}

namespace {

using C = ReportColumn;

// Upper case by the Turkish rules: i becomes İ, ı becomes I.
QString buyukHarf(QString text)
{
    // QString::toUpper does not follow the Turkish locale, so without this replacement a dotted i
    // would turn into a plain I.
    text.replace(u'i', u'İ');
    text.replace(u'ı', u'I');
    return text.toUpper();
}

ReportRow satir(QList<ReportValue> cells, ReportRow::Style style = ReportRow::Normal)
{
    return ReportRow{style, std::move(cells)};
}

// Operation names, made once per report rather than once per row.
struct IslemAdlari
{
    QHash<int, QString> map;
    const QString &operator()(int code)
    {
        auto it = map.find(code);
        // A code is named once per report. The returned reference is used at once, before the next
        // insertion can move it.
        if (it == map.end())
            it = map.insert(code, IslemTuruAdi(code));
        return *it;
    }
};

// One box's or account's balance over the range: the carried balance on the first day, then
// each day's closing balance, held to the last day.
ReportChart bakiyeCizgisi(const Defter &d, const Kosullar &k)
{
    ReportChart c;
    c.kind = ReportChart::Line;
    c.title = u"%1 - %2 bakiyesi (%3)"_s.arg(d.kart.kod, d.kart.adi, d.kart.pb);
    c.unit = d.kart.pb;
    ReportChart::Series s{d.kart.kod, {}};
    // The first point is the range's first day, at the carried balance.
    c.days << k.from;
    s.values << d.devir;
    for (const GunToplami &g : d.gunler) {
        // A movement on the first day replaces that point's value with the day's closing balance
        // instead of adding a second point.
        if (g.gun == c.days.last()) {
            s.values.last() = g.bakiye;
            continue;
        }
        c.days << g.gun;
        s.values << g.bakiye;
    }
    // The line is held flat to the last day. Movements on days 1 and 3 of a range ending on day 5
    // give points on days 1, 3 and 5.
    if (c.days.last() < k.to) {
        c.days << k.to;
        s.values << d.kapanis();
    }
    c.series << s;
    return c;
}

void defterTablosu(ReportTable &t, HesapTuru tur, const Kosullar &k)
{
    t.conditions << aralik(k);
    if (!k.kod.isEmpty())
        t.conditions << (tur == HesapTuru::Kasa ? u"Kasa: "_s : u"Banka hesabı: "_s) + k.kod;
    if (k.gunlukOzet) {
        t.conditions << u"Tasarım: Dönem özeti (günlere göre)"_s;
        t.columns = {{u"TARİH"_s, C::Date, 14},   {u"AÇIKLAMA"_s, C::Text, 30}, {u"GİRİŞ"_s, C::Amount, 16},
                     {u"ÇIKIŞ"_s, C::Amount, 16}, {u"BAKİYE"_s, C::Amount, 16}, {u"PB"_s, C::Text, 6}};
    } else {
        t.conditions << u"Tasarım: Günlük ayrıntı"_s;
        t.columns = {{u"ZAMAN"_s, C::Stamp, 16},  {u"İŞLEM"_s, C::Text, 18},   {u"AÇIKLAMA"_s, C::Text, 24},
                     {u"GİRİŞ"_s, C::Amount, 14}, {u"ÇIKIŞ"_s, C::Amount, 14}, {u"BAKİYE"_s, C::Amount, 14},
                     {u"PB"_s, C::Text, 6}};
    }
    PbToplam toplam;
    IslemAdlari islemAdi;
    defterHer(tur, k, [&](const Defter &d) {
        // With every card listed, cards that have no rows and nothing carried over are left out. A
        // single chosen card always shows.
        if (d.satirlar.isEmpty() && d.devir.isZero() && k.kod.isEmpty())
            return;
        ReportSection s;
        s.rows.reserve(d.satirlar.size() + d.gunler.size() + 2);
        s.heading = u"%1 - %2 (%3)"_s.arg(d.kart.kod, d.kart.adi, d.kart.pb);
        const QString pb = d.kart.pb;
        // The day-summary layout has six cells per row, the detailed one seven, following the
        // columns set above.
        if (k.gunlukOzet) {
            s.rows << satir({k.from, u"Devir"_s, {}, {}, d.devir, pb}, ReportRow::Subtotal);
            for (const GunToplami &g : d.gunler)
                s.rows << satir({g.gun, u"Gün toplamı"_s, g.borc, g.alck, g.bakiye, pb});
            s.rows << satir({k.to, u"Kapanış bakiyesi"_s, d.borc, d.alck, d.kapanis(), pb}, ReportRow::Total);
        } else {
            s.rows << satir({QDateTime(k.from, QTime(0, 0)), u"Devir"_s, {}, {}, {}, d.devir, pb},
                            ReportRow::Subtotal);
            // g walks d.gunler in step with the rows. The day-end test below uses the same date
            // comparison that built gunler, so each day takes one entry.
            int g = 0;
            for (int i = 0; i < d.satirlar.size(); ++i) {
                const DefterSatiri &r = d.satirlar.at(i);
                s.rows << satir({r.zaman, islemAdi(r.islem), r.ack, r.borc, r.alck, r.bakiye, pb});
                // A day ends at the last row, or where the next row's date differs.
                const bool gunBitti =
                    i + 1 == d.satirlar.size() || d.satirlar.at(i + 1).zaman.date() != r.zaman.date();
                if (gunBitti) {
                    const GunToplami &gt = d.gunler.at(g++);
                    s.rows << satir({gt.gun, u"Gün toplamı"_s, {}, gt.borc, gt.alck, gt.bakiye, pb},
                                    ReportRow::Subtotal);
                }
            }
            s.rows << satir(
                {QDateTime(k.to, QTime(23, 59)), u"Kapanış bakiyesi"_s, {}, d.borc, d.alck, d.kapanis(), pb},
                ReportRow::Total);
        }
        toplam.add(pb, {d.devir, d.borc, d.alck, d.kapanis()});
        t.sections << std::move(s);
        // A chart is drawn only for a single chosen card with at least one row in the range.
        if (!k.kod.isEmpty() && !d.satirlar.isEmpty())
            t.chart = bakiyeCizgisi(d, k);
    });
    // Per currency, m holds the carried balance, the inflows, the outflows and the closing
    // balance, in the order the sections added them.
    for (const QString &pb : toplam.sira) {
        const QList<Money> &m = toplam.toplam.value(pb);
        if (k.gunlukOzet)
            t.totals << satir({{},
                               u"TOPLAM %1 (devir %2)"_s.arg(pb, ReportTable::display(m[0], C::Amount)),
                               m[1],
                               m[2],
                               m[3],
                               pb},
                              ReportRow::Total);
        else
            t.totals << satir({{},
                               u"TOPLAM"_s,
                               u"devir %1"_s.arg(ReportTable::display(m[0], C::Amount)),
                               m[1],
                               m[2],
                               m[3],
                               pb},
                              ReportRow::Total);
    }
}

void bakiyeTablosu(ReportTable &t, HesapTuru tur, const Kosullar &k)
{
    t.conditions << u"Tarih: %1"_s.arg(tarihText(k.to));
    t.columns = {{u"KOD"_s, C::Text, 12},
                 {u"ADI"_s, C::Text, 28},
                 {u"PB"_s, C::Text, 6},
                 {u"BAKİYE"_s, C::Amount, 16},
                 {u"KUR"_s, C::Rate, 11},
                 {u"KUR TARİHİ"_s, C::Date, 12},
                 {u"YEREL KARŞILIK"_s, C::Amount, 16}};
    ReportSection s;
    PbToplam toplam;
    Money yerel;
    bool kursuz = false;
    // Balances and rates are both taken at the end of k.to.
    for (const BakiyeSatiri &b : bakiyeler(tur, k.to)) {
        s.rows << satir({b.kart.kod, b.kart.adi, b.kart.pb, b.bakiye, kurHucresi(b.deger),
                         kurTarihiHucresi(b.deger), yerelHucresi(b.deger)});
        toplam.add(b.kart.pb, {b.bakiye});
        if (b.deger.yerel)
            yerel += *b.deger.yerel;
        else
            kursuz = true;
    }
    t.sections << s;
    for (const QString &pb : toplam.sira)
        t.totals << satir({u"TOPLAM"_s, {}, pb, toplam.toplam.value(pb).at(0)}, ReportRow::Total);
    // The local total counts only rows with a rate, and says so when some were left out.
    if (!s.rows.isEmpty())
        t.totals << satir({u"YEREL TOPLAM"_s,
                           kursuz ? u"kuru olmayanlar hariç"_s : QString(),
                           yerelPb(),
                           {},
                           {},
                           {},
                           yerel},
                          ReportRow::Total);
    t.notes << u"Kur: rapor tarihinde geçerli (o gün ya da öncesindeki en son) kur; varlıklar alış, borçlar "
               "satış kuruyla. Kuru bilinmeyen için \"kur yok\" yazılır."_s;
}

void kasaListesi(ReportTable &t)
{
    t.columns = {{u"SIRA"_s, C::Text, 6},
                 {u"KOD"_s, C::Text, 12},
                 {u"ADI"_s, C::Text, 36},
                 {u"PB"_s, C::Text, 6},
                 {u"BAKİYE"_s, C::Amount, 16}};
    ReportSection s;
    PbToplam toplam;
    // Uses each card's stored balance column, not a sum of its movements.
    for (const Kart &c : kartlar(HesapTuru::Kasa)) {
        s.rows << satir({QString::number(c.sira), c.kod, c.adi, c.pb, c.bakiye});
        toplam.add(c.pb, {c.bakiye});
    }
    t.sections << s;
    for (const QString &pb : toplam.sira)
        t.totals << satir({{}, u"TOPLAM"_s, {}, pb, toplam.toplam.value(pb).at(0)}, ReportRow::Total);
}

void cariListe(ReportTable &t, const Kosullar &k)
{
    using F = Kosullar::CariFiltre;
    // Indexed by int(k.filtre), so the order must follow the values of Kosullar::CariFiltre.
    static const QStringList filtreAdi{u"Hepsi"_s, u"Yalnız borçlular"_s, u"Yalnız alacaklılar"_s,
                                       u"Bakiyesi sıfır olmayanlar"_s};
    t.conditions << u"Süzgeç: "_s + filtreAdi.at(int(k.filtre));
    if (!k.icerir.isEmpty())
        t.conditions << u"Adı ya da kodu içerir: "_s + k.icerir;
    t.columns = {{u"KOD"_s, C::Text, 12}, {u"ADI"_s, C::Text, 30},      {u"TELEFON"_s, C::Text, 14},
                 {u"PB"_s, C::Text, 6},   {u"BORÇLU"_s, C::Amount, 15}, {u"ALACAKLI"_s, C::Amount, 15}};
    // Both sides are lowered by the Turkish rules, so the search ignores case in code and name
    // alike.
    const QString aranan = turkishLower(k.icerir);
    ReportSection s;
    PbToplam toplam;
    for (const Kart &c : kartlar(HesapTuru::Cari)) {
        const Money b = c.bakiye;
        // Debtors have a positive balance and creditors a negative one.
        if (k.filtre == F::Borclular && !(b > Money()))
            continue;
        if (k.filtre == F::Alacaklilar && !b.isNegative())
            continue;
        if (k.filtre == F::SifirHaric && b.isZero())
            continue;
        if (!aranan.isEmpty() && !turkishLower(c.kod).contains(aranan) &&
            !turkishLower(c.adi).contains(aranan))
            continue;
        // The balance goes to one column by its sign: -250 shows 250 under ALACAKLI and 0 under
        // BORÇLU.
        const Money borclu = b > Money() ? b : Money();
        const Money alacakli = b.isNegative() ? -b : Money();
        s.rows << satir({c.kod, c.adi, c.telefon, c.pb, borclu, alacakli});
        toplam.add(c.pb, {borclu, alacakli});
    }
    t.sections << s;
    // The net is debtors minus creditors within one currency.
    for (const QString &pb : toplam.sira) {
        const QList<Money> &m = toplam.toplam.value(pb);
        t.totals << satir(
            {u"TOPLAM"_s, u"net %1"_s.arg(ReportTable::display(m[0] - m[1], C::Amount)), {}, pb, m[0], m[1]},
            ReportRow::Total);
    }
}

void extreler(ReportTable &t, const Kosullar &k)
{
    t.conditions << aralik(k);
    // Indexed by int(k.secim), so the order must follow the values of Kosullar::Secim.
    static const QStringList secimAdi{u"Bütün hesaplar"_s, u"Bakiyesi sıfır olmayanlar"_s,
                                      u"Seçilen hesaplar"_s};
    t.conditions << u"Hesaplar: "_s + secimAdi.at(int(k.secim));
    t.columns = {{u"ZAMAN"_s, C::Stamp, 16}, {u"İŞLEM"_s, C::Text, 20},    {u"AÇIKLAMA"_s, C::Text, 24},
                 {u"BORÇ"_s, C::Amount, 14}, {u"ALACAK"_s, C::Amount, 14}, {u"BAKİYE"_s, C::Amount, 14}};
    // Every card is read, and the choice of accounts is applied in the callback instead.
    Kosullar kk = k;
    kk.kod.clear();
    PbToplam toplam;
    IslemAdlari islemAdi;
    defterHer(HesapTuru::Cari, kk, [&](const Defter &d) {
        // The choice decides which cards print: a listed account even when empty, a non-zero
        // closing balance, or, for all accounts, any activity or carried balance.
        if (k.secim == Kosullar::Secim::Liste && !k.secili.contains(d.kart.kod))
            return;
        if (k.secim == Kosullar::Secim::BakiyesiOlanlar && d.kapanis().isZero())
            return;
        if (k.secim == Kosullar::Secim::Hepsi && d.satirlar.isEmpty() && d.devir.isZero())
            return;
        ReportSection s;
        s.rows.reserve(d.satirlar.size() + 2);
        // Every statement after the first starts on a new page.
        s.newPage = !t.sections.isEmpty();
        s.heading = u"%1 - %2 (%3)"_s.arg(d.kart.kod, d.kart.adi, d.kart.pb);
        // The carried balance is split by sign into the debit or credit column, with the signed
        // balance beside it.
        s.rows << satir({QDateTime(k.from, QTime(0, 0)),
                         u"Devir"_s,
                         {},
                         d.devir > Money() ? d.devir : Money(),
                         d.devir.isNegative() ? -d.devir : Money(),
                         d.devir},
                        ReportRow::Subtotal);
        for (const DefterSatiri &r : d.satirlar)
            s.rows << satir({r.zaman, islemAdi(r.islem), r.ack, r.borc, r.alck, r.bakiye});
        s.rows << satir({QDateTime(k.to, QTime(23, 59)),
                         u"Kapanış bakiyesi (%1)"_s.arg(d.kart.pb),
                         {},
                         d.borc,
                         d.alck,
                         d.kapanis()},
                        ReportRow::Total);
        // Three values per currency: debits, credits and the closing balance.
        toplam.add(d.kart.pb, {d.borc, d.alck, d.kapanis()});
        t.sections << std::move(s);
    });
    for (const QString &pb : toplam.sira) {
        const QList<Money> &m = toplam.toplam.value(pb);
        t.totals << satir({{}, u"TOPLAM"_s, pb, m[0], m[1], m[2]}, ReportRow::Total);
    }
}

// The kinds the collections/payments report lists, each in a pair of columns of its own (what
// the account was credited, what it was debited), so that no total adds one kind to another.
struct TahsilatTuru
{
    QList<int> kodlar;
    QString alacak, borc; // column titles
};

QList<TahsilatTuru> tahsilatTurleri(const Kosullar &k)
{
    // On a current account a credit is money received, a debit money paid out.
    QList<TahsilatTuru> out{{{IslemKodu::CariTahsilat, IslemKodu::CariOdeme}, u"TAHSİLAT"_s, u"ÖDEME"_s}};
    if (k.dekontlar)
        out << TahsilatTuru{
            {IslemKodu::Alacaklandir, IslemKodu::Borclandir}, u"ALACAK DEKONTU"_s, u"BORÇ DEKONTU"_s};
    if (k.virmanlar)
        out << TahsilatTuru{{IslemKodu::CariVirman}, u"VİRMAN ALACAK"_s, u"VİRMAN BORÇ"_s};
    return out;
}

void tahsilatTablosu(ReportTable &t, const Kosullar &k)
{
    t.conditions << aralik(k);
    t.conditions << (k.hesabaGore ? u"Gruplama: hesaba göre"_s : u"Gruplama: güne göre"_s);
    QStringList dahil;
    if (k.dekontlar)
        dahil << u"borç/alacak dekontları"_s;
    if (k.virmanlar)
        dahil << u"virmanlar"_s;
    if (!dahil.isEmpty())
        t.conditions << u"Dahil: "_s + dahil.join(u", "_s);
    const QList<TahsilatTuru> turler = tahsilatTurleri(k);
    t.columns = {{u"ZAMAN"_s, C::Stamp, 15}, {u"İŞLEM"_s, C::Text, 13}, {u"HESAP"_s, C::Text, 10},
                 {u"ADI"_s, C::Text, 18},    {u"ARAÇ"_s, C::Text, 10},  {u"AÇIKLAMA"_s, C::Text, 16}};
    for (const TahsilatTuru &tur : turler)
        t.columns << ReportColumn{tur.alacak, C::Amount, 13} << ReportColumn{tur.borc, C::Amount, 13};
    t.columns << ReportColumn{u"PB"_s, C::Text, 5};
    // Two amount cells per kind, so every add to the totals passes the same count.
    const int tutarlar = int(turler.size()) * 2;
    PbToplam toplam;
    QString grup;
    ReportSection s;
    IslemAdlari islemAdi;
    for (const TahsilatSatiri &r : tahsilatOdeme(k)) {
        const QString g = k.hesabaGore ? u"%1 - %2"_s.arg(r.kart.kod, r.kart.adi) : tarihText(r.zaman.date());
        // Rows come sorted by account or by stamp, so each group key occurs in one unbroken run
        // and a change starts a new section.
        if (g != grup) {
            if (!s.rows.isEmpty())
                t.sections << s;
            s = ReportSection{g, false, {}};
            grup = g;
        }
        QList<ReportValue> cells{r.zaman, islemAdi(r.islem), r.kart.kod, r.kart.adi, r.arac, r.ack};
        QList<Money> values(tutarlar);
        // Only the pair of columns for the row's own kind is filled. The others stay empty and add
        // zero.
        for (int i = 0; i < turler.size(); ++i) {
            const bool bu = turler.at(i).kodlar.contains(r.islem);
            cells << (bu ? ReportValue(r.alck) : ReportValue()) << (bu ? ReportValue(r.borc) : ReportValue());
            if (bu) {
                values[i * 2] = r.alck;
                values[i * 2 + 1] = r.borc;
            }
        }
        cells << r.kart.pb;
        s.rows << satir(std::move(cells));
        toplam.add(r.kart.pb, values);
    }
    if (!s.rows.isEmpty())
        t.sections << s;
    for (const QString &pb : toplam.sira) {
        const QList<Money> &m = toplam.toplam.value(pb);
        // The net is the first kind's credit minus debit, so debit and credit notes and transfers
        // never enter it.
        QList<ReportValue> cells{
            {}, u"TOPLAM"_s, {}, {}, {}, u"net %1"_s.arg(ReportTable::display(m[0] - m[1], C::Amount))};
        for (const Money &v : m)
            cells << v;
        cells << pb;
        t.totals << satir(std::move(cells), ReportRow::Total);
    }
    if (!dahil.isEmpty())
        t.notes << u"Her işlem türü kendi sütunlarında toplanır; net, tahsilat eksi ödemedir (%1 nete "
                   "katılmaz)."_s.arg(dahil.join(u" ve "_s));
}

// The accounts that owe most (for payables: that are owed most), each bucket in the local
// currency by the rate of the report's date, one column per account with its buckets stacked.
void yasGrafigi(ReportTable &t, const QList<YasSatiri> &yas, const Kosullar &k)
{
    struct Aday
    {
        QString kod;
        std::array<Money, ReportRules::BucketCount> dilim{};
        Money toplam;
    };
    Kurlar kurlar;
    QList<Aday> adaylar;
    int kursuz = 0;
    for (const YasSatiri &y : yas) {
        Aday a{y.kart.kod, {}, {}};
        bool kurVar = true;
        // Stops at the first non-zero bucket without a rate. The whole account is then counted as
        // having no rate.
        for (int b = 0; b < ReportRules::BucketCount && kurVar; ++b) {
            // What is owed to the business is valued at the buying rate, what it owes at the selling one.
            // An empty bucket needs no rate: valued as it stands it would ask for the buying one.
            const Money m = y.yas.dilim[b];
            if (m.isZero())
                continue;
            // For payables the bucket is negated so it is valued as a debt, and the result is
            // negated back, so both reports draw positive bars.
            const ReportRules::Deger d = degerle(y.kart.pb, k.borclar ? -m : m, k.to, kurlar);
            kurVar = d.yerel.has_value();
            if (kurVar) {
                a.dilim[b] = k.borclar ? -*d.yerel : *d.yerel;
                a.toplam += a.dilim[b];
            }
        }
        if (kurVar)
            adaylar << a;
        else
            ++kursuz;
    }
    const QString kursuzNotu = u"Kuru olmayan %1 hesap grafikte yoktur."_s.arg(kursuz);
    if (adaylar.isEmpty()) {
        if (kursuz > 0)
            t.notes << kursuzNotu; // no chart at all: the reason still shows
        return;
    }
    // Largest local total first; equal totals keep the order of the report's rows.
    std::stable_sort(adaylar.begin(), adaylar.end(),
                     [](const Aday &a, const Aday &b) { return b.toplam < a.toplam; });
    constexpr int kEnCok = 10;
    // Only the ten largest are drawn.
    if (adaylar.size() > kEnCok)
        adaylar.resize(kEnCok);
    ReportChart &c = t.chart;
    c.kind = ReportChart::StackedBars;
    c.unit = yerelPb();
    c.title = (k.borclar ? u"En çok borçlu olduğumuz %1 hesap (%2 karşılığı)"_s
                         : u"En çok borçlu %1 hesap (%2 karşılığı)"_s)
                  .arg(adaylar.size())
                  .arg(c.unit);
    for (const Aday &a : adaylar)
        c.categories << a.kod;
    // One series per bucket, each holding one value per account, so the buckets stack in each
    // account's column.
    for (int b = 0; b < ReportRules::BucketCount; ++b) {
        ReportChart::Series s{ReportRules::bucketTitle(b), {}};
        for (const Aday &a : adaylar)
            s.values << a.dilim[b];
        c.series << s;
    }
    t.notes << u"Grafik: hesapların yaşlandırılmış tutarları rapor tarihindeki kurla %1 karşılığıdır."_s.arg(
        c.unit);
    if (kursuz > 0)
        t.notes << kursuzNotu;
}

void yasTablosu(ReportTable &t, const Kosullar &k)
{
    t.conditions << u"Tarih: %1"_s.arg(tarihText(k.to));
    t.conditions << (k.borclar ? u"Borçlarımız (alacaklı hesaplar)"_s : u"Alacaklarımız (borçlu hesaplar)"_s);
    t.columns = {{u"KOD"_s, C::Text, 11}, {u"ADI"_s, C::Text, 22}, {u"PB"_s, C::Text, 5}};
    for (int b = 0; b < ReportRules::BucketCount; ++b)
        t.columns << ReportColumn{ReportRules::bucketTitle(b), C::Amount, 12};
    t.columns << ReportColumn{u"TOPLAM"_s, C::Amount, 13};
    ReportSection s;
    PbToplam toplam;
    // The same rows feed the table and the chart, so both show the same accounts.
    const QList<YasSatiri> yas = yaslandirma(k.to, k.borclar);
    for (const YasSatiri &y : yas) {
        QList<ReportValue> cells{y.kart.kod, y.kart.adi, y.kart.pb};
        QList<Money> values;
        // BucketCount values and then the total, the same count for every add.
        for (const Money &m : y.yas.dilim) {
            cells << m;
            values << m;
        }
        cells << y.yas.toplam();
        values << y.yas.toplam();
        s.rows << satir(cells);
        toplam.add(y.kart.pb, values);
    }
    t.sections << s;
    for (const QString &pb : toplam.sira) {
        QList<ReportValue> cells{u"TOPLAM"_s, {}, pb};
        for (const Money &m : toplam.toplam.value(pb))
            cells << m;
        t.totals << satir(cells, ReportRow::Total);
    }
    yasGrafigi(t, yas, k);
    t.notes << (k.borclar ? u"Yapılan ödemeler en eski alacak kayıtlarından başlayarak düşülür."_s
                          : u"Tahsilatlar en eski borç kayıtlarından başlayarak düşülür."_s);
    t.notes << u"Gün sayısı kaydın tarihinden rapor tarihine kadardır."_s;
}

void genelDurumTablosu(ReportTable &t, const Kosullar &k)
{
    t.conditions << u"Tarih: %1"_s.arg(tarihText(k.to));
    const GenelDurum g = genelDurum(k.to);
    t.columns = {{u"KALEM"_s, C::Text, 16},      {u"PB"_s, C::Text, 6},
                 {u"TUTAR"_s, C::Amount, 18},    {u"KUR"_s, C::Rate, 12},
                 {u"KUR TARİHİ"_s, C::Date, 13}, {u"YEREL KARŞILIK"_s, C::Amount, 18}};
    ReportSection s;
    // Only items with a rate go here. The others get a section of their own below.
    for (const GenelDurumKalemi &i : g.kalemler)
        if (i.deger.yerel)
            s.rows << satir({i.tur, i.deger.pb, i.deger.tutar, kurHucresi(i.deger), kurTarihiHucresi(i.deger),
                             *i.deger.yerel});
    t.sections << s;
    const QList<GenelDurumKalemi> kursuz = g.kursuz();
    if (!kursuz.isEmpty()) {
        ReportSection ks;
        ks.heading = u"Kuru olmayanlar (net duruma katılmadı)"_s;
        for (const GenelDurumKalemi &i : kursuz)
            ks.rows << satir({i.tur, i.deger.pb, i.deger.tutar, u"kur yok"_s, {}, u"kur yok"_s});
        t.sections << ks;
    }
    if (!g.kalemler.isEmpty()) {
        t.totals << satir({u"NET DURUM"_s, g.yerelPb, {}, {}, {}, g.net}, ReportRow::Total);
        // One bar per kind: its items with a rate, in the local currency.
        ReportChart &c = t.chart;
        c.kind = ReportChart::Bars;
        c.unit = g.yerelPb;
        c.title = u"Genel durum (%1 karşılığı)"_s.arg(g.yerelPb);
        // These must match the kind names genelDurum() gives. Borçlar adds negative values, so its
        // bar falls below zero.
        c.categories = {u"Kasa"_s, u"Banka"_s, u"Alacaklar"_s, u"Borçlar"_s};
        ReportChart::Series s{u"Yerel karşılık"_s, QList<Money>(c.categories.size())};
        // Items of one kind but different currencies add into one bar.
        for (const GenelDurumKalemi &i : g.kalemler)
            if (i.deger.yerel && c.categories.contains(i.tur))
                s.values[c.categories.indexOf(i.tur)] += *i.deger.yerel;
        c.series << s;
    }
    t.notes << u"Kur: rapor tarihinde geçerli (o gün ya da öncesindeki en son) kur; kasa, banka ve alacaklar "
               "alış, borçlar satış kuruyla."_s;
    if (!kursuz.isEmpty())
        t.notes << u"Kuru olmayan kalemler ayrı listelenmiştir; net duruma katılmamıştır."_s;
}

} // namespace

ReportTable tablo(const QString &name, const Kosullar &k)
{
    ReportTable t;
    const auto info = find(name);
    // An unknown name gives an empty table with no title.
    if (!info)
        return t;
    t.name = info->name;
    // Titles print in upper case by the Turkish rules.
    t.title = buyukHarf(info->title);
    t.ownerName = sahipAdi();
    // A name found in all() but without a branch here keeps only its title and owner.
    if (name == u"kasa-defteri")
        defterTablosu(t, HesapTuru::Kasa, k);
    else if (name == u"banka-hesaplari")
        defterTablosu(t, HesapTuru::Banka, k);
    else if (name == u"kasa-durumlari")
        bakiyeTablosu(t, HesapTuru::Kasa, k);
    else if (name == u"kasa-listeleri")
        kasaListesi(t);
    else if (name == u"cari-hesaplar-listesi")
        cariListe(t, k);
    else if (name == u"cari-hesap-extreleri")
        extreler(t, k);
    else if (name == u"tahsilat-odeme-raporlari")
        tahsilatTablosu(t, k);
    else if (name == u"cari-yaslandirma")
        yasTablosu(t, k);
    else if (name == u"genel-durum")
        genelDurumTablosu(t, k);
    return t;
}

} // namespace LedgerReports
