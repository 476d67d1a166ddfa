#include "posting/IslemlerCRUD.h"

#include "codes/IslemKodlari.h"
#include "data/Messages.h"
#include "ledger/TOdmBankaIslem.h"
#include "ledger/TOdmCariIslem.h"
#include "ledger/TOdmKasaIslem.h"
#include "posting/TBundle.h"
#include "posting/WriteUnit.h"

using namespace Qt::StringLiterals;

namespace {

using Bundles = std::vector<std::unique_ptr<TBundle>>;

void debit(TBundle &b, const PostingArgs &a, const QString &kod, Money amount, const QString &ack)
{
    b.add(a.IKod, a.AId, a.zaman, kod, ack, amount, Money());
}

void credit(TBundle &b, const PostingArgs &a, const QString &kod, Money amount, const QString &ack)
{
    b.add(a.IKod, a.AId, a.zaman, kod, ack, Money(), amount);
}

template <class Bundle> std::unique_ptr<TBundle> bundle(const PostingArgs &a)
{
    auto b = std::make_unique<Bundle>(a.AId, a.IKod, a.dokunulan);
    b->setNewRecord(a.yeniKayit);
    return b;
}

// The credit-then-debit pair of a transfer inside one ledger.
template <class Bundle> Bundles transfer(const PostingArgs &a)
{
    Bundles out;
    out.push_back(bundle<Bundle>(a));
    credit(*out[0], a, a.ACarKod, a.ATutar, a.AAck);
    debit(*out[0], a, a.edKhk, a.ASonuc, a.AAck);
    return out;
}

template <class Bundle> Bundles one(const PostingArgs &a, bool isDebit)
{
    Bundles out;
    out.push_back(bundle<Bundle>(a));
    if (isDebit)
        debit(*out[0], a, a.ACarKod, a.ATutar, a.AAck);
    else
        credit(*out[0], a, a.ACarKod, a.ATutar, a.AAck);
    return out;
}

Bundles tahsilat(const PostingArgs &a)
{
    // A collection credits the current account and debits the cash box or bank; a payment the
    // other way round.
    const IslemTanimi *t = islemTanimi(a.IKod);
    const bool giris = t && t->isleyis == Isleyis::KarsiHesapli && t->taraf == Taraf::Alacak;
    const QString counterAck = a.ACarAd + u" - "_s + a.AAck;
    Bundles out;
    out.push_back(bundle<CarHrkBundle>(a));
    out.push_back(bundle<KasHrkBundle>(a));
    out.push_back(bundle<BanHrkBundle>(a));
    TBundle &car = *out[0], &kas = *out[1], &ban = *out[2];
    if (giris)
        credit(car, a, a.ACarKod, a.ASonuc, a.AAck);
    else
        debit(car, a, a.ACarKod, a.ASonuc, a.AAck);
    // Cash and bank are combined even without a row, so a changed counter-account type
    // takes the old counter row away.
    if (a.edKht == 0) {
        if (giris)
            debit(kas, a, a.edKhk, a.ATutar, counterAck);
        else
            credit(kas, a, a.edKhk, a.ATutar, counterAck);
    }
    if (a.edKht == 1) {
        if (giris)
            debit(ban, a, a.edKhk, a.ATutar, counterAck);
        else
            credit(ban, a, a.edKhk, a.ATutar, counterAck);
    }
    return out;
}

void combineAll(const Bundles &bundles)
{
    for (const auto &b : bundles)
        b->combine();
}

template <class Islem> void reverseAll(int AIKod, qint64 AId, DokunulanKartlar *touched)
{
    // The record goes first. A deletion broken on the phone then leaves rows that a statement
    // still shows and deletes again (a record left alone would show nowhere); the phone may give
    // the freed id to another desk's new operation meanwhile, whose rows are then left alone. On a server the
    // record is held from the first step, as a change holds it from its first write: another
    // desk's change and this deletion take turns, and neither replaces rows the other has only read.
    Islem islem;
    islem.deleteById(AId);
    CarHrkBundle car(AId, AIKod, touched);
    KasHrkBundle kas(AId, AIKod, touched);
    BanHrkBundle ban(AId, AIKod, touched);
    for (TBundle *b : std::initializer_list<TBundle *>{&car, &kas, &ban}) {
        b->setRecordDeleted(islem.TBLNM);
        b->combine();
    }
}

} // namespace

void CariHesapIslemlerCRUD::doIslemSil(int AIKod, qint64 AId, DokunulanKartlar *touched)
{
    reverseAll<TOdmCariIslem>(AIKod, AId, touched);
}

void KasaIslemlerCRUD::doIslemSil(int AIKod, qint64 AId, DokunulanKartlar *touched)
{
    reverseAll<TOdmKasaIslem>(AIKod, AId, touched);
}

void BankaIslemlerCRUD::doIslemSil(int AIKod, qint64 AId, DokunulanKartlar *touched)
{
    reverseAll<TOdmBankaIslem>(AIKod, AId, touched);
}

std::vector<std::unique_ptr<TBundle>> bundlesFor(const PostingArgs &a)
{
    const IslemTanimi *t = islemTanimi(a.IKod);
    if (!t)
        return {};
    switch (t->isleyis) {
    case Isleyis::KarsiHesapli:
        return tahsilat(a);
    case Isleyis::TekSatir:
        switch (t->modul) {
        case IslemModulu::Cari:
            return one<CarHrkBundle>(a, t->taraf == Taraf::Borc);
        case IslemModulu::Kasa:
            return one<KasHrkBundle>(a, t->taraf == Taraf::Borc);
        case IslemModulu::Banka:
            return one<BanHrkBundle>(a, t->taraf == Taraf::Borc);
        case IslemModulu::Yok:
            return {};
        }
        return {};
    case Isleyis::Virman:
        switch (t->modul) {
        case IslemModulu::Cari:
            // A transfer stored with a cash box or bank account as its counter-account posts as a
            // payment to it, as the transfer voucher always did.
            if (a.edKht == KarsiHesapTuru::Kasa || a.edKht == KarsiHesapTuru::Banka)
                return tahsilat(a);
            if (a.edKht == KarsiHesapTuru::Virman)
                return transfer<CarHrkBundle>(a);
            return {};
        case IslemModulu::Kasa:
            return transfer<KasHrkBundle>(a);
        case IslemModulu::Banka:
            return transfer<BanHrkBundle>(a);
        case IslemModulu::Yok:
            return {};
        }
        return {};
    }
    return {};
}

bool postOperation(const PostingArgs &a)
{
    if (!islemTanimi(a.IKod))
        return false;
    combineAll(bundlesFor(a));
    return true;
}

void reverseOperation(int code, qint64 id, DokunulanKartlar *touched)
{
    switch (islemModulu(code)) {
    case IslemModulu::Cari:
        CariHesapIslemlerCRUD::doIslemSil(code, id, touched);
        break;
    case IslemModulu::Kasa:
        KasaIslemlerCRUD::doIslemSil(code, id, touched);
        break;
    case IslemModulu::Banka:
        BankaIslemlerCRUD::doIslemSil(code, id, touched);
        break;
    case IslemModulu::Yok:
        requireStep(false, u"Silinecek işlem türü bilinmiyor"_s);
    }
}

bool deleteOperation(int code, qint64 id, const NotifyCallback &callback, bool *failed)
{
    if (failed)
        *failed = false;
    if (!AskYesNo(u"Bu hesabı silmek istediğinizden emin misiniz?"_s))
        return false;
    if (islemModulu(code) == IslemModulu::Yok) {
        ShowError(u"Silinecek işlem türü bilinmiyor"_s);
        return false;
    }
    const bool deleted =
        runUnit([&] { reverseOperation(code, id); },
                u"Telefondaki kayıt yarım silinmiş olabilir; işlemi yeniden silmek silmeyi tamamlar."_s);
    if (deleted && callback)
        callback(nullptr);
    if (failed)
        *failed = !deleted;
    return deleted;
}
