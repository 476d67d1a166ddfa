/*
 * Turns request lines from the SQL and SMS ports into answer bytes backed by one SQLite book.
 * open() creates the data folder and opens a per-object Qt connection in write-ahead mode, then
 * createSchema() builds and seeds the tables of a new book and makes sure the outbox exists, all
 * in one transaction. answerSql() sends "q;" statements to query(), which serialises result rows
 * as JSON with a type letter per column, and "i;" statements to insert(), which answers the new
 * row id. answerSms() records an SMS in the outbox, and every answer ends with two line feeds
 * through twoLines().
 */
#include "PhoneDatabase.h"
#include "PhoneSeed.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Column types chosen so that SQLite's type affinity turns the quoted numbers the desktop
// sends ('12', '1234.5') into numbers, and so that Qt reports integer columns as int and
// money columns (NUMERIC) as double.
const char *const kSchema[] = {
    "CREATE TABLE pb (_id INTEGER PRIMARY KEY, pbkod VARCHAR(15) NOT NULL, ack VARCHAR(128), "
    "sira INTEGER NOT NULL, yerel INTEGER DEFAULT 0 NOT NULL)",
    "CREATE TABLE doviz (_id INTEGER PRIMARY KEY, pb VARCHAR(15) NOT NULL, zaman VARCHAR(19), "
    "alis NUMERIC(18,4), satis NUMERIC(18,4))",
    "CREATE TABLE dbinfo (_id INTEGER PRIMARY KEY, dbid VARCHAR(128), adi VARCHAR(60), eposta VARCHAR(80), "
    "telefon VARCHAR(30), zaman VARCHAR(19), passreq INTEGER DEFAULT 0 NOT NULL, password VARCHAR(15), "
    "meta VARCHAR(4096))",
    "CREATE TABLE varlik (_id INTEGER PRIMARY KEY, varkod VARCHAR(15) NOT NULL, turu INTEGER, "
    "sira INTEGER NOT NULL, adi VARCHAR(60), pb VARCHAR(15) NOT NULL, zaman VARCHAR(19), meta VARCHAR(4096), "
    "tutar NUMERIC(18,2))",
    "CREATE TABLE banhrk (_id INTEGER PRIMARY KEY, srcmdl INTEGER, srctur INTEGER, srcid INTEGER NOT NULL, "
    "zaman VARCHAR(19), bankod VARCHAR(15) NOT NULL, borc NUMERIC(18,2), alck NUMERIC(18,2), ack "
    "VARCHAR(128))",
    "CREATE TABLE banislem (_id INTEGER PRIMARY KEY, ikod INTEGER, zaman VARCHAR(19), "
    "bankod VARCHAR(15) NOT NULL, tutar NUMERIC(18,2), kht INTEGER, khk VARCHAR(15), ack VARCHAR(128), "
    "meta VARCHAR(4096))",
    "CREATE TABLE bankart (_id INTEGER PRIMARY KEY, bankod VARCHAR(15) NOT NULL, adi VARCHAR(60), "
    "bakiye NUMERIC(18,2), pb VARCHAR(15) NOT NULL, hsno VARCHAR(128))",
    "CREATE TABLE carhrk (_id INTEGER PRIMARY KEY, srcmdl INTEGER, srctur INTEGER, srcid INTEGER NOT NULL, "
    "zaman VARCHAR(19), carkod VARCHAR(15) NOT NULL, borc NUMERIC(18,2), alck NUMERIC(18,2), ack "
    "VARCHAR(128))",
    "CREATE TABLE carislem (_id INTEGER PRIMARY KEY, ikod INTEGER, zaman VARCHAR(19), "
    "carkod VARCHAR(15) NOT NULL, tutar NUMERIC(18,2), kht INTEGER, khk VARCHAR(15), ack VARCHAR(128), "
    "meta VARCHAR(4096))",
    "CREATE TABLE carkart (_id INTEGER PRIMARY KEY, carkod VARCHAR(15) NOT NULL, adi VARCHAR(60), "
    "bakiye NUMERIC(18,2), telefon VARCHAR(30), eposta VARCHAR(80), pb VARCHAR(15) NOT NULL)",
    // Cash movements may come from no operation record, so their srcid is nullable.
    "CREATE TABLE kashrk (_id INTEGER PRIMARY KEY, srcmdl INTEGER, srctur INTEGER, srcid INTEGER, "
    "zaman VARCHAR(19), kaskod VARCHAR(15) NOT NULL, borc NUMERIC(18,2), alck NUMERIC(18,2), ack "
    "VARCHAR(128))",
    "CREATE TABLE kasislem (_id INTEGER PRIMARY KEY, ikod INTEGER, zaman VARCHAR(19), "
    "kaskod VARCHAR(15) NOT NULL, tutar NUMERIC(18,2), kht INTEGER, khk VARCHAR(15), ack VARCHAR(128), "
    "meta VARCHAR(4096))",
    "CREATE TABLE kaskart (_id INTEGER PRIMARY KEY, kaskod VARCHAR(15) NOT NULL, adi VARCHAR(60), "
    "pb VARCHAR(15) NOT NULL, bakiye NUMERIC(18,2), sira INTEGER NOT NULL)",
    "CREATE TABLE stkkart (_id INTEGER PRIMARY KEY, stkkod VARCHAR(15) NOT NULL, adi VARCHAR(60), "
    "kalan NUMERIC(18,2), pb VARCHAR(15) NOT NULL, ack VARCHAR(128))",
};

// IF NOT EXISTS because createSchema runs this on every open, including books that already have an
// outbox.
const char *const kOutbox = "CREATE TABLE IF NOT EXISTS outbox (_id INTEGER PRIMARY KEY, zaman VARCHAR(19), "
                            "recipient TEXT, message TEXT)";

// Written in place of a NULL cell in query rows; the column's type letter is not affected by it.
const QByteArray kNull = QByteArrayLiteral("<boş>");

QByteArray twoLines(const QByteArray &line)
{
    return line + "\n\n";
}

QByteArray errorAnswer(QString message)
{
    // The answer is line-framed: a line break inside the message would end it early.
    message.replace(u'\r', u' ').replace(u'\n', u' ');
    // The message is sent as UTF-8 after the "ERR;" prefix.
    return twoLines("ERR;" + message.toUtf8());
}

// Writes the bytes as one quoted JSON string: quote, backslash and control bytes below 0x20 are
// escaped, and every byte from 0x20 up, including 0x80 and above, is copied as it is.
void appendJsonString(QByteArray &out, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch; // UTF-8 sequences pass through unchanged
            }
        }
    }
    out += '"';
}

// Money comes back from SQLite as a double; four decimals hide the binary noise
// (176.82 instead of 176.81999999999999) and keep every digit the desktop can hold.
QByteArray numberText(double value)
{
    // Worked cases: 176.82 gives "176.8200" and then "176.82"; 12.0 gives "12.0000", "12." and
    // then "12"; -0.00001 rounds to "-0.0000", trims to "-0" and is sent as "0".
    QByteArray s = QByteArray::number(value, 'f', 4);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    if (s == "-0")
        s = "0";
    return s;
}

QByteArray valueText(const QVariant &v)
{
    // Integer types are printed with no decimal point, byte arrays pass as raw bytes, and anything
    // else goes through its string form as UTF-8.
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}

// The char value is the letter sent for the column under "cols".
enum class ColType : char { Integer = 'i', Money = 'c', Text = 's' };

ColType declaredType(const QSqlField &field)
{
    // Depends on the type Qt reports for the table column; any type other than int, long long or
    // double is sent as text.
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return ColType::Integer;
    case QMetaType::Double:
        return ColType::Money;
    default:
        return ColType::Text;
    }
}

// A computed column has no declared type: take it from the values, a fraction anywhere
// making the whole column money so that no later row fails to read as an integer.
ColType valueType(const std::vector<QVariant> &cells, int column, int columns)
{
    // Cells are row-major, so this walks one column with a stride of the column count. NULLs are
    // skipped; the first double makes the column money and the first non-number makes it text. A
    // column of only NULLs, or with no rows, is text. Example: 3, NULL, 2.5 gives money.
    bool anyInteger = false;
    for (size_t i = size_t(column); i < cells.size(); i += size_t(columns)) {
        const QVariant &v = cells[i];
        if (v.isNull())
            continue;
        switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return ColType::Money;
        case QMetaType::Int:
        case QMetaType::LongLong:
            anyInteger = true;
            break;
        default:
            return ColType::Text;
        }
    }
    return anyInteger ? ColType::Integer : ColType::Text;
}

// Skips blanks and SQL comments before the first keyword.
QString firstKeyword(const QString &sql)
{
    int i = 0;
    const int n = int(sql.size());
    // A comment with no end consumes the rest of the text, which leaves an empty keyword.
    while (i < n) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == "--"_L1) {
            const int end = int(sql.indexOf(u'\n', i));
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == "/*"_L1) {
            const int end = int(sql.indexOf("*/"_L1, i + 2));
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    int j = i;
    while (j < n && sql.at(j).isLetter())
        ++j;
    return sql.mid(i, j - i).toLower();
}

// Statements that reach files outside the phone's own database: the peer may send any SQL,
// but not make this program create or read files of its choosing.
bool isForbidden(const QString &sql)
{
    // Only this first word is compared with the three keywords.
    const QString k = firstKeyword(sql);
    return k == "attach"_L1 || k == "detach"_L1 || k == "vacuum"_L1;
}

} // namespace

PhoneDatabase::~PhoneDatabase()
{
    // Removes the named Qt connection, so no connection outlives the object.
    close();
}

bool PhoneDatabase::open(const QString &dataDir, QString *error)
{
    // A second open first drops the connection of the earlier one.
    close();
    if (!QDir().mkpath(dataDir)) {
        *error = u"Veri klasörü oluşturulamadı: "_s + QDir::toNativeSeparators(dataDir);
        return false;
    }
    // Built from the object's address so that two objects in one process never share a Qt
    // connection name.
    m_connectionName = u"veza-phone-"_s + QString::number(quintptr(this), 16);
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connectionName);
    m_db.setDatabaseName(QDir(dataDir).filePath(fileName()));
    // Test helpers read the outbox while the server runs; wait for their read locks.
    m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!m_db.open()) {
        *error = u"Veritabanı açılamadı: "_s + m_db.lastError().text();
        return false;
    }
    // A phone keeps its book in write-ahead mode: a committed write survives the app being
    // killed, and a write costs one append instead of a journal file synced twice.
    QSqlQuery pragma(m_db);
    if (!pragma.exec(u"PRAGMA journal_mode=WAL"_s) || !pragma.exec(u"PRAGMA synchronous=NORMAL"_s)) {
        *error = u"Veritabanı açılamadı: "_s + pragma.lastError().text();
        return false;
    }
    pragma.finish();
    return createSchema(error);
}

void PhoneDatabase::close()
{
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    // The handle is dropped before removeDatabase so that no QSqlDatabase still refers to the
    // connection being removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool PhoneDatabase::createSchema(QString *error)
{
    QSqlQuery q(m_db);
    // Whether table pb exists decides if the book is new; an existing book gets no tables or seed
    // rows.
    if (!q.exec(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'pb'"_s) || !q.next()) {
        *error = u"Veritabanı okunamadı: "_s + q.lastError().text();
        return false;
    }
    const bool isNew = q.value(0).toInt() == 0;
    q.finish();

    // A new book appears whole or not at all.
    m_db.transaction();
    // On failure the lambda fills *error, so each caller only has to roll back and return.
    const auto run = [&](const char *sql) {
        if (q.exec(QString::fromUtf8(sql)))
            return true;
        *error = u"Veritabanı oluşturulamadı: "_s + q.lastError().text();
        return false;
    };
    if (isNew) {
        for (const char *sql : kSchema)
            if (!run(sql)) {
                m_db.rollback();
                return false;
            }
        // Seed rows come after all tables, since they insert into several of them.
        for (const char *sql : kPhoneSeed)
            if (!run(sql)) {
                m_db.rollback();
                return false;
            }
    }
    // Runs for new and existing books alike.
    if (!run(kOutbox)) {
        m_db.rollback();
        return false;
    }
    if (!m_db.commit()) {
        *error = u"Veritabanı oluşturulamadı: "_s + m_db.lastError().text();
        return false;
    }
    return true;
}

QByteArray PhoneDatabase::answerSql(const QString &request)
{
    // "li" answers the configured write line, which may be empty, giving just two line feeds;
    // anything unrecognised gets an error answer.
    if (request.startsWith("q;"_L1))
        return query(request.mid(2));
    if (request.startsWith("i;"_L1))
        return insert(request.mid(2));
    if (request == "li"_L1)
        return twoLines(m_writeAnswer);
    return errorAnswer(u"bilinmeyen komut"_s);
}

QByteArray PhoneDatabase::query(const QString &sql)
{
    if (isForbidden(sql))
        return errorAnswer(u"bu komut çalıştırılamaz"_s);
    QSqlQuery q(m_db);
    // Rows are read once in order, so the result need not be kept for scrolling back.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return errorAnswer(q.lastError().text());
    if (!q.isSelect())
        return twoLines(m_writeAnswer);

    // All rows are read first: the column types of computed columns depend on them.
    const QSqlRecord record = q.record();
    const int columns = int(record.count());
    // Row-major: the cell of row r and column c sits at r * columns + c.
    std::vector<QVariant> cells;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            cells.push_back(q.isNull(c) ? QVariant() : q.value(c));
    // An error while stepping through rows is reported instead of the rows read so far.
    if (q.lastError().isValid())
        return errorAnswer(q.lastError().text());

    QByteArray out;
    out.reserve(qsizetype(64 + cells.size() * 12));
    out += "{\"cols\":{";
    std::vector<QByteArray> names;
    for (int c = 0; c < columns; ++c) {
        const QSqlField field = record.field(c);
        names.push_back(field.name().toUtf8());
        // A field with no table name is taken as computed (for example count(*)) and typed from
        // its values. Example answer for "SELECT _id, pbkod FROM pb":
        // {"cols":{"_id":"i","pbkod":"s"},"rows":[{"_id":"1","pbkod":"TL"},...]}.
        const ColType type = field.tableName().isEmpty() ? valueType(cells, c, columns) : declaredType(field);
        if (c > 0)
            out += ',';
        appendJsonString(out, names.back());
        out += ':';
        appendJsonString(out, QByteArray(1, char(type)));
    }
    out += "},\"rows\":[";
    for (size_t i = 0; i < cells.size(); ++i) {
        // The column index comes from the position; column 0 opens a new row object, with a comma
        // before every row but the first.
        const int c = int(i % size_t(columns));
        out += c == 0 ? (i == 0 ? "{" : ",{") : ",";
        appendJsonString(out, names[size_t(c)]);
        out += ':';
        // Every value, numbers included, is sent as a JSON string; the type letter in "cols" tells
        // the reader how to convert it.
        appendJsonString(out, cells[i].isNull() ? kNull : valueText(cells[i]));
        if (c == columns - 1)
            out += '}';
    }
    out += "]}";
    return twoLines(out);
}

QByteArray PhoneDatabase::insert(const QString &sql)
{
    if (isForbidden(sql))
        return errorAnswer(u"bu komut çalıştırılamaz"_s);
    QSqlQuery q(m_db);
    // Not forward-only, unlike query(), since no rows are read here.
    if (!q.exec(sql))
        return errorAnswer(q.lastError().text());
    // An insert that added nothing has no id of its own; answering the previous one would
    // make the desktop link its postings to somebody else's row.
    if (q.numRowsAffected() < 1)
        return errorAnswer(u"kayıt eklenmedi"_s);
    const QVariant id = q.lastInsertId();
    if (!id.isValid())
        return errorAnswer(u"kayıt eklenmedi"_s);
    // The answer line is just the decimal row id, e.g. "12" followed by two line feeds.
    return twoLines(QByteArray::number(id.toLongLong()));
}

QByteArray PhoneDatabase::answerSms(const QString &request, QString *printed)
{
    // "li" always answers "OK" here, whatever write line was configured for the SQL port.
    if (request == "li"_L1)
        return twoLines("OK");
    if (!request.startsWith("s;"_L1))
        return errorAnswer(u"bilinmeyen komut"_s);
    const QString body = request.mid(2);
    // Splits at the first "!!": "s;R!!a!!b" gives recipient "R" and message "a!!b". An empty
    // recipient or message is accepted.
    const int separator = int(body.indexOf("!!"_L1));
    if (separator < 0)
        return errorAnswer(u"alıcı ile mesaj arasında \"!!\" yok"_s);
    const QString recipient = body.left(separator);
    const QString message = body.mid(separator + 2);

    QSqlQuery q(m_db);
    q.prepare(u"INSERT INTO outbox (zaman, recipient, message) VALUES (?, ?, ?)"_s);
    // Local time in the same 19-character form as the zaman columns.
    q.addBindValue(QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    q.addBindValue(recipient);
    q.addBindValue(message);
    // On failure *printed is left untouched, so the caller prints nothing.
    if (!q.exec())
        return errorAnswer(q.lastError().text());
    *printed = u"SMS "_s + recipient + u": "_s + message;
    return twoLines("OK");
}
