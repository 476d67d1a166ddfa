#pragma once

#include "posting/IslemlerCRUD.h"

#include <QDate>
#include <QTime>
#include <functional>

class TOdmIslem;

// The record's own fields, as a voucher writes them.
struct KayitAlanlari
{
    int kht = 0;
    QString kod;
    QString ack;
    QString khk;
    QString meta;
    Money tutar;
};

// The unit every save of an operation runs: the record is written (with an existing id,
// changed), then `post` posts it under the record's id; all or nothing. *id gets the record's
// id as soon as it has one, also when a later step fails (the phone keeps a record it already
// wrote). False when the unit failed; the user has been told why.
bool kaydetVeIsle(TOdmIslem &islem, int ikod, const KayitAlanlari &alanlar, const QDate &tarih,
                  const QTime &saat, qint64 existingId, const std::function<void(qint64)> &post, qint64 *id);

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
