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

// What a caller that lets the user save again after a failure (a voucher) keeps between attempts.
// Every attempt writes the same save token (jeton, convert/MetaMetni.h) into the record's meta
// text: made by the first attempt, or the stored record's own for a change. On Firebird a failed
// attempt leaves nothing; on the phone it may leave the record and part of the posting, and the
// next attempt completes them: it changes the record it knows (id), looks up by the token a record
// whose insert may have been done although its answer was lost (belirsizEkleme), and repairs every
// card an earlier attempt may have moved (kartlar). A commit cut off on a server leaves
// belirsizEkleme set as well.
struct KayitDurumu
{
    qint64 id = 0;
    QString jeton;
    bool belirsizEkleme = false;
    DokunulanKartlar kartlar;
    // An attempt failed on the phone and nothing has completed it since: the book may be half-written.
    bool yarim = false;
};

// The unit every save of an operation runs: the record is written (with an existing id,
// changed), then `post` posts it under the record's id; all or nothing. *id gets the record's
// id as soon as it has one, also when a later step fails (the phone keeps a record it already
// wrote). `durum`, when given, carries what the caller keeps between attempts; `post` finds its
// cards in durum->kartlar. The meta text written is alanlar.meta (the conversion, or empty) with
// the save token. False when the unit failed; the user has been told why; a commit cut off on a
// server is answered by asking the book for the token (saved: true).
// `before`, when given, runs first inside the unit (a voucher compares the stored record there).
bool kaydetVeIsle(TOdmIslem &islem, int ikod, const KayitAlanlari &alanlar, const QDate &tarih,
                  const QTime &saat, qint64 existingId, const std::function<void(qint64)> &post, qint64 *id,
                  KayitDurumu *durum = nullptr, const std::function<void()> &before = {});

// Removes, without asking, what a failed save on the phone left of the operation `durum` knows
// (its rows, the balances following, its record). True when nothing is left; the user is told
// what was removed, or how to complete it when the phone did not answer.
bool yarimKaydiKaldir(int ikod, KayitDurumu &durum);

// A saved operation as it was read before a change: its record and what posting it writes.
struct KayitliIslem
{
    KayitAlanlari alanlar;
    QDate tarih;
    QTime saat;
    PostingArgs posting;
};

// What posting the record `islem` is on writes: the conversion result is read from its meta text
// (the amount itself when there is none, or when the text cannot be read: then *amountsKnown,
// when given, is false). The account's name, which only descriptions carry, is left empty.
PostingArgs kayittakiPosting(TOdmIslem &islem, bool *amountsKnown = nullptr);
// The record `islem` is on, with what posting it writes (as above).
KayitliIslem kayittakiIslem(TOdmIslem &islem);

// Puts back, without asking, an operation that a change broken off on the phone left half
// rewritten: its record gets the values of `eski` again and is posted again, and every card the
// broken attempt moved (`durum`) follows. True when the operation is whole again; the user is told
// so, or how to complete it when the phone did not answer.
bool yarimDegisikligiGeriAl(int ikod, qint64 id, const KayitliIslem &eski, KayitDurumu &durum);

// Everything a voucher saves for one operation: the record's own fields and what its posting
// gets. The record keeps the posting's code, account, amount, description and counter-account
// code; the counter-account type may differ (cash and bank vouchers store 21 and post 0).
struct IslemKaydi
{
    PostingArgs posting; // AId and zaman are filled in by islemKaydet()
    int kht = 0;         // the record's counter-account type
    QString meta;        // the conversion panel's meta text, empty when there is none (the save
                         // token is added when the record is written)
    QDate tarih;
    QTime saat;
};

// Writes the operation record and posts it as one unit, as a voucher's save does; with an
// existing id the record is changed and re-posted. Returns the record id, or -1 when the unit
// failed (the user has been told why).
qint64 islemKaydet(const IslemKaydi &kayit, qint64 existingId = 0, KayitDurumu *durum = nullptr);
