#pragma once

#include "data/Money.h"
#include "posting/TBundle.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The arguments every posting procedure takes, in the order of the declaration.
struct PostingArgs
{
    qint64 AId = 0;  // operation record id → srcid
    int IKod = 0;    // operation code → srcmdl
    QString zaman;   // the record's time stamp text
    Money ATutar;    // amount as entered, in the currency of the account it is posted to
    Money ASonuc;    // the converted amount, in the other account's currency
    QString ACarKod; // main account code
    QString ACarAd;  // main account name as shown on the voucher
    QString AAck;    // description
    QString edKhk;   // counter-account code, empty when none
    int edKht = 0;   // counter-account type
    // The cards a repeated attempt must repair too (a voucher's memory of its earlier attempts);
    // the bundles add the ones they touch. May be null.
    DokunulanKartlar *dokunulan = nullptr;
    // The record was added in the same unit as this posting (Firebird): it has no rows to replace.
    bool yeniKayit = false;
};

// Reversal procedures throw DbError (StepFailed) when a step does not go through; callers run
// them inside runUnit() together with the record's deletion, so nothing is left half done.
class CariHesapIslemlerCRUD
{
public:
    static void doIslemSil(int AIKod, qint64 AId, DokunulanKartlar *touched = nullptr);
};

class KasaIslemlerCRUD
{
public:
    static void doIslemSil(int AIKod, qint64 AId, DokunulanKartlar *touched = nullptr);
};

class BankaIslemlerCRUD
{
public:
    static void doIslemSil(int AIKod, qint64 AId, DokunulanKartlar *touched = nullptr);
};

// Posts by a.IKod with the procedure that code's rule names; false for a code no procedure serves.
bool postOperation(const PostingArgs &a);
// The bundles that posting `a` combines, filled but not combined: what the ledgers must hold for
// the operation (the check compares a half-written operation's rows with them).
std::vector<std::unique_ptr<TBundle>> bundlesFor(const PostingArgs &a);

using NotifyCallback = std::function<void(QObject *sender)>;

// Asks, then reverses the operation and deletes its record as one unit. True when it was
// deleted; the callback (with no sender) follows a deletion. *failed (when given) tells a
// deletion that failed (and on the phone may have done part of it) from one the user declined.
bool deleteOperation(int code, qint64 id, const NotifyCallback &callback, bool *failed = nullptr);
// Reverses the operation and deletes its record, without asking, inside the caller's unit:
// the record first, then the rows (balances following), so that after a break on the phone the
// rows left still show in a statement, and deleting again completes the deletion. `touched` adds
// cards to repair (may be null).
void reverseOperation(int code, qint64 id, DokunulanKartlar *touched = nullptr);
