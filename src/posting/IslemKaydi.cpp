#include "posting/IslemKaydi.h"

#include "codes/IslemKodlari.h"
#include "data/K.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/WriteUnit.h"

#include <memory>

using namespace Qt::StringLiterals;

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

bool kaydetVeIsle(TOdmIslem &islem, int ikod, const KayitAlanlari &alanlar, const QDate &tarih,
                  const QTime &saat, qint64 existingId, const std::function<void(qint64)> &post, qint64 *id)
{
    *id = existingId;
    return runUnit([&] {
        if (existingId > 0) {
            requireStep(islem.KayitDuzelt(existingId, alanlar.kht, alanlar.kod, alanlar.ack, alanlar.khk,
                                          alanlar.meta, tarih, saat, alanlar.tutar),
                        u"İşlem kaydı değiştirilemedi; işlem kaydedilmedi."_s);
        } else {
            *id = islem.KayitEkle(ikod, alanlar.kht, alanlar.kod, alanlar.ack, alanlar.khk, alanlar.meta,
                                  tarih, saat, alanlar.tutar);
            requireStep(*id > 0, u"İşlem kaydı eklenemedi; işlem kaydedilmedi."_s);
        }
        post(*id);
    });
}

qint64 islemKaydet(const IslemKaydi &kayit, qint64 existingId)
{
    PostingArgs a = kayit.posting;
    a.zaman = K::TarihSaatSql(kayit.tarih, kayit.saat);
    const std::unique_ptr<TOdmIslem> islem = islemModeli(a.IKod);
    if (!islem) {
        ShowError(u"Bilinmeyen işlem kodu: %1"_s.arg(a.IKod));
        return -1;
    }
    const KayitAlanlari alanlar{kayit.kht, a.ACarKod, a.AAck, a.edKhk, kayit.meta, a.ATutar};
    qint64 id = 0;
    const bool ok = kaydetVeIsle(
        *islem, a.IKod, alanlar, kayit.tarih, kayit.saat, existingId,
        [&](qint64 recordId) {
            a.AId = recordId;
            requireStep(postOperation(a), u"Bilinmeyen işlem kodu: %1"_s.arg(a.IKod));
        },
        &id);
    return ok ? id : -1;
}
