/*
 * Turns a BackupManifest into the JSON text stored as the archive's manifest entry, reads it back,
 * and builds the summary the user confirms. toJson writes every field: a count for each table that
 * BookFigures::tables() names, and each balance as exact SQL-form text, grouped by kind and then
 * by pb. fromJson accepts only an object that carries the format marker and an integer
 * formatVersion no newer than kFormatVersion. A missing or wrongly typed required part (kind,
 * counts, balances, data, and for a Firebird book the entry name and hash) raises the same
 * BackupFileError through foreign(). Optional fields fall back to empty text, schema 1, origin
 * Manual or zero bytes.
 */
#include "backup/BackupManifest.h"

#include "backup/BackupFile.h"

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

using json = nlohmann::ordered_json;

namespace {

// The marker fromJson compares with the "format" field; JSON without it is rejected as foreign.
const char *const kFormat = "VEZA-YEDEK";

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Returns a null QString when the key is absent or holds a non-string, so a wrong type is treated
// like a missing field.
QString text(const json &j, const char *key)
{
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// One message for every structural fault, so a damaged manifest and an unrelated JSON file are
// reported alike.
[[noreturn]] void foreign()
{
    throw BackupFileError(
        u"Bu dosya bir VEZA yedeği değil (yedek bilgisi okunamadı). Hiçbir şey değiştirilmedi."_s);
}

} // namespace

// Manual falls through to the text after the switch, and fromJson maps any unknown origin text
// back to Manual, so the three names round-trip.
QString BackupManifest::originName(Origin origin)
{
    switch (origin) {
    case Origin::Automatic:
        return u"otomatik"_s;
    case Origin::Command:
        return u"komut"_s;
    case Origin::Manual:
        break;
    }
    return u"elle"_s;
}

QByteArray BackupManifest::toJson() const
{
    json j;
    j["format"] = kFormat;
    j["formatVersion"] = formatVersion;
    j["program"] = utf8(program);
    // Written as text; fromJson rejects any kind other than these two.
    j["kind"] = kind == Kind::Phone ? "phone" : "firebird";
    j["schema"] = schema;
    j["created"] = utf8(created.toString(Qt::ISODateWithMs));
    j["origin"] = utf8(originName(origin));
    j["owner"] = utf8(owner);
    j["book"] = utf8(book);
    j["bookKey"] = utf8(bookKey);
    json counts = json::object();
    // Every table that BookFigures::tables() names gets a count, zero included, not only those
    // present in figures.
    for (const QString &t : BookFigures::tables())
        counts[utf8(t)] = figures.count(t);
    j["counts"] = counts;
    json balances = json::object();
    for (const auto &[kindName, perPb] : figures.balances) {
        json sums = json::object();
        for (const auto &[pb, sum] : perPb)
            sums[utf8(pb)] = utf8(sum.toSql());
        balances[utf8(kindName)] = sums;
    }
    j["balances"] = balances;
    json data = json::object();
    data["entry"] = utf8(dataEntry);
    data["bytes"] = dataBytes;
    data["sha256"] = dataSha256.toStdString();
    j["data"] = data;
    return QByteArray::fromStdString(j.dump(2));
}

BackupManifest BackupManifest::fromJson(const QByteArray &bytes)
{
    // Parsing with exceptions turned off: bad JSON gives a discarded value instead of a throw, and
    // that value reaches foreign().
    json j = json::parse(bytes.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || text(j, "format") != QLatin1String(kFormat))
        foreign();
    BackupManifest m;
    const auto version = j.find("formatVersion");
    if (version == j.end() || !version->is_number_integer())
        foreign();
    m.formatVersion = version->get<int>();
    // A newer format gets its own message naming the version, because its layout is unknown here;
    // equal or older versions are read.
    if (m.formatVersion > kFormatVersion)
        throw BackupFileError(
            u"Bu yedek programın daha yeni bir sürümüyle alınmış (yedek biçimi %1); "
            "geri yüklemek için programı güncelleyin. Hiçbir şey değiştirilmedi."_s.arg(m.formatVersion));
    m.program = text(j, "program");
    const QString kindText = text(j, "kind");
    if (kindText == u"phone")
        m.kind = Kind::Phone;
    else if (kindText == u"firebird")
        m.kind = Kind::Firebird;
    else
        foreign();
    const auto schema = j.find("schema");
    // Absent or non-integer schema counts as 1.
    m.schema = schema != j.end() && schema->is_number_integer() ? schema->get<int>() : 1;
    // A missing or malformed date leaves created invalid rather than rejecting the manifest.
    m.created = QDateTime::fromString(text(j, "created"), Qt::ISODateWithMs);
    const QString origin = text(j, "origin");
    m.origin = origin == u"otomatik" ? Origin::Automatic
               : origin == u"komut"  ? Origin::Command
                                     : Origin::Manual;
    m.owner = text(j, "owner");
    m.book = text(j, "book");
    m.bookKey = text(j, "bookKey");

    const auto counts = j.find("counts");
    if (counts == j.end() || !counts->is_object())
        foreign();
    for (const auto &[table, n] : counts->items()) {
        // A negative or non-integer count rejects the whole manifest; for example {"carhrk": -1}
        // raises foreign().
        if (!n.is_number_integer() || n.get<qint64>() < 0)
            foreign();
        m.figures.counts[QString::fromStdString(table)] = n.get<qint64>();
    }
    const auto balances = j.find("balances");
    if (balances == j.end() || !balances->is_object())
        foreign();
    for (const auto &[kindName, sums] : balances->items()) {
        if (!sums.is_object())
            foreign();
        for (const auto &[pb, sum] : sums.items()) {
            // A sum that is not a string, or that parseSql refuses, leaves money empty, and the
            // manifest is rejected.
            const auto money = sum.is_string()
                                   ? Money::parseSql(QString::fromStdString(sum.get<std::string>()))
                                   : std::nullopt;
            if (!money)
                foreign();
            m.figures.balances[QString::fromStdString(kindName)][QString::fromStdString(pb)] = *money;
        }
    }
    const auto data = j.find("data");
    if (data == j.end() || !data->is_object())
        foreign();
    m.dataEntry = text(*data, "entry");
    const auto bytesItem = data->find("bytes");
    // Optional; 0 when absent or not an integer.
    m.dataBytes = bytesItem != data->end() && bytesItem->is_number_integer() ? bytesItem->get<qint64>() : 0;
    m.dataSha256 = text(*data, "sha256").toLatin1();
    // Only a Firebird backup must name its data entry and hash; a phone backup's data lie in
    // per-table entries, so these may stay empty.
    if (m.kind == Kind::Firebird && (m.dataEntry.isEmpty() || m.dataSha256.isEmpty()))
        foreign();
    return m;
}

QString BackupManifest::summary() const
{
    // The three-string arg fills %1 to %3 in one pass; each following single arg fills the lowest
    // remaining marker, so %4 through %9 are filled in call order.
    return u"Yedeğin tarihi: %1\nSahibi: %2\nAlındığı yer: %3\n%4 kart (%5 cari hesap, %6 kasa, %7 banka "
           "hesabı), %8 işlem kaydı, %9 hareket."_s.arg(created.toString(u"dd.MM.yyyy HH:mm"_s), owner, book)
               .arg(figures.cards())
               .arg(figures.count(u"carkart"_s))
               .arg(figures.count(u"kaskart"_s))
               .arg(figures.count(u"bankart"_s))
               .arg(figures.operations())
               .arg(figures.movements());
}
