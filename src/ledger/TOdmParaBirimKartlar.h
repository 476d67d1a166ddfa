#pragma once

#include "data/TdsHelper.h"

VEZA_COLUMNS(EPBKartHE, CK_iID, CK_iPBKOD, CK_iACK, CK_iSIRA, CK_iYEREL)

// The currency table: the codes offered for accounts, and the one flagged local.
class TOdmParaBirimKartlar : public TdsHelper
{
public:
    TOdmParaBirimKartlar();
    void GetAll();
    void GetYPB();
    // Appends every code in display order to `items` when given; returns the local code
    // (of several flagged, the last listed), or "" when none is flagged.
    QString addItemsOnSpinner2(QStringList *items);

    // The currency screen's reads and writes. Codes are compared exactly, as stored.
    bool GetById(qint64 id);
    bool GetByKod(const QString &kod);
    qint64 KayitEkle(const QString &kod, const QString &ack, int sira);
    bool KayitDuzelt(qint64 id, const QString &kod, const QString &ack, int sira);
    bool deleteById(qint64 id);
    // Inside a unit: the currency read again, on Firebird locked until the unit ends, so that its
    // deletion or renaming and another desk's card written in it cannot cross (the phone has no
    // locks: the look comes right before the write). False when the book has no such currency.
    bool lockById(qint64 id);
    bool lockByKod(const QString &kod);
    // Flags `id` local and every other currency not, in one statement: the book never holds
    // two local currencies or none, not even on the phone, which has no transactions.
    void setLocal(qint64 id);

    qint64 Id() { return GetInteger(EPBKartHE::CK_iID); }
    QString ParaBirimi() { return GetString(EPBKartHE::CK_iPBKOD); }
    QString Adi() { return GetString(EPBKartHE::CK_iACK); }
    qint64 Sira() { return GetInteger(EPBKartHE::CK_iSIRA); }
    bool Yerel() { return GetBoolean(EPBKartHE::CK_iYEREL); }
};

// Fills `items` with the currency codes and returns the local one.
QString addItemsOnSpinner2ParaBirim(QStringList *items);
