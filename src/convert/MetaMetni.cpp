/*
 * Splits a stored meta text into its conversion part and its save token, joins the two back
 * together, and makes and checks tokens. metaMetniOku parses the text with an order-keeping JSON
 * type. When the token is the last member, spelled exactly as jetonUyesi builds it, it is cut off
 * as text, so the conversion comes back byte for byte; otherwise the member is erased and the rest
 * re-serialized. metaMetniYaz first runs its input through metaMetniOku, so an earlier token is
 * never stored twice.
 */
#include "convert/MetaMetni.h"

#include <QRandomGenerator>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

using MetaJson = nlohmann::ordered_json;

// Builds the member with no spaces, as "kimlik":"<token>"; the suffix test in metaMetniOku and the
// LIKE pattern both depend on this exact spelling.
QString jetonUyesi(const QString &jeton)
{
    return u"\""_s + QLatin1String(kJetonAnahtari) + u"\":\""_s + jeton + u'"';
}

} // namespace

bool jetonBicimi(const QString &jeton)
{
    if (jeton.size() != 32)
        return false;
    for (const QChar c : jeton) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

QString jetonDeseni(const QString &jeton)
{
    return u'%' + jetonUyesi(jeton) + u'%';
}

QString yeniJeton()
{
    QString out;
    out.reserve(32);
    // Four 32-bit values, each padded to eight hex digits, give 4 × 8 = 32 digits; without the
    // padding a small value would make the token shorter.
    for (int i = 0; i < 4; ++i)
        out += u"%1"_s.arg(qulonglong(QRandomGenerator::system()->generate()), 8, 16, QChar(u'0'));
    return out;
}

MetaMetni metaMetniOku(const QString &meta)
{
    MetaMetni out;
    if (meta.trimmed().isEmpty())
        return out;
    out.cevrim = meta;
    // Parsed into a named value: its members are read in place.
    const MetaJson doc = MetaJson::parse(meta.toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return out;
    const auto it = doc.find(kJetonAnahtari);
    if (it == doc.end() || !it->is_string())
        return out;
    const QString jeton = QString::fromStdString(it->get<std::string>());
    if (!jetonBicimi(jeton))
        return out;
    out.jeton = jeton;
    if (doc.size() == 1) {
        out.cevrim.clear();
        return out;
    }
    // Written last by metaMetniYaz: cut off as it is, so the conversion reads back byte for byte.
    const QString son = u',' + jetonUyesi(jeton) + u'}';
    const QString duz = meta.trimmed();
    if (duz.endsWith(son)) {
        out.cevrim = duz.chopped(son.size()) + u'}';
        return out;
    }
    MetaJson rest = doc;
    rest.erase(kJetonAnahtari);
    out.cevrim = QString::fromStdString(rest.dump());
    return out;
}

QString metaMetniYaz(const QString &cevrim, const QString &jeton)
{
    if (jeton.isEmpty())
        return cevrim;
    QString duz = metaMetniOku(cevrim).cevrim.trimmed();
    if (duz.isEmpty())
        return u'{' + jetonUyesi(jeton) + u'}';
    MetaJson doc = MetaJson::parse(duz.toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return cevrim;
    if (doc.contains(kJetonAnahtari)) {
        // A member of that name not of the token's form gives way to the token.
        doc.erase(kJetonAnahtari);
        duz = QString::fromStdString(doc.dump());
    }
    if (doc.empty())
        return u'{' + jetonUyesi(jeton) + u'}';
    // chopped(1) drops the closing brace of the trimmed object, so {"a":1} becomes
    // {"a":1,"kimlik":"…"}.
    return duz.chopped(1) + u',' + jetonUyesi(jeton) + u'}';
}
