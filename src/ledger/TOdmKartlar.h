#pragma once

#include "data/TdsHelper.h"

// What differs between the three card tables: table, code column, order and captions.
struct KartTablosu
{
    QString table;       // "carkart"
    QString codeColumn;  // "carkod", as written by KayitEkle
    QString orderClause; // " order by carkod"
    QString capGetAll;   // "Cari Hesap Kartları"
    QString capFilter;   // "Cari Hesap Kartları"
    QString capById;     // "Cari Hesap Kartları (id ile)"
    QString capDelete;   // "Cari Hesap Sil"
    QString capBakiye;   // "Cari Bakiye Düzenle "
    QString capAdd;      // "Cari Kart Ekle"
    QString capChange;   // "Cari Kart Değiştir"
};

// The shared behaviour of the card tables: id, code, name, balance and currency.
class TOdmKartlar : public TdsHelper
{
public:
    TOdmKartlar(const QString &className, const QStringList &members, const KartTablosu &def);

    void GetAll();
    // Cards whose code or name contains the text (Turkish letters without regard to case); all for "".
    void GetByFilter(const QString &text);
    bool GetById(qint64 id);
    bool GetByKod(const QString &kod);
    int GetHrkCount(); // movements carrying the current row's code
    bool deleteById(qint64 id);
    bool BakiyeDuzelt(qint64 id, Money bakiye);
    // Firebird only: adds `delta` to the stored balance of the one card with code `kod` in one
    // statement, so two desktops posting to the same card can never overwrite each other's change;
    // false (nothing changed) when no card or more than one card has that code.
    bool BakiyeArttirKod(const QString &kod, Money delta);
    // Sets the balance of each card of `kods` (skipping a code no card or several cards carry)
    // to the sum of its movements in `hrkTable`, in one statement; with `exceptSrcId`, leaving
    // out those of operation (exceptSrcMdl, exceptSrcId). The same value however often it runs:
    // the phone's posting repairs what a broken attempt left by running it again.
    void BakiyeHareketlerden(const QStringList &kods, const QString &hrkTable, int exceptSrcMdl = 0,
                             qint64 exceptSrcId = 0);
    // Appends the code of every card, in list order, to `items` when given; always returns "".
    QString addItemsOnSpinner2(QStringList *items);

    qint64 Id() { return GetInteger(m_iId); }
    QString Kodu() { return GetString(m_iKod); }
    QString Adi() { return GetString(m_iAdi); }
    Money Bakiye() { return GetCurrency(m_iBakiye); }
    QString ParaBirimi() { return GetString(m_iPB); }
    const KartTablosu &tablo() const { return m_def; }

protected:
    // A card is written only in a currency the book defines (StepFailed otherwise), looked up
    // right before the write (TOdmParaBirimKartlar::lockByKod): a new card, or a card whose
    // currency changes. Run them inside a unit.
    qint64 insertCard(const ContentValues &values);
    bool updateCard(qint64 id, const ContentValues &values);
    virtual int countMovements(const QString &kod) = 0;

private:
    void requireCurrency(const QString &pb);
    // On the phone: the rows of a list query in the order the Firebird book gives them.
    void phoneInListOrder();

    KartTablosu m_def;
    // The shared columns, found by name in each kind's enumeration.
    int m_iId, m_iKod, m_iAdi, m_iBakiye, m_iPB;
};
