#include "posting/IslemKaydi.h"

#include "data/K.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/IslemKodlari.h"
#include "posting/WriteUnit.h"

#include <memory>

namespace {

std::unique_ptr<TOdmIslem> islemModeli(int code)
{
    switch (islemModulu(code)) {
    case IslemModulu::Cari:
        return std::make_unique<TOdmCariIslem>();
    case IslemModulu::Kasa:
        return std::make_unique<TOdmKasaIslem>();
    case IslemModulu::Banka:
        return std::make_unique<TOdmBankaIslem>();
    case IslemModulu::Yok:
        break;
    }
    return nullptr;
}

} // namespace

qint64 islemKaydet(const IslemKaydi &kayit, qint64 existingId)
{
    PostingArgs a = kayit.posting;
    a.zaman = K::TarihSaatSql(kayit.tarih, kayit.saat);
    qint64 id = existingId;
    const bool ok = runUnit([&] {
        std::unique_ptr<TOdmIslem> islem = islemModeli(a.IKod);
        requireStep(islem != nullptr, QStringLiteral("Bilinmeyen işlem kodu: %1").arg(a.IKod), false);
        if (existingId > 0) {
            requireStep(islem->KayitDuzelt(existingId, kayit.kht, a.ACarKod, a.AAck, a.edKhk, kayit.meta,
                                           kayit.tarih, kayit.saat, a.ATutar),
                        QStringLiteral("İşlem kaydı değiştirilemedi; işlem kaydedilmedi."),
                        islem->lastErrorShown());
        } else {
            id = islem->KayitEkle(a.IKod, kayit.kht, a.ACarKod, a.AAck, a.edKhk, kayit.meta, kayit.tarih,
                                  kayit.saat, a.ATutar);
            requireStep(id > 0, QStringLiteral("İşlem kaydı eklenemedi; işlem kaydedilmedi."),
                        islem->lastErrorShown());
        }
        a.AId = id;
        requireStep(postOperation(a), QStringLiteral("Bilinmeyen işlem kodu: %1").arg(a.IKod), false);
    });
    return ok ? id : -1;
}
