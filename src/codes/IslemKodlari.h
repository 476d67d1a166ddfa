#pragma once

#include <QString>
#include <array>

// Operation codes: 0x10000 + module * 0x100 + operation number. They are stored in every
// operation record (ikod) and movement row (srcmdl), so their values never change.
namespace IslemKodu {
inline constexpr int CariTahsilat = 0x10001; // 65537
inline constexpr int Borclandir = 0x10002;   // 65538
inline constexpr int Alacaklandir = 0x10003; // 65539
inline constexpr int CariOdeme = 0x10004;    // 65540
inline constexpr int CariVirman = 0x10005;   // 65541
inline constexpr int KasaTahsilat = 0x10101; // 65793
inline constexpr int KasaOdeme = 0x10102;    // 65794
inline constexpr int KasaDegisim = 0x10103;  // 65795
inline constexpr int BankaYatan = 0x10201;   // 66049
inline constexpr int BankaCekilen = 0x10202; // 66050
inline constexpr int BankaVirman = 0x10203;  // 66051
} // namespace IslemKodu

// Counter-account types (kht). 22 and 23 are selectors only and never stored.
namespace KarsiHesapTuru {
inline constexpr int Kasa = 0;
inline constexpr int Banka = 1;
inline constexpr int Virman = 21;
inline constexpr int KasaSecici = 22;
inline constexpr int BankaSecici = 23;
} // namespace KarsiHesapTuru

// The ledger an operation's own account lives in; its records are in that module's table.
enum class IslemModulu { Yok, Cari, Kasa, Banka };

// The voucher screen that enters, shows and changes an operation.
enum class FisTuru { Yok, CariTahsilat, CariBorclandir, CariVirman, KasaIslem, BankaIslem };

// How an operation is posted:
// - KarsiHesapli: the own (current) account gets one row on `taraf`, the cash box or bank
//   account the record's kht names gets the opposite row, in its own currency;
// - TekSatir: one row on `taraf` in the own ledger (debit and credit notes, cash and bank in/out);
// - Virman: a transfer inside the own ledger, a credit to the own account and a debit to the
//   receiving one (its amount converted).
enum class Isleyis { KarsiHesapli, TekSatir, Virman };

// The side of the own account's row: Borc raises its balance, Alacak lowers it.
enum class Taraf { Borc, Alacak };

// Which of the day's two rates values the foreign money: the buying rate when foreign money
// comes in or is owed to the business, the selling rate when it goes out.
enum class KurYonu { Alis, Satis };

// Everything the program knows about one operation code, in one row.
struct IslemTanimi
{
    int kod;
    const char16_t *ad;     // the statement's name of the kind ("Cari Tahsilat")
    const char16_t *baslik; // the voucher's title word ("Tahsilat")
    IslemModulu modul;
    FisTuru fis;
    Isleyis isleyis;
    Taraf taraf;
    KurYonu kur;
    int ornekPayi; // percent of a sample year's operations (sample data)

    QString adi() const { return QString::fromUtf16(ad); }
    QString baslikKelimesi() const { return QString::fromUtf16(baslik); }
};

// A new operation is one row here; the vouchers, posting, statements, sample data and the
// opener read what they need from it.
inline constexpr std::array<IslemTanimi, 11> kIslemTanimlari{{
    {IslemKodu::CariTahsilat, u"Cari Tahsilat", u"Tahsilat", IslemModulu::Cari, FisTuru::CariTahsilat,
     Isleyis::KarsiHesapli, Taraf::Alacak, KurYonu::Alis, 19},
    {IslemKodu::Borclandir, u"Borçlandır", u"Borçlandır", IslemModulu::Cari, FisTuru::CariBorclandir,
     Isleyis::TekSatir, Taraf::Borc, KurYonu::Alis, 20},
    {IslemKodu::Alacaklandir, u"Alacaklandır", u"Alacaklandır", IslemModulu::Cari, FisTuru::CariBorclandir,
     Isleyis::TekSatir, Taraf::Alacak, KurYonu::Satis, 9},
    {IslemKodu::CariOdeme, u"Cari Ödeme", u"Ödeme", IslemModulu::Cari, FisTuru::CariTahsilat,
     Isleyis::KarsiHesapli, Taraf::Borc, KurYonu::Satis, 12},
    {IslemKodu::CariVirman, u"Virman", u"Virman", IslemModulu::Cari, FisTuru::CariVirman, Isleyis::Virman,
     Taraf::Alacak, KurYonu::Alis, 3},
    {IslemKodu::KasaTahsilat, u"Kasa Tahsilat", u"Tahsilat", IslemModulu::Kasa, FisTuru::KasaIslem,
     Isleyis::TekSatir, Taraf::Borc, KurYonu::Alis, 7},
    {IslemKodu::KasaOdeme, u"Kasa Ödeme", u"Ödeme", IslemModulu::Kasa, FisTuru::KasaIslem, Isleyis::TekSatir,
     Taraf::Alacak, KurYonu::Satis, 11},
    {IslemKodu::KasaDegisim, u"Değişim", u"Aktarım", IslemModulu::Kasa, FisTuru::KasaIslem, Isleyis::Virman,
     Taraf::Alacak, KurYonu::Alis, 4},
    {IslemKodu::BankaYatan, u"Yatırılan", u"Yatırılan", IslemModulu::Banka, FisTuru::BankaIslem,
     Isleyis::TekSatir, Taraf::Borc, KurYonu::Alis, 6},
    {IslemKodu::BankaCekilen, u"Çekilen", u"Çekilen", IslemModulu::Banka, FisTuru::BankaIslem,
     Isleyis::TekSatir, Taraf::Alacak, KurYonu::Satis, 6},
    {IslemKodu::BankaVirman, u"Virman", u"Virman", IslemModulu::Banka, FisTuru::BankaIslem, Isleyis::Virman,
     Taraf::Alacak, KurYonu::Alis, 3},
}};

constexpr bool islemPaylariToplami100()
{
    int total = 0;
    for (const IslemTanimi &t : kIslemTanimlari)
        total += t.ornekPayi;
    return total == 100;
}
static_assert(islemPaylariToplami100(), "the sample shares of the codes must add up to 100");

namespace IslemKodu {
// Every code, in code order.
inline constexpr auto All = [] {
    std::array<int, kIslemTanimlari.size()> codes{};
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = kIslemTanimlari[i].kod;
    return codes;
}();
} // namespace IslemKodu

// The row of a code; nullptr for any other value.
const IslemTanimi *islemTanimi(int code);

// The module of a code; Yok for any other value.
IslemModulu islemModulu(int code);
// The statement name of a code; "****" for any other value.
QString IslemTuruAdi(int code);
// The voucher title word ("Tahsilat", "Aktarım"); "****" for any other value.
QString islemBaslikKelimesi(int code);
