#include "posting/TBundle.h"

#include "data/DM.h"
#include "data/DbError.h"
#include "data/Messages.h"
#include "data/ResultSet.h"
#include "ledger/TOdmBankaKartHrk.h"
#include "ledger/TOdmBankaKartlar.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "ledger/TOdmKasaKartHrk.h"
#include "ledger/TOdmKasaKartlar.h"
#include "posting/WriteUnit.h"

using namespace Qt::StringLiterals;

TBundle::TBundle(qint64 AId, int AIKod, DokunulanKartlar *touched)
    : FSrcMdl(AIKod), FSrcId(AId), m_touched(touched)
{
}

TBundle::~TBundle() = default;

void TBundle::add(int ikod, qint64 id, const QString &zaman, const QString &kod, const QString &ack, Money bt,
                  Money at)
{
    // The ledger keeps hundredths; the balance must move by exactly what the row stores.
    FList.push_back({ikod, id, zaman, kod, ack, bt.roundedToCents(), at.roundedToCents()});
}

QHash<QString, Money> TBundle::newEffect() const
{
    QHash<QString, Money> effect;
    for (const Item &item : FList)
        effect[item.kod] += item.borc - item.alck;
    return effect;
}

void TBundle::combine()
{
    const auto hrk = makeHrk();
    const auto kart = makeKart();
    if (DM().DbType == Backend::Firebird)
        combineFirebird(*hrk, *kart);
    else
        combinePhone(*hrk, *kart);
}

void TBundle::combineFirebird(TOdmHrk &hrk, TOdmKartlar &kart)
{
    if (m_newRecord && FList.empty())
        return;
    if (!m_newRecord)
        hrk.getBySrcMdlId(FSrcMdl, FSrcId);
    // Each card moves once, by the difference between its new rows and its old ones.
    QHash<QString, Money> delta = newEffect();
    QStringList order;
    for (const Item &item : FList)
        if (!order.contains(item.kod))
            order << item.kod;
    bool hadRows = false;
    for (hrk.First(); !m_newRecord && hrk.NotEof(); hrk.Next()) {
        hadRows = true;
        const QString kod = hrk.Kodu();
        if (!delta.contains(kod))
            order.prepend(kod);
        delta[kod] -= hrk.Borc() - hrk.Alck();
    }
    if (hadRows) {
        const int n = hrk.deleteBySrcMdlId(FSrcMdl, FSrcId);
        requireStep(n > 0, u"İşlemin eski hareketleri silinemedi."_s);
    }
    for (const Item &item : FList) {
        const qint64 id =
            hrk.KayitEkle(item.srcmdl, item.srcid, item.zaman, item.kod, item.ack, item.borc, item.alck);
        requireStep(id > 0, u"Hareket kaydedilemedi."_s);
    }
    for (const QString &kod : std::as_const(order)) {
        // Relative to the stored value inside the transaction: two desktops posting to the same card
        // never overwrite each other's change. A code no card (or more than one card) has keeps
        // its rows; only its balance effect is skipped, as the user is told.
        if (!kart.BakiyeArttirKod(kod, delta.value(kod)))
            ShowError(notFoundMessage());
    }
}

void TBundle::combinePhone(TOdmHrk &hrk, TOdmKartlar &kart)
{
    QStringList newCodes;
    for (const Item &item : FList)
        if (!newCodes.contains(item.kod))
            newCodes << item.kod;
    // One request: the operation's rows here now, and whether each new row's card exists.
    const ResultSet rs = hrk.getSrcRowsAndCards(FSrcMdl, FSrcId, kart.TBLNM, newCodes);
    const int fT = rs.indexOf(u"T"_s), fKod = rs.indexOf(u"KOD"_s), fSay = rs.indexOf(u"SAY"_s);
    if (fT < 0 || fKod < 0 || fSay < 0)
        throw DbError(u"İşlemin hareketleri okunamadı; hiçbir şey değiştirilmedi."_s);
    QStringList touched = newCodes;
    QStringList leaving; // cards of the old rows that no new row posts to
    QHash<QString, qint64> cards;
    bool hadRows = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString kod = rs.text(r, fKod);
        if (rs.text(r, fT) == u"K"_s) {
            cards[kod] = rs.integer(r, fSay);
            continue;
        }
        hadRows = true;
        if (!touched.contains(kod))
            touched << kod;
        if (!newCodes.contains(kod) && !leaving.contains(kod))
            leaving << kod;
    }
    // Remembered before anything changes, so that a repeat after a break finds every card.
    QSet<QString> local;
    QSet<QString> &remembered = m_touched ? touchedOf(*m_touched) : local;
    for (const QString &kod : std::as_const(remembered))
        if (!touched.contains(kod))
            touched << kod;
    for (const QString &kod : std::as_const(touched))
        remembered.insert(kod);

    for (const QString &kod : std::as_const(newCodes))
        if (cards.value(kod) != 1)
            ShowError(notFoundMessage());
    // A card the operation leaves is set without its rows before they go: a deletion or a change
    // broken after them is then repaired even where nothing remembers that card (a deletion
    // started again from another statement).
    kart.BakiyeHareketlerden(leaving, hrk.TBLNM, FSrcMdl, FSrcId);
    // The rows first, then each balance from all of its card's movements as they stand then.
    // Another desk posting to the same card meanwhile writes its rows before its own balance
    // statement too, so whichever balance statement runs last counts both postings: the balance
    // never keeps a value read before the other desk's rows came in.
    if (hadRows && !m_deletedFrom.isEmpty())
        hrk.deleteBySrcMdlIdOfGoneRecord(FSrcMdl, FSrcId, m_deletedFrom);
    else if (hadRows)
        hrk.deleteBySrcMdlId(FSrcMdl, FSrcId);
    for (const Item &item : FList)
        hrk.KayitEkle(item.srcmdl, item.srcid, item.zaman, item.kod, item.ack, item.borc, item.alck);
    kart.BakiyeHareketlerden(touched, hrk.TBLNM);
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
