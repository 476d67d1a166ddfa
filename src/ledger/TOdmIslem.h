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
    void GetAll();
    int deleteById(qint64 id);
    QDate getDate();
    QTime getTime();

    qint64 Id() { return GetInteger(0); }
    int IKod() { return int(GetInteger(1)); }
    QString Zaman() { return GetString(2); }
    QString Kodu() { return GetString(3); }
    Money Tutar() { return GetCurrency(4); }
    int KarsiHesapTuru() { return int(GetInteger(5)); }
    QString KarsiHesapKodu() { return GetString(6); }
    QString Ack() { return GetString(7); }
    QString Meta() { return GetString(8); }
    const IslemTablosu &tablo() const { return m_def; }

private:
    ContentValues values(int Akht, const QString &Acarkod, const QString &Aack, const QString &Akhk,
                         const QString &Ameta, const QDate &ATarih, const QTime &Asaat, Money ATutar) const;
    IslemTablosu m_def;
};
