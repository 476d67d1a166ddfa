// veza-bench: the figures behind bench/run. Everything runs on real parts: embedded Firebird
// books in a work folder, the phone emulator on loopback, the import window offscreen.
#include "BenchSupport.h"
#include "BookBuilder.h"
#include "DelayRelay.h"
#include "RawStatement.h"
#include "backup/Backups.h"
#include "codes/IslemKodlari.h"
#include "data/CreateScript.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbTransaction.h"
#include "data/K.h"
#include "data/LocalTime.h"
#include "data/TSQLiteHelper.h"
#include "data/TdsHelper.h"
#include "ledger/BalanceCheck.h"
#include "ledger/TOdmCariKartHrk.h"
#include "ledger/TOdmCariKartlar.h"
#include "posting/DemoData.h"
#include "posting/IslemKaydi.h"
#include "posting/IslemlerCRUD.h"
#include "report/LedgerReports.h"
#include "shell/UiMessageService.h"
#include "tools/OptionalDateEdit.h"
#include "tools/TfExcelImport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// Command-line settings shared by every bench. quick shortens rounds and batches, work is the
// folder for books and files, and self is this program's own path, used to start the memory-once
// and server-worker child processes.
struct Options
{
    bool quick = false;
    QString work;
    QString self;
};

Options g;

// Rounds per measured figure: 3 with --quick and 7 otherwise.
int rounds()
{
    return g.quick ? 3 : 7;
}

// Prints the message on stderr and ends the process with status 1. std::exit does not unwind the
// stack, so no destructor of a local object runs. Being noreturn, it can end a lambda that has no
// way to return an error.
[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "veza-bench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

// BenchMessages only collects errors. Here any collected error fails the whole run, and the
// message names the step it came from.
void checkNoErrors(const BenchMessages &m, const QString &where)
{
    if (!m.errors.isEmpty())
        fail(where + u": "_s + m.errors.join(u" | "_s));
}

// Starts each bench from a reset data module pointed at one Firebird book. The path can also take
// the server form the relay bench uses, "host/port:path".
void useBook(const QString &path)
{
    resetDM();
    DM().DbType = Backend::Firebird;
    DM().YPB = u"TL"_s;
    DMdb().setDatabaseName(path);
}

// ---------------------------------------------------------------------------------------------
// Posting: a collection of the current account into the TL cash box, as the voucher saves it.

int g_seq = 0;

// Saves a collection through the program's own save path. A shared counter varies the date, time
// and amount: n = 30 gives 3 March, 10:30:00 and 1,003,000 units, and n = 3661 gives minute 1,
// second 1. The function returns true only when islemKaydet returns a positive value.
bool saveCollection(const QString &kod, const QString &kasa = u"TL"_s)
{
    const int n = ++g_seq;
    IslemKaydi k;
    k.tarih = QDate(2014, 3, 1 + n % 28);
    k.saat = QTime(10, n % 60, n / 60 % 60);
    PostingArgs &a = k.posting;
    a.IKod = IslemKodu::CariTahsilat;
    a.ATutar = Money::fromUnits(1000000 + n * 100);
    a.ASonuc = a.ATutar;
    a.ACarKod = kod;
    a.ACarAd = u"Müşteri"_s;
    a.AAck = u"Tahsilat "_s + QString::number(n);
    a.edKhk = kasa;
    a.edKht = 0;
    return islemKaydet(k) > 0;
}

// A debit note made the same way, at 11 o'clock, with no cash box and no result amount set.
bool saveDebitNote(const QString &kod)
{
    const int n = ++g_seq;
    IslemKaydi k;
    k.tarih = QDate(2014, 3, 1 + n % 28);
    k.saat = QTime(11, n % 60, 0);
    PostingArgs &a = k.posting;
    a.IKod = IslemKodu::Borclandir;
    a.ATutar = Money::fromUnits(500000 + n * 100);
    a.ACarKod = kod;
    a.AAck = u"Dekont "_s + QString::number(n);
    return islemKaydet(k) > 0;
}

// The same rows with statements prepared once and parameters, one commit per operation.
class FloorPoster
{
public:
    // Borrows the data module's connection and transaction by reference, so it must be destroyed
    // before DMdb().close(). m_ids steps the IDG generator by 3 and returns the new value v, which
    // gives a collection's three rows the ids v − 2, v − 1 and v.
    FloorPoster()
        : m_db(DMdb().connection()), m_tr(DMdb().transaction()),
          m_ids(m_db.handle(), m_tr.handle(), u"SELECT GEN_ID(IDG, 3) FROM RDB$DATABASE"_s),
          m_islem(m_db.handle(), m_tr.handle(),
                  u"INSERT INTO carislem (id, ikod, zaman, carkod, tutar, kht, khk, ack, meta) "
                  "VALUES (?, 65537, ?, ?, ?, 0, 'TL', ?, '')"_s),
          m_car(m_db.handle(), m_tr.handle(),
                u"INSERT INTO carhrk (id, srcmdl, srcid, zaman, carkod, ack, borc, alck) "
                "VALUES (?, 65537, ?, ?, ?, ?, 0, ?)"_s),
          m_kas(m_db.handle(), m_tr.handle(),
                u"INSERT INTO kashrk (id, srcmdl, srcid, zaman, kaskod, ack, borc, alck) "
                "VALUES (?, 65537, ?, ?, 'TL', ?, ?, 0)"_s),
          m_carBal(m_db.handle(), m_tr.handle(),
                   u"UPDATE carkart SET bakiye = bakiye - ? WHERE carkod = ?"_s),
          m_kasBal(m_db.handle(), m_tr.handle(),
                   u"UPDATE kaskart SET bakiye = bakiye + ? WHERE kaskod = 'TL'"_s)
    {
    }
    // Writes what saveCollection writes, with literals for the fixed columns: the record, its
    // customer row, its TL cash box row and both balance changes, then one commit. It draws n from
    // the same counter as saveCollection.
    void post(const QString &kod)
    {
        const int n = ++g_seq;
        // The same date and time formula as saveCollection, turned into SQL text once and bound to
        // all three rows.
        const QString zaman = K::TarihSaatSql(QDate(2014, 3, 1 + n % 28), QTime(10, n % 60, n / 60 % 60));
        const qint64 units = 1000000 + n * 100;
        const QString ack = u"Tahsilat "_s + QString::number(n);
        qint64 id = 0;
        // One fetch. Its first integer column, the new generator value, lands in id.
        m_ids.fetchAll(m_tr.handle(), nullptr, &id);
        // The record takes the lowest of the three ids, and both movement rows name it as srcid.
        m_islem.setInt(0, id - 2);
        m_islem.setText(1, zaman);
        m_islem.setText(2, kod);
        m_islem.setMoneyUnits(3, units);
        m_islem.setText(4, ack);
        m_islem.execute(m_tr.handle());
        m_car.setInt(0, id - 1);
        m_car.setInt(1, id - 2);
        m_car.setText(2, zaman);
        m_car.setText(3, kod);
        m_car.setText(4, ack);
        m_car.setMoneyUnits(5, units);
        m_car.execute(m_tr.handle());
        m_kas.setInt(0, id);
        m_kas.setInt(1, id - 2);
        m_kas.setText(2, zaman);
        m_kas.setText(3, u"Müşteri - "_s + ack);
        m_kas.setMoneyUnits(4, units);
        m_kas.execute(m_tr.handle());
        // The customer's balance goes down and the TL box's goes up by the amount, matching the
        // credit and debit sides of the two rows.
        m_carBal.setMoneyUnits(0, units);
        m_carBal.setText(1, kod);
        m_carBal.execute(m_tr.handle());
        m_kasBal.setMoneyUnits(0, units);
        m_kasBal.execute(m_tr.handle());
        // commitRetaining commits the collection but keeps the transaction handle that the
        // prepared statements were bound to.
        m_tr.commitRetaining();
    }

private:
    FbConnection &m_db;
    FbTransaction &m_tr;
    // Members are built in declaration order, so m_db and m_tr are bound before the statements
    // that use their handles.
    RawStatement m_ids, m_islem, m_car, m_kas, m_carBal, m_kasBal;
};

// Operations per second of `batch` calls of op.
double rate(int batch, const std::function<void(int)> &op)
{
    // Operations per second over the whole batch, counting everything op does: 300 calls in 1.5 s
    // give 200.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < batch; ++i)
        op(i);
    return batch / seconds(t);
}

// Spreads saves over customers: i = 0 gives C0001 and i = 1 gives C0038. Because 999 = 27 × 37,
// the code repeats every 27 calls and reaches 27 distinct customers.
QString customerFor(int i)
{
    return BookBuilder::customerCode(1 + (i * 37) % 999);
}

// Runs reps batches of collections on one book and returns their median rate. The book is closed
// at the end, and m puts the previous message service back when the function returns.
double postingRate(const QString &book, const QString &label, int batch, int reps)
{
    // m lives for the whole function, so every save's errors are collected before checkNoErrors
    // reads them.
    BenchMessages m;
    useBook(book);
    Sample s;
    for (int r = 0; r < reps; ++r)
        s.add(rate(batch, [](int i) {
            if (!saveCollection(customerFor(i)))
                fail(u"collection not saved"_s);
        }));
    checkNoErrors(m, label);
    report(label, s, u"collections/s"_s);
    DMdb().close();
    return s.median();
}

void benchPosting(const QString &book, const QString &empty, const QString &noIndex)
{
    std::puts("posting: collections through the save path (record + posting, one unit each)");
    // Both growth figures come from postingRate. Each call opens and closes its own book before
    // this function opens the full one.
    const int batch = g.quick ? 100 : 300;
    // The growth complaint, measured first: the same path on an empty book and on the full one,
    // and on the full one without the lookup indexes.
    const double onEmpty = postingRate(empty, u"real path, empty book (1,000 customers)"_s, batch, 2);
    const double noIdx =
        postingRate(noIndex, u"real path, 100,000 movements, no lookup indexes"_s, g.quick ? 20 : 50, 2);
    // Created after postingRate's own BenchMessages are gone, which keeps installing and restoring
    // properly nested.
    BenchMessages m;
    useBook(book);
    Sample real, floor;
    {
        // Scoped so that the floor poster, which holds the data module's connection by reference,
        // ends before the timing section and the close.
        FloorPoster floorPoster;
        for (int i = 0; i < 20; ++i) { // warm both paths
            saveCollection(customerFor(i));
            floorPoster.post(customerFor(i));
        }
        // Each round times the real path and then the floor, so both see the book at nearly the
        // same size. The rows both write keep the book growing from round to round.
        for (int r = 0; r < rounds(); ++r) {
            real.add(rate(batch, [](int i) {
                if (!saveCollection(customerFor(i)))
                    fail(u"collection not saved"_s);
            }));
            floor.add(rate(batch, [&](int i) { floorPoster.post(customerFor(i)); }));
        }
    }
    // Where a collection's time goes, statement by statement; what is left is the commit.
    {
        FbConnection &c = DMdb().connection();
        // With timing on, the connection keeps totals of time and runs for each statement text.
        // They are copied out, sorted by time descending, and divided by the batch size.
        c.setTiming(true);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < batch; ++i)
            saveCollection(customerFor(i));
        const double totalMs = seconds(t) * 1000 / batch;
        std::vector<std::pair<QByteArray, FbConnection::Timing>> rows(c.timings()->begin(),
                                                                      c.timings()->end());
        c.setTiming(false);
        std::sort(rows.begin(), rows.end(),
                  [](const auto &a, const auto &b) { return a.second.nanoseconds > b.second.nanoseconds; });
        double statementsMs = 0;
        std::printf("  where a collection's %.3f ms go (per collection: ms, runs, statement):\n", totalMs);
        for (const auto &[sql, timing] : rows) {
            // Per collection: a statement run 600 times over a batch of 300 prints 2.0.
            const double ms = double(timing.nanoseconds) / 1e6 / batch;
            statementsMs += ms;
            std::printf("    %.3f ms  %.1f  %s\n", ms, double(timing.runs) / batch,
                        sql.left(110).replace('\n', ' ').constData());
        }
        std::printf("    %.3f ms  commit (forced writes) and the program's own work\n",
                    totalMs - statementsMs);
    }
    checkNoErrors(m, u"posting"_s);
    report(u"real path, 100,000 movements"_s, real, u"collections/s"_s);
    report(u"floor (prepared, one commit each), same book"_s, floor, u"collections/s"_s);
    note(u"growth: empty book %1/s, full book %2/s, full book without indexes %3/s"_s.arg(onEmpty, 0, 'f', 1)
             .arg(real.median(), 0, 'f', 1)
             .arg(noIdx, 0, 'f', 1));
    // A VALUE line carries a bare figure, and the RATIO line below carries a goal: 170/s real
    // against 200/s floor gives exactly 0.85.
    std::printf("VALUE posting_rate %.3f\n", real.median());
    ratio(u"posting_vs_floor"_s, real.median() / floor.median(), u">="_s, 0.85);
    DMdb().close();
}

// ---------------------------------------------------------------------------------------------
// Sample data: its operations against collections on a book of the same size (a new one, so
// the sample's cards are the only ones), timed from its first operation to its last.

void benchDemoData(const QString &empty)
{
    std::puts("sample data: the generator's operations against collections on a new book");
    const int operations = g.quick ? 300 : 1000;
    Sample demoRates, postRates;
    // Each round builds a fresh demo-r book, so the generator's cards are the only cards in it,
    // and seeds the generator with r + 1.
    for (int r = 0; r < (g.quick ? 2 : 3); ++r) {
        const QString path = g.work + u"/demo-%1.fdb"_s.arg(r);
        QFile::remove(path);
        createDatabase(path, VezaSettings::dbUser(), VezaSettings::dbPassword());
        BenchMessages m;
        useBook(path);
        DemoData demo({50, operations, quint64(r + 1)});
        QElapsedTimer t;
        double firstAt = 0, lastAt = 0;
        // The clock starts at the first progress call, and lastAt follows every later call. So
        // firstAt stays 0 and the rate covers the span from the first operation to the last: 1000
        // operations ending 4 s after the first give 999 / 4 = 249.75/s.
        demo.setProgress([&](int done, int) {
            if (done == 1)
                t.start();
            else
                lastAt = seconds(t);
        });
        if (!demo.run())
            fail(u"sample data failed: "_s + m.errors.join(u" | "_s));
        demoRates.add((operations - 1) / (lastAt - firstAt));
        checkNoErrors(m, u"sample data"_s);
        DMdb().close();
        // The comparison posts operations / 3 collections once per round on the empty book. That
        // book is not rebuilt here, so it keeps the collections of every earlier call.
        postRates.add(postingRate(empty, u"collections, new book (1,000 customers)"_s, operations / 3, 1));
    }
    report(u"sample data operations"_s, demoRates, u"operations/s"_s);
    report(u"collections on a new book"_s, postRates, u"collections/s"_s);
    ratio(u"demodata_vs_posting"_s, demoRates.median() / postRates.median(), u">="_s, 0.8);
}

// A few collections, for the peer comparison driven from bench/run.
void postingOnly(const QString &book, int count)
{
    BenchMessages m;
    useBook(book);
    // One save before the clock, so connecting and preparing stay out of the rate.
    saveCollection(customerFor(0));
    const double r = rate(count, [](int i) { saveCollection(customerFor(i)); });
    checkNoErrors(m, u"posting-only"_s);
    std::printf("VALUE posting_rate %.3f\n", r);
    DMdb().close();
}

// The floor alone, for tracing where its writes go.
void floorOnly(const QString &book, int count)
{
    BenchMessages m;
    useBook(book);
    // The constructor connects and prepares before the clock starts, so the rate holds only the
    // posts.
    FloorPoster floorPoster;
    const double r = rate(count, [&](int i) { floorPoster.post(customerFor(i)); });
    checkNoErrors(m, u"floor-only"_s);
    std::printf("VALUE floor_rate %.3f\n", r);
    DMdb().close();
}

// ---------------------------------------------------------------------------------------------
// Statements.

Money buildStatement(const QString &kod, int *rows)
{
    // Builds the statement as the ledger view does: it fetches the account's movements, then
    // builds the running list. GetHrkList's result is returned as the balance, and the row count
    // comes from that list.
    TOdmCariKartHrk hrk;
    hrk.GetAll(kod);
    const Money balance = hrk.GetHrkList();
    *rows = hrk.HrkList()->rowCount();
    return balance;
}

qint64 rawFetch(RawStatement &st, FbTransaction &tr, std::vector<unsigned char> &rows)
{
    // Cleared each time, so the buffer holds only the latest fetch and does not grow over the
    // repetitions.
    rows.clear();
    return st.fetchAll(tr.handle(), &rows);
}

// Returns the model's median build time over the median of the raw parameter fetch: 12 ms against
// 10 ms gives 1.2. The fetch with literal text is only reported and does not enter the ratio.
double statementRatio(const QString &book, const QString &kod, const QString &label, int reps,
                      double *buildMedian = nullptr)
{
    BenchMessages m;
    useBook(book);
    Sample build, fetch;
    {
        // The raw statements live in the data module's current transaction. They are freed at the
        // end of this block, before the book is closed.
        FbTransaction &tr = DMdb().transaction();
        RawStatement raw(DMdb().connection().handle(), tr.handle(),
                         u"select * from carhrk where carkod = ? order by zaman"_s);
        raw.setText(0, kod);
        // The very text the model sends, prepared once: the engine's plan for a literal can differ
        // from its plan for a parameter, so both are shown; the goal uses the parameter form.
        RawStatement literal(DMdb().connection().handle(), tr.handle(),
                             u"select * from carhrk where carkod ="_s + quoteSql(kod) + u" order by zaman"_s);
        Sample literalFetch;
        std::vector<unsigned char> rows;
        int built = 0;
        buildStatement(kod, &built); // warm the page cache for both
        // Both sides must return the same number of rows, or the run stops.
        const qint64 fetched = rawFetch(raw, tr, rows);
        if (fetched != built)
            fail(u"statement and raw fetch disagree: %1 vs %2"_s.arg(built).arg(fetched));
        // Each repetition times the model, the parameter fetch and the literal fetch, always in
        // this order.
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            buildStatement(kod, &built);
            build.add(seconds(t) * 1000);
            t.restart();
            rawFetch(raw, tr, rows);
            fetch.add(seconds(t) * 1000);
            t.restart();
            rawFetch(literal, tr, rows);
            literalFetch.add(seconds(t) * 1000);
        }
        report(label + u": the model's literal text, prepared once"_s, literalFetch, u"ms"_s);
        note(u"%1 rows"_s.arg(built));
    }
    checkNoErrors(m, label);
    report(label + u": GetAll + GetHrkList"_s, build, u"ms"_s);
    report(label + u": one raw prepared select"_s, fetch, u"ms"_s);
    DMdb().close();
    if (buildMedian)
        *buildMedian = build.median();
    return build.median() / fetch.median();
}

void benchStatements(const QString &book, const QString &noIndex, const QString &big)
{
    std::puts("statements: building an account's statement against fetching its rows");
    // On the index-free copy the ratio is only printed. C0000 holds exactly the 10,000 hot
    // movements, because the other movements draw customers from 1 upward.
    const double before =
        statementRatio(noIndex, BookBuilder::customerCode(0), u"10,000 of 100,000, no lookup indexes"_s, 3);
    note(u"without lookup indexes: ratio %1"_s.arg(before, 0, 'f', 2));
    double buildMs = 0;
    const double r10 = statementRatio(book, BookBuilder::customerCode(0), u"10,000 of 100,000"_s,
                                      g.quick ? 5 : 11, &buildMs);
    // The median build time on the indexed book is also printed as a bare figure in ms.
    std::printf("VALUE statement_10k_ms %.3f\n", buildMs);
    ratio(u"statement_vs_fetch_10k"_s, r10, u"<="_s, 1.3);
    // The big book has one customer, so all 100,000 movements belong to C0000.
    const double r100 =
        statementRatio(big, BookBuilder::customerCode(0), u"100,000 of 100,000"_s, g.quick ? 3 : 7);
    ratio(u"statement_100k_vs_fetch"_s, r100, u"<="_s, 1.5);
}

// Statement build timing alone, for the ledger comparison driven from bench/run.
void statementOnly(const QString &book, int repeat)
{
    BenchMessages m;
    useBook(book);
    int rows = 0;
    buildStatement(BookBuilder::customerCode(0), &rows);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i) // repeated only to give a profiler enough samples
        buildStatement(BookBuilder::customerCode(0), &rows);
    checkNoErrors(m, u"statement-only"_s);
    // The time printed covers all repetitions together, not a single one.
    std::printf("VALUE statement_ms %.3f rows %d\n", seconds(t) * 1000, rows);
    DMdb().close();
}

// The book's current-account movements as a plain-text journal for ledger-cli: one
// transaction per movement, the account's posting and its balancing one.
void exportJournal(const QString &book, const QString &file)
{
    BenchMessages m;
    useBook(book);
    TOdmCariKartHrk hrk;
    // Called without a code: every customer's movements, walked row by row.
    hrk.GetAll();
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(u"cannot write "_s + file);
    QByteArray out;
    for (hrk.First(); hrk.NotEof(); hrk.Next()) {
        const QString z = hrk.Zaman();
        const Money amount = hrk.Borc() - hrk.Alck();
        // Each movement becomes a dated header line, the account posting of borc − alck in TL, and
        // a counter line with no amount. A zaman of "2012-03-05 08:00:00" gives the date
        // 2012/03/05.
        out += (z.left(10).replace(u'-', u'/') + u' ' + hrk.Ack() + u'\n').toUtf8();
        out += (u"    Assets:Cari:"_s + hrk.Kodu() + u"    "_s + amount.toSql() + u" TL\n"_s).toUtf8();
        out += "    Income:Notes\n\n";
        // The buffer is written out each time it passes 1 MiB, which bounds memory on a large
        // book.
        if (out.size() > (1 << 20)) {
            f.write(out);
            out.clear();
        }
    }
    f.write(out);
    checkNoErrors(m, u"export"_s);
    DMdb().close();
}

// The raw size of the rows: what the engine holds for each value (4 bytes an INTEGER, 8 a
// NUMERIC(18,2), a VARCHAR its length word and its bytes), nulls nothing.
qint64 rawSize(const ResultSet &rs)
{
    // A row with one INTEGER, one NUMERIC and a 10-character text counts 4 + 8 + 12 = 24 bytes.
    // Text length is counted in QString characters, not in encoded bytes.
    qint64 bytes = 0;
    for (int r = 0; r < rs.rowCount(); ++r) {
        for (int c = 0; c < rs.fieldCount(); ++c) {
            if (rs.isNull(r, c))
                continue;
            switch (rs.field(c).type) {
            case FieldType::Integer:
                bytes += 4;
                break;
            case FieldType::Money:
            case FieldType::DateTime:
                bytes += 8;
                break;
            case FieldType::Text:
                bytes += 2 + rs.text(r, c).size();
                break;
            }
        }
    }
    return bytes;
}

// In a fresh process: the peak resident memory that building the statement adds.
void memoryOnce(const QString &book)
{
    // Run only as its own child process, so that nothing allocated earlier in the same process
    // hides the peak of the statement.
    BenchMessages m;
    useBook(book);
    const QString kod = BookBuilder::customerCode(0);
    {
        // The engine's own page cache and sort space are warmed by one pass, which keeps them;
        // what the statement itself costs is measured after.
        FbTransaction &tr = DMdb().transaction();
        RawStatement raw(DMdb().connection().handle(), tr.handle(),
                         u"select * from carhrk where carkod = ? order by zaman"_s);
        raw.setText(0, kod);
        raw.fetchAll(tr.handle());
    }
    qint64 raw = 0;
    int rows = 0;
    // The baseline is read before the peak is reset. peak − base is then the most that building
    // the statement added at any moment, even though hrk is freed before the peak is read.
    const qint64 base = residentBytes();
    resetPeak();
    {
        TOdmCariKartHrk hrk;
        hrk.GetAll(kod);
        hrk.GetHrkList();
        rows = hrk.HrkList()->rowCount();
        raw = rawSize(*hrk.DataSet());
    }
    const qint64 peak = peakResidentBytes();
    checkNoErrors(m, u"memory"_s);
    std::printf("VALUE memory_added %lld raw %lld rows %d\n", (long long)(peak - base), (long long)raw, rows);
    DMdb().close();
}

void benchMemory(const QString &big)
{
    std::puts("statement memory: 100,000 movements, fresh process each time");
    Sample added, ratioSample;
    qint64 raw = 0;
    for (int r = 0; r < (g.quick ? 3 : 5); ++r) {
        QProcess p;
        // A fresh process runs memory-once each round. Its VALUE line is parsed, and if the line
        // is missing the run fails and shows the child's output.
        p.start(g.self, {u"memory-once"_s, big});
        p.waitForFinished(300000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The added figure can come out negative, hence the optional minus sign.
        static const QRegularExpression re(u"VALUE memory_added (-?\\d+) raw (\\d+) rows (\\d+)"_s);
        const auto m = re.match(out);
        if (!m.hasMatch())
            fail(u"memory run failed: "_s + out + QString::fromUtf8(p.readAllStandardError()));
        raw = m.captured(2).toLongLong();
        // Added bytes per raw byte: 60 MB added over 20 MB of rows gives 3, the limit.
        added.add(m.captured(1).toDouble() / 1e6);
        ratioSample.add(m.captured(1).toDouble() / double(raw));
    }
    note(u"raw size of the rows: %1 MB"_s.arg(double(raw) / 1e6, 0, 'f', 2));
    report(u"peak memory added"_s, added, u"MB"_s);
    ratio(u"statement_100k_memory"_s, ratioSample.median(), u"<="_s, 3);
}

// ---------------------------------------------------------------------------------------------
// Phone link.

class Emulator
{
public:
    // Starts veza-phone with port 0 for both ports and its data in a fresh folder under the work
    // folder, then reads stdout until "listening sql=N sms=M" appears. Output is accumulated
    // because the line can arrive in pieces. Each wait allows 20 s of silence, and port keeps only
    // the SQL port.
    explicit Emulator(const QStringList &extra = {})
    {
        m_dir = std::make_unique<QTemporaryDir>(g.work + u"/phone-XXXXXX"_s);
        m_process.start(
            QString::fromUtf8(VEZA_PHONE_EXE),
            QStringList{u"--data"_s, m_dir->path(), u"--port"_s, u"0"_s, u"--sms-port"_s, u"0"_s} + extra);
        static const QRegularExpression listening(u"listening sql=(\\d+) sms=(\\d+)"_s);
        QByteArray seen;
        // waitForReadyRead gives false after 20 s of silence or when the process ends. The run
        // then fails and shows everything the emulator printed.
        while (m_process.waitForReadyRead(20000)) {
            seen += m_process.readAllStandardOutput();
            const auto m = listening.match(QString::fromUtf8(seen));
            if (m.hasMatch()) {
                port = m.captured(1);
                return;
            }
        }
        fail(u"veza-phone did not start: "_s + QString::fromUtf8(seen + m_process.readAllStandardError()));
    }
    // Asks the emulator to stop and kills it after 3 s. m_process is declared after m_dir, so it
    // is destroyed first and the folder is removed only after the process.
    ~Emulator()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    QString port;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_process;
};

// One request to the emulator, outside the program: the bench's own arranging and tidying.
QByteArray phoneRaw(const QString &port, const QString &command)
{
    // A link failure, or output that begins with "ERR", ends the run and shows the first 120
    // characters of the command.
    TSQLiteHelper link(u"127.0.0.1"_s, port);
    link.GetData(command, {}, [](TSQLiteHelper &) {});
    if (!link.succeeded() || link.output.startsWith("ERR"))
        fail(u"phone request failed: "_s + command.left(120) + u" → "_s + QString::fromUtf8(link.output));
    return link.output;
}

// A phone book of `movements` movement rows: collections of 100 customers into the TL cash box,
// each a record and its two rows, made by a few statements in the emulator's own SQL.
void fillPhoneBook(const QString &port, int movements)
{
    // Makes 100 customers, C0001 to C0100, with a recursive CTE, then movements / 2 collection
    // records. Every record gets one carhrk row and one kashrk row, so 20,000 gives 10,000 records
    // and 20,000 movement rows. Finally both kinds of balance are recomputed from the rows.
    phoneRaw(port,
             u"q;INSERT INTO carkart (carkod, adi, bakiye, pb) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
             u"SELECT i + 1 FROM n WHERE i < 100) SELECT printf('C%04d', i), 'Müşteri ' || i, 0, 'TL' "
             u"FROM n"_s);
    phoneRaw(
        port,
        u"q;INSERT INTO carislem (ikod, zaman, carkod, tutar, kht, khk, ack) WITH RECURSIVE n(i) AS "
        u"(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT %2, "
        u"printf('2013-%02d-%02d 10:%02d:00', 1 + i % 12, 1 + i % 28, i % 60), "
        u"printf('C%04d', 1 + i % 100), 100 + i % 900, 0, 'TL', 'Tahsilat ' || i FROM n"_s.arg(movements / 2)
            .arg(IslemKodu::CariTahsilat));
    phoneRaw(port,
             u"q;INSERT INTO carhrk (srcmdl, srcid, zaman, carkod, ack, borc, alck) SELECT ikod, _id, zaman, "
             u"carkod, ack, 0, tutar FROM carislem"_s);
    phoneRaw(port,
             u"q;INSERT INTO kashrk (srcmdl, srcid, zaman, kaskod, ack, borc, alck) SELECT ikod, _id, zaman, "
             u"'TL', ack, tutar, 0 FROM carislem"_s);
    phoneRaw(port,
             u"q;UPDATE carkart SET bakiye = coalesce((SELECT sum(borc) - sum(alck) FROM carhrk h WHERE "
             u"h.carkod = carkart.carkod), 0)"_s);
    phoneRaw(port,
             u"q;UPDATE kaskart SET bakiye = coalesce((SELECT sum(borc) - sum(alck) FROM kashrk h WHERE "
             u"h.kaskod = kaskart.kaskod), 0)"_s);
}

// The highest _id of each table a collection writes, to take a round's collections out again
// so that every round meets a book of the same size.
struct PhoneMarks
{
    qint64 islem = 0, car = 0, kas = 0;
};

qint64 phoneMax(const QString &port, const QString &table)
{
    // The answer carries the value as a quoted string under "m". With no match the capture is
    // empty and toLongLong gives 0.
    const QByteArray out = phoneRaw(port, u"q;SELECT coalesce(max(_id), 0) AS m FROM "_s + table);
    static const QRegularExpression m(u"\"m\":\"(\\d+)\""_s);
    return m.match(QString::fromUtf8(out)).captured(1).toLongLong();
}

PhoneMarks phoneMarks(const QString &port)
{
    return {phoneMax(port, u"carislem"_s), phoneMax(port, u"carhrk"_s), phoneMax(port, u"kashrk"_s)};
}

// Deletes only the rows above the marks. Card and box balances changed by the removed collections
// are left as they are.
void phoneTrim(const QString &port, const PhoneMarks &m)
{
    phoneRaw(port, u"q;DELETE FROM carislem WHERE _id > %1"_s.arg(m.islem));
    phoneRaw(port, u"q;DELETE FROM carhrk WHERE _id > %1"_s.arg(m.car));
    phoneRaw(port, u"q;DELETE FROM kashrk WHERE _id > %1"_s.arg(m.kas));
}

void usePhone(const QString &port)
{
    // Called before every timed collection, so each collection starts from a reset data module
    // aimed at the given emulator.
    resetDM();
    DM().DbType = Backend::Phone;
    DM().gServerIP = u"127.0.0.1"_s;
    DM().gServerPort = port;
    DM().YPB = u"TL"_s;
}

// A collection's requests as the activity log showed them, to be sent again without the program,
// each timed: the record's insert first, then the statements after it, those that name the
// operation each time with the id the phone gives the new record.
class PhoneReplay
{
public:
    // Turns logged statements into requests: the text after "] " is sent with "i;" for an insert
    // and "q;" for anything else. After the first request, every operation id found after "srcid =
    // ", or as the second value of a VALUES list, becomes kId, and all of them must be the same
    // id.
    explicit PhoneReplay(const QStringList &logLines)
    {
        static const QRegularExpression opId(u"(srcid = |VALUES \\('\\d+',')(\\d+)\\b"_s);
        QString id;
        for (const QString &line : logLines) {
            const QString sql = line.mid(line.indexOf(u"] "_s) + 2);
            const bool insert = sql.startsWith(u"INSERT"_s, Qt::CaseInsensitive);
            QString request = (insert ? u"i;"_s : u"q;"_s) + sql;
            m_labels << label(sql);
            if (m_requests.isEmpty()) {
                if (!insert)
                    fail(u"a collection does not begin with its record's insert: "_s + sql);
                m_requests << request;
                continue;
            }
            // Replaced from the end, so that the earlier matches keep their places.
            auto it = opId.globalMatch(request);
            QList<QRegularExpressionMatch> found;
            while (it.hasNext())
                found << it.next();
            // Replacing from the last match keeps the earlier capture offsets valid, since the id
            // and the marker differ in length.
            for (auto f = found.crbegin(); f != found.crend(); ++f) {
                if (!id.isEmpty() && f->captured(2) != id)
                    fail(u"a statement of the collection names another operation: "_s + sql);
                id = f->captured(2);
                request.replace(f->capturedStart(2), f->capturedLength(2), kId);
            }
            m_requests << request;
        }
        if (m_requests.size() < 2)
            fail(u"no collection to send again"_s);
    }

    // Sends the requests once on the emulator at `port`, adding each one's milliseconds.
    void send(const QString &port, std::vector<double> &ms) const
    {
        // Times are added onto whatever ms already holds. resize keeps earlier entries, so passing
        // a fresh vector gives the times of one send.
        ms.resize(size_t(m_requests.size()));
        QString id;
        for (qsizetype r = 0; r < m_requests.size(); ++r) {
            QElapsedTimer t;
            t.start();
            const QByteArray out =
                phoneRaw(port, id.isEmpty() ? m_requests[r] : QString(m_requests[r]).replace(kId, id));
            ms[size_t(r)] += double(t.nsecsElapsed()) / 1e6;
            if (id.isEmpty()) {
                id = QString::fromUtf8(out.left(out.indexOf('\n')));
                bool ok = false;
                if (id.toLongLong(&ok) <= 0 || !ok)
                    fail(u"the record's insert gave no id: "_s + QString::fromUtf8(out));
            }
        }
    }
    const QStringList &labels() const { return m_labels; }

private:
    // "select … carhrk", "INSERT INTO kashrk", "UPDATE carkart … carhrk": what a request does
    // and which tables it reads.
    static QString label(const QString &sql)
    {
        // Each table name is listed once, in order of first appearance: "UPDATE carkart SET bakiye
        // = (SELECT … FROM carhrk …)" gives "UPDATE carkart/carhrk".
        static const QRegularExpression tables(u"\\b(car|kas|ban)(islem|hrk|kart)\\b"_s);
        QStringList named;
        auto it = tables.globalMatch(sql);
        while (it.hasNext()) {
            const QString t = it.next().captured(0);
            if (!named.contains(t))
                named << t;
        }
        return sql.section(u' ', 0, 0).toUpper() + u' ' + named.join(u'/');
    }

    // A one-character marker that stands where the operation id was.
    static constexpr QLatin1StringView kId{"\x01"};
    QStringList m_requests;
    QStringList m_labels;
};

void benchPhone()
{
    // Where a collection's time goes on a bigger phone book: the phone's tables have no index but
    // their keys (the program may not add one), so every statement that finds rows by another
    // column reads the whole table. A collection reads its operation's old rows once per ledger
    // (current accounts, cash boxes, bank accounts; the card lookup rides along) and, after its
    // rows are in, sets the current account's and the cash box's balance from all their
    // movements: four scans of the movement tables that grow with the book (measured here on a
    // shared machine: about 0.5 ms for each rows read and 1 to 1.5 ms for each balance on 20,000
    // movements, where the cash box holds 10,000 of them), while the record's and the rows'
    // inserts, the connections and the program's own work cost the same on both books. The
    // replay below prints each statement's time on both books.
    std::puts(
        "phone: collections through the emulator on loopback, a book of 1,000 and one of 20,000 movements");
    Emulator small, large;
    // 1,000 rows means 500 collection records on the small book, and 20,000 means 10,000 on the
    // large one.
    fillPhoneBook(small.port, 1000);
    fillPhoneBook(large.port, 20000);
    BenchMessages m;

    usePhone(small.port);
    // Every request the table helper makes writes its statement to the activity log once.
    saveCollection(u"C0001"_s);
    // The first save warms the link, and only the second one is counted. keepLines is on just for
    // that save, so lines holds exactly one collection's requests.
    const qint64 before = m.logLines;
    m.keepLines = true;
    if (!saveCollection(u"C0001"_s))
        fail(u"collection not saved on the phone"_s);
    m.keepLines = false;
    const qint64 perCollection = m.logLines - before;
    note(u"requests per collection: %1"_s.arg(perCollection));
    // The log-line count stands for the requests, one line per request, and must stay at 12 or
    // fewer.
    ratio(u"phone_roundtrips_collection"_s, double(perCollection), u"<="_s, 12);
    const PhoneReplay replay(m.lines);

    // Loopback round trips here swing by half from one moment to the next, and a shared machine
    // stalls for whole milliseconds: the two books take turns collection by collection, each
    // collection is timed, and the figure is the median time on the small book over the median on
    // the big one. After every 20 turns both books lose those collections again, so that every
    // collection meets the books at their sizes.
    const int turns = g.quick ? 120 : 400;
    // Marks are taken after the counted saves, so every trim returns both books to this size.
    const PhoneMarks smallMarks = phoneMarks(small.port), largeMarks = phoneMarks(large.port);
    Sample onSmall, onLarge;
    // Times one collection, including the connection, because usePhone resets the data module.
    // Customers cycle from C0001 to C0100.
    const auto collectionMs = [&](const QString &port, int i) {
        usePhone(port);
        QElapsedTimer t;
        t.start();
        if (!saveCollection(BookBuilder::customerCode(1 + i % 100)))
            fail(u"collection not saved on the phone"_s);
        return double(t.nsecsElapsed()) / 1e6;
    };
    for (int i = 0; i < turns; ++i) {
        onSmall.add(collectionMs(small.port, i));
        onLarge.add(collectionMs(large.port, i));
        // Trims after every 20 turns, at i = 19, 39 and so on, and once more after the loop.
        if (i % 20 == 19) {
            phoneTrim(small.port, smallMarks);
            phoneTrim(large.port, largeMarks);
        }
    }
    phoneTrim(small.port, smallMarks);
    phoneTrim(large.port, largeMarks);
    checkNoErrors(m, u"phone"_s);
    report(u"a collection, 1,000-movement phone book"_s, onSmall, u"ms"_s);
    report(u"a collection, 20,000-movement phone book"_s, onLarge, u"ms"_s);

    // The collection's own statements sent bare, each timed, on both books.
    const int replays = g.quick ? 20 : 60;
    // There is one label per logged line, so both tables get one entry per request.
    std::vector<std::vector<double>> smallMs(size_t(replay.labels().size())), largeMs(smallMs.size());
    // Each replay sends the statements once to the small book and then once to the large one. The
    // inserts these sends make are removed by the trims that follow.
    for (int r = 0; r < replays; ++r) {
        std::vector<double> a, b;
        replay.send(small.port, a);
        replay.send(large.port, b);
        for (size_t i = 0; i < smallMs.size(); ++i) {
            smallMs[i].push_back(a[i]);
            largeMs[i].push_back(b[i]);
        }
    }
    phoneTrim(small.port, smallMarks);
    phoneTrim(large.port, largeMarks);
    // Works on a copy. With an even count it picks the upper middle value: 60 values give index
    // 30.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double smallTotal = 0, largeTotal = 0;
    for (size_t i = 0; i < smallMs.size(); ++i) {
        const double a = median(smallMs[i]), b = median(largeMs[i]);
        smallTotal += a;
        largeTotal += b;
        note(u"  %1 %2 ms on 1,000, %3 ms on 20,000"_s.arg(replay.labels().at(qsizetype(i)), -28)
                 .arg(a, 6, 'f', 2)
                 .arg(b, 6, 'f', 2));
    }
    note(u"a collection's statements sent bare: %1 ms on 1,000, %2 ms on 20,000; a collection through the "
         u"program: %3 ms and %4 ms (medians)"_s.arg(smallTotal, 0, 'f', 2)
             .arg(largeTotal, 0, 'f', 2)
             .arg(onSmall.median(), 0, 'f', 2)
             .arg(onLarge.median(), 0, 'f', 2));
    // Small book over large book: a large book 40% slower gives 1 / 1.4 ≈ 0.71, above the 0.6
    // goal.
    ratio(u"phone_posting_20k_vs_1k"_s, onSmall.median() / onLarge.median(), u">="_s, 0.6);
}

// ---------------------------------------------------------------------------------------------
// The window while a request waits.

void benchStall()
{
    std::puts("waiting: the window's longest stall while a phone answer is delayed 5 s and cancelled");
    // The emulator's fault option holds every answer for 5 s. The real UI message service is
    // installed so that the wait box appears, and the previous service is put back at the end.
    Emulator phone({u"--fault"_s, u"delay:5000"_s});
    UiMessageService ui;
    IMessageService *previous = setMessageService(&ui);
    resetDM();
    DM().DbType = Backend::Phone;
    DM().gServerIP = u"127.0.0.1"_s;
    DM().gServerPort = phone.port;
    QWidget window;
    window.resize(400, 300);
    window.show();
    Sample stalls, cancelled;
    for (int r = 0; r < (g.quick ? 1 : 3); ++r) {
        QElapsedTimer clock;
        qint64 last = 0, longest = 0, cancelAt = 0;
        QTimer tick;
        tick.setInterval(5);
        // A 5 ms timer whose longest gap between firings is the stall, since it cannot fire while
        // the event loop is held. The same timer presses "İptal" once, after 2 s, as soon as the
        // button is enabled.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
            // "İptal" two seconds into the wait, as a user who gives up would.
            if (TfWaitBox *box = ui.waitBox();
                box && now > 2000 && !cancelAt && box->btIptal()->isEnabled()) {
                cancelAt = now;
                box->btIptal()->click();
            }
        });
        clock.start();
        tick.start();
        bool failed = false;
        // Loading the customer list must end in a LinkError once it is cancelled. Ending without
        // one, or without the cancel having happened, fails the run.
        try {
            TOdmCariKartlar kart;
            kart.GetAll();
        } catch (const LinkError &) {
            failed = true;
        }
        const qint64 end = clock.elapsed();
        tick.stop();
        if (!failed || !cancelAt)
            fail(u"the delayed request was not cancelled"_s);
        stalls.add(double(longest));
        cancelled.add(double(end - cancelAt));
    }
    setMessageService(previous);
    report(u"longest stall of the window during the wait"_s, stalls, u"ms"_s);
    report(u"from \"İptal\" to the request's end"_s, cancelled, u"ms"_s);
    // The goal is held against the worst round, not the median.
    ratio(u"ui_stall_ms"_s, stalls.max(), u"<="_s, 100);
}

// ---------------------------------------------------------------------------------------------
// Spreadsheet import.

QString writeSheet(int rows)
{
    // Writes a header in row 0 and data from row 2 on, leaving row 1 empty. Amounts end in .25: r
    // = 1000 holds 100 + 100 + 0.25 = 200.25.
    const QString path = g.work + u"/import.xlsx"_s;
    QFile::remove(path);
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    worksheet_write_string(ws, 0, 0, "Kod", nullptr);
    worksheet_write_string(ws, 0, 1, "Ad", nullptr);
    worksheet_write_string(ws, 0, 2, "Açıklama", nullptr);
    worksheet_write_string(ws, 0, 3, "Tutar", nullptr);
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(r + 2);
        worksheet_write_string(ws, row, 0, customerFor(r).toUtf8().constData(), nullptr);
        worksheet_write_string(ws, row, 1, "Müşteri", nullptr);
        worksheet_write_string(ws, row, 2, u"Aktarım %1"_s.arg(r).toUtf8().constData(), nullptr);
        worksheet_write_number(ws, row, 3, 100 + r % 900 + 0.25, nullptr);
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        fail(u"cannot write the spreadsheet"_s);
    return path;
}

double importRate(const QString &sheet, int rows)
{
    // Runs the analysis and then the transfer, as the two buttons would. The rate counts the
    // sheet's rows over both steps, and the analysis must list every row.
    TfExcelImport w;
    w.JvFilenameEdit1->setText(sheet);
    w.edTarih->setValue(QDate(2014, 4, 1));
    QElapsedTimer t;
    t.start();
    w.Button1Click();
    if (w.qTmp().rowCount() != rows)
        fail(u"analysis listed %1 rows, not %2"_s.arg(w.qTmp().rowCount()).arg(rows));
    w.Button2Click();
    const double r = rows / seconds(t);
    // The dialog's result is checked after the clock has been read, so the check adds nothing to
    // the rate.
    if (w.result() != QDialog::Accepted)
        fail(u"transfer did not finish"_s);
    return r;
}

void benchImport(const QString &book)
{
    std::puts("import: a 10,000-row .xlsx (analysis + transfer, one unit) against single debit notes");
    const int rows = 10000;
    const QString sheet = writeSheet(rows);
    BenchMessages m;
    useBook(book);
    Sample imp, single;
    const int batch = g.quick ? 100 : 200;
    for (int r = 0; r < (g.quick ? 1 : 3); ++r) {
        // Single debit notes are timed before and after each import, so each round gives two
        // samples against one import.
        single.add(rate(batch, [](int i) { saveDebitNote(customerFor(i)); }));
        imp.add(importRate(sheet, rows));
        single.add(rate(batch, [](int i) { saveDebitNote(customerFor(i)); }));
    }
    checkNoErrors(m, u"import"_s);
    report(u"import"_s, imp, u"rows/s"_s);
    report(u"single debit notes, one unit each"_s, single, u"operations/s"_s);
    ratio(u"import_vs_posting"_s, imp.median() / single.median(), u">="_s, 3);
    DMdb().close();
}

// ---------------------------------------------------------------------------------------------
// A big book: 1,000,000 movements, 10,000 customers, built once with raw inserts and kept in
// ~/.cache/veza-bench under a name that changes with the creation script.

QString bigBook()
{
    // The cached book's name carries the first 12 hex digits of the SHA-1 of the creation script
    // and the index statements. Any schema change therefore builds a new book and removes the old
    // ones. The book is built under a ".part" name and renamed when done, so an interrupted build
    // never carries the final name.
    const QByteArray schema = (CreateScript::text() + CreateScript::indexStatements().join(u';')).toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(schema, QCryptographicHash::Sha1).toHex().left(12));
    const QString folder = QDir::homePath() + u"/.cache/veza-bench"_s;
    QDir().mkpath(folder);
    const QString cached = folder + u"/book-1m-"_s + hash + u".fdb"_s;
    if (!QFile::exists(cached)) {
        for (const QString &old : QDir(folder).entryList({u"book-1m-*.fdb"_s}))
            QFile::remove(folder + u'/' + old);
        QElapsedTimer t;
        t.start();
        const QString building = cached + u".part"_s;
        QFile::remove(building);
        BookBuilder::build(building, {10000, 1000000, 10000, 7});
        QFile::rename(building, cached);
        note(u"1,000,000-movement book built in %1 s (kept in %2)"_s.arg(seconds(t), 0, 'f', 1).arg(cached));
    }
    // Posting changes it: the runs use a copy.
    const QString copy = g.work + u"/book-1m.fdb"_s;
    // Every call replaces the work copy with a fresh copy of the cached book.
    QFile::remove(copy);
    if (!QFile::copy(cached, copy))
        fail(u"cannot copy "_s + cached);
    return copy;
}

double cariListRatio(const QString &book, int reps)
{
    BenchMessages m;
    useBook(book);
    Sample list, fetch;
    {
        FbTransaction &tr = DMdb().transaction();
        TOdmCariKartlar warm;
        warm.GetAll();
        // The model's row count must equal the raw fetch's, or the run stops.
        const int rows = warm.DataSet()->rowCount();
        RawStatement raw(DMdb().connection().handle(), tr.handle(),
                         u"select * from carkart order by carkod"_s);
        std::vector<unsigned char> bytes;
        if (rawFetch(raw, tr, bytes) != rows)
            fail(u"customer list and raw fetch disagree"_s);
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            TOdmCariKartlar kart;
            kart.GetAll();
            list.add(seconds(t) * 1000);
            t.restart();
            rawFetch(raw, tr, bytes);
            fetch.add(seconds(t) * 1000);
        }
        note(u"%1 customers"_s.arg(rows));
    }
    checkNoErrors(m, u"customer list"_s);
    report(u"customer list: GetAll"_s, list, u"ms"_s);
    report(u"customer list: one raw prepared select"_s, fetch, u"ms"_s);
    DMdb().close();
    return list.median() / fetch.median();
}

void benchBigBook(const QString &book)
{
    std::puts("big book: 1,000,000 movements, 10,000 customers");
    const QString big = bigBook();
    const double st =
        statementRatio(big, BookBuilder::customerCode(0), u"10,000 of 1,000,000"_s, g.quick ? 3 : 7);
    ratio(u"statement_vs_fetch_1m"_s, st, u"<="_s, 1.3);
    ratio(u"cari_list_vs_fetch_10k"_s, cariListRatio(big, g.quick ? 3 : 7), u"<="_s, 1.5);
    const int batch = g.quick ? 60 : 200;
    Sample onBig, onSmall;
    // The two books take turns, one batch each per round, and each figure is the median of the
    // rounds.
    for (int r = 0; r < (g.quick ? 2 : 3); ++r) {
        onSmall.add(postingRate(book, u"collections, 100,000 movements"_s, batch, 1));
        onBig.add(postingRate(big, u"collections, 1,000,000 movements"_s, batch, 1));
    }
    ratio(u"posting_1m_vs_100k"_s, onBig.median() / onSmall.median(), u">="_s, 0.8);
}

// ---------------------------------------------------------------------------------------------
// Many desktops on one server: processes posting collections at once through a Firebird server
// on loopback, (a) each on customers of its own, (b) all on the same three cards.

// One desktop: `count` collections, one line of figures and every save's latency.
void serverWorker(const QString &db, const QString &mode, int worker, int count)
{
    // Runs as a child process started by scaleRun, one per desktop. The first save, made before
    // the clock starts, takes the connection and the prepares. Failed saves are counted, not
    // fatal.
    BenchMessages m;
    useBook(db);
    QStringList latencies;
    int saved = 0, failed = 0;
    // (a) shares nothing: its own customers and its own cash box; (b) shares three customers and
    // the main cash box.
    const bool distinct = mode == u"distinct"_s;
    const QString kasa = distinct ? u"KW%1"_s.arg(worker + 1) : u"TL"_s;
    // Connecting and preparing stay outside the timing.
    if (saveCollection(BookBuilder::customerCode(1 + worker * 100), kasa))
        ++saved;
    else
        ++failed;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < count; ++i) {
        // In distinct mode, worker 2 uses C0201 to C0300 and box KW3. In same mode, every worker
        // cycles C0001 to C0003 on box TL.
        const QString kod = distinct ? BookBuilder::customerCode(1 + worker * 100 + i % 100)
                                     : BookBuilder::customerCode(1 + i % 3);
        QElapsedTimer t;
        t.start();
        if (saveCollection(kod, kasa))
            ++saved;
        else
            ++failed;
        latencies << QString::number(seconds(t) * 1000, 'f', 3);
    }
    const double elapsed = seconds(all);
    // A failure must be the lock message and nothing else.
    for (const QString &e : std::as_const(m.errors))
        if (!e.startsWith(u"Kayıt şu anda başka bir kullanıcı"_s))
            fail(u"unexpected failure: "_s + e);
    // The line that scaleRun parses: counts, retries, elapsed seconds, and every save's latency in
    // ms, separated by commas.
    std::printf("VALUE worker saved %d failed %d retries %lld elapsed %.3f lat %s\n", saved, failed,
                (long long)m.retries, elapsed, latencies.join(u',').toUtf8().constData());
    DMdb().close();
}

// Reads utime + stime, in clock ticks, from /proc/<pid>/stat. Fields are split after the last ")"
// because the command name can hold spaces; index 0 is then the state, and 11 and 12 are the user
// and system times. The result is 0 when the file is unreadable or too short.
qint64 processCpuTicks(qint64 pid)
{
    QFile f(u"/proc/%1/stat"_s.arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0;
}

// Write calls of the server: with forced writes each is a page on the disk.
qint64 processWrites(qint64 pid)
{
    QFile f(u"/proc/%1/io"_s.arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return 0;
    // The result is 0 when the file or its syscw line is missing.
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("syscw:"))
            return l.mid(6).trimmed().toLongLong();
    return 0;
}

double childrenCpuSeconds()
{
    rusage u{};
    // Counts only children that have ended and been waited for. That is why scaleRun reads it
    // before starting the workers and again after waiting for every one of them.
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct ScaleResult
{
    double opsPerSecond = 0, p50 = 0, p99 = 0, cpu = 0, writesPerOp = 0;
    qint64 saved = 0, failed = 0, retries = 0;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank on a sorted copy: 10 values at p = 0.5 take index 5 (4.5 + 0.5), and 101 values
    // at p = 0.99 take index 99.
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

ScaleResult scaleRun(const QString &db, const QString &mode, int processes, int count, qint64 serverPid)
{
    // Server CPU, server writes and children's CPU are read before the workers start, and the
    // differences become the figures.
    const qint64 cpu0 = processCpuTicks(serverPid), w0 = processWrites(serverPid);
    const double child0 = childrenCpuSeconds();
    std::vector<std::unique_ptr<QProcess>> ps;
    QElapsedTimer wall;
    wall.start();
    for (int w = 0; w < processes; ++w) {
        auto p = std::make_unique<QProcess>();
        p->start(g.self, {u"server-worker"_s, db, mode, QString::number(w), QString::number(count),
                          u"--work"_s, g.work});
        ps.push_back(std::move(p));
    }
    ScaleResult r;
    std::vector<double> lat;
    static const QRegularExpression re(
        u"VALUE worker saved (\\d+) failed (\\d+) retries (\\d+) elapsed ([0-9.]+) lat ([0-9.,]*)"_s);
    // Workers are awaited in the order they started, and the wall time runs until the last one has
    // finished. A worker whose output lacks the VALUE line fails the run.
    for (auto &p : ps) {
        p->waitForFinished(-1);
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        const auto m = re.match(out);
        if (!m.hasMatch())
            fail(u"server worker failed: "_s + out + QString::fromUtf8(p->readAllStandardError()));
        r.saved += m.captured(1).toLongLong();
        r.failed += m.captured(2).toLongLong();
        r.retries += m.captured(3).toLongLong();
        for (const QString &v : m.captured(5).split(u','))
            lat.push_back(v.toDouble());
    }
    const double secs = seconds(wall);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    r.opsPerSecond = double(r.saved) / secs;
    r.p50 = percentile(lat, 0.5);
    r.p99 = percentile(lat, 0.99);
    // Of the machine's CPUs: the desktops and the server together, over the wall time.
    r.cpu = ((childrenCpuSeconds() - child0) + double(processCpuTicks(serverPid) - cpu0) / ticks) / secs;
    // Server write calls per saved operation, or 0 when nothing was saved.
    r.writesPerOp = r.saved ? double(processWrites(serverPid) - w0) / double(r.saved) : 0;
    return r;
}

// Counts the operation records and runs the balance check, failing the run if the book is
// inconsistent.
qint64 operationCount(const QString &db)
{
    useBook(db);
    ResultSet rs;
    DMdb().select(u"SELECT COUNT(*) FROM carislem"_s, rs);
    const qint64 n = rs.integer(0, 0);
    BalanceCheck check;
    check.run();
    if (!check.isConsistent())
        fail(u"the book is not consistent after the run: "_s + check.faultLines().join(u" | "_s));
    DMdb().close();
    return n;
}

void benchServer(const QString &folder, qint64 serverPid)
{
    if (folder.isEmpty()) {
        note(u"server: no server given (bench/run starts one with scripts/fb-server); skipped"_s);
        return;
    }
    std::puts("server: desktops posting collections at once through a Firebird server on loopback");
    const QString db = folder + u"/scale.fdb"_s;
    // A book of 1,000 customers and no movements, rebuilt on every call. Eight extra cash boxes,
    // KW1 to KW8 with sira 11 to 18, follow for the distinct mode.
    BookBuilder::build(db, {1000, 0, 0, 5});
    {
        BenchMessages m;
        useBook(db);
        for (int w = 1; w <= 8; ++w)
            DMdb().execute(u"INSERT INTO kaskart (id, kaskod, adi, pb, bakiye, sira) "
                           "VALUES (GEN_ID(IDG, 1), 'KW%1', 'Kasa %1', 'TL', 0, %2)"_s.arg(w)
                               .arg(10 + w));
        checkNoErrors(m, u"cash boxes"_s);
        DMdb().close();
    }
    const int count = g.quick ? 40 : 150;
    double distinct1 = 0, distinct4 = 0;
    for (const QString &mode : {u"distinct"_s, u"same"_s}) {
        // Each of the eight runs is bracketed by a count and a check of the book.
        for (int processes : {1, 2, 4, 8}) {
            const qint64 before = operationCount(db);
            const ScaleResult r = scaleRun(db, mode, processes, count, serverPid);
            const qint64 after = operationCount(db);
            // Every save that reported success is there; a failure left nothing behind.
            if (after - before != r.saved)
                fail(u"operations lost or left over: %1 saved, %2 in the book"_s.arg(r.saved).arg(after -
                                                                                                  before));
            std::printf(
                "  %-8s %d desktops: %.1f ops/s, p50 %.1f ms, p99 %.1f ms, retries %lld, failed %lld, "
                "CPU %.2f of 2, %.1f server writes/op, book checked\n",
                qPrintable(mode), processes, r.opsPerSecond, r.p50, r.p99, (long long)r.retries,
                (long long)r.failed, r.cpu, r.writesPerOp);
            // Distinct mode at 1 and 4 desktops feeds the scaling goal, and at 8 desktops the
            // p99/p50 goal is checked.
            if (mode == u"distinct"_s && processes == 1)
                distinct1 = r.opsPerSecond;
            if (mode == u"distinct"_s && processes == 4) {
                distinct4 = r.opsPerSecond;
                note(u"4 desktops: CPU use %1 of 2 cores, %2 server writes per operation"_s
                         .arg(r.cpu, 0, 'f', 2)
                         .arg(r.writesPerOp, 0, 'f', 1));
            }
            if (mode == u"distinct"_s && processes == 8)
                ratio(u"server_p99_vs_p50_8"_s, r.p99 / r.p50, u"<="_s, 5);
        }
    }
    // 4 desktops must reach 1.5 times the rate of one: 150 ops/s against 100 gives 1.5.
    ratio(u"server_4_vs_1_distinct"_s, distinct4 / distinct1, u">="_s, 1.5);
}

// ---------------------------------------------------------------------------------------------
// A network between desktop and server: the server path through a relay that holds every chunk
// 1 ms each way. No goal yet: the round trips and the latency are reported.

void benchRelay(const QString &folder)
{
    // folder: "127.0.0.1/<port>:<path>"
    static const QRegularExpression re(u"^[^/]+/(\\d+):(.*)$"_s);
    // The first capture is the digits between the first "/" and ":", the server's port. The second
    // is the rest, the folder on the server.
    const auto m = re.match(folder);
    if (!m.hasMatch()) {
        note(u"relay: no server given; skipped"_s);
        return;
    }
    std::puts("network: the server path through a relay adding 1 ms each way");
    // The book is built over the direct server path, and then the relay forwards to the server's
    // port, adding 1 ms each way.
    BookBuilder::build(folder + u"/relay.fdb"_s, {1000, 20000, 2000, 9});
    DelayRelay relay(quint16(m.captured(1).toUInt()), 1);
    const quint16 port = relay.port();
    // port() gives 0 when the relay could not listen.
    if (port == 0)
        fail(u"relay did not start"_s);
    BenchMessages msgs;
    useBook(u"127.0.0.1/%1:%2/relay.fdb"_s.arg(port).arg(m.captured(2)));
    saveCollection(customerFor(1)); // connect and prepare
    saveCollection(customerFor(2));
    // Two saves before this take the connection and the prepares, so the third shows the round
    // trips of a warm save.
    qint64 before = relay.roundTrips();
    saveCollection(customerFor(3));
    const qint64 saveTrips = relay.roundTrips() - before;
    Sample saves;
    for (int i = 0; i < (g.quick ? 10 : 30); ++i) {
        QElapsedTimer t;
        t.start();
        saveCollection(customerFor(i));
        saves.add(seconds(t) * 1000);
    }
    int rows = 0;
    // One build first, then one that is counted and timed.
    buildStatement(BookBuilder::customerCode(0), &rows);
    before = relay.roundTrips();
    QElapsedTimer t;
    t.start();
    buildStatement(BookBuilder::customerCode(0), &rows);
    const double statementMs = seconds(t) * 1000;
    const qint64 statementTrips = relay.roundTrips() - before;
    checkNoErrors(msgs, u"relay"_s);
    DMdb().close();
    report(u"a collection's save over the 1 ms link"_s, saves, u"ms"_s);
    note(u"round trips: a collection's save %1, opening a %2-row statement %3 (%4 ms)"_s.arg(saveTrips)
             .arg(rows)
             .arg(statementTrips)
             .arg(statementMs, 0, 'f', 1));
    std::printf("VALUE relay_save_roundtrips %lld\nVALUE relay_statement_roundtrips %lld\n"
                "VALUE relay_save_ms %.3f\n",
                (long long)saveTrips, (long long)statementTrips, saves.median());
}

// ---------------------------------------------------------------------------------------------
// Start-up.

double launch(const QString &mode)
{
    // Times from process start to the probe's "shown" line, offscreen, with the probe's home in
    // the work folder. The read loop ends at "shown" or after 30 s without output.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"VEZA_HOME"_s, g.work + u"/home"_s);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QString::fromUtf8(VEZA_STARTUP_EXE), {mode});
    QByteArray out;
    while (!out.contains("shown") && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    const double ms = seconds(t) * 1000;
    p.waitForFinished(30000);
    if (!out.contains("shown"))
        fail(u"start-up probe did not show its window: "_s + QString::fromUtf8(p.readAllStandardError()));
    return ms;
}

void benchStartup()
{
    std::puts("start-up: launch to the connection choice on screen, against a bare Qt window (offscreen)");
    QDir().mkpath(g.work + u"/home"_s);
    // One launch of each kind is made before the rounds and not counted.
    launch(u"--veza"_s);
    launch(u"--minimal"_s);
    Sample veza, minimal;
    for (int r = 0; r < (g.quick ? 5 : 11); ++r) {
        veza.add(launch(u"--veza"_s));
        minimal.add(launch(u"--minimal"_s));
    }
    report(u"VEZA"_s, veza, u"ms"_s);
    report(u"minimal Qt Widgets window"_s, minimal, u"ms"_s);
    // VEZA's median start over the bare window's median must stay at or under 2.
    ratio(u"startup_vs_minimal_qt"_s, veza.median() / minimal.median(), u"<="_s, 2);
}

// ---------------------------------------------------------------------------------------------
// Backup and restore of the 100,000-movement book, against the engine's own tool.

qint64 g_gbakBytes = 0; // the size of gbak's file from a run that ended well
int g_gbakCrashes = 0;

// Times one gbak backup through the service manager, with a 10-minute limit. A run that did not
// end cleanly still counts when its file is exactly the size a clean run produced; anything else
// fails the run.
double gbakSeconds(const QString &book, const QString &file)
{
    QFile::remove(file);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(u"gbak"_s, {u"-b"_s, u"-se"_s, u"service_mgr"_s, u"-user"_s, VezaSettings::dbUser(),
                        u"-password"_s, VezaSettings::dbPassword(), book, file});
    if (!p.waitForFinished(600000))
        fail(u"gbak did not finish"_s);
    const double s = seconds(t);
    // gbak 3.0.11 sometimes dies with SIGSEGV while it exits, its file whole: a complete file
    // counts, anything else fails the run.
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && (g_gbakBytes == 0 || QFileInfo(file).size() != g_gbakBytes))
        fail(u"gbak failed (firebird3.0-utils), exit %1: "_s.arg(p.exitCode()) +
             QString::fromUtf8(p.readAll()));
    if (!ok)
        ++g_gbakCrashes;
    return s;
}

void benchBackup(const QString &book)
{
    std::puts(
        "backup: the 100,000-movement book through the engine's backup service (streamed, deflated, with "
        "its manifest), against gbak -b -se service_mgr of the same book");
    BenchMessages m;
    const QString folder = g.work + u"/yedek"_s;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString raw = g.work + u"/gbak.fbk"_s;
    const QString target = g.work + u"/geri-yuklenen.fdb"_s;
    Backups::TakeOptions options;
    options.origin = BackupManifest::Origin::Command;
    options.verify = false;
    // Up to five tries for a clean gbak run that gives the reference size. The file of a failed
    // try is removed.
    for (int i = 0; i < 5 && g_gbakBytes == 0; ++i) { // warms the page cache for both, too
        QProcess p;
        p.start(u"gbak"_s, {u"-b"_s, u"-se"_s, u"service_mgr"_s, u"-user"_s, VezaSettings::dbUser(),
                            u"-password"_s, VezaSettings::dbPassword(), book, raw});
        p.waitForFinished(600000);
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            g_gbakBytes = QFileInfo(raw).size();
        else
            QFile::remove(raw);
    }
    if (g_gbakBytes == 0)
        fail(u"gbak never ended well (firebird3.0-utils)"_s);
    Sample ours, theirs, back;
    qint64 stream = 0, file = 0;
    for (int r = 0; r < rounds(); ++r) {
        theirs.add(gbakSeconds(book, raw));
        QElapsedTimer t;
        t.start();
        // The stream size and the file size kept are the last round's.
        const Backups::Taken taken = Backups::take(BookRef::firebird(book), folder + u'/', options);
        ours.add(seconds(t));
        stream = taken.manifest.dataBytes;
        file = taken.bytes;
        QFile::remove(target);
        t.restart();
        const RestoreCheck restored = FirebirdBackup::restore(taken.file, BookRef::firebird(target));
        back.add(seconds(t));
        // The restore must succeed, and its manifest must count at least the book's 100,000
        // movements.
        if (!restored.ok || restored.manifest.figures.movements() < 100000)
            fail(u"the restored book does not hold the backup: "_s + restored.failure);
        QFile::remove(taken.file);
        QFile::remove(target);
    }
    checkNoErrors(m, u"backup"_s);
    const double mb = 1024.0 * 1024.0;
    // Read from the last round's gbak file, not from the reference size.
    const qint64 gbakBytes = QFileInfo(raw).size();
    // What deflating the stream costs by itself, on this machine.
    QFile rawFile(raw);
    if (!rawFile.open(QIODevice::ReadOnly))
        fail(u"cannot read gbak's file"_s);
    const QByteArray bytes = rawFile.readAll();
    QElapsedTimer z;
    z.start();
    const QByteArray deflated = qCompress(bytes, 1);
    const double deflateSeconds = seconds(z);
    note(u"book %1 MB; gbak's file %2 MB; our stream %3 MB, our file %4 MB (%5% of the stream; deflating it "
         "alone takes %6 s)"_s.arg(double(QFileInfo(book).size()) / mb, 0, 'f', 1)
             .arg(double(gbakBytes) / mb, 0, 'f', 1)
             .arg(double(stream) / mb, 0, 'f', 1)
             .arg(double(file) / mb, 0, 'f', 1)
             .arg(100.0 * double(file) / double(qMax<qint64>(1, stream)), 0, 'f', 1)
             .arg(deflateSeconds, 0, 'f', 2));
    if (g_gbakCrashes > 0)
        note(u"gbak crashed while exiting %1 times, its file whole each time"_s.arg(g_gbakCrashes));
    report(u"gbak -b -se service_mgr"_s, theirs, u"s"_s);
    report(u"VEZA backup (veza-admin backup)"_s, ours, u"s"_s);
    report(u"VEZA restore into a new book, validated and checked"_s, back, u"s"_s);
    // Throughput is the stream's size in MiB divided by the median seconds of the backup, or of
    // the restore.
    note(u"backup %1 MB/s of stream, restore %2 MB/s of stream"_s
             .arg(double(stream) / mb / ours.median(), 0, 'f', 1)
             .arg(double(stream) / mb / back.median(), 0, 'f', 1));
    ratio(u"backup_vs_gbak"_s, ours.median() / theirs.median(), u"<="_s, 1.3);
    ratio(u"restore_vs_backup"_s, back.median() / ours.median(), u"<="_s, 3);
    QFile::remove(raw);
}

// ---------------------------------------------------------------------------------------------

// The book of the reports: the 100,000 movements of 1,000 customers, of them 20,000 collections
// and payments with their cash box and bank rows, so that the cash and bank reports read real
// movements; bank accounts and daily rates. Made on first use only.
QString reportsBook()
{
    const QString path = g.work + u"/reports.fdb"_s;
    // Built once per work folder: 1,000 customers and 100,000 movements, with the first 10,000 on
    // C0000 and the last 20,000 going through boxes and banks.
    if (!QFile::exists(path)) {
        QElapsedTimer t;
        t.start();
        BookShape shape{1000, 100000, 10000, 1};
        shape.collections = 20000;
        BookBuilder::build(path, shape);
        note(u"reports book ready in %1 s"_s.arg(seconds(t), 0, 'f', 1));
    }
    return path;
}

// Each report of the reports menu over the 100,000-movement book of 1,000 customers, against
// one raw read of the rows it is made from (the same tables, every column it needs, the
// owner's name of the page header); and the aging of all customers against one raw pass over
// their movements.
void benchReports()
{
    std::puts("reports: every report against a raw read of its rows");
    BenchMessages m;
    useBook(reportsBook());
    LedgerReports::Kosullar k;
    k.from = QDate(2000, 1, 1);
    k.to = QDate::currentDate();
    // The end of the period as quoted SQL text: today at 23:59:59.
    const QString end = quoteSql(k.to.toString(u"yyyy-MM-dd"_s) + u" 23:59:59"_s);
    // rows("kashrk", "kaskod") reads id, srcmdl, srcid, zaman, kaskod, borc, alck and ack of every
    // kashrk row up to that end.
    auto rows = [&](const QString &table, const QString &code) {
        return u"select id, srcmdl, srcid, zaman, %1, borc, alck, ack from %2 where zaman <= %3"_s.arg(
            code, table, end);
    };
    const QString owner = u"select adi from dbinfo"_s;
    const QString kasa = rows(u"kashrk"_s, u"kaskod"_s);
    const QString banka = rows(u"banhrk"_s, u"bankod"_s);
    const QString cari = rows(u"carhrk"_s, u"carkod"_s);
    const QString kasaKart = u"select kaskod, adi, pb, bakiye, sira from kaskart"_s;
    const QString bankaKart = u"select bankod, adi, pb, bakiye from bankart"_s;
    const QString cariKart = u"select carkod, adi, pb, bakiye, telefon from carkart"_s;
    const QList<std::pair<QString, QStringList>> reports{
        {u"kasa-defteri"_s, {owner, kasa, kasaKart}},
        {u"kasa-durumlari"_s, {owner, kasa, kasaKart}},
        {u"kasa-listeleri"_s, {owner, kasaKart}},
        {u"cari-hesaplar-listesi"_s, {owner, cariKart}},
        {u"cari-hesap-extreleri"_s, {owner, cari, cariKart}},
        {u"tahsilat-odeme-raporlari"_s,
         {owner,
          u"select id, srcmdl, srcid, zaman, carkod, borc, alck, ack from carhrk where srcmdl in (65537, 65540)"_s,
          u"select id, kht, khk from carislem where ikod in (65537, 65540)"_s, cariKart}},
        {u"cari-yaslandirma"_s, {owner, cari, cariKart}},
        {u"banka-hesaplari"_s, {owner, banka, bankaKart}},
        {u"genel-durum"_s, {owner, kasa, kasaKart, banka, bankaKart, cari, cariKart}},
    };
    const int reps = g.quick ? 3 : 7;
    for (const auto &[name, baseline] : reports) {
        Sample built, fetched;
        int count = 0;
        LedgerReports::tablo(name, k); // warm the page cache for both
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            count = LedgerReports::tablo(name, k).rowCount();
            built.add(seconds(t) * 1000);
            t.restart();
            // Every baseline query is read in full and the result thrown away; the sum of their
            // times is the raw figure.
            for (const QString &sql : baseline) {
                ResultSet rs;
                DMdb().select(sql, rs);
            }
            fetched.add(seconds(t) * 1000);
        }
        report(name + u": the report"_s, built, u"ms"_s);
        report(name + u": raw read of its rows"_s, fetched, u"ms"_s);
        note(u"%1 rows shown"_s.arg(count));
        QString key = name;
        key.replace(u'-', u'_');
        // kasa-defteri is reported as report_kasa_defteri_vs_fetch. Every report must stay within
        // twice the time of its raw read.
        ratio(u"report_%1_vs_fetch"_s.arg(key), built.median() / fetched.median(), u"<="_s, 2);
    }

    // The aging report of every customer against one pass over their movements that touches
    // each row's date and amounts.
    Sample aging, pass;
    int agedRows = 0;
    const QString movements =
        u"select id, zaman, carkod, borc, alck from carhrk where zaman <= %1"_s.arg(end);
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        agedRows = LedgerReports::tablo(u"cari-yaslandirma"_s, k).rowCount();
        aging.add(seconds(t) * 1000);
        t.restart();
        ResultSet rs;
        DMdb().select(movements, rs);
        qint64 sum = 0;
        for (int i = 0; i < rs.rowCount(); ++i)
            sum += rs.money(i, 3).units() - rs.money(i, 4).units() + rs.text(i, 1).size();
        pass.add(seconds(t) * 1000);
        if (sum == 0)
            note(u"(the movements add up to nothing)"_s);
    }
    report(u"aging of all customers"_s, aging, u"ms"_s);
    report(u"one raw pass over their movements"_s, pass, u"ms"_s);
    note(u"%1 rows shown"_s.arg(agedRows));
    ratio(u"report_aging_vs_rawpass"_s, aging.median() / pass.median(), u"<="_s, 2);
    checkNoErrors(m, u"reports"_s);
    DMdb().close();
}

// One report built `repeat` times, for a profiler; prints its time and the statements it sent.
void reportOnly(const QString &name, int repeat)
{
    BenchMessages m;
    // keepLines is on from the first build, so every statement of every build is kept. The first
    // build's statements are printed, and the VALUE line's count is lines / (repeat + 1): 25 lines
    // over 5 builds give 5.
    m.keepLines = true;
    useBook(reportsBook());
    LedgerReports::Kosullar k;
    k.from = QDate(2000, 1, 1);
    k.to = QDate::currentDate();
    int rows = LedgerReports::tablo(name, k).rowCount();
    for (const QString &line : std::as_const(m.lines))
        std::printf("  SQL %s\n", line.left(200).toUtf8().constData());
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        rows = LedgerReports::tablo(name, k).rowCount();
    checkNoErrors(m, u"report-only"_s);
    // report_ms is per build, averaged over the timed repetitions only.
    std::printf("VALUE report_ms %.3f rows %d statements %d\n", seconds(t) * 1000 / repeat, rows,
                int(m.lines.size()) / (repeat + 1));
    DMdb().close();
}

QString prepareBooks(QString *empty, QString *noIndex, QString *big)
{
    const QString book = g.work + u"/book.fdb"_s;
    *empty = g.work + u"/empty.fdb"_s;
    *noIndex = g.work + u"/book-noindex.fdb"_s;
    *big = g.work + u"/big.fdb"_s;
    QElapsedTimer t;
    t.start();
    // The indexed 100,000-movement book and its index-free copy are made together, and only when
    // the indexed one is missing; the copy then loses its lookup indexes. The big book is one
    // customer holding all 100,000 movements.
    if (!QFile::exists(book)) {
        BookBuilder::build(book, {1000, 100000, 10000, 1});
        QFile::copy(book, *noIndex);
        BookBuilder::dropIndexes(*noIndex);
    }
    if (!QFile::exists(*empty))
        BookBuilder::build(*empty, {1000, 0, 0, 2});
    if (!QFile::exists(*big))
        BookBuilder::build(*big, {1, 100000, 100000, 3});
    note(u"books ready in %1 s"_s.arg(seconds(t), 0, 'f', 1));
    return book;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is created, so the platform plugin is chosen from it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone(); // as the program does
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    g.self = app.applicationFilePath();
    g.quick = args.removeAll(u"--quick"_s) > 0;
    // --work FOLDER and --server FOLDER PID are taken out of the arguments, so the command and its
    // own values start at index 0.
    const int w = int(args.indexOf(u"--work"_s));
    if (w >= 0 && w + 1 < args.size()) {
        g.work = args.at(w + 1);
        args.remove(w, 2);
    }
    QString serverFolder;
    qint64 serverPid = 0;
    if (const int sv = int(args.indexOf(u"--server"_s)); sv >= 0 && sv + 2 < args.size()) {
        serverFolder = args.at(sv + 1);
        serverPid = args.at(sv + 2).toLongLong();
        args.remove(sv, 3);
    }
    const QString cmd = args.value(0);
    try {
        // Child-process commands are handled before the --work check. memory-once needs no work
        // folder, and scaleRun passes --work to every server worker.
        if (cmd == u"memory-once"_s) {
            memoryOnce(args.value(1));
            return 0;
        }
        if (cmd == u"server-worker"_s) {
            qputenv("VEZA_HOME", (g.work + u"/home"_s).toUtf8());
            serverWorker(args.value(1), args.value(2), args.value(3).toInt(), args.value(4).toInt());
            return 0;
        }
        if (g.work.isEmpty())
            fail(u"--work FOLDER is required"_s);
        QDir().mkpath(g.work);
        qputenv("VEZA_HOME", (g.work + u"/home"_s).toUtf8());
        QDir().mkpath(g.work + u"/home"_s);
        // The window's stall needs the phone only, not the prepared books.
        if (cmd == u"stall-only"_s) {
            benchStall();
            return 0;
        }
        QString empty, noIndex, big;
        const QString book = prepareBooks(&empty, &noIndex, &big);
        if (cmd == u"prepare"_s)
            return 0;
        if (cmd == u"posting-only"_s) {
            postingOnly(book, args.value(1, u"50"_s).toInt());
            return 0;
        }
        if (cmd == u"floor-only"_s) {
            floorOnly(book, args.value(1, u"50"_s).toInt());
            return 0;
        }
        if (cmd == u"export-journal"_s) {
            exportJournal(book, args.value(1));
            return 0;
        }
        if (cmd == u"report-only"_s) {
            reportOnly(args.value(1), std::max(1, args.value(2, u"1"_s).toInt()));
            return 0;
        }
        if (cmd == u"statement-only"_s) {
            statementOnly(book, std::max(1, args.value(1, u"1"_s).toInt()));
            return 0;
        }
        // With no command or with "all", every bench runs in this order; otherwise only the named
        // one runs.
        const bool all = cmd.isEmpty() || cmd == u"all"_s;
        if (all || cmd == u"posting"_s)
            benchPosting(book, empty, noIndex);
        if (all || cmd == u"demodata"_s)
            benchDemoData(empty);
        if (all || cmd == u"statement"_s)
            benchStatements(book, noIndex, big);
        if (all || cmd == u"memory"_s)
            benchMemory(big);
        if (all || cmd == u"phone"_s)
            benchPhone();
        if (all || cmd == u"stall"_s)
            benchStall();
        if (all || cmd == u"import"_s)
            benchImport(book);
        if (all || cmd == u"startup"_s)
            benchStartup();
        if (all || cmd == u"backup"_s)
            benchBackup(book);
        if (all || cmd == u"reports"_s)
            benchReports();
        if (all || cmd == u"bigbook"_s)
            benchBigBook(book);
        if (all || cmd == u"server"_s)
            benchServer(serverFolder, serverPid);
        if (all || cmd == u"relay"_s)
            benchRelay(serverFolder);
    } catch (const DbError &e) {
        fail(e.message());
    }
    DMdb().close();
    return FbService::finishProcess(0);
}
