#pragma once

#include "data/TdsHelper.h"

#include <QDate>

VEZA_COLUMNS(EDovizHE, CK_iID, CK_iPB, CK_iZAMAN, CK_iALIS, CK_iSATIS)

// The rate table: one row per currency and day, a buying and a selling rate in local-currency
// units per unit of the currency, four decimals; a side the book does not know is null. The
// day is the date part of `zaman` ("yyyy-MM-dd HH:mm:ss"), compared as text on both back-ends.
class TOdmDoviz : public TdsHelper
{
public:
    TOdmDoviz();

    // Every row, newest day first, then by code.
    void GetAll();
    // The rows of one currency (all when empty) whose day lies in [from, to], newest first.
    void GetBetween(const QString &pb, const QDate &from, const QDate &to);
    // The rows of the last day on or before `date` of one currency; with `side` ("alis" or
    // "satis") only a day on which that side is known counts.
    void GetInForce(const QString &pb, const QDate &date, const QString &side = {});
    // The rows of the latest day of every currency.
    void GetLatest();
    // The rows of one currency on one day (normally one).
    void GetOnDay(const QString &pb, const QDate &date);
    // In one query (the main menu asks it after every screen): the rows of the latest day of every
    // currency (kind 0), and for each side the rows of the last day on or before `date` on which
    // that side is known (kind 1 buying, 2 selling). Columns by position: id, kind, pb, zaman,
    // alis, satis.
    ResultSet GetOverview(const QDate &date);
    // How many rows name the currency (the currency screen's usage check).
    int countFor(const QString &pb);

    // A side left empty (nullopt) is stored as null.
    qint64 KayitEkle(const QString &pb, const QString &zaman, const std::optional<Money> &alis,
                     const std::optional<Money> &satis);
    bool KayitDuzelt(qint64 id, const std::optional<Money> &alis, const std::optional<Money> &satis);
    bool deleteById(qint64 id);

    qint64 Id() { return GetInteger(EDovizHE::CK_iID); }
    QString ParaBirimi() { return GetString(EDovizHE::CK_iPB); }
    QString Zaman() { return GetString(EDovizHE::CK_iZAMAN); }
    // The day of the current row; an invalid date when `zaman` is not in the stored form.
    QDate Tarih();
    // Zero when the side is not known.
    Money Alis() { return GetCurrency(EDovizHE::CK_iALIS); }
    Money Satis() { return GetCurrency(EDovizHE::CK_iSATIS); }
    bool AlisBilinir() { return !IsNull(int(EDovizHE::CK_iALIS)) && Alis() > Money(); }
    bool SatisBilinir() { return !IsNull(int(EDovizHE::CK_iSATIS)) && Satis() > Money(); }

    // "yyyy-MM-dd 00:00:00" and "yyyy-MM-dd 23:59:59": the bounds of a day in `zaman`.
    static QString dayStart(const QDate &date);
    static QString dayEnd(const QDate &date);
};
