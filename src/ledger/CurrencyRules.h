#pragma once

#include <QList>
#include <QString>

// Where a currency code is used: cards of every kind, stored rates, and the conversion texts
// of operations (their from, to and local codes).
struct CurrencyUsage
{
    int cari = 0, kasa = 0, banka = 0, varlik = 0, stok = 0;
    int kur = 0;   // rows of the rate table
    int islem = 0; // operations whose conversion text names the code
    bool any() const { return cari + kasa + banka + varlik + stok + kur + islem > 0; }
    // "3 cari hesap kartı, 12 günlük kur, 40 işlemin döviz çevrim bilgisi"
    QString describe() const;
};

// One row of the currency table.
struct CurrencyRow
{
    qint64 id = 0;
    QString kod, ack;
    int sira = 0;
    bool yerel = false;
};

// The rules of the currency table ("Para Birimleri") on every back-end: a code of 1 to 15
// letters, digits or "-_.", stored in upper case (normalizeCode) and unique; a currency that anything
// uses keeps its code and cannot be deleted; exactly one currency is local, and which one may
// change only while the book holds no operations. Each change answers the refusal in Turkish
// (empty when done); database failures raise DbError. After a change the local currency of the
// settings (DM().YPB) is read again, so vouchers and card screens opened later follow it.
class CurrencyRules
{
public:
    CurrencyRules() = delete;

    // ASCII letters in ASCII upper case ("inr" → "INR", as ISO codes are written), other
    // letters by the Turkish rules ("ırk" → "IRK", "çş" → "ÇŞ").
    static QString upperCode(const QString &text);
    // Blanks trimmed, then upperCode.
    static QString normalizeCode(const QString &typed);
    // Why a normalised code cannot be stored; empty when it can.
    static QString checkCode(const QString &code);

    static QList<CurrencyRow> all(); // in display order
    static CurrencyUsage usage(const QString &code);
    static bool bookHasOperations();
    // The display order after the last one.
    static int nextOrder();

    static QString add(const QString &kod, const QString &ack, int sira, bool yerel, qint64 *newId = nullptr);
    static QString change(qint64 id, const QString &kod, const QString &ack, int sira, bool yerel);
    static QString remove(qint64 id);

    // Reads the currency flagged local into DM().YPB when exactly one is.
    static void refreshLocal();
};
