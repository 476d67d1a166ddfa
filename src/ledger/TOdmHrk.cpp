/*
 * Reads and writes one ledger table named by a HrkTablosu, whose rows carry a source module code
 * and id, a time stamp, an account code and debit and credit amounts. Rows are added, found and
 * deleted by their source pair (srcmdl, srcid), by id or by code, with SQL built from numbers and
 * quoted text. After GetAll loads an account's rows, GetHrkList turns that loaded result into a
 * statement list that the object owns. The list has running balances computed oldest first and
 * rows shown newest first, plus, for a date range, a carried "Devir" row, with totals left in
 * tBorc, tAlck and tSonra. readTimeStamp is a fast path for turning stamps into epoch milliseconds
 * for the list's TS column.
 */
#include "ledger/TOdmHrk.h"

#include "codes/IslemKodlari.h"
#include "data/K.h"
#include "ledger/TOdmHrkCount.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// "yyyy-MM-dd HH:mm:ss" read by position, as SqlTarih and SqlSaat read it, for the common case
// of a well-formed stamp; anything else is left to them.
bool readTimeStamp(const QString &z, QDate *date, QTime *time)
{
    // Only a stamp of exactly 19 characters takes this path, so one without seconds or with
    // fractions returns false and falls back to SqlTarih and SqlSaat.
    if (z.size() != 19)
        return false;
    // Reads `len` digits starting at `at` into `out`; a non-digit returns false and leaves `out`
    // unset. The separator positions 4, 7, 10, 13 and 16 are never checked.
    const auto num = [&](int at, int len, int *out) {
        int v = 0;
        for (int i = at; i < at + len; ++i) {
            const char16_t c = z[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h, mi, s;
    if (!num(0, 4, &y) || !num(5, 2, &mo) || !num(8, 2, &d) || !num(11, 2, &h) || !num(14, 2, &mi) ||
        !num(17, 2, &s))
        return false;
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, s);
    // QDate and QTime reject values such as month 13 or hour 24, so such a stamp also goes to the
    // slower readers.
    return date->isValid() && time->isValid();
}

} // namespace

// Each column index is resolved once by name; the code column is found by its upper-cased name,
// like the fixed upper-case names around it.
TOdmHrk::TOdmHrk(const QString &className, const QStringList &members, const HrkTablosu &def)
    : TdsHelper(className, members), m_def(def), m_iId(columnIndex(u"ID"_s)),
      m_iSrcMdl(columnIndex(u"SRCMDL"_s)), m_iSrcId(columnIndex(u"SRCID"_s)),
      m_iZaman(columnIndex(u"ZAMAN"_s)), m_iKod(columnIndex(def.codeColumn.toUpper())),
      m_iBorc(columnIndex(u"BORC"_s)), m_iAlck(columnIndex(u"ALCK"_s)), m_iAck(columnIndex(u"ACK"_s))
{
    // Every query below uses TBLNM, so it must be the definition's table before any call.
    TBLNM = def.table;
}

TOdmHrk::~TOdmHrk() = default;

// Numbers go in as decimal text and amounts through ParaSql; the definition's capAdd labels the
// insert.
qint64 TOdmHrk::KayitEkle(int srcmdl, qint64 srcid, const QString &zaman, const QString &kod,
                          const QString &ack, Money borc, Money alck)
{
    ContentValues v;
    v.put(u"srcmdl"_s, QString::number(srcmdl));
    v.put(u"srcid"_s, QString::number(srcid));
    v.put(u"zaman"_s, zaman);
    v.put(m_def.codeColumn, kod);
    v.put(u"ack"_s, ack);
    v.put(u"borc"_s, ParaSql(borc));
    v.put(u"alck"_s, ParaSql(alck));
    return ins(m_def.capAdd, v);
}

// True only for exactly one match; with zero or several matching rows it returns false, and those
// rows stay loaded.
bool TOdmHrk::getBySrcMdlId(int ikod, qint64 id)
{
    query(m_def.capBySrc, u"select * from "_s + TBLNM + u" where srcid = "_s + QString::number(id) +
                              u" and srcmdl = "_s + QString::number(ikod));
    return RecordCount() == 1;
}

// Both parts give five columns in the same order (t, kod, borc, alck, say), as union all requires:
// 'H' rows carry 0 in say, and 'K' rows carry 0 in borc and alck.
ResultSet TOdmHrk::getSrcRowsAndCards(int ikod, qint64 id, const QString &cardTable, const QStringList &codes)
{
    QString sql = u"select 'H' as t, "_s + m_def.codeColumn + u" as kod, borc, alck, 0 as say from "_s +
                  TBLNM + u" where srcid = "_s + QString::number(id) + u" and srcmdl = "_s +
                  QString::number(ikod);
    // With no codes the card part is left out entirely, so no empty in-list is ever built.
    if (!codes.isEmpty()) {
        QStringList quoted;
        for (const QString &c : codes)
            quoted << quoteSql(c);
        sql += u" union all select 'K', "_s + m_def.codeColumn + u", 0, 0, count(*) from "_s + cardTable +
               u" where "_s + m_def.codeColumn + u" in ("_s + quoted.join(u',') + u") group by "_s +
               m_def.codeColumn;
    }
    // Its columns are not the ledger's: it runs on a helper of its own.
    TdsHelper q(u"TOdmHrk"_s, QStringList());
    q.query(m_def.capBySrc, sql);
    return *q.DataSet();
}

// Returns the row count that del reports, which is 0 when the operation had no rows.
int TOdmHrk::deleteBySrcMdlId(int ikod, qint64 id)
{
    return del(m_def.capDelSrc,
               u"srcid = "_s + QString::number(id) + u" and srcmdl = "_s + QString::number(ikod));
}

// The subquery names the record table's id column with this ledger's idColumn, so both tables must
// use the same id column name.
int TOdmHrk::deleteBySrcMdlIdOfGoneRecord(int ikod, qint64 id, const QString &recordTable)
{
    const QString sid = QString::number(id);
    return del(m_def.capDelSrc, u"srcid = "_s + sid + u" and srcmdl = "_s + QString::number(ikod) +
                                    u" and not exists (select 1 from "_s + recordTable + u" r where r."_s +
                                    idColumn + u" = "_s + sid + u')');
}

// Oldest first; GetHrkList relies on this order to accumulate its running balance.
void TOdmHrk::GetAll()
{
    query(m_def.capGetAll, u"select * from "_s + TBLNM + u" order by zaman"_s);
}

void TOdmHrk::GetAll(const QString &kod)
{
    query(m_def.capGetAll, u"select * from "_s + TBLNM + u" where "_s + m_def.codeColumn + u" ="_s +
                               quoteSql(kod) + u" order by zaman"_s);
}

bool TOdmHrk::GetById(qint64 id)
{
    query(m_def.capById,
          u"select * from "_s + TBLNM + u" where "_s + idColumn + u" = "_s + QString::number(id));
    return RecordCount() == 1;
}

bool TOdmHrk::GetByKod(const QString &kod)
{
    query(m_def.capByKod,
          u"select * from "_s + TBLNM + u" where "_s + m_def.codeColumn + u'=' + quoteSql(kod));
    return RecordCount() == 1;
}

// The count comes from TOdmHrkCount, which throws DbError instead of returning 0 when the answer
// holds no count.
int TOdmHrk::GetHrkCount(const QString &kod)
{
    TOdmHrkCount count;
    return count.GetHrkCount(TBLNM, m_def.codeColumn, kod);
}

// Both ends open: no row is carried and tSonra stays zero.
Money TOdmHrk::GetHrkList()
{
    return GetHrkList(std::nullopt, std::nullopt);
}

// The carried row is recognised by both marks, SRCID 0 and ISLEMTURU "Devir"; a row out of range
// or a list without either column gives false.
bool TOdmHrk::isDevir(const ResultSet &list, int row)
{
    const int fTur = list.indexOf(u"ISLEMTURU"_s);
    const int fSrc = list.indexOf(u"SRCID"_s);
    return row >= 0 && row < list.rowCount() && fTur >= 0 && fSrc >= 0 && list.integer(row, fSrc) == 0 &&
           list.text(row, fTur) == devirText();
}

QString TOdmHrk::devirText()
{
    return u"Devir"_s;
}

Money TOdmHrk::GetHrkList(const std::optional<QDate> &from, const std::optional<QDate> &to)
{
    const ResultSet &src = *DataSet();
    // Extra counts the list's own leading fields; source field c sits at list field Extra + c.
    enum { Selected, Ts, Kalan, IslemTuru, XSira, Extra };
    // The list's own fields, then the ledger's as the last query brought them. A query that
    // brought none (or other ones) makes the structure anew, so one bad answer cannot leave the
    // statement without its columns for the rest of its life.
    bool sameFields = m_hrkList && m_hrkList->fieldCount() == Extra + src.fieldCount();
    for (int c = 0; sameFields && c < src.fieldCount(); ++c)
        sameFields = m_hrkList->field(Extra + c).name == src.field(c).name &&
                     m_hrkList->field(Extra + c).type == src.field(c).type;
    if (!sameFields) {
        // Made anew in place: a grid showing the list keeps a valid pointer to it.
        if (!m_hrkList)
            m_hrkList = std::make_unique<ResultSet>();
        m_hrkList->clear();
        m_hrkList->addField(u"SELECTED"_s, FieldType::Integer);
        m_hrkList->addField(u"TS"_s, FieldType::DateTime);
        m_hrkList->addField(u"KALAN"_s, FieldType::Money);
        m_hrkList->addField(u"ISLEMTURU"_s, FieldType::Text);
        m_hrkList->addField(u"xSIRA"_s, FieldType::Integer);
        for (int c = 0; c < src.fieldCount(); ++c)
            m_hrkList->addField(src.field(c).name, src.field(c).type, src.field(c).required);
    }
    ResultSet &list = *m_hrkList;
    // Rows and totals are reset on each call, so a second call never adds to the first.
    list.clearRows();
    tBorc = Money();
    tAlck = Money();
    tSonra = Money();

    // A result that is not open counts as no rows.
    const int rows = src.isOpen() ? src.rowCount() : 0;
    const int fBorc = src.indexOf(u"BORC"_s);
    const int fAlck = src.indexOf(u"ALCK"_s);
    const int fMdl = src.indexOf(u"SRCMDL"_s);
    const int fZaman = src.indexOf(u"ZAMAN"_s);

    // One pass in query order for the running values; the list then shows the result's own
    // rows newest first without copying them. Rows of equal time come in reverse append order,
    // so the top row is the last one counted and carries the final balance.
    std::vector<Money> kalan(rows);
    // kalan[r] is the balance after row r in query order; for example, debit 100, then credit 30,
    // then debit 50 gives 100, 70 and 120.
    for (int r = 0; r < rows; ++r) {
        if (fBorc >= 0)
            tBorc += src.money(r, fBorc);
        if (fAlck >= 0)
            tAlck += src.money(r, fAlck);
        kalan[r] = tBorc - tAlck;
    }
    std::vector<int> order(rows);
    // Filling through reverse iterators puts the last row first; for 3 rows, order becomes 2, 1,
    // 0.
    std::iota(order.rbegin(), order.rend(), 0);
    // The sort runs only when the stamps are not already ascending. Being stable on a reversed
    // order, it keeps rows of equal time last-appended first.
    if (fZaman >= 0) {
        bool ascending = true;
        for (int r = 1; r < rows && ascending; ++r)
            ascending = src.compareText(r - 1, r, fZaman) <= 0;
        if (!ascending) {
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return src.compareText(a, b, fZaman) > 0; });
        }
    }
    // A dated statement keeps the rows of its days; those before it become the carried balance.
    // Stamps compare by their text: "yyyy-MM-dd" leads them.
    bool carries = false;
    Money carried;
    // Only a range with a ZAMAN column filters; otherwise every row is shown and the totals stay
    // as computed above.
    if ((from || to) && fZaman >= 0) {
        const QString first = from ? from->toString(u"yyyy-MM-dd"_s) : QString();
        const QString last = to ? to->toString(u"yyyy-MM-dd"_s) : QString();
        std::vector<int> shown;
        Money borc, alck;
        for (const int r : order) {
            const QString day = src.text(r, fZaman).left(10);
            // Rows before `from` feed the carried balance and rows after `to` feed tSonra; neither
            // kind is shown.
            if (from && day < first) {
                carries = true;
                carried += (fBorc >= 0 ? src.money(r, fBorc) : Money()) -
                           (fAlck >= 0 ? src.money(r, fAlck) : Money());
                continue;
            }
            if (to && day > last) {
                tSonra += (fBorc >= 0 ? src.money(r, fBorc) : Money()) -
                          (fAlck >= 0 ? src.money(r, fAlck) : Money());
                continue;
            }
            shown.push_back(r);
            borc += fBorc >= 0 ? src.money(r, fBorc) : Money();
            alck += fAlck >= 0 ? src.money(r, fAlck) : Money();
        }
        // The shown rows keep their newest-first order.
        order = std::move(shown);
        // The totals of what the list shows, the carried row included.
        tBorc = borc + (carried.isNegative() ? Money() : carried);
        tAlck = alck + (carried.isNegative() ? -carried : Money());
    }
    // The list's rows point at the result's rows in `order`, with source fields placed from Extra
    // onwards.
    list.shareRowsFrom(src, Extra, order);
    // Placing a time stamp in local time asks the time-zone rules; the rows of one day share one
    // answer unless the clocks change that day.
    struct Day
    {
        qint64 startMs;
        bool uniform;
    };
    // `days` caches each day's midnight and whether its offset holds, keyed by Julian day; `names`
    // caches the UTF-8 operation name per module code.
    QHash<qint64, Day> days;
    QHash<int, QByteArray> names;
    const auto msecsOf = [&](const QString &z) -> std::optional<qint64> {
        // An empty stamp maps to midnight of kZeroDate.
        if (z.isEmpty())
            return QDateTime(kZeroDate, QTime(0, 0)).toMSecsSinceEpoch();
        QDate d;
        QTime t;
        if (!readTimeStamp(z, &d, &t)) {
            d = SqlTarih(z);
            t = SqlSaat(z);
        }
        auto it = days.constFind(d.toJulianDay());
        if (it == days.constEnd()) {
            const QDateTime start(d, QTime(0, 0));
            const QDateTime end(d, QTime(23, 59, 59));
            it = days.insert(
                d.toJulianDay(),
                {start.toMSecsSinceEpoch(), start.offsetFromUtc() == end.offsetFromUtc() && start.isValid()});
        }
        if (it->uniform && t.isValid())
            return it->startMs + t.msecsSinceStartOfDay();
        const QDateTime dt(d, t);
        // An invalid date or time returns nullopt, and the row's TS is left unset.
        return dt.isValid() ? std::optional<qint64>(dt.toMSecsSinceEpoch()) : std::nullopt;
    };
    const int shownRows = int(order.size());
    for (int out = 0; out < shownRows; ++out) {
        const int r = order[size_t(out)];
        // xSIRA holds the row's 1-based position in query order, and the carried row takes 0.
        list.setInteger(out, XSira, r + 1);
        // KALAN comes from the whole-statement running balance, so in a dated list it continues
        // from the carried row.
        list.setMoney(out, Kalan, kalan[r]);
        const int mdl = fMdl >= 0 ? int(src.integer(r, fMdl)) : 0;
        auto name = names.constFind(mdl);
        if (name == names.constEnd())
            name = names.insert(mdl, IslemTuruAdi(mdl).toUtf8());
        list.setTextUtf8(out, IslemTuru, name->constData(), name->size());
        if (const auto ms = msecsOf(fZaman >= 0 ? src.text(r, fZaman) : QString()))
            list.setInteger(out, Ts, *ms);
    }
    // Appended after the shown rows, the carried row sits at the bottom, the oldest place in a
    // newest-first list.
    if (carries) {
        const int row = list.appendRow();
        const int fId = list.indexOf(u"ID"_s);
        const int fSrcId = list.indexOf(u"SRCID"_s);
        const int fMdlList = list.indexOf(u"SRCMDL"_s);
        const int fZamanList = list.indexOf(u"ZAMAN"_s);
        const int fBorcList = list.indexOf(u"BORC"_s);
        const int fAlckList = list.indexOf(u"ALCK"_s);
        const int fAckList = list.indexOf(u"ACK"_s);
        const QDateTime start(*from, QTime(0, 0));
        list.setInteger(row, XSira, 0);
        list.setMoney(row, Kalan, carried);
        list.setText(row, IslemTuru, devirText());
        // TS of the carried row is midnight at the start of `from`.
        list.setInteger(row, Ts, start.toMSecsSinceEpoch());
        // ID, SRCID and SRCMDL are set to 0, which isDevir tests along with ISLEMTURU.
        for (int f : {fId, fSrcId, fMdlList})
            if (f >= 0)
                list.setInteger(row, f, 0);
        if (fZamanList >= 0)
            list.setText(row, fZamanList, K::DateSql(start));
        if (fBorcList >= 0)
            list.setMoney(row, fBorcList, carried.isNegative() ? Money() : carried);
        if (fAlckList >= 0)
            list.setMoney(row, fAlckList, carried.isNegative() ? -carried : Money());
        if (fAckList >= 0)
            list.setText(row, fAckList, from->toString(u"dd.MM.yyyy"_s) + u" öncesinden devir"_s);
    }
    // The list opens on its first row, the newest one.
    list.setOpen(true);
    list.first();
    return tBorc - tAlck;
}
