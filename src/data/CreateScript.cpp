/*
 * Builds the database creation script as a list of statements, creates a new database from it, and
 * brings older databases up to the current schema. buildScript gives domains first, then the
 * tables that use them, then seed rows; the list is built once and cached. Index statements are
 * kept apart so an upgrade can add them to an existing database. createDatabase runs the script
 * with forced writes off, committing after each DDL statement, then adds indexes and schema steps
 * and reattaches with forced writes on. upgradeDatabase widens the rate columns, then adds missing
 * indexes, then applies schema steps.
 */
#include "data/CreateScript.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/SchemaSteps.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <ibase.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Movement tables: id, source operation code and type, source record, time stamp, the
// account code, debit, credit, description. Cash movements keep the source record in a
// nullable column.
QString movementTable(const QString &table, const QString &codeColumn, const QString &srcidDomain)
{
    // %4 is the upper-cased table name, so carhrk gets the key PK_CARHRK; srcid takes the caller's
    // domain, so its nullability is set there.
    return u"CREATE TABLE %1 (id DID, srcmdl DSVG, srctur DSVG, srcid %3, zaman DTS, "
           "%2 DKOD, borc DPARA, alck DPARA, ack DACKSATIR, CONSTRAINT PK_%4 PRIMARY KEY (ID))"_s.arg(
               table, codeColumn, srcidDomain, table.toUpper());
}

QString operationTable(const QString &table, const QString &codeColumn)
{
    // Same pattern as movementTable: %3 is the upper-cased name used in the primary key.
    return u"CREATE TABLE %1 (id DID, ikod DSVG, zaman DTS, %2 DKOD, tutar DPARA, kht DSVG, "
           "khk DKODLINK, ack DACKSATIR, meta DNOTLAR, CONSTRAINT PK_%3 PRIMARY KEY (ID))"_s.arg(
               table, codeColumn, table.toUpper());
}

QStringList buildScript()
{
    QStringList s;
    // The first statement names the dialect; createDatabase checks it and never sends it to the
    // engine.
    s << u"SET SQL DIALECT 3"_s;
    // IDG supplies the ids of every seeded row except dbinfo's.
    s << u"CREATE GENERATOR IDG"_s;

    // BOOLEAN is a reserved word of the engine: the domain and its columns are written quoted;
    // the stored name is still BOOLEAN.
    s << u"CREATE DOMAIN \"BOOLEAN\" AS SMALLINT DEFAULT 0 NOT NULL"_s
      << u"CREATE DOMAIN BOOLEANT AS SMALLINT DEFAULT -1 NOT NULL"_s
      << u"CREATE DOMAIN DACKFIS AS VARCHAR(100)"_s << u"CREATE DOMAIN DACKSATIR AS VARCHAR(128)"_s
      << u"CREATE DOMAIN DADI AS VARCHAR(60) CHARACTER SET WIN1254 COLLATE PXW_TURK"_s
      << u"CREATE DOMAIN DADR AS VARCHAR(200)"_s << u"CREATE DOMAIN DADRIL AS VARCHAR(15)"_s
      << u"CREATE DOMAIN DADRPK AS VARCHAR(5)"_s << u"CREATE DOMAIN DADRSEMT AS VARCHAR(20)"_s
      << u"CREATE DOMAIN DBELGENO AS VARCHAR(15)"_s << u"CREATE DOMAIN DBIRIM AS VARCHAR(10)"_s
      << u"CREATE DOMAIN DBIRIMFIYAT AS NUMERIC(18, 4)"_s << u"CREATE DOMAIN DDOVIZ AS NUMERIC(18, 4)"_s
      << u"CREATE DOMAIN DEMAIL AS VARCHAR(80)"_s << u"CREATE DOMAIN DFISNO AS INTEGER"_s
      << u"CREATE DOMAIN DFISTUR AS INTEGER NOT NULL"_s << u"CREATE DOMAIN DID AS INTEGER NOT NULL"_s
      << u"CREATE DOMAIN DIDLINK AS INTEGER"_s
      << u"CREATE DOMAIN DKOD AS VARCHAR(15) CHARACTER SET WIN1254 NOT NULL COLLATE PXW_TURK"_s
      << u"CREATE DOMAIN DKODLINK AS VARCHAR(15) CHARACTER SET WIN1254 COLLATE PXW_TURK"_s
      << u"CREATE DOMAIN DLOGT AS TIMESTAMP DEFAULT 'NOW'"_s
      << u"CREATE DOMAIN DLOGU AS VARCHAR(15) DEFAULT USER"_s << u"CREATE DOMAIN DMIKTAR AS NUMERIC(18, 4)"_s
      << u"CREATE DOMAIN DNOTLAR AS VARCHAR(4096)"_s << u"CREATE DOMAIN DORAN AS NUMERIC(8, 2)"_s
      << u"CREATE DOMAIN DOZELKOD AS VARCHAR(15)"_s << u"CREATE DOMAIN DPARA AS NUMERIC(18, 2)"_s
      << u"CREATE DOMAIN DRESIM AS BLOB SUB_TYPE 0 SEGMENT SIZE 80"_s << u"CREATE DOMAIN DSAYI AS SMALLINT"_s
      << u"CREATE DOMAIN DSIRA AS SMALLINT NOT NULL"_s << u"CREATE DOMAIN DTARIH AS DATE"_s
      << u"CREATE DOMAIN DTCKIMLIK AS VARCHAR(14)"_s << u"CREATE DOMAIN DTEL AS VARCHAR(30)"_s
      << u"CREATE DOMAIN DTEXT AS BLOB SUB_TYPE TEXT SEGMENT SIZE 80"_s
      << u"CREATE DOMAIN DVD AS VARCHAR(30)"_s << u"CREATE DOMAIN DVN AS VARCHAR(15)"_s
      << u"CREATE DOMAIN DZAMAN AS TIME"_s << u"CREATE DOMAIN DTS AS VARCHAR(19)"_s
      << u"CREATE DOMAIN DSVG AS INTEGER"_s << u"CREATE DOMAIN DADRILCE AS VARCHAR(30)"_s;

    // Columns are typed by domain names only, with no inline NUMERIC(p, s): textLength splits a
    // table's column list on commas, and a comma inside a type would cut a column in two.
    s << u"CREATE TABLE pb (id DID, pbkod DKOD, ack DACKSATIR, sira DSIRA, yerel \"BOOLEAN\", "
         "CONSTRAINT PK_PB PRIMARY KEY (ID))"_s
      // Rates keep four decimals (1.7682): DPARA's two cannot hold them.
      << u"CREATE TABLE doviz (id DID, pb DKOD, zaman DTS, alis DDOVIZ, satis DDOVIZ, "
         "CONSTRAINT PK_DOVIZ PRIMARY KEY (ID))"_s
      << u"CREATE TABLE dbinfo (id DID, dbid DACKSATIR, adi DADI, eposta DEMAIL, telefon DTEL, "
         "zaman DTS, passreq \"BOOLEAN\", password DOZELKOD, meta DNOTLAR, "
         "CONSTRAINT PK_DBINFO PRIMARY KEY (ID))"_s
      << u"CREATE TABLE varlik (id DID, varkod DKOD, turu DSVG, sira DSIRA, adi DADI, pb DKOD, "
         "zaman DTS, meta DNOTLAR, tutar DPARA, CONSTRAINT PK_VARLIK PRIMARY KEY (ID))"_s
      << movementTable(u"banhrk"_s, u"bankod"_s, u"DID"_s) << operationTable(u"banislem"_s, u"bankod"_s)
      << u"CREATE TABLE bankart (id DID, bankod DKOD, adi DADI, bakiye DPARA, pb DKOD, "
         "hsno DACKSATIR, CONSTRAINT PK_BANKART PRIMARY KEY (ID))"_s
      << movementTable(u"carhrk"_s, u"carkod"_s, u"DID"_s) << operationTable(u"carislem"_s, u"carkod"_s)
      << u"CREATE TABLE carkart (id DID, carkod DKOD, adi DADI, bakiye DPARA, telefon DTEL, "
         "eposta DEMAIL, pb DKOD, CONSTRAINT PK_CARKART PRIMARY KEY (ID))"_s
      << movementTable(u"kashrk"_s, u"kaskod"_s, u"DSVG"_s) << operationTable(u"kasislem"_s, u"kaskod"_s)
      << u"CREATE TABLE kaskart (id DID, kaskod DKOD, adi DADI, pb DKOD, bakiye DPARA, "
         "sira DSIRA, CONSTRAINT PK_KASKART PRIMARY KEY (ID))"_s
      << u"CREATE TABLE stkkart (id DID, stkkod DKOD, adi DADI, kalan DPARA, pb DKOD, "
         "ack DACKSATIR, CONSTRAINT PK_STKKART PRIMARY KEY (ID))"_s;

    // The single dbinfo row has the fixed id 1; the other seed rows draw ids from IDG in insertion
    // order.
    s << u"INSERT INTO dbinfo (id, dbid, adi, eposta, telefon, zaman, passreq) "
         "VALUES (1, '', 'Buraya Adınızı Yazın', '%1', '', '', 0)"_s.arg(CreateScript::seedEmail());

    const QString pb = u"INSERT INTO pb (id, pbkod, ack, sira, yerel) "
                       "VALUES (gen_id( IDG, 1 ), '%1', '%2', %3, %4)"_s;
    // TL is the only currency seeded with yerel set to 1.
    s << pb.arg(u"TL"_s, u"TÜRK LİRASI"_s, u"1"_s, u"1"_s)
      << pb.arg(u"USD"_s, u"ABD DOLARI"_s, u"2"_s, u"0"_s)
      << pb.arg(u"EUR"_s, u"AVRUPA PARA BİRİMİ"_s, u"3"_s, u"0"_s)
      << pb.arg(u"ALT"_s, u"ALTIN (24 AYAR)"_s, u"4"_s, u"0"_s);

    // The TL box is named with a plain I, unlike the currency.
    const QString kasa = u"INSERT INTO kaskart (id, pb, kaskod, adi, bakiye, sira) "
                         "VALUES (gen_id( IDG, 1 ), '%1', '%2', '%3', 0, %4)"_s;
    s << kasa.arg(u"TL"_s, u"TL"_s, u"TÜRK LIRASI"_s, u"1"_s)
      << kasa.arg(u"USD"_s, u"USD"_s, u"DOLAR"_s, u"3"_s) << kasa.arg(u"EUR"_s, u"EUR"_s, u"EURO"_s, u"4"_s)
      << kasa.arg(u"ALT"_s, u"ALT"_s, u"ALTIN"_s, u"5"_s);

    const QString doviz = u"INSERT INTO doviz (id, pb, zaman, alis, satis) "
                          "VALUES (gen_id( IDG, 1 ), '%1', '2012-11-07 17:15:00', %2, %3)"_s;
    // The satis values are written with five decimals; DDOVIZ keeps four, and the fifth digit
    // given is a zero.
    s << doviz.arg(u"USD"_s, u"1.7682"_s, u"1.77670"_s) << doviz.arg(u"EUR"_s, u"2.2615"_s, u"2.27240"_s)
      << doviz.arg(u"ALT"_s, u"97.6970"_s, u"98.5750"_s);

    s << u"commit"_s;
    return s;
}

} // namespace

const QStringList &CreateScript::statements()
{
    // Built on the first call and kept for the program's life; C++ runs this initialization once,
    // even when several threads make the first call.
    static const QStringList script = buildScript();
    return script;
}

QString CreateScript::text()
{
    QString t;
    for (const QString &stmt : statements())
        t += stmt + u";\n"_s;
    return t;
}

QString CreateScript::seedEmail()
{
    return u"bilgi@veza.com.tr"_s;
}

const QStringList &CreateScript::indexStatements()
{
    static const QStringList indexes = [] {
        QStringList s;
        // Each ledger prefix names its tables and code column: for car this gives IX_CARHRK_SRC on
        // carhrk (srcid, srcmdl), IX_CARHRK_KOD on carhrk (carkod, zaman) and IX_CARKART_KOD on
        // carkart (carkod).
        const QStringList ledgers{u"car"_s, u"kas"_s, u"ban"_s};
        for (const QString &l : ledgers) {
            const QString hrk = l.toUpper() + u"HRK"_s;
            s << u"CREATE INDEX IX_%1_SRC ON %2hrk (srcid, srcmdl)"_s.arg(hrk, l)
              << u"CREATE INDEX IX_%1_KOD ON %2hrk (%2kod, zaman)"_s.arg(hrk, l);
        }
        for (const QString &l : ledgers)
            s << u"CREATE INDEX IX_%1KART_KOD ON %2kart (%2kod)"_s.arg(l.toUpper(), l);
        // The rate in force on a date: the latest of one currency on or before it.
        s << u"CREATE INDEX IX_DOVIZ_PB ON doviz (pb, zaman)"_s;
        return s;
    }();
    return indexes;
}

int CreateScript::textLength(const QString &table, const QString &column)
{
    // Read once from the script itself, so a column's length has one home.
    static const QHash<QString, int> lengths = [] {
        // Quotes are optional, so a quoted domain name is stored without them; only VARCHAR
        // domains are recorded, so a column on a numeric or BLOB domain gets no length.
        static const QRegularExpression domain(u"^CREATE DOMAIN \"?(\\w+)\"? AS VARCHAR\\((\\d+)\\)"_s,
                                               QRegularExpression::CaseInsensitiveOption);
        // The column list runs from the first opening to the last closing parenthesis, because .*
        // is greedy.
        static const QRegularExpression tableDef(u"^CREATE TABLE (\\w+) \\((.*)\\)$"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression varchar(u"^VARCHAR\\((\\d+)\\)"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        QHash<QString, int> domains;
        QHash<QString, int> out;
        // The version table and every schema step's DDL are added, so columns made by later steps
        // have lengths too; the domain map fills in statement order, so a domain must come before
        // any table that uses it.
        QStringList all = statements();
        all << SchemaSteps::versionTableStatement();
        for (const SchemaStep &step : SchemaSteps::all())
            all << step.ddl;
        for (const QString &stmt : all) {
            if (const auto m = domain.match(stmt); m.hasMatch()) {
                domains.insert(m.captured(1).toUpper(), m.captured(2).toInt());
                continue;
            }
            const auto t = tableDef.match(stmt);
            if (!t.hasMatch())
                continue;
            const QString name = t.captured(1).toUpper();
            for (const QString &part : t.captured(2).split(u',')) {
                const QString def = part.trimmed();
                const qsizetype blank = def.indexOf(u' ');
                // A part with no blank is a fragment, such as the "2)" left when an inline
                // NUMERIC(18, 2) is split; constraint clauses name no column.
                if (blank <= 0 || def.startsWith(u"CONSTRAINT"_s, Qt::CaseInsensitive))
                    continue;
                const QString col = def.left(blank).toUpper();
                QString type = def.mid(blank + 1).trimmed();
                type.remove(u'"');
                // The type's first word is looked up as a domain: "ack DACKSATIR" gives DACKSATIR,
                // and so 128. A type written directly as VARCHAR(n) overrides that.
                int length = domains.value(type.section(u' ', 0, 0).toUpper(), 0);
                if (const auto v = varchar.match(type); v.hasMatch())
                    length = v.captured(1).toInt();
                if (length > 0)
                    out.insert(name + u'.' + col, length);
            }
        }
        return out;
    }();
    // The lookup ignores case; an unknown column, or one that is not text, gives 0.
    return lengths.value(table.toUpper() + u'.' + column.toUpper(), 0);
}

namespace {

void createIndexes(FbConnection &db, FbTransaction &tr, QStringList *added)
{
    static const QRegularExpression name(u"^CREATE INDEX (\\w+) "_s);
    for (const QString &stmt : CreateScript::indexStatements()) {
        // The name is read from the statement itself, so the existence check and the statement
        // always name the same index.
        const QString index = name.match(stmt).captured(1);
        ResultSet rs;
        db.select(tr, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'"_s.arg(index), rs);
        // An index already there is skipped, so a repeat run on an upgraded database adds nothing.
        if (rs.integer(0, 0) > 0)
            continue;
        db.execute(tr, stmt);
        // Committed one by one, so each index made stays made even when a later one fails.
        tr.commitRetaining();
        if (added)
            added->append(index);
    }
}

} // namespace

namespace {

// The scale of a column as the engine keeps it (-2 for NUMERIC(18,2)); nothing when the table
// has no such column.
std::optional<int> columnScale(FbConnection &db, FbTransaction &tr, const QString &table,
                               const QString &column)
{
    ResultSet rs;
    db.select(tr,
              u"SELECT F.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
              "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = '%1' "
              "AND R.RDB$FIELD_NAME = '%2'"_s.arg(table, column),
              rs);
    // The join yields one row per column, so no row means the column is absent.
    if (rs.rowCount() == 0)
        return std::nullopt;
    // The engine gives a negative scale: -2 is two decimals, -4 is four.
    return int(rs.integer(0, 0));
}

bool indexExists(FbConnection &db, FbTransaction &tr, const QString &index)
{
    ResultSet rs;
    db.select(tr, u"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'"_s.arg(index), rs);
    return rs.integer(0, 0) > 0;
}

// The engine refuses to change NUMERIC(18,2) into NUMERIC(18,4) in place ("New scale specified
// for column ALIS must be at most 2"), so each rate column is renamed, made anew on DDOVIZ and
// filled from the old one, which then goes. Every DDL step commits on its own; each step looks
// at what is there first, so a run that broke off half-way is finished by the next one.
bool widenRateColumns(FbConnection &db, FbTransaction &tr)
{
    bool changed = false;
    // On old data, ALIS has scale -2 and there is no ALIS_ESKI, so it is renamed to ALIS_ESKI, a
    // new ALIS is added on DDOVIZ, values are copied and ALIS_ESKI is dropped. A run stopped after
    // the rename starts again at the add step.
    for (const QString &column : {u"ALIS"_s, u"SATIS"_s}) {
        const QString old = column + u"_ESKI"_s;
        const std::optional<int> scale = columnScale(db, tr, u"DOVIZ"_s, column);
        // Renames only a column not yet at four decimals, and only when no renamed column from an
        // earlier run is left over.
        if (scale && *scale != -4 && !columnScale(db, tr, u"DOVIZ"_s, old)) {
            db.execute(tr, u"ALTER TABLE doviz ALTER COLUMN %1 TO %2"_s.arg(column, old));
            tr.commitRetaining();
            changed = true;
        }
        // Also runs when the rename happened in an earlier, interrupted run.
        if (!columnScale(db, tr, u"DOVIZ"_s, column)) {
            db.execute(tr, u"ALTER TABLE doviz ADD %1 DDOVIZ"_s.arg(column));
            tr.commitRetaining();
            changed = true;
        }
        if (columnScale(db, tr, u"DOVIZ"_s, old)) {
            // The IS NULL condition leaves any value already present in the new column as it is.
            db.execute(tr, u"UPDATE doviz SET %1 = %2 WHERE %1 IS NULL"_s.arg(column, old));
            tr.commitRetaining();
            db.execute(tr, u"ALTER TABLE doviz DROP %1"_s.arg(old));
            tr.commitRetaining();
            changed = true;
        }
    }
    if (changed) {
        // The seed rates lost their last two decimals in the old columns; give back the values
        // the creation script always meant, where the rows are still the untouched seed.
        const QString seed = u"UPDATE doviz SET alis = %2, satis = %3 WHERE pb = '%1' AND "
                             "zaman = '2012-11-07 17:15:00' AND alis = %4 AND satis = %5"_s;
        // Each seed row is matched on what two decimals left of it: the USD seed 1.7682 / 1.77670
        // was held as 1.77 / 1.78.
        db.execute(tr, seed.arg(u"USD"_s, u"1.7682"_s, u"1.7767"_s, u"1.77"_s, u"1.78"_s));
        db.execute(tr, seed.arg(u"EUR"_s, u"2.2615"_s, u"2.2724"_s, u"2.26"_s, u"2.27"_s));
        db.execute(tr, seed.arg(u"ALT"_s, u"97.697"_s, u"98.575"_s, u"97.7"_s, u"98.58"_s));
        tr.commitRetaining();
    }
    return changed;
}

} // namespace

int CreateScript::schemaVersion(FbConnection &db, FbTransaction &tr)
{
    const QStringList &all = indexStatements();
    static const QRegularExpression name(u"^CREATE INDEX (\\w+) "_s);
    // Version 1 means some ledger index is missing. Version 2 means all ledger indexes exist, but
    // the rate columns are not four-decimal or the rate index is missing. Otherwise the version is
    // the stored schema step version, at least kBaseVersion.
    int version = 1;
    bool lookupIndexes = true;
    for (const QString &stmt : all) {
        const QString index = name.match(stmt).captured(1);
        // The rate index is left out here; it belongs to the level checked after the rate columns.
        if (index != u"IX_DOVIZ_PB"_s && !indexExists(db, tr, index))
            lookupIndexes = false;
    }
    if (!lookupIndexes)
        return version;
    version = 2;
    if (!fourDecimalRates(db, tr) || !indexExists(db, tr, u"IX_DOVIZ_PB"_s))
        return version;
    return std::max(SchemaSteps::kBaseVersion, SchemaSteps::storedVersion(db, tr));
}

bool CreateScript::fourDecimalRates(FbConnection &db, FbTransaction &tr)
{
    // An absent column gives an empty optional, which is unequal to -4, so it counts as not
    // widened.
    return columnScale(db, tr, u"DOVIZ"_s, u"ALIS"_s) == -4 &&
           columnScale(db, tr, u"DOVIZ"_s, u"SATIS"_s) == -4;
}

int CreateScript::schemaVersion(const QString &path, const QString &user, const QString &password)
{
    FbConnection db;
    db.attach(path, user, password);
    FbTransaction tr(db);
    // Attaches only to read the version, and commits the read transaction before detaching.
    const int version = schemaVersion(db, tr);
    tr.commit();
    db.detach();
    return version;
}

QStringList upgradeDatabase(const QString &path, const QString &user, const QString &password)
{
    FbConnection db;
    db.attach(path, user, password);
    FbTransaction tr(db);
    QStringList added;
    // The columns first: the rate index is made on the new ones.
    if (widenRateColumns(db, tr))
        added << u"DOVIZ.ALIS, DOVIZ.SATIS: NUMERIC(18, 4)"_s;
    // createIndexes commits each index itself; the final commit then ends this transaction before
    // SchemaSteps::apply, which takes only the connection.
    createIndexes(db, tr, &added);
    tr.commit();
    // The returned list names the widened columns, each index added and each step
    // SchemaSteps::apply reports.
    for (const QString &step : SchemaSteps::apply(db))
        added << u"şema adımı "_s + step;
    db.detach();
    return added;
}

void createDatabase(const QString &path, const QString &user, const QString &password)
{
    FbConnection db;
    try {
        // Forced writes cost a synchronous disk write per page, and each DDL statement commits
        // on its own; the new database gets them only once it holds its schema.
        db.create(path, user, password, FbConnection::ForcedWrites::Off);
    } catch (const DbError &e) {
        // The engine's error is rethrown with the path in front, keeping its SQL and GDS codes and
        // SQL state.
        throw DbError(u"Veritabanı oluşturulamadı: %1\n%2"_s.arg(path, e.message()), e.sqlCode(), e.gdsCode(),
                      e.sqlState());
    }
    try {
        FbTransaction tr(db);
        static const QRegularExpression dialect(u"^SET\\s+SQL\\s+DIALECT\\s+(\\d+)$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        for (const QString &stmt : CreateScript::statements()) {
            // The dialect is a setting of the script runner, not a statement: the database was
            // created in dialect 3 and every statement is prepared in it.
            if (const auto m = dialect.match(stmt.trimmed()); m.hasMatch()) {
                // Any other dialect is refused, because the database is created only in dialect 3.
                if (m.captured(1) != u"3"_s)
                    throw DbError(u"Desteklenmeyen SQL lehçesi: %1"_s.arg(m.captured(1)));
                continue;
            }
            unsigned type = 0;
            // type receives the statement's kind. Only DDL commits at once, so each domain and
            // table exists before a later statement uses it, while the seed inserts stay in the
            // transaction until a later commit.
            db.execute(tr, stmt, &type);
            if (type == isc_info_sql_stmt_ddl)
                tr.commitRetaining();
        }
        // Indexes are made once the tables and seed rows are in.
        createIndexes(db, tr, nullptr);
        tr.commit();
        SchemaSteps::apply(db);
        db.detach();
        // Reattaching with ForcedWrites::On gives the finished database its forced writes, and the
        // second detach leaves no connection open.
        db.attach(path, user, password, FbConnection::ForcedWrites::On);
        db.detach();
    } catch (const DbError &e) {
        // A half-made database would be taken for a book by the next attempt: the one this call
        // created goes (the engine never creates over one that was there).
        bool removed = db.dropDatabase();
        if (!removed && !FbConnection::isServerName(path)) {
            db.detach();
            removed = QFile::remove(path);
        }
        // When the partial database could not be removed, the message asks the user to delete it
        // before trying again.
        const QString told =
            removed
                ? u"Veritabanı oluşturulamadı: %1\n%2"_s.arg(path, e.message())
                : u"Veritabanı oluşturulamadı: %1\nYarım kalan veritabanı silinemedi; silip yeniden deneyin.\n%2"_s
                      .arg(path, e.message());
        throw DbError(told, e.sqlCode(), e.gdsCode(), e.sqlState());
    }
}
