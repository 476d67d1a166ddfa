#include "posting/TBundle.h"

#include "data/DM.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/WriteUnit.h"

using namespace Qt::StringLiterals;

TBundle::TBundle(qint64 AId, int AIKod) : FSrcMdl(AIKod), FSrcId(AId) {}

TBundle::~TBundle() = default;

void TBundle::add(int ikod, qint64 id, const QString &zaman, const QString &kod, const QString &ack, Money bt,
                  Money at)
{
    // The ledger keeps hundredths; the balance must move by exactly what the row stores.
    FList.push_back({ikod, id, zaman, kod, ack, bt.roundedToCents(), at.roundedToCents()});
}

void TBundle::combine()
{
    const auto hrk = makeHrk();
    hrk->getBySrcMdlId(FSrcMdl, FSrcId);
    // Read the old rows before anything changes; adjusting balances runs other queries.
    struct Old
    {
        QString kod;
        Money borc, alck;
    };
    std::vector<Old> old;
    for (hrk->First(); hrk->NotEof(); hrk->Next())
        old.push_back({hrk->Kodu(), hrk->Borc(), hrk->Alck()});
    for (const Old &o : old)
        adjustBalance(o.kod, o.borc, o.alck, -1);
    if (!old.empty()) {
        const int n = hrk->deleteBySrcMdlId(FSrcMdl, FSrcId);
        requireStep(n > 0, u"İşlemin eski hareketleri silinemedi."_s);
    }
    for (const Item &item : FList) {
        const qint64 id =
            hrk->KayitEkle(item.srcmdl, item.srcid, item.zaman, item.kod, item.ack, item.borc, item.alck);
        requireStep(id > 0, u"Hareket kaydedilemedi."_s);
        adjustBalance(item.kod, item.borc, item.alck, +1);
    }
}

void TBundle::adjustBalance(const QString &kod, Money borc, Money alck, int direction)
{
    const auto kart = makeKart();
    const bool found = kart->GetByKod(kod);
    if (!found) {
        // The row stays; only its balance effect is skipped, as the user is told.
        ShowError(notFoundMessage());
        return;
    }
    const Money delta = direction > 0 ? borc - alck : alck - borc;
    bool ok;
    if (DM().DbType == Backend::Firebird) {
        ok = kart->BakiyeArttir(kart->Id(), delta);
    } else {
        ok = kart->BakiyeDuzelt(kart->Id(), kart->Bakiye() + delta);
    }
    requireStep(ok, u"Hesap bakiyesi güncellenemedi: "_s + kod);
}

std::unique_ptr<TOdmHrk> CarHrkBundle::makeHrk() const
{
    return std::make_unique<TOdmCariKartHrk>();
}

std::unique_ptr<TOdmKartlar> CarHrkBundle::makeKart() const
{
    return std::make_unique<TOdmCariKartlar>();
}

std::unique_ptr<TOdmHrk> KasHrkBundle::makeHrk() const
{
    return std::make_unique<TOdmKasaKartHrk>();
}

std::unique_ptr<TOdmKartlar> KasHrkBundle::makeKart() const
{
    return std::make_unique<TOdmKasaKartlar>();
}

std::unique_ptr<TOdmHrk> BanHrkBundle::makeHrk() const
{
    return std::make_unique<TOdmBankaKartHrk>();
}

std::unique_ptr<TOdmKartlar> BanHrkBundle::makeKart() const
{
    return std::make_unique<TOdmBankaKartlar>();
}
