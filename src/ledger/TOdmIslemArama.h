#pragma once

#include "data/DM.h"
#include "data/Money.h"
#include "data/ResultSet.h"
#include "data/TdsHelper.h"

#include <QDate>
#include <QString>
#include <optional>

// What "İşlem Ara" looks for; a condition left empty does not narrow the search.
struct IslemAramaKosullari
{
    std::optional<QDate> ilkTarih; // from this day on
    std::optional<QDate> sonTarih; // up to and including this day
    // The record's amount as it was typed; give both the same value for an exact amount.
    std::optional<Money> enAzTutar;
    std::optional<Money> enCokTutar;
    QString aciklama; // anywhere in the description, without regard to case (Turkish letters too)
    int ikod = 0;     // one operation kind (IslemKodlari.h); 0: every kind
};

VEZA_COLUMNS(EIslemAramaHE, CK_iID, CK_iIKOD, CK_iZAMAN, CK_iKOD, CK_iADI, CK_iPB, CK_iTUTAR, CK_iACK,
             CK_iMETA)

// "İşlem Ara": the operation records of all three modules (current accounts, cash boxes, banks)
// that meet the conditions, newest first, each with its account's name and the currency of its
// amount. One query per module through the table helper, so every back-end answers alike.
class TOdmIslemArama
{
public:
    // Fields of sonuc(), in this order. TARIH is ZAMAN as "dd.MM.yyyy HH:mm:ss" (as it is stored
    // when it is not in the stored form).
    enum Alan { fMODUL, fID, fIKOD, fTURU, fZAMAN, fTARIH, fKOD, fADI, fTUTAR, fPB, fACK };
    static constexpr int kEnCokSatir = 1000;

    TOdmIslemArama();

    // Replaces the rows with those that meet `k`; raises DbError as any query does (the rows of
    // the last search stay then).
    void Ara(const IslemAramaKosullari &k);
    const ResultSet &sonuc() const { return m_sonuc; }
    // More than kEnCokSatir operations met the conditions: only the newest are listed.
    bool eksik() const { return m_eksik; }

    // Why `k` cannot be searched ("İlk tarih son tarihten sonra olamaz."), empty when it can.
    static QString gecersiz(const IslemAramaKosullari &k);
    // The WHERE conditions on the operation table aliased "i" for one back-end (without "where").
    static QString kosulSql(const IslemAramaKosullari &k, Backend backend);
    // The currency the record's amount was typed in: its conversion text's "from" currency, or
    // the account's own when there is none.
    static QString tutarPB(const QString &meta, const QString &hesapPB);

private:
    ResultSet m_sonuc;
    bool m_eksik = false;
};
