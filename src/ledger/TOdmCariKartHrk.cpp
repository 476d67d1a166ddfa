#include "ledger/TOdmCariKartHrk.h"

TOdmCariKartHrk::TOdmCariKartHrk()
    : TOdmHrk(QStringLiteral("TOdmCariKartHrk"), ECarKartHrkHEMembers(),
              {QStringLiteral("carhrk"), QStringLiteral("carkod"), QStringLiteral("Cari Hareketler"),
               QStringLiteral("Cari Hareketler (id ile)"), QStringLiteral("Cari Hareketler (cari kod ile)"),
               QStringLiteral("Cari Hareketler (srcmdl,id ile)"),
               QStringLiteral("Cari Hareketler Sil (srcmdl,id ile)"), QStringLiteral("Cari Hareket Ekle")})
{
}
