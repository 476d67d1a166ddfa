#pragma once

#include "data/TdsHelper.h"

#include <QDate>
#include <QTime>

struct IslemTablosu
{
    QString table;      // "carislem"
    QString codeColumn; // "carkod"
    QString capAdd, capChange, capById, capGetAll, capDelete;
};

// One record per operation, with what is needed to show its voucher again; the money effect
// lives in the movement rows that posting derives from it.
class TOdmIslem : public TdsHelper
{
public:
    TOdmIslem(const QString &className, const QStringList &members, const IslemTablosu &def);

    qint64 KayitEkle(int Aikod, int Akht, const QString &Acarkod, const QString &Aack, const QString &Akhk,
                     const QString &Ameta, const QDate &ATarih, const QTime &Asaat, Money ATutar);
    // Never writes ikod: an operation keeps its code for life.
    bool KayitDuzelt(qint64 Id, int Akht, const QString &Acarkod, const QString &Aack, const QString &Akhk,
                     const QString &Ameta, const QDate &ATarih, const QTime &Asaat, Money ATutar);
    bool GetById(qint64 id);
    // The id of the record whose meta text holds the save token `jeton` (convert/MetaMetni.h),
    // 0 when there is none: what an insert whose answer was lost may have left. The record is
    // current afterwards when found.
    qint64 findByJeton(const QString &jeton);
    void GetAll();
    int deleteById(qint64 id);
    QDate getDate();
    QTime getTime();

    qint64 Id() { return GetInteger(m_iId); }
    int IKod() { return int(GetInteger(m_iIKod)); }
    QString Zaman() { return GetString(m_iZaman); }
    QString Kodu() { return GetString(m_iKod); }
    Money Tutar() { return GetCurrency(m_iTutar); }
    int KarsiHesapTuru() { return int(GetInteger(m_iKht)); }
    QString KarsiHesapKodu() { return GetString(m_iKhk); }
    QString Ack() { return GetString(m_iAck); }
    QString Meta() { return GetString(m_iMeta); }
    const IslemTablosu &tablo() const { return m_def; }

private:
    ContentValues values(int Akht, const QString &Acarkod, const QString &Aack, const QString &Akhk,
                         const QString &Ameta, const QDate &ATarih, const QTime &Asaat, Money ATutar) const;
    IslemTablosu m_def;
    // The columns, found by name in each module's enumeration.
    int m_iId, m_iIKod, m_iZaman, m_iKod, m_iTutar, m_iKht, m_iKhk, m_iAck, m_iMeta;
};
