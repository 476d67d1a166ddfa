#pragma once

#include "posting/IslemlerCRUD.h"

#include <QDate>
#include <QTime>

// Everything a voucher saves for one operation: the record's own fields and what its posting
// gets. The record keeps the posting's code, account, amount, description and counter-account
// code; the counter-account type may differ (cash and bank vouchers store 21 and post 0).
struct IslemKaydi
{
    PostingArgs posting; // AId and zaman are filled in by islemKaydet()
    int kht = 0;         // the record's counter-account type
    QString meta;        // the conversion panel's meta text, empty when there is none
    QDate tarih;
    QTime saat;
};

// Writes the operation record and posts it as one unit, as a voucher's save does; with an
// existing id the record is changed and re-posted. Returns the record id, or -1 when the unit
// failed (the user has been told why).
qint64 islemKaydet(const IslemKaydi &kayit, qint64 existingId = 0);
