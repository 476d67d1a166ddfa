#include "BookBuilder.h"

#include "RawStatement.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"

#include <QDateTime>
#include <QRegularExpression>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A small deterministic generator: the same book on every run.
struct Lcg
{
    quint64 s;
    quint32 next()
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(s >> 33);
    }
};

} // namespace

QString BookBuilder::customerCode(int index)
{
    return u"C"_s + QString::number(index).rightJustified(4, u'0');
}

void BookBuilder::build(const QString &path, const BookShape &shape)
{
    createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbConnection db;
    db.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    RawStatement islem(db.handle(), tr.handle(),
                       u"INSERT INTO carislem (id, ikod, zaman, carkod, tutar, kht, khk, ack, meta) "
                       "VALUES (?, ?, ?, ?, ?, 0, '', ?, '')"_s);
    RawStatement hrk(db.handle(), tr.handle(),
                     u"INSERT INTO carhrk (id, srcmdl, srcid, zaman, carkod, ack, borc, alck) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    RawStatement kart(db.handle(), tr.handle(),
                      u"INSERT INTO carkart (id, carkod, adi, bakiye, telefon, eposta, pb) "
                      "VALUES (?, ?, ?, ?, '', '', 'TL')"_s);
    Lcg rng{shape.seed};
    std::vector<qint64> balance(size_t(shape.customers), 0);
    qint64 id = 1000;
    const QDateTime start(QDate(2012, 1, 1), QTime(8, 0, 0));
    for (int m = 0; m < shape.movements; ++m) {
        const int c =
            m < shape.hotMovements ? 0 : 1 + int(rng.next() % quint32(qMax(1, shape.customers - 1)));
        const QString code = customerCode(qMin(c, shape.customers - 1));
        const bool debit = rng.next() % 2 == 0;
        const qint64 units = qint64(rng.next() % 5000000) * 100; // up to 50,000.00, whole cents
        const QString zaman =
            start.addSecs(qint64(rng.next() % (730u * 86400u))).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        const QString ack = (debit ? u"Borç dekontu "_s : u"Alacak dekontu "_s) + QString::number(m);
        const qint64 recId = ++id;
        islem.setInt(0, recId);
        islem.setInt(1, debit ? 65538 : 65539);
        islem.setText(2, zaman);
        islem.setText(3, code);
        islem.setMoneyUnits(4, units);
        islem.setText(5, ack);
        islem.execute(tr.handle());
        hrk.setInt(0, ++id);
        hrk.setInt(1, debit ? 65538 : 65539);
        hrk.setInt(2, recId);
        hrk.setText(3, zaman);
        hrk.setText(4, code);
        hrk.setText(5, ack);
        hrk.setMoneyUnits(6, debit ? units : 0);
        hrk.setMoneyUnits(7, debit ? 0 : units);
        hrk.execute(tr.handle());
        balance[size_t(qMin(c, shape.customers - 1))] += debit ? units : -units;
    }
    for (int c = 0; c < shape.customers; ++c) {
        kart.setInt(0, ++id);
        kart.setText(1, customerCode(c));
        kart.setText(2, u"Müşteri "_s + QString::number(c));
        kart.setMoneyUnits(3, balance[size_t(c)]);
        kart.execute(tr.handle());
    }
    ResultSet rs;
    db.select(tr, u"SELECT GEN_ID(IDG, "_s + QString::number(id) + u" - GEN_ID(IDG, 0)) FROM RDB$DATABASE"_s,
              rs);
    tr.commit();
}

void BookBuilder::dropIndexes(const QString &path)
{
    FbConnection db;
    db.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    static const QRegularExpression name(u"^CREATE INDEX (\\w+) "_s);
    for (const QString &stmt : CreateScript::indexStatements()) {
        const auto m = name.match(stmt);
        if (m.hasMatch()) {
            db.execute(tr, u"DROP INDEX "_s + m.captured(1));
            tr.commitRetaining();
        }
    }
    tr.commit();
}
