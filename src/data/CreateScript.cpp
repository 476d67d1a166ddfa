#include "data/CreateScript.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"

#include <QRegularExpression>
#include <ibase.h>

namespace {

// Movement tables: id, source operation code and type, source record, time stamp, the
// account code, debit, credit, description. Cash movements keep the source record in a
// nullable column.
QString movementTable(const QString &table, const QString &codeColumn, const QString &srcidDomain)
{
    return QStringLiteral(
               "CREATE TABLE %1 (id DID, srcmdl DSVG, srctur DSVG, srcid %3, zaman DTS, "
               "%2 DKOD, borc DPARA, alck DPARA, ack DACKSATIR, CONSTRAINT PK_%4 PRIMARY KEY (ID))")
        .arg(table, codeColumn, srcidDomain, table.toUpper());
}

QString operationTable(const QString &table, const QString &codeColumn)
{
    return QStringLiteral("CREATE TABLE %1 (id DID, ikod DSVG, zaman DTS, %2 DKOD, tutar DPARA, kht DSVG, "
                          "khk DKODLINK, ack DACKSATIR, meta DNOTLAR, CONSTRAINT PK_%3 PRIMARY KEY (ID))")
        .arg(table, codeColumn, table.toUpper());
}

QStringList buildScript()
{
    QStringList s;
    s << QStringLiteral("SET SQL DIALECT 3");
    s << QStringLiteral("CREATE GENERATOR IDG");

    // BOOLEAN is a reserved word of the engine: the domain and its columns are written quoted;
    // the stored name is still BOOLEAN.
    s << QStringLiteral("CREATE DOMAIN \"BOOLEAN\" AS SMALLINT DEFAULT 0 NOT NULL")
      << QStringLiteral("CREATE DOMAIN BOOLEANT AS SMALLINT DEFAULT -1 NOT NULL")
      << QStringLiteral("CREATE DOMAIN DACKFIS AS VARCHAR(100)")
      << QStringLiteral("CREATE DOMAIN DACKSATIR AS VARCHAR(128)")
      << QStringLiteral("CREATE DOMAIN DADI AS VARCHAR(60) CHARACTER SET WIN1254 COLLATE PXW_TURK")
      << QStringLiteral("CREATE DOMAIN DADR AS VARCHAR(200)")
      << QStringLiteral("CREATE DOMAIN DADRIL AS VARCHAR(15)")
      << QStringLiteral("CREATE DOMAIN DADRPK AS VARCHAR(5)")
      << QStringLiteral("CREATE DOMAIN DADRSEMT AS VARCHAR(20)")
      << QStringLiteral("CREATE DOMAIN DBELGENO AS VARCHAR(15)")
      << QStringLiteral("CREATE DOMAIN DBIRIM AS VARCHAR(10)")
      << QStringLiteral("CREATE DOMAIN DBIRIMFIYAT AS NUMERIC(18, 4)")
      << QStringLiteral("CREATE DOMAIN DDOVIZ AS NUMERIC(18, 4)")
      << QStringLiteral("CREATE DOMAIN DEMAIL AS VARCHAR(80)")
      << QStringLiteral("CREATE DOMAIN DFISNO AS INTEGER")
      << QStringLiteral("CREATE DOMAIN DFISTUR AS INTEGER NOT NULL")
      << QStringLiteral("CREATE DOMAIN DID AS INTEGER NOT NULL")
      << QStringLiteral("CREATE DOMAIN DIDLINK AS INTEGER")
      << QStringLiteral("CREATE DOMAIN DKOD AS VARCHAR(15) CHARACTER SET WIN1254 NOT NULL COLLATE PXW_TURK")
      << QStringLiteral("CREATE DOMAIN DKODLINK AS VARCHAR(15) CHARACTER SET WIN1254 COLLATE PXW_TURK")
      << QStringLiteral("CREATE DOMAIN DLOGT AS TIMESTAMP DEFAULT 'NOW'")
      << QStringLiteral("CREATE DOMAIN DLOGU AS VARCHAR(15) DEFAULT USER")
      << QStringLiteral("CREATE DOMAIN DMIKTAR AS NUMERIC(18, 4)")
      << QStringLiteral("CREATE DOMAIN DNOTLAR AS VARCHAR(4096)")
      << QStringLiteral("CREATE DOMAIN DORAN AS NUMERIC(8, 2)")
      << QStringLiteral("CREATE DOMAIN DOZELKOD AS VARCHAR(15)")
      << QStringLiteral("CREATE DOMAIN DPARA AS NUMERIC(18, 2)")
      << QStringLiteral("CREATE DOMAIN DRESIM AS BLOB SUB_TYPE 0 SEGMENT SIZE 80")
      << QStringLiteral("CREATE DOMAIN DSAYI AS SMALLINT")
      << QStringLiteral("CREATE DOMAIN DSIRA AS SMALLINT NOT NULL")
      << QStringLiteral("CREATE DOMAIN DTARIH AS DATE")
      << QStringLiteral("CREATE DOMAIN DTCKIMLIK AS VARCHAR(14)")
      << QStringLiteral("CREATE DOMAIN DTEL AS VARCHAR(30)")
      << QStringLiteral("CREATE DOMAIN DTEXT AS BLOB SUB_TYPE TEXT SEGMENT SIZE 80")
      << QStringLiteral("CREATE DOMAIN DVD AS VARCHAR(30)")
      << QStringLiteral("CREATE DOMAIN DVN AS VARCHAR(15)") << QStringLiteral("CREATE DOMAIN DZAMAN AS TIME")
      << QStringLiteral("CREATE DOMAIN DTS AS VARCHAR(19)") << QStringLiteral("CREATE DOMAIN DSVG AS INTEGER")
      << QStringLiteral("CREATE DOMAIN DADRILCE AS VARCHAR(30)");

    s << QStringLiteral("CREATE TABLE pb (id DID, pbkod DKOD, ack DACKSATIR, sira DSIRA, yerel \"BOOLEAN\", "
                        "CONSTRAINT PK_PB PRIMARY KEY (ID))")
      << QStringLiteral("CREATE TABLE doviz (id DID, pb DKOD, zaman DTS, alis DPARA, satis DPARA, "
                        "CONSTRAINT PK_DOVIZ PRIMARY KEY (ID))")
      << QStringLiteral("CREATE TABLE dbinfo (id DID, dbid DACKSATIR, adi DADI, eposta DEMAIL, telefon DTEL, "
                        "zaman DTS, passreq \"BOOLEAN\", password DOZELKOD, meta DNOTLAR, "
                        "CONSTRAINT PK_DBINFO PRIMARY KEY (ID))")
      << QStringLiteral("CREATE TABLE varlik (id DID, varkod DKOD, turu DSVG, sira DSIRA, adi DADI, pb DKOD, "
                        "zaman DTS, meta DNOTLAR, tutar DPARA, CONSTRAINT PK_VARLIK PRIMARY KEY (ID))")
      << movementTable(QStringLiteral("banhrk"), QStringLiteral("bankod"), QStringLiteral("DID"))
      << operationTable(QStringLiteral("banislem"), QStringLiteral("bankod"))
      << QStringLiteral("CREATE TABLE bankart (id DID, bankod DKOD, adi DADI, bakiye DPARA, pb DKOD, "
                        "hsno DACKSATIR, CONSTRAINT PK_BANKART PRIMARY KEY (ID))")
      << movementTable(QStringLiteral("carhrk"), QStringLiteral("carkod"), QStringLiteral("DID"))
      << operationTable(QStringLiteral("carislem"), QStringLiteral("carkod"))
      << QStringLiteral("CREATE TABLE carkart (id DID, carkod DKOD, adi DADI, bakiye DPARA, telefon DTEL, "
                        "eposta DEMAIL, pb DKOD, CONSTRAINT PK_CARKART PRIMARY KEY (ID))")
      << movementTable(QStringLiteral("kashrk"), QStringLiteral("kaskod"), QStringLiteral("DSVG"))
      << operationTable(QStringLiteral("kasislem"), QStringLiteral("kaskod"))
      << QStringLiteral("CREATE TABLE kaskart (id DID, kaskod DKOD, adi DADI, pb DKOD, bakiye DPARA, "
                        "sira DSIRA, CONSTRAINT PK_KASKART PRIMARY KEY (ID))")
      << QStringLiteral("CREATE TABLE stkkart (id DID, stkkod DKOD, adi DADI, kalan DPARA, pb DKOD, "
                        "ack DACKSATIR, CONSTRAINT PK_STKKART PRIMARY KEY (ID))");

    s << QStringLiteral("INSERT INTO dbinfo (id, dbid, adi, eposta, telefon, zaman, passreq) "
                        "VALUES (1, '', 'Buraya Adınızı Yazın', '%1', '', '', 0)")
             .arg(CreateScript::seedEmail());

    const QString pb = QStringLiteral("INSERT INTO pb (id, pbkod, ack, sira, yerel) "
                                      "VALUES (gen_id( IDG, 1 ), '%1', '%2', %3, %4)");
    s << pb.arg(u"TL"_qs, u"TÜRK LİRASI"_qs, u"1"_qs, u"1"_qs)
      << pb.arg(u"USD"_qs, u"ABD DOLARI"_qs, u"2"_qs, u"0"_qs)
      << pb.arg(u"EUR"_qs, u"AVRUPA PARA BİRİMİ"_qs, u"3"_qs, u"0"_qs)
      << pb.arg(u"ALT"_qs, u"ALTIN (24 AYAR)"_qs, u"4"_qs, u"0"_qs);

    // The TL box is named with a plain I, unlike the currency.
    const QString kasa = QStringLiteral("INSERT INTO kaskart (id, pb, kaskod, adi, bakiye, sira) "
                                        "VALUES (gen_id( IDG, 1 ), '%1', '%2', '%3', 0, %4)");
    s << kasa.arg(u"TL"_qs, u"TL"_qs, u"TÜRK LIRASI"_qs, u"1"_qs)
      << kasa.arg(u"USD"_qs, u"USD"_qs, u"DOLAR"_qs, u"3"_qs)
      << kasa.arg(u"EUR"_qs, u"EUR"_qs, u"EURO"_qs, u"4"_qs)
      << kasa.arg(u"ALT"_qs, u"ALT"_qs, u"ALTIN"_qs, u"5"_qs);

    const QString doviz = QStringLiteral("INSERT INTO doviz (id, pb, zaman, alis, satis) "
                                         "VALUES (gen_id( IDG, 1 ), '%1', '2012-11-07 17:15:00', %2, %3)");
    s << doviz.arg(u"USD"_qs, u"1.7682"_qs, u"1.77670"_qs)
      << doviz.arg(u"EUR"_qs, u"2.2615"_qs, u"2.27240"_qs)
      << doviz.arg(u"ALT"_qs, u"97.6970"_qs, u"98.5750"_qs);

    s << QStringLiteral("commit");
    return s;
}

} // namespace

const QStringList &CreateScript::statements()
{
    static const QStringList script = buildScript();
    return script;
}

QString CreateScript::text()
{
    QString t;
    for (const QString &stmt : statements())
        t += stmt + QStringLiteral(";\n");
    return t;
}

QString CreateScript::seedEmail()
{
    return QStringLiteral("bilgi@veza.com.tr");
}

const QStringList &CreateScript::indexStatements()
{
    static const QStringList indexes = [] {
        QStringList s;
        const QStringList ledgers{u"car"_qs, u"kas"_qs, u"ban"_qs};
        for (const QString &l : ledgers) {
            const QString hrk = l.toUpper() + u"HRK"_qs;
            s << u"CREATE INDEX IX_%1_SRC ON %2hrk (srcid, srcmdl)"_qs.arg(hrk, l)
              << u"CREATE INDEX IX_%1_KOD ON %2hrk (%2kod, zaman)"_qs.arg(hrk, l);
        }
        for (const QString &l : ledgers)
            s << u"CREATE INDEX IX_%1KART_KOD ON %2kart (%2kod)"_qs.arg(l.toUpper(), l);
        return s;
    }();
    return indexes;
}

namespace {

void createIndexes(FbConnection &db, FbTransaction &tr, QStringList *added)
{
    static const QRegularExpression name(QStringLiteral("^CREATE INDEX (\\w+) "));
    for (const QString &stmt : CreateScript::indexStatements()) {
        const QString index = name.match(stmt).captured(1);
        ResultSet rs;
        db.select(tr,
                  QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'").arg(index),
                  rs);
        if (rs.integer(0, 0) > 0)
            continue;
        db.execute(tr, stmt);
        tr.commitRetaining();
        if (added)
            added->append(index);
    }
}

} // namespace

QStringList upgradeDatabase(const QString &path, const QString &user, const QString &password)
{
    FbConnection db;
    db.attach(path, user, password);
    FbTransaction tr(db);
    QStringList added;
    createIndexes(db, tr, &added);
    tr.commit();
    db.detach();
    return added;
}

void createDatabase(const QString &path, const QString &user, const QString &password)
{
    FbConnection db;
    // Forced writes cost a synchronous disk write per page, and each DDL statement commits
    // on its own; the new database gets them only once it holds its schema.
    db.create(path, user, password, FbConnection::ForcedWrites::Off);
    FbTransaction tr(db);
    static const QRegularExpression dialect(QStringLiteral("^SET\\s+SQL\\s+DIALECT\\s+(\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString &stmt : CreateScript::statements()) {
        // The dialect is a setting of the script runner, not a statement: the database was
        // created in dialect 3 and every statement is prepared in it.
        if (const auto m = dialect.match(stmt.trimmed()); m.hasMatch()) {
            if (m.captured(1) != u"3"_qs)
                throw DbError(QStringLiteral("Desteklenmeyen SQL lehçesi: %1").arg(m.captured(1)));
            continue;
        }
        unsigned type = 0;
        db.execute(tr, stmt, &type);
        if (type == isc_info_sql_stmt_ddl)
            tr.commitRetaining();
    }
    createIndexes(db, tr, nullptr);
    tr.commit();
    db.detach();
    db.attach(path, user, password, FbConnection::ForcedWrites::On);
    db.detach();
}
