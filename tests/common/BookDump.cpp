/*
 * Turns a book into comparable text. Each table of a fixed list becomes one line per row, built by
 * addRows, so two dumps can be compared as lists. dumpFirebird reads every table and the IDG
 * generator inside one snapshot transaction. dumpPhone fetches each table as text over the phone
 * link and parses it into a dataset before the same formatting.
 */
#include "BookDump.h"

#include "data/DM.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"
#include "data/TSQLiteHelper.h"
#include "data/TdsHelper.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList &bookTables()
{
    // The dump follows this order, so both back-ends list their tables alike.
    static const QStringList names{u"pb"_s,       u"doviz"_s,    u"dbinfo"_s,  u"varlik"_s,   u"banhrk"_s,
                                   u"banislem"_s, u"bankart"_s,  u"carhrk"_s,  u"carislem"_s, u"carkart"_s,
                                   u"kashrk"_s,   u"kasislem"_s, u"kaskart"_s, u"stkkart"_s};
    return names;
}

void addRows(QStringList &lines, const QString &table, const ResultSet &rs)
{
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells{table};
        for (int c = 0; c < rs.fieldCount(); ++c)
            cells << (rs.isNull(r, c) ? u"∅"_s : rs.field(c).name + u'=' + rs.text(r, c));
        lines << cells.join(u'|');
    }
}

} // namespace

QStringList dumpFirebird(const QString &database)
{
    FbConnection db;
    db.attach(database, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db, FbTransaction::Kind::Snapshot);
    QStringList lines;
    for (const QString &t : bookTables()) {
        ResultSet rs;
        db.select(tr, u"select * from %1 order by id"_s.arg(t), rs);
        addRows(lines, t, rs);
    }
    ResultSet gen;
    // An increment of 0 reads the generator without moving it.
    db.select(tr, u"select gen_id(IDG, 0) from rdb$database"_s, gen);
    lines << u"IDG=%1"_s.arg(gen.integer(0, 0));
    tr.commit();
    return lines;
}

QStringList dumpPhone(const QString &host, quint16 port)
{
    QStringList lines;
    for (const QString &t : bookTables()) {
        TSQLiteHelper link(host, QString::number(port));
        link.GetData(u"q;select * from %1 order by _id"_s.arg(t), {}, [](TSQLiteHelper &) {});
        if (!link.succeeded())
            return {u"telefon okunamadı"_s};
        TdsHelper parser(u"BookDump"_s, QStringList());
        parser.txt2ds(link.output);
        addRows(lines, t, *parser.DataSet());
    }
    return lines;
}
