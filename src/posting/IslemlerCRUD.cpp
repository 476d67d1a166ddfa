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

void debit(TBundle &b, const PostingArgs &a, const QString &kod, Money amount, const QString &ack)
{
    b.add(a.IKod, a.AId, a.zaman, kod, ack, amount, Money());
}

void credit(TBundle &b, const PostingArgs &a, const QString &kod, Money amount, const QString &ack)
{
    b.add(a.IKod, a.AId, a.zaman, kod, ack, Money(), amount);
}

// The credit-then-debit pair of a transfer inside one ledger.
template <class Bundle> void postTransfer(const PostingArgs &a)
{
    Bundle b(a.AId, a.IKod);
    credit(b, a, a.ACarKod, a.ATutar, a.AAck);
    debit(b, a, a.edKhk, a.ASonuc, a.AAck);
    b.combine();
}

template <class Bundle> void postOne(const PostingArgs &a, bool isDebit)
{
    Bundle b(a.AId, a.IKod);
    if (isDebit)
        debit(b, a, a.ACarKod, a.ATutar, a.AAck);
    else
        credit(b, a, a.ACarKod, a.ATutar, a.AAck);
    b.combine();
}

template <class Islem> void reverseAll(int AIKod, qint64 AId)
{
    CarHrkBundle(AId, AIKod).combine();
    KasHrkBundle(AId, AIKod).combine();
    BanHrkBundle(AId, AIKod).combine();
    Islem islem;
    islem.deleteById(AId);
}

} // namespace

void CariHesapIslemlerCRUD::doTahsilatSaveLinks(const PostingArgs &a)
{
    // A collection credits the current account and debits the cash box or bank; a payment the
    // other way round.
    const IslemTanimi *t = islemTanimi(a.IKod);
    const bool tahsilat = t && t->isleyis == Isleyis::KarsiHesapli && t->taraf == Taraf::Alacak;
    const QString counterAck = a.ACarAd + u" - "_s + a.AAck;
    CarHrkBundle car(a.AId, a.IKod);
    KasHrkBundle kas(a.AId, a.IKod);
    BanHrkBundle ban(a.AId, a.IKod);
    if (tahsilat)
        credit(car, a, a.ACarKod, a.ASonuc, a.AAck);
    else
        debit(car, a, a.ACarKod, a.ASonuc, a.AAck);
    car.combine();
    // Cash and bank are combined even without a row, so a changed counter-account type
    // takes the old counter row away.
    if (a.edKht == 0) {
        if (tahsilat)
            debit(kas, a, a.edKhk, a.ATutar, counterAck);
        else
            credit(kas, a, a.edKhk, a.ATutar, counterAck);
    }
    kas.combine();
    if (a.edKht == 1) {
        if (tahsilat)
            debit(ban, a, a.edKhk, a.ATutar, counterAck);
        else
            credit(ban, a, a.edKhk, a.ATutar, counterAck);
    }
    ban.combine();
}

void CariHesapIslemlerCRUD::doBorclandirSaveLinks(const PostingArgs &a)
{
    const IslemTanimi *t = islemTanimi(a.IKod);
    postOne<CarHrkBundle>(a, t && t->taraf == Taraf::Borc);
}

void CariHesapIslemlerCRUD::doVirmanSaveLinks(const PostingArgs &a)
{
    postTransfer<CarHrkBundle>(a);
}

void CariHesapIslemlerCRUD::doIslemSil(int AIKod, qint64 AId)
{
    reverseAll<TOdmCariIslem>(AIKod, AId);
}

void KasaIslemlerCRUD::doTahsilatSaveLinks(const PostingArgs &a)
{
    postOne<KasHrkBundle>(a, true);
}

void KasaIslemlerCRUD::doOdemeSaveLinks(const PostingArgs &a)
{
    postOne<KasHrkBundle>(a, false);
}

void KasaIslemlerCRUD::doVirmanSaveLinks(const PostingArgs &a)
{
    postTransfer<KasHrkBundle>(a);
}

void KasaIslemlerCRUD::doIslemSil(int AIKod, qint64 AId)
{
    reverseAll<TOdmKasaIslem>(AIKod, AId);
}

void BankaIslemlerCRUD::doYatanSaveLinks(const PostingArgs &a)
{
    postOne<BanHrkBundle>(a, true);
}

void BankaIslemlerCRUD::doCekilenSaveLinks(const PostingArgs &a)
{
    postOne<BanHrkBundle>(a, false);
}

void BankaIslemlerCRUD::doVirmanSaveLinks(const PostingArgs &a)
{
    postTransfer<BanHrkBundle>(a);
}

void BankaIslemlerCRUD::doIslemSil(int AIKod, qint64 AId)
{
    reverseAll<TOdmBankaIslem>(AIKod, AId);
}

bool postOperation(const PostingArgs &a)
{
    const IslemTanimi *t = islemTanimi(a.IKod);
    if (!t)
        return false;
    switch (t->isleyis) {
    case Isleyis::KarsiHesapli:
        CariHesapIslemlerCRUD::doTahsilatSaveLinks(a);
        return true;
    case Isleyis::TekSatir:
        switch (t->modul) {
        case IslemModulu::Cari:
            CariHesapIslemlerCRUD::doBorclandirSaveLinks(a);
            return true;
        case IslemModulu::Kasa:
            if (t->taraf == Taraf::Borc)
                KasaIslemlerCRUD::doTahsilatSaveLinks(a);
            else
                KasaIslemlerCRUD::doOdemeSaveLinks(a);
            return true;
        case IslemModulu::Banka:
            if (t->taraf == Taraf::Borc)
                BankaIslemlerCRUD::doYatanSaveLinks(a);
            else
                BankaIslemlerCRUD::doCekilenSaveLinks(a);
            return true;
        case IslemModulu::Yok:
            return false;
        }
        return false;
    case Isleyis::Virman:
        switch (t->modul) {
        case IslemModulu::Cari:
            // A transfer stored with a cash box or bank account as its counter-account posts as a
            // payment to it, as the transfer voucher always did.
            if (a.edKht == KarsiHesapTuru::Kasa || a.edKht == KarsiHesapTuru::Banka)
                CariHesapIslemlerCRUD::doTahsilatSaveLinks(a);
            else if (a.edKht == KarsiHesapTuru::Virman)
                CariHesapIslemlerCRUD::doVirmanSaveLinks(a);
            return true;
        case IslemModulu::Kasa:
            KasaIslemlerCRUD::doVirmanSaveLinks(a);
            return true;
        case IslemModulu::Banka:
            BankaIslemlerCRUD::doVirmanSaveLinks(a);
            return true;
        case IslemModulu::Yok:
            return false;
        }
        return false;
    }
    return false;
}

bool deleteOperation(int code, qint64 id, const NotifyCallback &callback)
{
    if (!AskYesNo(u"Bu hesabı silmek istediğinizden emin misiniz?"_s))
        return false;
    const IslemModulu module = islemModulu(code);
    if (module == IslemModulu::Yok) {
        ShowError(u"Silinecek işlem türü bilinmiyor"_s);
        return false;
    }
    const bool deleted = runUnit([&] {
        switch (module) {
        case IslemModulu::Cari:
            CariHesapIslemlerCRUD::doIslemSil(code, id);
            break;
        case IslemModulu::Kasa:
            KasaIslemlerCRUD::doIslemSil(code, id);
            break;
        case IslemModulu::Banka:
            BankaIslemlerCRUD::doIslemSil(code, id);
            break;
        case IslemModulu::Yok:
            break;
        }
    });
    if (deleted && callback)
        callback(nullptr);
    return deleted;
}
