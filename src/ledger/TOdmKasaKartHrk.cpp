#include "ledger/TOdmKasaKartHrk.h"

TOdmKasaKartHrk::TOdmKasaKartHrk()
    : TOdmHrk(QStringLiteral("TOdmKasaKartHrk"), EKasKartHrkHEMembers(),
              {QStringLiteral("kashrk"), QStringLiteral("kaskod"), QStringLiteral("Kasa Hareketler"),
               QStringLiteral("Kasa Hareketler (id ile)"), QStringLiteral("Kasa Hareketler (cari kod ile)"),
               QStringLiteral("Kasa Hareketler (srcmdl,id ile)"),
               QStringLiteral("Kasa Hareketler Sil (srcmdl,id ile)"), QStringLiteral("Kasa Hareket Ekle")})
{
}
