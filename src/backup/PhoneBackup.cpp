/*
 * Copies a phone book to and from a backup file through text requests to the phone. A backup reads
 * every table named by BookFigures::tables() into Table values, checks them with checkBook through
 * TablesSource, and writes each as a JSON entry beside a manifest whose figures come from
 * figuresOf. A restore does the reverse in three phases. It first reads and fully checks the file
 * and plans against what the phone holds, and refuses before writing anything. It then deletes
 * seed rows and inserts the backup's rows. Finally it reads every table back and compares it row
 * by row. verify only reads and checks the file.
 */
#include "backup/PhoneBackup.h"

#include "backup/BackupFile.h"
#include "backup/BookCheck.h"
#include "backup/FbService.h"
#include "data/DbError.h"
#include "data/K.h"
#include "data/Messages.h"
#include "data/TdsHelper.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

using json = nlohmann::ordered_json;

namespace PhoneBackup {

namespace {

const QString kManifestEntry = u"manifest.json"_s;
// Cap in bytes (1024 * 1024) passed to readEntry when the manifest is read.
constexpr qint64 kManifestLimit = 1024 * 1024;
// A table of a phone book in a backup; far above what a phone holds.
constexpr qint64 kTableLimit = qint64(2) * 1024 * 1024 * 1024;
// Rows per insert statement while writing a book back.
constexpr int kBatch = 100;
// Readings of a phone book before a backup that fails the check is written all the same.
constexpr int kAttempts = 3;

// Gives the entry name used both when writing and when reading, so the two must agree; for example
// "pb" becomes "telefon/pb.json".
QString entryOf(const QString &table)
{
    return u"telefon/"_s + table + u".json"_s;
}

// Clamps the percent before calling, so 105 reaches the callback as 100; with no callback set
// nothing happens.
void report(const BackupProgress &progress, int percent, const QString &stage)
{
    if (progress)
        progress(qBound(0, percent, 100), stage);
}

// A null pointer means the work cannot be cancelled. Callers check between requests, so a cancel
// takes effect at the next table, batch or row, never inside one request.
void throwIfCancelled(const std::atomic<bool> *cancel)
{
    if (cancel && cancel->load())
        throw BackupCancelled();
}

// One request to the phone, failing as every phone request of the program fails.
QByteArray request(const BookRef &phone, const QString &command)
{
    return TdsHelper::phoneRequest(phone.host, phone.port, command);
}

// A table as the backup keeps it: column names (the key as "_id"), and each row's values as
// the program's texts (numbers in the SQL form), null for an empty value.
struct Table
{
    QString name;
    QStringList columns;
    QString types; // one letter a column: i integer, c money, s text
    std::vector<std::vector<std::optional<QString>>> rows;

    // Gives -1 for a column the table lacks; every caller tests for a negative index before using
    // it.
    int column(const QString &c) const { return int(columns.indexOf(c)); }
    // Reads column 0, which readTable and fromJson both require to be the key. A null key, or text
    // that is not a number, gives 0.
    qint64 id(size_t row) const { return rows[row][0] ? rows[row][0]->toLongLong() : 0; }
};

// Asks the phone for all rows ordered by _id and parses the answer. The key is renamed "_id" and
// the other names are lower-cased, so later lookups can use plain lower-case names. Money is kept
// in its SQL text form, and a null value becomes nullopt.
Table readTable(const BookRef &phone, const QString &name)
{
    const QByteArray answer = request(phone, u"q;SELECT * FROM %1 ORDER BY _id"_s.arg(name));
    TdsHelper parser(u"PhoneBackup"_s, QStringList());
    parser.txt2ds(answer);
    const ResultSet &rs = *parser.DataSet();
    Table t;
    t.name = name;
    // The key must be the first field and not merely present, because id(), valuesOf and rowKey
    // comparisons all read position 0 as the key.
    if (rs.indexOf(u"ID"_s) != 0)
        throw DbError(u"Telefondaki %1 tablosunda _id sütunu yok."_s.arg(name));
    for (int c = 0; c < rs.fieldCount(); ++c) {
        t.columns << (c == 0 ? u"_id"_s : rs.field(c).name.toLower());
        // Anything that is neither an integer nor money is recorded as text.
        t.types += rs.field(c).type == FieldType::Integer ? u'i'
                   : rs.field(c).type == FieldType::Money ? u'c'
                                                          : u's';
    }
    t.rows.reserve(size_t(rs.rowCount()));
    for (int r = 0; r < rs.rowCount(); ++r) {
        std::vector<std::optional<QString>> row;
        row.reserve(size_t(rs.fieldCount()));
        for (int c = 0; c < rs.fieldCount(); ++c) {
            if (rs.isNull(r, c))
                row.emplace_back(std::nullopt);
            else if (rs.field(c).type == FieldType::Money)
                row.emplace_back(rs.money(r, c).toSql());
            else
                row.emplace_back(rs.text(r, c));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Writes an object with table, columns, types and rows. Each row is an array of strings or nulls
// in column order. ordered_json keeps the keys in the order they are set.
QByteArray toJson(const Table &t)
{
    json j;
    j["table"] = t.name.toStdString();
    json cols = json::array();
    for (const QString &c : t.columns)
        cols.push_back(c.toStdString());
    j["columns"] = cols;
    j["types"] = t.types.toStdString();
    json rows = json::array();
    for (const auto &row : t.rows) {
        json r = json::array();
        for (const auto &v : row)
            r.push_back(v ? json(v->toStdString()) : json(nullptr));
        rows.push_back(std::move(r));
    }
    j["rows"] = std::move(rows);
    return QByteArray::fromStdString(j.dump());
}

// Every structural problem in a file ends here, so all of them show the one shared damaged-file
// text.
[[noreturn]] void damaged(const QString &file)
{
    throw BackupFileError(BackupFileReader::damagedText(file));
}

// Reads a table back from the file, refusing anything the program would not have written:
// the names end up in SQL text, so only plain lower-case names pass.
Table fromJson(const QString &file, const QString &name, const QByteArray &bytes)
{
    // Allows a lower-case letter or an underscore, then up to 40 lower-case letters, digits or
    // underscores. "_id" passes, while "Bakiye" or "a b" fail. This matters because the column
    // names are later pasted into INSERT statements.
    static const QRegularExpression plainName(u"^[a-z_][a-z0-9_]{0,40}$"_s);
    // Parsing without exceptions returns a discarded value on bad JSON, which the next check turns
    // into damaged().
    json j = json::parse(bytes.toStdString(), nullptr, false);
    // The "table" value must equal the entry's own name, so a pb entry that holds "table": "doviz"
    // is refused.
    if (j.is_discarded() || !j.is_object() || !j.contains("columns") || !j["columns"].is_array() ||
        !j.contains("rows") || !j["rows"].is_array() || j.value("table", std::string()) != name.toStdString())
        damaged(file);
    Table t;
    t.name = name;
    for (const json &c : j["columns"]) {
        if (!c.is_string())
            damaged(file);
        const QString col = QString::fromStdString(c.get<std::string>());
        // A repeated column name is refused; otherwise indexOf would only ever find its first
        // copy.
        if (!plainName.match(col).hasMatch() || t.columns.contains(col))
            damaged(file);
        t.columns << col;
    }
    // An empty column list is refused, and so is a list that does not start with the key.
    if (t.columns.isEmpty() || t.columns.first() != u"_id")
        damaged(file);
    // The type letters are not checked and may be missing; nothing in restore reads them.
    t.types = QString::fromStdString(j.value("types", std::string()));
    for (const json &r : j["rows"]) {
        // Each row must have exactly one value per column, so indexing a row by a column position
        // cannot go out of range.
        if (!r.is_array() || r.size() != size_t(t.columns.size()))
            damaged(file);
        std::vector<std::optional<QString>> row;
        for (const json &v : r) {
            if (v.is_null())
                row.emplace_back(std::nullopt);
            else if (v.is_string())
                row.emplace_back(QString::fromStdString(v.get<std::string>()));
            else
                damaged(file);
        }
        // The key must parse as a positive integer: "0", "-3", "12a" and null are all refused.
        // This is why valuesOf may dereference row[0] and read it as a number.
        bool ok = false;
        const qint64 id = row[0] ? row[0]->toLongLong(&ok) : 0;
        if (!ok || id <= 0)
            damaged(file);
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Counts rows for every table in BookFigures::tables(), giving 0 when a table is absent. For each
// card table that has both pb and bakiye columns, it sums bakiye per pb value under the card's
// kind. For example, rows (pb "1", "10.00"), (pb "1", null) and (pb "2", "5") give "1" → 10.00 and
// "2" → 5. A row with a null bakiye still creates its pb entry, a null pb is grouped under an
// empty text, and an unparseable amount adds a default Money.
BookFigures figuresOf(const std::map<QString, Table> &tables)
{
    BookFigures f;
    for (const QString &name : BookFigures::tables()) {
        const auto it = tables.find(name);
        f.counts[name] = it == tables.end() ? 0 : qint64(it->second.rows.size());
    }
    for (const CardTable &card : cardTables()) {
        const auto it = tables.find(QString::fromLatin1(card.table));
        if (it == tables.end())
            continue;
        const Table &t = it->second;
        const int pb = t.column(u"pb"_s);
        const int bakiye = t.column(u"bakiye"_s);
        if (pb < 0 || bakiye < 0)
            continue;
        auto &sums = f.balances[QString::fromLatin1(card.kind)];
        for (const auto &row : t.rows) {
            Money &sum = sums[row[size_t(pb)].value_or(QString())];
            if (row[size_t(bakiye)])
                sum += Money::parseSql(*row[size_t(bakiye)]).value_or(Money());
        }
    }
    return f;
}

// The rows a backup read, as the rules of veza-admin check read a book.
class TablesSource : public BalanceCheck::Source
{
public:
    // Holds a reference only, so the map must outlive the source; checkTables keeps both on its
    // own stack.
    explicit TablesSource(const std::map<QString, Table> &tables) : m_tables(tables) {}

    // Builds a ResultSet with the requested columns under upper-case names. The type comes from
    // the column name alone: id, ikod, srcmdl and srcid are integers, borc, alck and bakiye are
    // money, and every other column is text. A column the table lacks stays null in every row. A
    // table that is absent returns the fields with no rows and is not marked open.
    ResultSet rows(const QString &table, const QStringList &columns, const QStringList &order) override
    {
        static const QStringList integers{u"id"_s, u"ikod"_s, u"srcmdl"_s, u"srcid"_s};
        static const QStringList amounts{u"borc"_s, u"alck"_s, u"bakiye"_s};
        ResultSet rs;
        std::vector<int> at;
        std::vector<FieldType> types;
        const auto found = m_tables.find(table);
        for (const QString &c : columns) {
            const FieldType type = integers.contains(c)  ? FieldType::Integer
                                   : amounts.contains(c) ? FieldType::Money
                                                         : FieldType::Text;
            rs.addField(c.toUpper(), type);
            types.push_back(type);
            // The checks ask for "id", while the stored key column is named "_id".
            at.push_back(found == m_tables.end() ? -1 : found->second.column(c == u"id" ? u"_id"_s : c));
        }
        if (found == m_tables.end())
            return rs;
        const Table &t = found->second;
        std::vector<size_t> sequence(t.rows.size());
        for (size_t i = 0; i < sequence.size(); ++i)
            sequence[i] = i;
        // Sorts stably by the order columns and skips any the table lacks. Values compare as text
        // and nulls as an empty text. Only a column named "id" compares as a number: as text "10"
        // sorts before "9", as a number it sorts after.
        if (!order.isEmpty()) {
            std::vector<int> by;
            for (const QString &c : order)
                by.push_back(t.column(c == u"id" ? u"_id"_s : c));
            std::stable_sort(sequence.begin(), sequence.end(), [&](size_t a, size_t b) {
                for (size_t k = 0; k < by.size(); ++k) {
                    if (by[k] < 0)
                        continue;
                    const QString x = t.rows[a][size_t(by[k])].value_or(QString());
                    const QString y = t.rows[b][size_t(by[k])].value_or(QString());
                    int cmp = x.compare(y);
                    if (order[qsizetype(k)] == u"id") {
                        const qint64 p = x.toLongLong(), q = y.toLongLong();
                        cmp = p < q ? -1 : p > q ? 1 : 0;
                    }
                    if (cmp != 0)
                        return cmp < 0;
                }
                // Rows with equal keys keep their stored order, which is _id order for rows read
                // by readTable.
                return false;
            });
        }
        for (const size_t i : sequence) {
            const int row = rs.appendRow();
            for (int c = 0; c < int(at.size()); ++c) {
                const std::optional<QString> &v =
                    at[size_t(c)] < 0 ? std::nullopt : t.rows[i][size_t(at[size_t(c)])];
                if (!v)
                    continue;
                if (types[size_t(c)] == FieldType::Integer)
                    rs.setInteger(row, c, v->toLongLong());
                else if (types[size_t(c)] == FieldType::Money)
                    rs.setMoney(row, c, Money::parseSql(*v).value_or(Money()));
                else
                    rs.setText(row, c, *v);
            }
        }
        rs.setOpen(true);
        return rs;
    }

private:
    const std::map<QString, Table> &m_tables;
};

BookCheckResult checkTables(const std::map<QString, Table> &tables)
{
    TablesSource source(tables);
    return checkBook(source);
}

// Shows at most ten faults, then "…" when there are more, then the summary. Fourteen faults give
// ten lines, "…" and the summary.
QString faultText(const BookCheckResult &check)
{
    QStringList lines = check.faults.mid(0, 10);
    if (check.faults.size() > 10)
        lines << u"…"_s;
    lines << check.summary;
    return lines.join(u'\n');
}

struct FileContents
{
    BackupManifest manifest;
    std::map<QString, Table> tables;
};

// Refuses a file that lacks the manifest entry or whose manifest is not of the phone kind. Every
// listed table must be present and well-formed, and figures recomputed from the rows must equal
// the manifest's figures. Any mismatch is reported as damaged. Entries under other names are never
// read.
FileContents readFile(const QString &file)
{
    BackupFileReader in(file);
    if (!in.contains(kManifestEntry))
        throw BackupFileError(
            u"Bu dosya bir VEZA yedeği değil (yedek bilgisi yok): %1\r\nHiçbir şey değiştirilmedi."_s.arg(
                QDir::toNativeSeparators(file)));
    FileContents c;
    c.manifest = BackupManifest::fromJson(in.readEntry(kManifestEntry, kManifestLimit));
    if (c.manifest.kind != BackupManifest::Kind::Phone)
        throw BackupFileError(
            u"Bu yedek bir Firebird veritabanının; telefona geri yüklenemez. Bilgisayardaki ya da "
            "sunucudaki bir deftere geri yükleyin."_s);
    for (const QString &name : BookFigures::tables()) {
        if (!in.contains(entryOf(name)))
            damaged(file);
        c.tables.emplace(name, fromJson(file, name, in.readEntry(entryOf(name), kTableLimit)));
    }
    if (!(figuresOf(c.tables) == c.manifest.figures))
        damaged(file);
    return c;
}

// Joins the values of the `order` columns. A present value is written as "=" followed by the
// value, and a null or missing column as "~", each followed by a 0x1f character. A null and an
// empty text therefore give different keys. Because callers pass the backup's column list as
// `order`, a phone table with extra columns can still match.
QString rowKey(const std::vector<std::optional<QString>> &row, const QStringList &columns,
               const QStringList &order)
{
    QString key;
    for (const QString &c : order) {
        const int i = int(columns.indexOf(c));
        const std::optional<QString> v = i >= 0 ? row[size_t(i)] : std::nullopt;
        key += v ? u'=' + *v : u"~"_s;
        key += QChar(0x1f);
    }
    return key;
}

// Writes the key as a number re-formatted from its integer value, each other value through
// quoteSql, and a null as NULL. A row ("7", "Kasa", null) becomes (7,<quoted Kasa>,NULL).
QString valuesOf(const std::vector<std::optional<QString>> &row)
{
    QStringList values;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i == 0)
            values << QString::number(row[0]->toLongLong()); // checked to be a number
        else
            values << (row[i] ? quoteSql(*row[i]) : u"NULL"_s);
    }
    return u'(' + values.join(u',') + u')';
}

} // namespace

// Reads the whole dbinfo table and takes adi from its first row. The result is empty when there
// are no rows or no adi column.
QString ownerOf(const BookRef &phone)
{
    const Table t = readTable(phone, u"dbinfo"_s);
    const int adi = t.column(u"adi"_s);
    return !t.rows.empty() && adi >= 0 ? t.rows.front()[size_t(adi)].value_or(QString()) : QString();
}

// Rows with these ids are the only ones restore may delete and overwrite: id 1 in dbinfo, 1–4 in
// pb, 5–8 in kaskart and 9–11 in doviz. Any other table has none.
bool isSeedRow(const QString &table, qint64 id)
{
    if (table == u"dbinfo")
        return id == 1;
    if (table == u"pb")
        return id >= 1 && id <= 4;
    if (table == u"kaskart")
        return id >= 5 && id <= 8;
    if (table == u"doviz")
        return id >= 9 && id <= 11;
    return false;
}

QString Taken::failure() const
{
    return u"Telefondaki defter %1 kez okundu, hiçbirinde tutarlı değildi (veza-admin check kuralları):\n%2\n"
           "Yedek dosyası yazıldı ama iyi bir yedek sayılmaz. Telefona başka bir masa işlem kaydediyorsa "
           "bitmesini bekleyip yeniden yedek alın; tutarsızlık sürerse defteri veza-admin check ile "
           "denetleyin."_s.arg(attempts)
               .arg(faultText(check));
}

// Refuses a file that already exists. Reads the whole book up to kAttempts times and stops at the
// first reading that passes the check. After the last failed reading the file is written all the
// same, with taken.check holding the failing result for Taken::failure.
Taken backup(const BookRef &phone, const QString &file, BackupManifest::Origin origin,
             const BackupProgress &progress, const std::atomic<bool> *cancel)
{
    if (QFileInfo::exists(file))
        throw BackupFileError(
            u"Yedek dosyası zaten var, üzerine yazılmadı: %1"_s.arg(QDir::toNativeSeparators(file)));
    Taken taken;
    std::map<QString, Table> tables;
    // Each attempt clears the map and reads every table again, so the tables written always come
    // from one reading.
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        tables.clear();
        int done = 0;
        for (const QString &name : BookFigures::tables()) {
            throwIfCancelled(cancel);
            // Reading spans 0–80 percent. With 8 tables, the fourth table (done = 3) reports 3 *
            // 80 / 8 = 30.
            report(progress, done * 80 / int(BookFigures::tables().size()),
                   attempt == 1 ? u"Telefondan okunuyor: %1"_s.arg(name)
                                : u"Telefondan yeniden okunuyor (%1. deneme): %2"_s.arg(attempt).arg(name));
            tables.emplace(name, readTable(phone, name));
            ++done;
        }
        report(progress, 82, u"Okunan defter denetleniyor"_s);
        // Set before the check so that, after three failed readings, failure() reports 3.
        taken.attempts = attempt;
        taken.check = checkTables(tables);
        if (taken.check.consistent)
            break;
        WriteLog(u"Telefondan okunan defter tutarlı değil (%1. okuma): %2"_s.arg(attempt).arg(
            taken.check.faults.value(0)));
    }
    BackupManifest m;
    m.program = QString::fromUtf8(kVezaVersion);
    m.kind = BackupManifest::Kind::Phone;
    m.schema = 1;
    m.created = QDateTime::currentDateTime();
    m.origin = origin;
    const Table &dbinfo = tables.at(u"dbinfo"_s);
    const int adi = dbinfo.column(u"adi"_s);
    if (!dbinfo.rows.empty() && adi >= 0)
        m.owner = dbinfo.rows.front()[size_t(adi)].value_or(QString());
    m.book = phone.display();
    m.bookKey = phone.key();
    // The figures come from the same final reading that is written below, so readFile's comparison
    // of the two will hold.
    m.figures = figuresOf(tables);

    report(progress, 88, u"Yedek dosyası kaydediliyor"_s);
    // Writes to a ".part" file and renames it only after finish(), so the final name appears only
    // once the file is complete. A leftover ".part" from an earlier run is removed first.
    const QString part = file + u".part"_s;
    QFile::remove(part);
    BackupFileWriter out(part);
    for (const QString &name : BookFigures::tables()) {
        throwIfCancelled(cancel);
        out.addEntry(entryOf(name), toJson(tables.at(name)));
    }
    // The manifest goes in after all the tables.
    out.addEntry(kManifestEntry, m.toJson());
    out.finish();
    // QFile::rename does not replace an existing file, so a file that appeared at `file` meanwhile
    // makes this fail. The part file is then removed.
    if (!QFile::rename(part, file)) {
        QFile::remove(part);
        throw BackupFileError(u"Yedek dosyası adlandırılamadı: %1"_s.arg(QDir::toNativeSeparators(file)));
    }
    report(progress, 100, u"Yedek alındı"_s);
    taken.manifest = m;
    return taken;
}

// A damaged file throws from readFile. A file that is well-formed but inconsistent gives ok =
// false with a reason. The summary can claim that counts and sums matched because readFile would
// otherwise have thrown.
RestoreCheck verify(const QString &file)
{
    RestoreCheck r;
    const FileContents c = readFile(file); // throws on a damaged file
    r.manifest = c.manifest;
    const BookCheckResult check = checkTables(c.tables);
    r.ok = check.consistent;
    r.checkSummary = u"%1 tablo okundu; satır sayıları ve bakiye toplamları yedek bilgisiyle aynı.\n"_s.arg(
                         c.tables.size()) +
                     check.summary;
    if (!r.ok)
        r.failure = u"Yedekteki defter tutarlı değil (veza-admin check kuralları):\n"_s + faultText(check);
    return r;
}

QString Restored::failure() const
{
    return u"Yedek telefona yazıldı ama telefondaki defter denetimden geçmedi (veza-admin check "
           u"kuralları):\n%1\n"
           "Yazılan satırlar yedektekilerle aynı: tutarsızlık yedeğin kendisinde. Başka bir yedeği deneyin "
           "ya "
           "da defteri veza-admin check ile denetleyin."_s.arg(faultText(check));
}

// Nothing is written until every table has been read and planned and no table holds foreign rows.
// Rows written before an interruption match the backup, so a second run counts them in `kept` and
// writes only the rest.
Restored restore(const QString &file, const BookRef &phone, const BackupProgress &progress,
                 const std::atomic<bool> *cancel)
{
    report(progress, 0, u"Yedek dosyası okunuyor"_s);
    const FileContents backupFile = readFile(file);
    Restored result;
    result.manifest = backupFile.manifest;

    // What the phone holds now: only the rows a new book starts with may be there, and rows
    // equal to the backup's (a restore that broke off).
    struct Plan
    {
        std::vector<qint64> replace; // seed rows to delete before the backup's are written
        std::vector<size_t> write;   // rows of the backup to write
    };
    std::map<QString, Plan> plans;
    QStringList refusals;
    qint64 total = 0;
    int done = 0;
    for (const QString &name : BookFigures::tables()) {
        throwIfCancelled(cancel);
        report(progress, done * 20 / int(BookFigures::tables().size()),
               u"Telefondaki defter okunuyor: %1"_s.arg(name));
        ++done;
        const Table onPhone = readTable(phone, name);
        const Table &wanted = backupFile.tables.at(name);
        // Every backup column must exist on the phone; columns the phone has in addition are
        // allowed.
        for (const QString &c : wanted.columns)
            if (!onPhone.columns.contains(c))
                throw DbError(
                    u"Telefondaki %1 tablosunda %2 sütunu yok; bu yedek bu telefona geri yüklenemez."_s.arg(
                        name, c));
        // Keys come from fromJson and are all positive. If a key appears twice, the later row wins
        // here.
        std::map<qint64, size_t> wantedById;
        for (size_t i = 0; i < wanted.rows.size(); ++i)
            wantedById[wanted.id(i)] = i;
        Plan &plan = plans[name];
        std::map<qint64, bool> present; // id → equal to the backup's row
        qint64 strangers = 0;
        for (size_t i = 0; i < onPhone.rows.size(); ++i) {
            const qint64 id = onPhone.id(i);
            const auto w = wantedById.find(id);
            // A phone row that equals the backup row with the same id on the backup's columns is
            // kept. A differing row with a seed id is deleted and rewritten. Any other row is
            // foreign. Phone pb rows 1–4 that differ from the backup are replaced, while a row 20
            // absent from the backup causes a refusal.
            const bool same =
                w != wantedById.end() && rowKey(onPhone.rows[i], onPhone.columns, wanted.columns) ==
                                             rowKey(wanted.rows[w->second], wanted.columns, wanted.columns);
            if (same)
                present[id] = true;
            else if (isSeedRow(name, id))
                plan.replace.push_back(id);
            else
                ++strangers;
        }
        if (strangers > 0)
            refusals << u"%1 tablosunda %2 kayıt"_s.arg(name).arg(strangers);
        // Rows already present and equal count as kept. All other backup rows are written,
        // including those at seed ids that will be deleted first.
        for (size_t i = 0; i < wanted.rows.size(); ++i) {
            if (present.count(wanted.id(i)))
                ++result.kept;
            else
                plan.write.push_back(i);
        }
        total += qint64(plan.write.size());
    }
    // The refusal comes before any request that changes the phone, so the phone is left exactly as
    // it was.
    if (!refusals.isEmpty())
        throw DbError(
            u"Telefondaki defter boş değil (%1). Yedek yalnızca yeni, boş bir telefon defterine geri "
            "yüklenir; telefondaki kayıtların üzerine yazılmaz. Hiçbir şey değiştirilmedi."_s.arg(
                refusals.join(u", "_s)));

    // Shared across tables: once a batch insert fails with DbError, every remaining row of every
    // table goes in one at a time.
    bool batches = true;
    qint64 written = 0;
    for (const QString &name : BookFigures::tables()) {
        const Plan &plan = plans[name];
        const Table &wanted = backupFile.tables.at(name);
        // Seed rows are deleted before this table's inserts, so backup rows with the same ids can
        // take their place.
        for (qint64 id : plan.replace) {
            throwIfCancelled(cancel);
            request(phone, u"q;DELETE FROM %1 WHERE _id = %2"_s.arg(name).arg(id));
        }
        const QString head = u"INSERT INTO %1 (%2) VALUES "_s.arg(name, wanted.columns.join(u','));
        size_t i = 0;
        while (i < plan.write.size()) {
            throwIfCancelled(cancel);
            // Writing spans 20–90 percent. For example, 250 of 500 rows written gives 20 + 35 =
            // 55. qMax keeps the divisor at least 1 when nothing needs writing.
            report(progress, 20 + int(written * 70 / qMax<qint64>(1, total)),
                   u"Telefona yazılıyor: %1"_s.arg(name));
            // A batch is tried only while more than one row remains, and holds up to kBatch rows:
            // 250 rows go as 100, 100 and 50.
            if (batches && plan.write.size() - i > 1) {
                const size_t n = std::min<size_t>(kBatch, plan.write.size() - i);
                QStringList values;
                for (size_t k = 0; k < n; ++k)
                    values << valuesOf(wanted.rows[plan.write[i + k]]);
                try {
                    request(phone, u"q;"_s + head + values.join(u','));
                    i += n;
                    written += qint64(n);
                    continue;
                } catch (const LinkError &) {
                    throw;
                } catch (const DbError &) {
                    // A phone whose database reads one row per insert only.
                    batches = false;
                }
            }
            const auto &row = wanted.rows[plan.write[i]];
            // An "i;" request answers with the id the phone gave the row. Newlines are removed and
            // the text trimmed before it is read as a number.
            const QByteArray answer = request(phone, u"i;"_s + head + valuesOf(row));
            const qint64 id = QByteArray(answer).replace('\n', QByteArray()).trimmed().toLongLong();
            // The phone must keep the backup's key, or references between rows would break. The
            // restore stops, and rows written so far stay and count as kept on a retry.
            if (id != row[0]->toLongLong())
                throw LinkError(u"Telefon %1 tablosuna yazılan kayda başka bir numara verdi (%2 yerine %3); "
                                "geri yükleme durduruldu."_s.arg(name, *row[0])
                                    .arg(id),
                                true);
            ++i;
            ++written;
        }
    }
    result.written = written;

    // What the phone holds now must be the backup, row by row.
    report(progress, 92, u"Telefondaki defter yedekle karşılaştırılıyor"_s);
    std::map<QString, Table> after;
    for (const QString &name : BookFigures::tables()) {
        throwIfCancelled(cancel);
        Table t = readTable(phone, name);
        const Table &wanted = backupFile.tables.at(name);
        QStringList got, want;
        for (const auto &row : t.rows)
            got << rowKey(row, t.columns, wanted.columns);
        for (const auto &row : wanted.rows)
            want << rowKey(row, wanted.columns, wanted.columns);
        if (got != want)
            throw DbError(
                u"Telefona yazılan %1 tablosu yedekteki ile aynı değil; geri yüklemeyi yeniden başlatın "
                "(yazılmış kayıtlar korunur)."_s.arg(name));
        after.emplace(name, std::move(t));
    }
    // Figures recomputed from what was read back must equal the manifest's figures.
    if (!(figuresOf(after) == backupFile.manifest.figures))
        throw DbError(u"Telefondaki defterin sayıları yedekle uyuşmuyor."_s);
    // The consistency result is returned in result.check rather than checked here;
    // Restored::failure turns it into text.
    result.check = verifyBook(phone);
    report(progress, 100, u"Geri yükleme tamamlandı"_s);
    return result;
}

} // namespace PhoneBackup
