#include "ledger/TOdmHrk.h"

#include "data/K.h"
#include "ledger/TOdmHrkCount.h"
#include "posting/IslemKodlari.h"

#include <algorithm>
#include <numeric>

TOdmHrk::TOdmHrk(const QString &className, const QStringList &members, const HrkTablosu &def)
    : TdsHelper(className, members), m_def(def)
{
    TBLNM = def.table;
}

TOdmHrk::~TOdmHrk() = default;

qint64 TOdmHrk::KayitEkle(int srcmdl, qint64 srcid, const QString &zaman, const QString &kod,
                          const QString &ack, Money borc, Money alck)
{
    ContentValues v;
    v.put(QStringLiteral("srcmdl"), QString::number(srcmdl));
    v.put(QStringLiteral("srcid"), QString::number(srcid));
    v.put(QStringLiteral("zaman"), zaman);
    v.put(m_def.codeColumn, kod);
    v.put(QStringLiteral("ack"), ack);
    v.put(QStringLiteral("borc"), ParaSql(borc));
    v.put(QStringLiteral("alck"), ParaSql(alck));
    return ins(m_def.capAdd, v);
}

bool TOdmHrk::getBySrcMdlId(int ikod, qint64 id)
{
    query(m_def.capBySrc, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where srcid = ") +
                              QString::number(id) + QStringLiteral(" and srcmdl = ") + QString::number(ikod));
    return RecordCount() == 1;
}

int TOdmHrk::deleteBySrcMdlId(int ikod, qint64 id)
{
    return del(m_def.capDelSrc, QStringLiteral("srcid = ") + QString::number(id) +
                                    QStringLiteral(" and srcmdl = ") + QString::number(ikod));
}

void TOdmHrk::GetAll()
{
    query(m_def.capGetAll, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" order by zaman"));
}

void TOdmHrk::GetAll(const QString &kod)
{
    query(m_def.capGetAll, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where ") +
                               m_def.codeColumn + QStringLiteral(" =") + quoteSql(kod) +
                               QStringLiteral(" order by zaman"));
}

bool TOdmHrk::GetById(qint64 id)
{
    query(m_def.capById, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where ") + idColumn +
                             QStringLiteral(" = ") + QString::number(id));
    return RecordCount() == 1;
}

bool TOdmHrk::GetByKod(const QString &kod)
{
    query(m_def.capByKod, QStringLiteral("select * from ") + TBLNM + QStringLiteral(" where ") +
                              m_def.codeColumn + u'=' + quoteSql(kod));
    return RecordCount() == 1;
}

int TOdmHrk::GetHrkCount(const QString &kod)
{
    TOdmHrkCount count;
    return count.GetHrkCount(TBLNM, m_def.codeColumn, kod);
}

Money TOdmHrk::GetHrkList()
{
    const ResultSet &src = *DataSet();
    enum { Selected, Ts, Kalan, IslemTuru, XSira, Extra };
    if (!m_hrkList) {
        // The structure is fixed by the first build: one model serves one ledger.
        m_hrkList = std::make_unique<ResultSet>();
        m_hrkList->addField(QStringLiteral("SELECTED"), FieldType::Integer);
        m_hrkList->addField(QStringLiteral("TS"), FieldType::DateTime);
        m_hrkList->addField(QStringLiteral("KALAN"), FieldType::Money);
        m_hrkList->addField(QStringLiteral("ISLEMTURU"), FieldType::Text);
        m_hrkList->addField(QStringLiteral("xSIRA"), FieldType::Integer);
        for (int c = 0; c < src.fieldCount(); ++c)
            m_hrkList->addField(src.field(c).name, src.field(c).type, src.field(c).required);
    }
    ResultSet &list = *m_hrkList;
    list.clearRows();
    tBorc = Money();
    tAlck = Money();

    const int rows = src.isOpen() ? src.rowCount() : 0;
    const int fBorc = src.indexOf(QStringLiteral("BORC"));
    const int fAlck = src.indexOf(QStringLiteral("ALCK"));
    const int fMdl = src.indexOf(QStringLiteral("SRCMDL"));
    const int fZaman = src.indexOf(QStringLiteral("ZAMAN"));
    const int copied = std::min(src.fieldCount(), list.fieldCount() - int(Extra));

    // One pass in query order for the running values, then the rows go into the list once,
    // newest first; a stable sort keeps rows of equal time in the order the query gave.
    std::vector<Money> kalan(rows);
    for (int r = 0; r < rows; ++r) {
        if (fBorc >= 0)
            tBorc += src.money(r, fBorc);
        if (fAlck >= 0)
            tAlck += src.money(r, fAlck);
        kalan[r] = tBorc - tAlck;
    }
    std::vector<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    if (fZaman >= 0) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return src.cell(a, fZaman).text > src.cell(b, fZaman).text; });
    }
    list.reserveRows(rows);
    for (int r : order) {
        const int out = list.appendRow();
        list.setInteger(out, XSira, r + 1);
        list.setMoney(out, Kalan, kalan[r]);
        list.setText(out, IslemTuru, IslemTuruAdi(fMdl >= 0 ? int(src.integer(r, fMdl)) : 0));
        const QString z = fZaman >= 0 ? src.text(r, fZaman) : QString();
        list.setDateTime(
            out, Ts, z.isEmpty() ? QDateTime(kZeroDate, QTime(0, 0)) : QDateTime(SqlTarih(z), SqlSaat(z)));
        for (int c = 0; c < copied; ++c)
            list.cell(out, Extra + c) = src.cell(r, c);
    }
    list.setOpen(true);
    list.first();
    return tBorc - tAlck;
}
