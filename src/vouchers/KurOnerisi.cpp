/*
 * Shared helpers for the voucher's conversion panel. neededRates turns the panel's from, local and
 * to codes into the method's rate fields; each of the three public functions walks that list.
 * proposeRates fills empty or still proposed fields from proposeRate. confirmProposedRates asks
 * again about stale proposals before a save. offerTypedRates writes hand-typed rates back into
 * RateBook for the day.
 */
#include "vouchers/KurOnerisi.h"

#include "data/Messages.h"
#include "rates/RateProposal.h"
#include "shell/MoneyEdit.h"
#include "vouchers/TfC2C2C.h"

using namespace Qt::StringLiterals;

namespace {

// One rate the method needs: the panel field, whether it is the from side, and that side's
// currency code.
struct Side
{
    C2C2CLogic::Field field;
    bool fromSide;
    QString code;
};

// The from rate comes first and the to rate second. Either is left out when kurGerekir says the
// method needs no rate on that side, so the list has zero, one or two entries.
QList<Side> neededRates(TfC2C2C *panel)
{
    const CevrimYontemi method = C2C2CLogic::methodFor(panel->FromPB(), panel->YerelPB(), panel->ToPB());
    QList<Side> out;
    if (kurGerekir(method, true))
        out << Side{C2C2CLogic::Field::FromKur, true, panel->FromPB()};
    if (kurGerekir(method, false))
        out << Side{C2C2CLogic::Field::ToKur, false, panel->ToPB()};
    return out;
}

QString dayText(const QDate &d)
{
    return d.toString(u"dd.MM.yyyy"_s);
}

} // namespace

void proposeRates(TfC2C2C *panel, int ikod, const QDate &date)
{
    for (const Side &s : neededRates(panel)) {
        const C2C2CLogic &logic = panel->logic();
        const Money current = logic.value(s.field);
        // A zero field or a proposed field is replaced; a non-zero value the user typed is left
        // alone.
        if (!current.isZero() && !logic.isProposed(s.field))
            continue; // the user's own rate stays
        const std::optional<ProposedRate> p = proposeRate(ikod, s.code, s.fromSide, date, panel->YerelPB());
        if (!p) {
            // An earlier proposal that no longer fits is cleared to zero with no origin. A zero
            // field simply stays empty.
            if (logic.isProposed(s.field))
                panel->proposeRate(s.field, Money(), QString());
            continue;
        }
        QString origin = u"%1 %2 kuru, %3"_s.arg(p->code, kurYonuAdi(p->side), dayText(p->date));
        // The stale note joins the origin line, so the user sees it before the save asks.
        if (RateBook::isStale(p->date, date))
            origin += u" (eski kur: işlem tarihinden önceki iş gününden eski)"_s;
        panel->proposeRate(s.field, p->value, origin);
    }
}

bool confirmProposedRates(TfC2C2C *panel, int ikod, const QDate &date)
{
    for (const Side &s : neededRates(panel)) {
        if (!panel->isProposed(s.field))
            continue;
        const std::optional<ProposedRate> p = proposeRate(ikod, s.code, s.fromSide, date, panel->YerelPB());
        // The rate is looked up again only to learn its date. A fresh proposal, or one that can no
        // longer be found, passes without a question.
        if (!p || !RateBook::isStale(p->date, date))
            continue;
        if (!AskYesNo(u"Önerilen %1 %2 kuru (%3) %4 tarihli; işlem tarihi %5. Bu kurla kaydedilsin mi?"_s.arg(
                          p->code, kurYonuAdi(p->side), aBF(panel->logic().value(s.field)), dayText(p->date),
                          dayText(date)),
                      DefaultButton::No)) {
            (s.field == C2C2CLogic::Field::FromKur ? panel->edFromKur : panel->edToKur)
                ->setFocus(Qt::OtherFocusReason);
            // The first "Hayır" stops the loop, so a second stale rate is not asked about until
            // the next save.
            return false;
        }
    }
    return true;
}

void offerTypedRates(TfC2C2C *panel, int ikod, const QDate &date)
{
    struct Keep
    {
        QString code;
        KurYonu side;
        Money value;
    };
    QList<Keep> keep;
    QStringList lines;
    for (const Side &s : neededRates(panel)) {
        if (!panel->typedByHand(s.field))
            continue;
        const Money value = panel->logic().value(s.field);
        const KurYonu side = proposedSide(ikod, s.fromSide);
        const std::optional<DailyRate> day = RateBook::rateOn(s.code, date);
        // With no rate stored for the day, `stored` is zero Money. Any typed value then differs
        // from it and is offered, since typedByHand already rules out zero.
        const Money stored = day ? day->side(side) : Money();
        if (stored == value)
            continue;
        keep << Keep{s.code, side, value};
        QString line = u"%1 %2 kuru: %3"_s.arg(s.code, kurYonuAdi(side), aBF(value));
        if (!stored.isZero())
            line += u" (kayıtlı olan %1 değişir)"_s.arg(aBF(stored));
        lines << line;
    }
    if (keep.isEmpty())
        return;
    // All the lines go into one question, so the rates are kept all together or not at all.
    if (!AskYesNo(
            u"Elle girdiğiniz kur %1 günü için döviz kurlarına kaydedilsin mi?\r\n"_s.arg(dayText(date)) +
            lines.join(u"\r\n"_s)))
        return;
    // Each rate is written only on that one side; the other side of the day's rate is not touched
    // here.
    for (const Keep &k : keep)
        RateBook::setRateSide(k.code, date, k.side, k.value);
}
