/*
 * Chooses which of the day's two rates a voucher proposes, using the operation-code table, and
 * looks that side up through RateBook::rateInForce. A rate kept earlier than
 * kProposalMaxAgeWeekdays weekdays before the date is never proposed. kurYonuAdi gives the display
 * name of a side.
 */
#include "rates/RateProposal.h"

using namespace Qt::StringLiterals;

KurYonu proposedSide(int ikod, bool fromSide)
{
    const IslemTanimi *t = islemTanimi(ikod);
    if (!t)
        return KurYonu::Alis;
    if (t->isleyis == Isleyis::Virman)
        return fromSide ? KurYonu::Alis : KurYonu::Satis;
    return t->kur;
}

std::optional<ProposedRate> proposeRate(int ikod, const QString &code, bool fromSide, const QDate &date,
                                        const QString &local)
{
    if (!islemTanimi(ikod) || code.isEmpty() || code == local)
        return std::nullopt;
    const KurYonu side = proposedSide(ikod, fromSide);
    const std::optional<DailyRate> r = RateBook::rateInForce(code, date, side);
    // A rate kept exactly on the cutoff weekday is still proposed; only an earlier day is refused.
    if (!r || r->date < RateBook::weekdaysBefore(date, kProposalMaxAgeWeekdays))
        return std::nullopt;
    return ProposedRate{code, side, r->side(side), r->date};
}

QString kurYonuAdi(KurYonu side)
{
    return side == KurYonu::Alis ? u"alış"_s : u"satış"_s;
}
