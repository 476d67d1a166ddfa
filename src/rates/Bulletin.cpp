/*
 * Turns the XML of a rate bulletin into a Bulletin in two passes. A streaming pass checks the root
 * element and its date and collects each Currency element's raw texts. A second pass normalises
 * the codes, checks the units, converts the Forex texts with perUnit and drops duplicates, writing
 * a note for each item it passes over. perUnit does its fixed-point arithmetic in 128-bit integers
 * so that the division by Unit and the rounding are exact. Every failure goes through one helper
 * that fills the caller's error text and yields no bulletin.
 */
#include "rates/Bulletin.h"

#include "ledger/CurrencyRules.h"

#include <QXmlStreamReader>
#include <limits>

using namespace Qt::StringLiterals;

// Scans in bulletin order and returns a pointer into rates, so the pointer is only good while
// rates is unchanged.
const BulletinRate *Bulletin::find(const QString &code) const
{
    for (const BulletinRate &r : rates) {
        if (r.code == code)
            return &r;
    }
    return nullptr;
}

namespace {

__extension__ typedef __int128 Int128;

// A bulletin number ("42.6870"; more decimals are taken too) divided by the unit and rounded
// half away from zero to 1/10000, exactly. Nothing for anything else, a sign included.
std::optional<Money> perUnit(const QString &text, int unit)
{
    // Ten decimals leave four decimals plus room to round after dividing by the unit: "42.6870"
    // with unit 1 becomes 426870000000 in 1e-10, and dividing by 1000000 gives 426870 units,
    // 42.6870.
    constexpr int kDigits = 10; // decimals kept before the division
    Int128 value = 0;
    int decimals = 0;
    bool point = false, digits = false;
    for (const QChar c : text) {
        // A second point is not taken here; it falls to the else branch and rejects the text.
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digits = true;
            if (point && decimals == kDigits)
                continue; // beyond what can matter after rounding to four decimals
            value = value * 10 + (c.unicode() - u'0');
            if (point)
                ++decimals;
            if (value > (Int128(1) << 100))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A text such as "." has a point but no digits and is rejected.
    if (!digits)
        return std::nullopt;
    for (; decimals < kDigits; ++decimals)
        value *= 10;
    // value is in 1e-10; the money type counts 1e-4.
    const Int128 divisor = Int128(unit) * 1000000;
    Int128 q = value / divisor;
    // The value is never negative here, so a remainder of at least half the divisor rounds up:
    // "1.2345" with unit 100 gives 123 rest 45000000 of 100000000, which stays 0.0123.
    if ((value % divisor) * 2 >= divisor)
        ++q;
    if (q > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return Money::fromUnits(qint64(q));
}

// Texts as read, with no checks yet; the second pass checks them and writes the notes.
struct RawCurrency
{
    QString code, kod, name, unit, buying, selling;
};

} // namespace

std::optional<Bulletin> parseBulletin(const QByteArray &xml, QString *error)
{
    // Every early return goes through here, so the caller's error always carries the common prefix
    // followed by the specific reason.
    auto fail = [&](const QString &why) {
        if (error)
            *error = u"Gelen sayfa bir kur bülteni değil: "_s + why;
        return std::nullopt;
    };
    // The size is checked before any parsing, so an oversized answer is never streamed.
    if (xml.size() > kBulletinMaxBytes)
        return fail(u"çok büyük (%1 bayt)."_s.arg(xml.size()));

    QXmlStreamReader reader(xml);
    Bulletin b;
    QList<RawCurrency> raw;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // The first start element must be the root. Its date is required, but the bulletin number
        // is taken as given, even when it is empty.
        if (!rootSeen) {
            rootSeen = true;
            if (reader.name() != u"Tarih_Date")
                return fail(u"kök öğe <%1>, beklenen <Tarih_Date>."_s.arg(reader.name().toString()));
            const QString tarih = reader.attributes().value(u"Tarih"_s).toString().trimmed();
            b.date = QDate::fromString(tarih, u"dd.MM.yyyy"_s);
            b.number = reader.attributes().value(u"Bulten_No"_s).toString().trimmed();
            if (!b.date.isValid())
                return fail(u"bülten tarihi okunamadı (\"%1\")."_s.arg(tarih.left(40)));
            continue;
        }
        // Any other element is skipped whole with its children, so a Currency nested inside some
        // other element is not read.
        if (reader.name() != u"Currency") {
            reader.skipCurrentElement();
            continue;
        }
        RawCurrency c;
        c.code = reader.attributes().value(u"CurrencyCode"_s).toString();
        c.kod = reader.attributes().value(u"Kod"_s).toString();
        // readNextStartElement walks only this Currency's children and returns false at its end
        // tag.
        while (reader.readNextStartElement()) {
            const QStringView n = reader.name();
            QString *slot = n == u"Unit"           ? &c.unit
                            : n == u"Isim"         ? &c.name
                            : n == u"ForexBuying"  ? &c.buying
                            : n == u"ForexSelling" ? &c.selling
                                                   : nullptr;
            // SkipChildElements keeps only the field's own text.
            if (slot)
                *slot = reader.readElementText(QXmlStreamReader::SkipChildElements);
            else
                reader.skipCurrentElement();
        }
        raw << c;
        // Bounds how many currencies are held and converted in the second pass.
        if (raw.size() > 1000)
            return fail(u"çok fazla para birimi."_s);
    }
    // Checked after the loop because atEnd() also turns true when the reader hits an error.
    if (reader.hasError())
        return fail(u"XML okunamadı (satır %1: %2)."_s.arg(reader.lineNumber()).arg(reader.errorString()));
    if (!rootSeen)
        return fail(u"boş sayfa."_s);

    for (const RawCurrency &c : raw) {
        // The CurrencyCode attribute is preferred; Kod is used only when CurrencyCode normalises
        // to nothing.
        QString code = CurrencyRules::normalizeCode(c.code);
        if (code.isEmpty())
            code = CurrencyRules::normalizeCode(c.kod);
        if (code.isEmpty() || code.size() > 15) {
            b.notes << u"Kodu okunamayan bir para birimi atlandı (\"%1\")."_s.arg(c.name.trimmed().left(40));
            continue;
        }
        BulletinRate r;
        r.code = code;
        r.name = c.name.trimmed();
        const QString unitText = c.unit.trimmed();
        bool ok = true;
        // An empty Unit counts as 1; a text toInt cannot read, such as "1.0", leaves ok false and
        // the currency is skipped with a note.
        r.unit = unitText.isEmpty() ? 1 : unitText.toInt(&ok);
        if (!ok || r.unit < 1 || r.unit > 1000000) {
            b.notes << u"%1: birim (Unit) okunamadı (\"%2\"); atlandı."_s.arg(code, unitText.left(20));
            continue;
        }
        // An empty side is zero without a note, and an unreadable one is zero with a note, so one
        // bad side does not drop the whole currency.
        auto rate = [&](const QString &text, const QString &caption) {
            const QString t = text.trimmed();
            if (t.isEmpty())
                return Money();
            const std::optional<Money> m = perUnit(t, r.unit);
            if (!m) {
                b.notes << u"%1: %2 okunamadı (\"%3\"); boş sayıldı."_s.arg(code, caption, t.left(20));
                return Money();
            }
            return *m;
        };
        r.forexBuying = rate(c.buying, u"döviz alış"_s);
        r.forexSelling = rate(c.selling, u"döviz satış"_s);
        // The duplicate test runs after the conversion, so a duplicate with an unreadable rate
        // adds a note for that rate as well as the duplicate note.
        if (b.find(code)) {
            b.notes << u"%1 bültende iki kez geçiyor; ilki alındı."_s.arg(code);
            continue;
        }
        b.rates << r;
    }
    // At least one kept currency must have a non-zero side; a page whose currencies all lack rates
    // is refused.
    bool anyRate = false;
    for (const BulletinRate &r : b.rates)
        anyRate = anyRate || !r.forexBuying.isZero() || !r.forexSelling.isZero();
    if (!anyRate)
        return fail(u"içinde hiç döviz kuru yok."_s);
    if (error)
        error->clear();
    return b;
}
