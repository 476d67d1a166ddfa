#include "ledger/TOdmBankaKartHrk.h"

TOdmBankaKartHrk::TOdmBankaKartHrk()
    : TOdmHrk(QStringLiteral("TOdmBankaKartHrk"), EBanKartHrkHEMembers(),
              {QStringLiteral("banhrk"), QStringLiteral("bankod"), QStringLiteral("Banka Hareketler"),
               QStringLiteral("Banka Hareketler (id ile)"), QStringLiteral("Banka Hareketler (cari kod ile)"),
               QStringLiteral("Banka Hareketler (srcmdl,id ile)"),
               QStringLiteral("Banka Hareketler Sil (srcmdl,id ile)"), QStringLiteral("Banka Hareket Ekle")})
{
}
