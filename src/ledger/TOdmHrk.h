#pragma once

#include "data/TdsHelper.h"

#include <QDate>
#include <memory>
#include <optional>

struct HrkTablosu
{
    QString table;      // "carhrk"
    QString codeColumn; // "carkod"
    QString capGetAll;  // "Cari Hareketler"
    QString capById;    // "Cari Hareketler (id ile)"
    QString capByKod;   // "Cari Hareketler (cari kod ile)"
    QString capBySrc;   // "Cari Hareketler (srcmdl,id ile)"
    QString capDelSrc;  // "Cari Hareketler Sil (srcmdl,id ile)"
    QString capAdd;     // "Cari Hareket Ekle"
};

// A ledger of movement rows and the statement built from one account's rows.
class TOdmHrk : public TdsHelper
{
public:
    TOdmHrk(const QString &className, const QStringList &members, const HrkTablosu &def);
    ~TOdmHrk() override;

    qint64 KayitEkle(int srcmdl, qint64 srcid, const QString &zaman, const QString &kod, const QString &ack,
                     Money borc, Money alck);
    bool getBySrcMdlId(int ikod, qint64 id);
    // In one query: the operation's rows (T 'H': KOD, BORC, ALCK) and how many cards of
    // `cardTable` carry each of `codes` (T 'K': KOD, SAY). The phone's posting reads both at once.
    ResultSet getSrcRowsAndCards(int ikod, qint64 id, const QString &cardTable, const QStringList &codes);
    int deleteBySrcMdlId(int ikod, qint64 id);
    // The same, only while no record of `recordTable` has that id: the operation's record was
    // deleted first, and the phone may give its id to another desk's new operation meanwhile,
    // whose rows then carry the same keys (that desk's save replaces any left here).
    int deleteBySrcMdlIdOfGoneRecord(int ikod, qint64 id, const QString &recordTable);
    void GetAll();
    void GetAll(const QString &kod);
    bool GetById(qint64 id);
    bool GetByKod(const QString &kod);
    int GetHrkCount(const QString &kod);

    // Builds the statement from the rows loaded now (GetAll with the code first): the running
    // balance accumulated oldest first, the list newest first. Returns debits minus credits.
    Money GetHrkList();
    // The same for the days from `from` to `to` (both included; an empty end is open). What
    // lies before `from` is carried into one row, oldest of the list: ISLEMTURU "Devir", the
    // carried balance as its debit (or credit) and its KALAN, no operation behind it (SRCMDL
    // and SRCID 0); so KALAN runs on exactly as in the whole statement, and a range that
    // reaches today ends on the card's balance. Returns the balance after the last row shown.
    Money GetHrkList(const std::optional<QDate> &from, const std::optional<QDate> &to);
    // The list row is the carried balance of a dated statement, not a movement.
    static bool isDevir(const ResultSet &list, int row);
    // ISLEMTURU of the carried row.
    static QString devirText();
    // The statement list: SELECTED, TS, KALAN, ISLEMTURU, xSIRA, then the movement columns.
    ResultSet *HrkList() const { return m_hrkList.get(); }
    Money tBorc, tAlck;
    // Debits minus credits of the movements after `to`, which the list leaves out.
    Money tSonra;

    qint64 Id() { return GetInteger(m_iId); }
    int SrcMdl() { return int(GetInteger(m_iSrcMdl)); }
    qint64 SrcId() { return GetInteger(m_iSrcId); }
    QString Zaman() { return GetString(m_iZaman); }
    QString Kodu() { return GetString(m_iKod); }
    Money Borc() { return GetCurrency(m_iBorc); }
    Money Alck() { return GetCurrency(m_iAlck); }
    QString Ack() { return GetString(m_iAck); }
    const HrkTablosu &tablo() const { return m_def; }

private:
    HrkTablosu m_def;
    // The columns, found by name in each ledger's enumeration.
    int m_iId, m_iSrcMdl, m_iSrcId, m_iZaman, m_iKod, m_iBorc, m_iAlck, m_iAck;
    std::unique_ptr<ResultSet> m_hrkList;
};
