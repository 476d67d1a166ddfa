#pragma once

#include <QString>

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

inline constexpr int All[] = {CariTahsilat, Borclandir,  Alacaklandir, CariOdeme,    CariVirman, KasaTahsilat,
                              KasaOdeme,    KasaDegisim, BankaYatan,   BankaCekilen, BankaVirman};
} // namespace IslemKodu

enum class IslemModulu { Yok, Cari, Kasa, Banka };

// The module of a code by its range: 65537..65541 current account, 65793..65795 cash,
// 66049..66051 bank; anything else belongs to none.
IslemModulu islemModulu(int code);

// The statement name of a code; "****" for any other value.
QString IslemTuruAdi(int code);
// The voucher title word ("Tahsilat", "Aktarım"); "****" for any other value.
QString islemBaslikKelimesi(int code);

// Counter-account types (kht). 22 and 23 are selectors only and never stored.
namespace KarsiHesapTuru {
inline constexpr int Kasa = 0;
inline constexpr int Banka = 1;
inline constexpr int Virman = 21;
inline constexpr int KasaSecici = 22;
inline constexpr int BankaSecici = 23;
} // namespace KarsiHesapTuru
