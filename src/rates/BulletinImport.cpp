/*
 * Builds an ImportPlan from a bulletin, the book's currencies and the book's rows of that day,
 * then stores the chosen lines. plan() takes the lira rates as they stand, or, when the local
 * currency is not the lira, divides every rate by the local currency's lira rate and adds the lira
 * as a foreign line. durumOf classifies each line against the stored row. defaultChoice() picks
 * the new and differing lines, and store() writes the chosen ones in one WriteUnit, defining
 * currencies on request and filling a missing side from the stored row.
 */
#include "rates/BulletinImport.h"

#include "data/DM.h"
#include "data/DbError.h"
#include "ledger/CurrencyRules.h"
#include "posting/WriteUnit.h"

using namespace Qt::StringLiterals;

namespace {

__extension__ typedef __int128 Int128;

// The order of the tests decides the class: no rate wins over undefined, and undefined wins over
// new, so an undefined currency without rates is Bos.
ImportLine::Durum durumOf(const ImportLine &line, bool defined)
{
    if (line.alis.isZero() && line.satis.isZero())
        return ImportLine::Durum::Bos;
    if (!defined)
        return ImportLine::Durum::Tanimsiz;
    if (!line.stored)
        return ImportLine::Durum::Yeni;
    // A side the bulletin lacks is kept, so only the sides it gives are compared.
    const bool sameAlis = line.alis.isZero() || line.alis == line.stored->alis;
    const bool sameSatis = line.satis.isZero() || line.satis == line.stored->satis;
    return sameAlis && sameSatis ? ImportLine::Durum::Ayni : ImportLine::Durum::Farkli;
}

} // namespace

// Scales a by Money::Scale in 128 bits, so the quotient is already in money units, then rounds
// from the remainder: 2 ÷ 3 gives 200000000 ÷ 30000 = 6666 rest 20000, and since 40000 ≥ 30000 the
// result is 0.6667.
Money BulletinImport::divide(Money a, Money b)
{
    if (b.isZero() || a.isZero())
        return Money();
    const Int128 num = Int128(a.units()) * Money::Scale;
    const Int128 den = b.units();
    Int128 q = num / den;
    const Int128 r = num % den;
    // Magnitudes are compared, and the extra unit takes the quotient's sign, so a negative half
    // rounds away from zero too.
    const Int128 ar = r < 0 ? -r : r;
    const Int128 ad = den < 0 ? -den : den;
    if (2 * ar >= ad)
        q += (num < 0) != (den < 0) ? -1 : 1;
    return Money::fromUnits(qint64(q));
}

QString ImportPlan::note() const
{
    // Empty when nothing was converted, so the screen shows no line.
    if (!converted)
        return {};
    return u"Bülten TL üzerinden verilir; kurlar TL üzerinden %1'ye çevrildi (alış = kur alışı ÷ %1 satışı, "
           "satış = kur satışı ÷ %1 alışı)."_s.arg(local);
}

ImportPlan BulletinImport::plan(const Bulletin &bulletin,
                                const QList<std::pair<QString, QString>> &bookCurrencies,
                                const QString &local, const QList<DailyRate> &storedThatDay)
{
    ImportPlan p;
    p.date = bulletin.date;
    p.local = local;
    auto defined = [&](const QString &code) {
        for (const auto &c : bookCurrencies) {
            if (c.first == code)
                return true;
        }
        return false;
    };
    auto stored = [&](const QString &code) -> std::optional<DailyRate> {
        for (const DailyRate &r : storedThatDay) {
            if (r.code == code)
                return r;
        }
        return std::nullopt;
    };
    // The plan then carries only the error and no lines.
    if (local.isEmpty()) {
        p.error = u"Yerel para birimi tanımsız. Ayarlardan Tanımlayın"_s;
        return p;
    }

    // Ones here are never used on the lira path: converted stays false and no division happens.
    Money localBuying = Money::fromWhole(1), localSelling = Money::fromWhole(1);
    QString lira;
    if (!isLira(local)) {
        // If the book defines both TL and TRY, the one listed last is used.
        for (const auto &c : bookCurrencies) {
            if (isLira(c.first))
                lira = c.first;
        }
        if (lira.isEmpty()) {
            p.error =
                u"Bülten TL üzerinden verilir; yerel para biriminiz %1 olduğundan kurlar TL üzerinden "
                "çevrilmeli, ama TL tanımlı değil. Önce Para Birimleri'nde TL'yi tanımlayın."_s.arg(local);
            return p;
        }
        const BulletinRate *l = bulletin.find(local);
        // Both sides are needed because buying is divided by the local currency's selling and
        // selling by its buying.
        if (!l || l->forexBuying.isZero() || l->forexSelling.isZero()) {
            p.error =
                u"Yerel para biriminiz %1 bültende yok (ya da alış/satış kuru boş); kurlar TL üzerinden "
                "çevrilemez."_s.arg(local);
            return p;
        }
        localBuying = l->forexBuying;
        localSelling = l->forexSelling;
        p.converted = true;
    }

    for (const BulletinRate &r : bulletin.rates) {
        // The local currency gets no line of its own.
        if (r.code == local)
            continue;
        ImportLine line;
        line.code = r.code;
        line.name = r.name;
        // With the local currency at 30 buying and 31 selling in lira and a currency at 40 and 41,
        // buying is 40 ÷ 31 = 1.2903 and selling is 41 ÷ 30 = 1.3667.
        line.alis = p.converted ? divide(r.forexBuying, localSelling) : r.forexBuying;
        line.satis = p.converted ? divide(r.forexSelling, localBuying) : r.forexSelling;
        line.stored = stored(r.code);
        line.durum = durumOf(line, defined(r.code));
        p.lines << line;
    }
    if (p.converted) {
        // The lira is foreign in this book: one lira is worth 1 ÷ the local currency's TL rate.
        ImportLine line;
        line.code = lira;
        for (const auto &c : bookCurrencies) {
            if (c.first == lira)
                line.name = c.second;
        }
        // In the same example the lira gets 1 ÷ 31 = 0.0323 buying and 1 ÷ 30 = 0.0333 selling;
        // its line is put first.
        line.alis = divide(Money::fromWhole(1), localSelling);
        line.satis = divide(Money::fromWhole(1), localBuying);
        line.stored = stored(lira);
        line.durum = durumOf(line, true);
        p.lines.prepend(line);
    }
    return p;
}

ImportPlan BulletinImport::plan(const Bulletin &bulletin)
{
    QList<std::pair<QString, QString>> currencies;
    QString local;
    for (const CurrencyRow &r : CurrencyRules::all()) {
        currencies << std::pair{r.kod, r.ack};
        // The first currency flagged yerel is the local one; without any flag, DM().YPB is used.
        if (r.yerel)
            local = local.isEmpty() ? r.kod : local;
    }
    if (local.isEmpty())
        local = DM().YPB;
    return plan(bulletin, currencies, local, RateBook::ratesBetween(bulletin.date, bulletin.date));
}

QSet<QString> BulletinImport::defaultChoice(const ImportPlan &plan)
{
    QSet<QString> codes;
    for (const ImportLine &l : plan.lines) {
        if (l.durum == ImportLine::Durum::Yeni || l.durum == ImportLine::Durum::Farkli)
            codes.insert(l.code);
    }
    return codes;
}

// Three filters in turn: skip lines neither chosen nor to be defined, then lines with nothing to
// write or already the same, then undefined lines not listed in define.
int BulletinImport::store(const ImportPlan &plan, const QSet<QString> &codes, const QSet<QString> &define)
{
    if (!plan.error.isEmpty())
        throw DbError(plan.error);
    int written = 0;
    // commit() runs only after every line has been written, so a throw from add or setRate skips
    // it.
    WriteUnit unit;
    for (const ImportLine &l : plan.lines) {
        // A code in define whose line is not Tanimsiz is not added and is written only if codes
        // also lists it.
        const bool adding = l.durum == ImportLine::Durum::Tanimsiz && define.contains(l.code);
        if (!adding && !codes.contains(l.code))
            continue;
        if (l.durum == ImportLine::Durum::Bos || l.durum == ImportLine::Durum::Ayni)
            continue;
        if (l.durum == ImportLine::Durum::Tanimsiz && !adding)
            continue;
        if (adding) {
            const QString why = CurrencyRules::add(l.code, l.name.isEmpty() ? l.code : l.name.left(128),
                                                   CurrencyRules::nextOrder(), false);
            if (!why.isEmpty())
                throw DbError(why);
        }
        // A side the bulletin leaves zero takes the stored side, so an import never clears a side
        // the book holds.
        const Money alis = !l.alis.isZero() ? l.alis : (l.stored ? l.stored->alis : Money());
        const Money satis = !l.satis.isZero() ? l.satis : (l.stored ? l.stored->satis : Money());
        RateBook::setRate(l.code, plan.date, alis, satis);
        ++written;
    }
    unit.commit();
    return written;
}
