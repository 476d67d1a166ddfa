#pragma once

#include "report/ReportRules.h"
#include "report/ReportTable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The reports of the reports menu, read from the open book on either back-end through the
// table helper, as typed figures and as a ReportTable for the painter and the files. Reading
// raises DbError like every model. Amounts of different currencies are never added.
namespace LedgerReports {

struct ReportInfo
{
    QString name;  // "kasa-defteri"
    QString title; // "Kasa Defteri"
};
// Every report, in the menu's order of the command line's list.
QList<ReportInfo> all();
std::optional<ReportInfo> find(const QString &name);

enum class HesapTuru { Kasa, Banka, Cari };

struct Kosullar
{
    QDate from;  // first day of the range
    QDate to;    // last day of the range; the date of the balance reports
    QString kod; // one cash box, bank account or current account; empty for all

    // Cari Hesaplar Listesi
    enum class CariFiltre { Hepsi, Borclular, Alacaklilar, SifirHaric };
    CariFiltre filtre = CariFiltre::Hepsi;
    QString icerir; // name or code contains

    // Cari Hesap Extreleri
    enum class Secim { Hepsi, BakiyesiOlanlar, Liste };
    Secim secim = Secim::Hepsi;
    QStringList secili;

    // Tahsilat / Ödeme Raporları
    bool dekontlar = false;
    bool virmanlar = false;
    bool hesabaGore = false;

    // Cari yaşlandırma: the payables instead of the receivables.
    bool borclar = false;

    // Kasa Defteri, Banka Hesapları: only the day lines.
    bool gunlukOzet = false;

    // This month: its first day to today.
    static Kosullar buAy(const QDate &today = QDate::currentDate());

    bool operator==(const Kosullar &) const = default;
};

struct Kart
{
    QString kod, adi, pb, telefon;
    int sira = 0;
    Money bakiye; // as stored on the card
};

// The cards of a kind in their list order (cash boxes by SIRA, the others by code).
QList<Kart> kartlar(HesapTuru tur);

// The balance of every card of a kind at the end of `at`, from its movements.
struct BakiyeSatiri
{
    Kart kart;
    Money bakiye;
    ReportRules::Deger deger; // converted by the rate in force at `at`
};
QList<BakiyeSatiri> bakiyeler(HesapTuru tur, const QDate &at);

struct DefterSatiri
{
    QDateTime zaman;
    int islem = 0;
    QString ack;
    Money borc, alck, bakiye;
};
struct GunToplami
{
    QDate gun;
    Money borc, alck, bakiye;
};
struct Defter
{
    Kart kart;
    Money devir;
    QList<DefterSatiri> satirlar;
    QList<GunToplami> gunler;
    Money borc, alck;
    Money kapanis() const { return devir + borc - alck; }
};
// The movements of one card or all over a range, the balance before it carried.
QList<Defter> defterler(HesapTuru tur, const Kosullar &k);

struct YasSatiri
{
    Kart kart;
    ReportRules::Yaslandirma yas;
};
// Accounts with a debit balance (or, for payables, a credit balance) at `at`, aged.
QList<YasSatiri> yaslandirma(const QDate &at, bool borclar = false);
// How many accounts of yaslandirma(at) owe something older than 30 days, read in one request
// (the main menu's "Yapılacaklar").
int gecikmisBorclular(const QDate &at);

struct TahsilatSatiri
{
    QDateTime zaman;
    int islem = 0;
    Kart kart;
    QString arac; // "Kasa TL", "Banka B1", "Virman C2"
    QString ack;
    Money borc, alck;
};
QList<TahsilatSatiri> tahsilatOdeme(const Kosullar &k);

struct GenelDurumKalemi
{
    QString tur; // "Kasa", "Banka", "Alacaklar", "Borçlar"
    ReportRules::Deger deger;
};
struct GenelDurum
{
    QString yerelPb;
    QList<GenelDurumKalemi> kalemler;
    Money net; // of the items with a rate
    QList<GenelDurumKalemi> kursuz() const;
};
GenelDurum genelDurum(const QDate &at);

// The owner's name from the book.
QString sahipAdi();

// The report `name` as a table; an unknown name gives a table without a name.
ReportTable tablo(const QString &name, const Kosullar &k);

} // namespace LedgerReports
