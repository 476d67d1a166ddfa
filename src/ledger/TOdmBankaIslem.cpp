#include "ledger/TOdmBankaIslem.h"

TOdmBankaIslem::TOdmBankaIslem()
    : TOdmIslem(QStringLiteral("TOdmBankaIslem"), EBankaIslemHEMembers(),
                {QStringLiteral("banislem"), QStringLiteral("bankod"), QStringLiteral("Banka İşlem Ekle"),
                 QStringLiteral("Banka İşlem Değiştir"), QStringLiteral("Banka İşlemler (id ile)"),
                 QStringLiteral("banka işlemler"), QStringLiteral("banka işlem Sil (id ile)")})
{
}
