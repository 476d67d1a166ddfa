// rates: the central bank's bulletin into the book, from the network or a file, and the book's
// rates listed, for scripts and schedulers.
#include "app/AdminCommands.h"
#include "data/DM.h"
#include "data/DMdb.h"
#include "data/Messages.h"
#include "ledger/CurrencyRules.h"
#include "rates/BulletinFetcher.h"
#include "rates/BulletinImport.h"

#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kRatesUsage =
    u"Kullanım: veza-admin rates YOL [--fetch [--date GÜN]] [--import DOSYA] [--list [--date GÜN]]\n"
    "YOL: dosya, sunucu/port:yol ya da phone:makine:port; GÜN: YYYY-AA-GG ya da GG.AA.YYYY\n"
    "Çıkış kodu: 0 tamam, 1 bülten ya da kitap okunamadı/yazılamadı, 2 kullanım hatası"_s;

// Four decimals with a point: what a script reads back without knowing the locale.
QString rateText(Money m)
{
    // A zero rate prints "-", so a missing buying or selling rate is not read as 0.0000.
    if (m.isZero())
        return u"-"_s;
    const qint64 u = m.units();
    // Money is an integer count of units; the fraction is zero-padded to four digits, so with a
    // scale of 10000, 50025 units prints 5.0025.
    return u"%1.%2"_s.arg(u / Money::Scale).arg(u % Money::Scale, 4, 10, QChar(u'0'));
}

QString durumText(ImportLine::Durum d)
{
    switch (d) {
    case ImportLine::Durum::Yeni:
        return u"yeni"_s;
    case ImportLine::Durum::Ayni:
        return u"aynı"_s;
    case ImportLine::Durum::Farkli:
        return u"değişti"_s;
    case ImportLine::Durum::Tanimsiz:
        return u"tanımsız, atlandı"_s;
    case ImportLine::Durum::Bos:
        return u"bültende kur yok"_s;
    }
    // Reached only for a value outside the listed cases, which then shows an empty status.
    return {};
}

// Stores what a bulletin brings for the defined currencies and prints one line per currency.
bool storeBulletin(const Bulletin &b)
{
    for (const QString &note : b.notes)
        say(u"Not: "_s + note);
    // A plan error stops before anything is written; the caller then skips fetching and listing.
    const ImportPlan plan = BulletinImport::plan(b);
    if (!plan.error.isEmpty()) {
        ShowError(plan.error);
        return false;
    }
    if (plan.converted)
        say(plan.note());
    // The number written can be less than the lines shown, because every plan line is printed,
    // including skipped and empty ones.
    const int written = BulletinImport::store(plan, BulletinImport::defaultChoice(plan));
    const QString day = plan.date.toString(u"yyyy-MM-dd"_s);
    for (const ImportLine &l : plan.lines)
        say(u"%1\t%2\t%3\t%4\t%5"_s.arg(l.code, day, rateText(l.alis), rateText(l.satis),
                                        durumText(l.durum)));
    say(u"%1 günü bülteninden %2 para biriminin kuru kaydedildi."_s.arg(day).arg(written));
    return true;
}

// The local currency is the last row flagged yerel; it is never printed, since it has no rate
// against itself.
void list(const QDate &date)
{
    QString local;
    QStringList codes;
    for (const CurrencyRow &c : CurrencyRules::all()) {
        if (c.yerel)
            local = c.kod;
        codes << c.kod;
    }
    if (date.isValid()) {
        for (const QString &code : codes) {
            if (code == local)
                continue;
            // Prints the date carried by the rate found, which need not be the requested day; a
            // currency without one gets dashes.
            if (const std::optional<DailyRate> r = RateBook::rateInForce(code, date))
                say(u"%1\t%2\t%3\t%4"_s.arg(code, r->date.toString(u"yyyy-MM-dd"_s), rateText(r->alis),
                                            rateText(r->satis)));
            else
                say(u"%1\t-\t-\t-"_s.arg(code));
        }
        return;
    }
    for (const DailyRate &r : RateBook::latestRates()) {
        if (r.code != local)
            say(u"%1\t%2\t%3\t%4"_s.arg(r.code, r.date.toString(u"yyyy-MM-dd"_s), rateText(r.alis),
                                        rateText(r.satis)));
    }
}

} // namespace

int adminRates(const QStringList &args)
{
    QString where, importFile;
    bool fetch = false, doList = false;
    QDate date;
    // --date and --import consume the next argument; a repeated option keeps its last value, and a
    // second plain word is reported as unknown.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--fetch"_s) {
            fetch = true;
        } else if (a == u"--list"_s) {
            doList = true;
        } else if (a == u"--date"_s || a == u"--import"_s) {
            if (i + 1 >= args.size()) {
                ShowError(u"%1 bir değer ister.\n"_s.arg(a) + kRatesUsage);
                return 2;
            }
            const QString v = args.at(++i);
            if (a == u"--import"_s) {
                importFile = v;
            } else {
                date = readDate(v);
                if (!date.isValid()) {
                    ShowError(u"Tarih okunamadı: %1\n"_s.arg(v) + kRatesUsage);
                    return 2;
                }
            }
        } else if (where.isEmpty() && !a.startsWith(u"--"_s)) {
            where = a;
        } else {
            ShowError(u"Tanınmayan seçenek: %1\n"_s.arg(a) + kRatesUsage);
            return 2;
        }
    }
    // A book and at least one action are required, and --date with --import alone is a usage error
    // because only fetch and list use the date.
    if (where.isEmpty() || (!fetch && !doList && importFile.isEmpty()) ||
        (date.isValid() && !fetch && !doList)) {
        ShowError(kRatesUsage);
        return 2;
    }
    if (!selectBook(where))
        return 1;
    CurrencyRules::refreshLocal();

    bool ok = true;
    // The steps run in this order (import, fetch, list), and a failed store stops the later ones.
    if (!importFile.isEmpty()) {
        QFile file(importFile);
        if (!file.open(QIODevice::ReadOnly)) {
            ShowError(u"Bülten dosyası okunamadı: %1 (%2)"_s.arg(importFile, file.errorString()));
            DMdb().close();
            return 1;
        }
        QString error;
        // Reads one byte past the limit, so a longer file reaches parseBulletin over the limit
        // instead of cut down to a size it accepts.
        const std::optional<Bulletin> b = parseBulletin(file.read(kBulletinMaxBytes + 1), &error);
        if (!b) {
            ShowError(error + u" ("_s + importFile + u')');
            DMdb().close();
            return 1;
        }
        ok = storeBulletin(*b);
    }
    if (ok && fetch) {
        const BulletinFetch r = BulletinFetcher::fetch(date);
        if (!r.ok) {
            ShowError(r.error);
            DMdb().close();
            return 1;
        }
        say(u"Okunan adres: %1"_s.arg(r.url));
        ok = storeBulletin(r.bulletin);
    }
    if (ok && doList)
        list(date);
    // Closed on every path that got the book open, including the failure returns above.
    DMdb().close();
    return ok ? 0 : 1;
}
