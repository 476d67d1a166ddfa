/*
 * Maps an operation code to its module and to the words shown for it. `islemModulu` sorts a code
 * into a module by numeric range. `IslemTuruAdi` gives the statement name, and
 * `islemBaslikKelimesi` builds on it for voucher titles.
 */
#include "posting/IslemKodlari.h"

IslemModulu islemModulu(int code)
{
    // Ranges are inclusive and cover only the defined codes; for example 65794 lies in
    // 65793..65795 and gives Kasa, while 65542 gives Yok.
    if (code >= 65537 && code <= 65541)
        return IslemModulu::Cari;
    if (code >= 65793 && code <= 65795)
        return IslemModulu::Kasa;
    if (code >= 66049 && code <= 66051)
        return IslemModulu::Banka;
    return IslemModulu::Yok;
}

QString IslemTuruAdi(int code)
{
    switch (code) {
    case IslemKodu::CariTahsilat:
        return QStringLiteral("Cari Tahsilat");
    case IslemKodu::Borclandir:
        return QStringLiteral("Borçlandır");
    case IslemKodu::Alacaklandir:
        return QStringLiteral("Alacaklandır");
    case IslemKodu::CariOdeme:
        return QStringLiteral("Cari Ödeme");
    // Current-account and bank transfers share the name "Virman", so the name alone does not
    // identify the module.
    case IslemKodu::CariVirman:
        return QStringLiteral("Virman");
    case IslemKodu::KasaTahsilat:
        return QStringLiteral("Kasa Tahsilat");
    case IslemKodu::KasaOdeme:
        return QStringLiteral("Kasa Ödeme");
    case IslemKodu::KasaDegisim:
        return QStringLiteral("Değişim");
    case IslemKodu::BankaYatan:
        return QStringLiteral("Yatırılan");
    case IslemKodu::BankaCekilen:
        return QStringLiteral("Çekilen");
    case IslemKodu::BankaVirman:
        return QStringLiteral("Virman");
    default:
        return QStringLiteral("****");
    }
}

QString islemBaslikKelimesi(int code)
{
    switch (code) {
    case IslemKodu::CariTahsilat:
    case IslemKodu::KasaTahsilat:
        return QStringLiteral("Tahsilat");
    case IslemKodu::CariOdeme:
    case IslemKodu::KasaOdeme:
        return QStringLiteral("Ödeme");
    case IslemKodu::KasaDegisim:
        return QStringLiteral("Aktarım");
    default:
        // Every code not handled above, including unknown ones, falls back to its statement name.
        return IslemTuruAdi(code);
    }
}
