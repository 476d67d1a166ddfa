#pragma once

#include "data/Money.h"

#include <QObject>
#include <QString>
#include <functional>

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
};

// Posting procedures throw DbError (StepFailed) when a step does not go through; callers run
// them inside runUnit() together with the record write, so nothing is left half done.
class CariHesapIslemlerCRUD
{
public:
    static void doTahsilatSaveLinks(const PostingArgs &a);
    static void doBorclandirSaveLinks(const PostingArgs &a);
    static void doVirmanSaveLinks(const PostingArgs &a);
    static void doIslemSil(int AIKod, qint64 AId);
};

class KasaIslemlerCRUD
{
public:
    static void doTahsilatSaveLinks(const PostingArgs &a);
    static void doOdemeSaveLinks(const PostingArgs &a);
    static void doVirmanSaveLinks(const PostingArgs &a);
    static void doIslemSil(int AIKod, qint64 AId);
};

class BankaIslemlerCRUD
{
public:
    static void doYatanSaveLinks(const PostingArgs &a);
    static void doCekilenSaveLinks(const PostingArgs &a);
    static void doVirmanSaveLinks(const PostingArgs &a);
    static void doIslemSil(int AIKod, qint64 AId);
};

// Posts by a.IKod with the procedure that code's rule names; false for a code no procedure serves.
bool postOperation(const PostingArgs &a);

using NotifyCallback = std::function<void(QObject *sender)>;

// Asks, then reverses the operation and deletes its record as one unit. True when it was
// deleted; the callback (with no sender) follows a deletion.
bool deleteOperation(int code, qint64 id, const NotifyCallback &callback);
