// demo-data: fills a new book with sample accounts and a year of operations, or adds further
// operations on the accounts of a book that has some (--append).
#include "app/AdminCommands.h"
#include "codes/IslemKodlari.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "posting/DemoData.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Both bounds are inclusive; text that does not parse as a whole number, or "-1" with lo 0, fails
// and leaves *out unchanged.
bool readNumber(const QString &text, qint64 lo, qint64 hi, qint64 *out)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

} // namespace

int adminDemoData(const QStringList &args)
{
    const QString usage =
        u"Kullanım: veza-admin demo-data YOL [--customers N] [--operations M] [--seed S] [--append]\n"
        u"YOL: dosya, sunucu/port:yol ya da phone:makine:port; --append: hesapları olan bir "
        u"veritabanına yalnızca işlem ekler"_s;
    DemoData::Options options;
    QString where;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Each of these three options takes the next argument. --seed allows up to the largest
        // qint64, while the other two stop at 1000000; 0 is accepted by all three.
        if (a == u"--customers"_s || a == u"--operations"_s || a == u"--seed"_s) {
            qint64 v = 0;
            const bool seed = a == u"--seed"_s;
            if (i + 1 >= args.size() ||
                !readNumber(args.at(i + 1), 0, seed ? std::numeric_limits<qint64>::max() : 1000000, &v)) {
                ShowError(u"%1 için geçerli bir sayı verin.\n"_s.arg(a) + usage);
                return 2;
            }
            ++i;
            // The range check keeps customers and operations at most 1000000, so the int
            // conversion keeps the value.
            if (a == u"--customers"_s)
                options.customers = int(v);
            else if (a == u"--operations"_s)
                options.operations = int(v);
            else
                options.seed = quint64(v);
        } else if (a == u"--append"_s) {
            options.append = true;
        } else if (where.isEmpty() && !a.startsWith(u"--"_s)) {
            where = a;
        } else {
            ShowError(u"Tanınmayan seçenek: %1\n"_s.arg(a) + usage);
            return 2;
        }
    }
    if (where.isEmpty()) {
        ShowError(usage);
        return 2;
    }
    if (!selectBook(where))
        return 1;

    DemoData demo(options);
    demo.setProgress([](int done, int total) {
        // Progress every 100 operations and at the end: with 250 in total it prints 100, 200 and
        // 250.
        if (done % 100 == 0 || done == total)
            say(u"%1 / %2 işlem yazıldı"_s.arg(done).arg(total));
    });
    if (options.append)
        say(u"Örnek işlem ekleniyor: %1 işlem, tohum %2"_s.arg(options.operations).arg(options.seed));
    else
        say(u"Örnek veri yazılıyor: %1 cari hesap, %2 işlem, tohum %3"_s.arg(options.customers)
                .arg(options.operations)
                .arg(options.seed));
    QElapsedTimer clock;
    clock.start();
    const bool ok = demo.run();
    const double seconds = double(clock.elapsed()) / 1000.0;
    // The database is closed before the result is checked, so a failed run closes it too.
    DMdb().close();
    if (!ok)
        return 1;
    say(u"İşlem türlerine göre:"_s);
    int total = 0;
    for (int code : IslemKodu::All) {
        // A code with no written operations reads as 0 through value(), so every kind in
        // IslemKodu::All gets a row and the total sums these rows.
        const int n = demo.counts().value(code);
        total += n;
        // The kind name is left-aligned in 14 characters (negative width) and the count
        // right-aligned in 6.
        say(u"  %1  %2 %3"_s.arg(code).arg(IslemTuruAdi(code), -14).arg(n, 6));
    }
    say(u"Toplam %1 işlem, %2 saniye."_s.arg(total).arg(seconds, 0, 'f', 1));
    return 0;
}
