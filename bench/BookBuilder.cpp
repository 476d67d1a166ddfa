/*
 * Writes a whole book straight into a new database inside one transaction, through five prepared
 * inserts, as the rows and balances that posting would leave. Each movement draws its customer,
 * side, amount and time from a seeded generator, so a shape and a seed always give the same book.
 * A movement writes its operation record, its cash box or bank row when it is one of the last
 * `collections`, and the customer's row, while per-customer, per-box and per-bank sums are kept in
 * memory. Cards, box balances, bank accounts and rates are written afterwards from those sums, and
 * the id generator is moved to the last id used before the commit.
 */
#include "BookBuilder.h"

#include "RawStatement.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/ResultSet.h"

#include <QDateTime>
#include <QHash>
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
        // A 64-bit linear congruential step. Only bits 33 to 63 are returned, because the low bits
        // of such a generator repeat with short periods.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(s >> 33);
    }
};

} // namespace

QString BookBuilder::customerCode(int index)
{
    // Pads to four digits but never cuts a longer number: 7 gives "C0007", and 12345 gives
    // "C12345".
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
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')"_s);
    RawStatement hrk(db.handle(), tr.handle(),
                     u"INSERT INTO carhrk (id, srcmdl, srcid, zaman, carkod, ack, borc, alck) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    RawStatement kart(db.handle(), tr.handle(),
                      u"INSERT INTO carkart (id, carkod, adi, bakiye, telefon, eposta, pb) "
                      "VALUES (?, ?, ?, ?, '', '', ?)"_s);
    RawStatement kasHrk(db.handle(), tr.handle(),
                        u"INSERT INTO kashrk (id, srcmdl, srcid, zaman, kaskod, ack, borc, alck) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    RawStatement banHrk(db.handle(), tr.handle(),
                        u"INSERT INTO banhrk (id, srcmdl, srcid, zaman, bankod, ack, borc, alck) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s);
    // This one flag decides whether the book gets USD customers, bank accounts and daily rates.
    const bool withCash = shape.collections > 0;
    // Every twentieth customer keeps dollars when the book has cash and bank movements.
    auto currencyOf = [&](int c) { return withCash && c % 20 == 19 ? u"USD"_s : u"TL"_s; };
    QHash<QString, qint64> cashBalance, bankBalance;
    const QStringList banks{u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s};
    Lcg rng{shape.seed};
    std::vector<qint64> balance(size_t(shape.customers), 0);
    // Every row takes the next value of this counter, so the first row gets 1001, and the order of
    // the ++id calls fixes which id each row gets.
    qint64 id = 1000;
    const QDateTime start(QDate(2012, 1, 1), QTime(8, 0, 0));
    for (int m = 0; m < shape.movements; ++m) {
        // The first hotMovements all go to customer 0, and the rest go to customers 1 to customers
        // − 1. With a single customer the modulus is clamped to 1, c becomes 1, and the qMin calls
        // below fold it back to index 0, so every movement lands on C0000.
        const int c =
            m < shape.hotMovements ? 0 : 1 + int(rng.next() % quint32(qMax(1, shape.customers - 1)));
        const QString code = customerCode(qMin(c, shape.customers - 1));
        const bool debit = rng.next() % 2 == 0;
        // Amounts are in units of 1/10000, so 100 units is one cent. The largest draw, 4,999,999 ×
        // 100, is 49,999.99.
        const qint64 units = qint64(rng.next() % 5000000) * 100; // up to 50,000.00, whole cents
        const QString zaman =
            start.addSecs(qint64(rng.next() % (730u * 86400u))).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // A payment debits the account and credits the box or bank; a collection the other way.
        const bool cash = m >= shape.movements - shape.collections;
        // One code for each combination of cash or not and debit or not. The same code goes into
        // srcmdl of every row that the record writes.
        const int ikod = cash ? (debit ? 65540 : 65537) : (debit ? 65538 : 65539);
        // About one cash movement in three goes through a bank (kht 1). The others go through a
        // cash box (kht 0).
        const int kht = cash && rng.next() % 3 == 0 ? 1 : 0;
        const QString pb = currencyOf(qMin(c, shape.customers - 1));
        QString khk;
        if (cash)
            khk = kht == 0 ? pb : (pb == u"USD"_s ? u"B5"_s : banks.at(int(rng.next() % 4)));
        const QString ack = cash ? (debit ? u"Ödeme "_s : u"Tahsilat "_s) + QString::number(m)
                                 : (debit ? u"Borç dekontu "_s : u"Alacak dekontu "_s) + QString::number(m);
        // The record's id is kept so that the cash or bank row and the customer row can name it as
        // srcid.
        const qint64 recId = ++id;
        islem.setInt(0, recId);
        islem.setInt(1, ikod);
        islem.setText(2, zaman);
        islem.setText(3, code);
        islem.setMoneyUnits(4, units);
        islem.setInt(5, kht);
        islem.setText(6, khk);
        islem.setText(7, ack);
        islem.execute(tr.handle());
        if (cash) {
            // The box or bank row takes the side opposite to the customer row: a payment (debit)
            // is a credit here. The in-memory box or bank balance then moves by borc − alck.
            RawStatement &counter = kht == 0 ? kasHrk : banHrk;
            counter.setInt(0, ++id);
            counter.setInt(1, ikod);
            counter.setInt(2, recId);
            counter.setText(3, zaman);
            counter.setText(4, khk);
            counter.setText(5,
                            u"Müşteri "_s + QString::number(qMin(c, shape.customers - 1)) + u" - "_s + ack);
            counter.setMoneyUnits(6, debit ? 0 : units);
            counter.setMoneyUnits(7, debit ? units : 0);
            counter.execute(tr.handle());
            (kht == 0 ? cashBalance : bankBalance)[khk] += debit ? -units : units;
        }
        hrk.setInt(0, ++id);
        hrk.setInt(1, ikod);
        hrk.setInt(2, recId);
        hrk.setText(3, zaman);
        hrk.setText(4, code);
        hrk.setText(5, ack);
        hrk.setMoneyUnits(6, debit ? units : 0);
        hrk.setMoneyUnits(7, debit ? 0 : units);
        hrk.execute(tr.handle());
        // Customer balances are borc − alck: a debit of 100 units adds 100, and a credit of 100
        // units takes 100 away.
        balance[size_t(qMin(c, shape.customers - 1))] += debit ? units : -units;
    }
    // Cards are written after all movements, so each balance is final when it is inserted.
    for (int c = 0; c < shape.customers; ++c) {
        kart.setInt(0, ++id);
        kart.setText(1, customerCode(c));
        kart.setText(2, u"Müşteri "_s + QString::number(c));
        kart.setMoneyUnits(3, balance[size_t(c)]);
        kart.setText(4, currencyOf(c));
        kart.execute(tr.handle());
    }
    if (withCash) {
        // Only boxes that already have a kaskart row are updated. This function inserts no box, so
        // a box code missing from the table gets no balance.
        RawStatement box(db.handle(), tr.handle(), u"UPDATE kaskart SET bakiye = ? WHERE kaskod = ?"_s);
        for (auto it = cashBalance.cbegin(); it != cashBalance.cend(); ++it) {
            box.setMoneyUnits(0, it.value());
            box.setText(1, it.key());
            box.execute(tr.handle());
        }
        RawStatement bank(
            db.handle(), tr.handle(),
            u"INSERT INTO bankart (id, bankod, adi, bakiye, pb, hsno) VALUES (?, ?, ?, ?, ?, '')"_s);
        // All five banks are inserted even if no movement used them; value() gives 0 for a bank
        // that has no sum.
        for (const QString &b : banks) {
            bank.setInt(0, ++id);
            bank.setText(1, b);
            bank.setText(2, u"Banka hesabı "_s + b);
            bank.setMoneyUnits(3, bankBalance.value(b));
            bank.setText(4, b == u"B5"_s ? u"USD"_s : u"TL"_s);
            bank.execute(tr.handle());
        }
        RawStatement rate(db.handle(), tr.handle(),
                          u"INSERT INTO doviz (id, pb, zaman, alis, satis) VALUES (?, ?, ?, ?, ?)"_s);
        const QList<std::pair<QString, qint64>> bases{
            {u"USD"_s, 17682}, {u"EUR"_s, 22615}, {u"ALT"_s, 976970}};
        // 730 days × 3 currencies. The buying rate rises by up to 199/10000 of its base: base
        // 17682 with a draw of 100 gives 17682 + 176 = 17858. The selling rate adds 1/200 on top,
        // 17858 + 89 = 17947.
        for (int day = 0; day < 730; ++day)
            for (const auto &[pb, base] : bases) {
                const qint64 alis = base + qint64(rng.next() % 200) * base / 10000;
                rate.setInt(0, ++id);
                rate.setText(1, pb);
                rate.setText(2, start.date().addDays(day).toString(u"yyyy-MM-dd"_s) + u" 15:30:00"_s);
                rate.setMoneyUnits(3, alis);
                rate.setMoneyUnits(4, alis + alis / 200);
                rate.execute(tr.handle());
            }
    }
    ResultSet rs;
    // GEN_ID(IDG, 0) reads the generator, and the outer call adds the difference to the last id
    // used. This leaves IDG equal to that id, so the program's own inserts later start above every
    // id written here.
    db.select(tr, u"SELECT GEN_ID(IDG, "_s + QString::number(id) + u" - GEN_ID(IDG, 0)) FROM RDB$DATABASE"_s,
              rs);
    tr.commit();
}

void BookBuilder::dropIndexes(const QString &path)
{
    FbConnection db;
    db.attach(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
    FbTransaction tr(db);
    // Takes the index name from each statement that begins "CREATE INDEX name ". Other statements,
    // such as a unique index, are passed over.
    static const QRegularExpression name(u"^CREATE INDEX (\\w+) "_s);
    for (const QString &stmt : CreateScript::indexStatements()) {
        const auto m = name.match(stmt);
        if (m.hasMatch()) {
            db.execute(tr, u"DROP INDEX "_s + m.captured(1));
            // Each drop is committed at once, while the transaction stays open for the next drop.
            tr.commitRetaining();
        }
    }
    tr.commit();
}
